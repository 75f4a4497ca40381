// The update notice and the update content screens on the headless backend.
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "update/UpdateControls.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// Drives the update notice and update content screens through a scripted UI on the headless
// backend. Each test first queues clicks, keys, messages and checks on the harness's ui script,
// then serves a page built by fullPage and starts the app, and finally asks scriptDone to confirm
// that every queued step was used. The page carries the latest version, numbered notes and an
// address between marker strings, and the checks read the captions the screens build from them,
// which screens are open, and what the launcher was asked to start.
const QString kContent = screens::UpdateContent;

// Builds the page: the version sits between 最新版本号 and 这里这里111, note N is 第N条 between the file head
// and tail markers numbered N, and the address sits between the update markers. For example,
// fullPage("3.8", address, 2) writes only 第1条 and 第2条.
QByteArray fullPage(const char* version, const char* address, int notes = 7) {
    QByteArray page = QByteArray("<p>最新版本号") + version + "这里这里111</p>";
    for (int note = 1; note <= notes; ++note) {
        page += "这里是文件头" + QByteArray::number(note) + "第" + QByteArray::number(note) +
                "条这里是文件尾" + QByteArray::number(note);
    }
    return page + "这里是更新头" + address + "这里是更新尾";
}

// Mixes AppHarness into the fixture, so toolkit, ui, launcher and servePage are members of every
// test.
class UpdateScreens : public testing::Test, protected test::AppHarness {
protected:
    // Serves the page before app::start, so the page is already in place when the app starts with
    // the queued script.
    void startWith(const QByteArray& page) {
        servePage(page);
        app::start(toolkit);
    }
};

// Enter presses the focused 进入主软件 of the gate, as Space does.
TEST_F(UpdateScreens, enterOnTheGateEntersTheMainMenu) {
    ui.keys(screens::UpdateGate, "\n")
        .expectMessage("第一次使用本软件哦！好好学习。")
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::MainMenu});
        });
    // A page version of 3.7 equals the current version that the notice reports, so the gate opens
    // instead of the notice.
    startWith(fullPage("3.7", "https://example.test/"));
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(UpdateScreens, theNoticeShowsBothVersionsAndLeadsToTheContentAndBack) {
    ui.check([this] {
          // The caption combines the current version, 3.7, with the page's 3.8, and is drawn in
          // red.
          const auto& label = ui.control(screens::UpdateNotice, update::notice::kVersions);
          EXPECT_EQ(label.caption,
                    u"当前软件版本号：3.7，本软件最新版本号：3.8，是否要进行更新?"_s);
          EXPECT_EQ(label.textColour, ui::colours::kRed);
          EXPECT_EQ(ui.control(screens::UpdateNotice, update::notice::kUpdate).caption,
                    u"前往更新"_s);
          EXPECT_EQ(ui.control(screens::UpdateNotice, update::notice::kEnter).caption,
                    u"进入软件"_s);
      })
        .click(screens::UpdateNotice, update::notice::kUpdate)
        .check([this] {
            // Pressing 前往更新 leaves the content screen as the only open screen.
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kContent});
            EXPECT_EQ(ui.control(kContent, update::content::kVersions).caption,
                      u"当前软件版本号：3.7，本软件最新版本号：3.8。"_s);
            // The seven notes from fullPage become seven lines after the heading, each line ended
            // by \r\n, before the address prompt.
            EXPECT_EQ(ui.control(kContent, update::content::kNotes).caption,

                      u"更新内容\r\n第1条\r\n第2条\r\n第3条\r\n第4条\r\n第5条\r\n第6条\r\n第7条"
                      "\r\n更新地址为:"_s);
            EXPECT_EQ(ui.control(kContent, update::content::kAddress).text,
                      u"https://example.test/lunzhou-3.8"_s);
            // The same click also asks the launcher, exactly once, to open the page's address in a
            // browser.
            EXPECT_EQ(launcher.started, (std::vector<QStringList>{test::browserOpening(
                                            u"https://example.test/lunzhou-3.8"_s)}));
        })
        .click(kContent, update::content::kBack)
        .expectMessage("第一次使用本软件哦！好好学习。")
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::MainMenu});
        });
    startWith(fullPage("3.8", "https://example.test/lunzhou-3.8"));
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(UpdateScreens, enteringFromTheNoticeLeadsToTheMainMenu) {
    ui.click(screens::UpdateNotice, update::notice::kEnter).dismiss().check([this] {
        EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::MainMenu});
        EXPECT_TRUE(launcher.started.empty());
    });
    // 3.6 differs from 3.7 and is older, yet it still brings up the notice, so any version other
    // than the current one counts.
    startWith(fullPage("3.6", "https://example.test/x"));
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(UpdateScreens, missingNotesAreEmptyLines) {
    // With only two notes on the page, lines three to seven stay empty. The notes block therefore
    // always has seven lines.
    ui.click(screens::UpdateNotice, update::notice::kUpdate).check([this] {
        EXPECT_EQ(ui.control(kContent, update::content::kNotes).caption,
                  u"更新内容\r\n第1条\r\n第2条\r\n\r\n\r\n\r\n\r\n\r\n更新地址为:"_s);
    });
    startWith(fullPage("3.8", "http://example.test/", 2));
    EXPECT_TRUE(ui.scriptDone());
}

// Only http and https addresses are opened. An address written on a line of its own on the
// page is opened without the blanks and line breaks around it; the edit box shows the field
// as it stands.
TEST_F(UpdateScreens, onlyWebAddressesAreOpenedWithoutTheBlanksAroundThem) {
    // Each pair holds the address field as served and the address expected to be opened; nullptr
    // means the launcher must start nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"data:text/html,x", nullptr},
        {"", nullptr},
        {"not an address", nullptr},
        {"http://", nullptr},
        {"smb://server/share", nullptr},
        {" https://example.test/a", "https://example.test/a"},
        {"https://example.test/b\r\n", "https://example.test/b"},
        {"\r\n\t  http://example.test/c?x=1 \t\r\n", "http://example.test/c?x=1"},
        {"\r\n javascript:alert(1)\r\n", nullptr},
        {" ftp://example.test/d ", nullptr},
    };
    for (const auto& [address, opened] : cases) {
        // Each case uses a fresh harness, so neither the launcher's record nor any served files
        // carry over from the case before.
        test::AppHarness run;
        run.ui.click(screens::UpdateNotice, update::notice::kUpdate).check([&run, address] {
            EXPECT_EQ(run.ui.control(kContent, update::content::kAddress).text,
                      QString::fromUtf8(address));
        });
        run.servePage(fullPage("3.8", address));
        app::start(run.toolkit);
        EXPECT_TRUE(run.ui.scriptDone()) << address;
        // One browser start with the trimmed address when the case allows one; otherwise an empty
        // list.
        const std::vector<QStringList> expected =
            opened ? std::vector<QStringList>{test::browserOpening(QString::fromUtf8(opened))}
                   : std::vector<QStringList>{};
        EXPECT_EQ(run.launcher.started, expected) << address;
    }
}

}  // namespace
