// The main menu on the headless backend: progress, unlocking, defaults, the colour flash
// and the hidden path.
#include "app/MainMenu.h"
#include "app/MainMenuControls.h"
#include "bank/BankControls.h"
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "text/Text.h"
#include "tools/ToolControls.h"
#include "update/UpdateControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// Screen id of the main menu, passed to every control and window lookup in these tests.
const QString kMenu = screens::MainMenu;

// GB18030 bytes of the default statistics text. The first-run test expects the menu to write
// exactly these bytes to 测试3.txt. Other tests seed the file with them so that it counts as
// present.
QByteArray statsBytes() {
    return lz::text::toGb18030(u"累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s);
}

// Fixture that joins gtest with AppHarness, which supplies ui, random, web, launcher, put, bytes,
// putProgress and run to every test here.
class MainMenu : public testing::Test, protected test::AppHarness {
protected:
    // Seeds both volume levels, the bank flag and the default statistics before the menu opens.
    // The flag defaults to "0", which keeps 按钮19 hidden.
    void levels(const QByteArray& volume1, const QByteArray& volume2,
                const QByteArray& flag = "0") {
        putProgress(volume1, volume2, flag, statsBytes());
    }
    // Probes 按钮1 to 按钮19 by name and returns the numbers of the visible ones, so one comparison
    // covers the whole unlock state.
    std::set<int> shownButtons() const {
        std::set<int> shown;
        for (int number = 1; number <= 19; ++number) {
            if (ui.control(kMenu, ui::ButtonName(u"按钮%1"_s.arg(number))).visible) {
                shown.insert(number);
            }
        }
        return shown;
    }
    // Templated over the control kind so that one helper reads the caption of labels and buttons
    // alike.
    template <ui::ControlKind Kind>
    QString caption(const ui::ControlName<Kind>& control) const {
        return ui.control(kMenu, control).caption;
    }
};

// lessonButton numbers volume 2 after the eight buttons of volume 1, so volume 2 lesson 1 is 按钮9
// and lesson 6 is 按钮14. Some captions keep a trailing blank, and the 按钮9 place is 128 wide where
// the others are 120.
TEST_F(MainMenu, eachLessonButtonIsNamedAfterItsLesson) {
    struct Case {
        int volume;
        int lesson;
        const char* button;
        const char* caption;
        QRect place;
    };
    const Case cases[] = {
        {1, 1, "按钮1", "上 第一课 工量具和仪器的正确选用", {0, 120, 120, 48}},
        {1, 4, "按钮4", "上 第四课 曲柄连杆机构的拆装 ", {472, 120, 120, 48}},
        {1, 8, "按钮8", "上 第八课 点火系统的拆装", {160, 224, 120, 48}},
        {2, 1, "按钮9", "下 第一课 离合器的拆装", {0, 416, 128, 48}},
        {2, 5, "按钮13", "下 第五课 行驶系统的拆装 ", {632, 416, 120, 48}},
        {2, 6, "按钮14", "下 第六课 转向系统的拆装", {808, 416, 120, 48}},
    };
    // Volume 1 at 7 opens 按钮1 to 按钮8 and volume 2 at 5 opens 按钮9 to 按钮14, so every listed button
    // must be visible.
    levels("7", "5");
    // The checks are scripted before run(kMenu) opens the menu. scriptDone afterwards confirms
    // that the script reached every scripted step.
    ui.check([this, &cases] {
        for (const Case& c : cases) {
            EXPECT_EQ(app::mainmenu::lessonButton(c.volume, c.lesson).name(),
                      QString::fromUtf8(c.button));
            const ui::headless::ControlState& button =
                ui.control(kMenu, ui::ButtonName(QString::fromUtf8(c.button)));
            EXPECT_EQ(button.caption, QString::fromUtf8(c.caption)) << c.button;
            EXPECT_EQ(button.place, c.place) << c.button;
            EXPECT_TRUE(button.visible) << c.button;
        }
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// With no progress files, opening the menu writes the flag and both levels as "0" and the
// statistics as statsBytes. It shows the first-use message once and leaves 测试4.txt unwritten.
TEST_F(MainMenu, firstRunWritesTheDefaultsAndOffersTheFirstLessons) {
    ui.expectMessage("第一次使用本软件哦！好好学习。").check([this] {
        EXPECT_EQ(bytes("测试.txt"), "0");
        EXPECT_EQ(bytes("测试1.txt"), "0");
        EXPECT_EQ(bytes("测试2.txt"), "0");
        EXPECT_EQ(bytes("测试3.txt"), statsBytes());
        EXPECT_EQ(bytes("测试4.txt"), "<missing>");
        // Level 0 offers the first lesson of each volume (1 and 9) plus 15, 17 and 18, which show
        // at every level from 0 up.
        EXPECT_EQ(shownButtons(), (std::set<int>{1, 9, 15, 17, 18}));
        EXPECT_EQ(caption(app::mainmenu::kVolume1Level), u"构造上册你还没有闯关哦！快去闯关吧！"_s);
        EXPECT_EQ(caption(app::mainmenu::kVolume2Level), u"构造下册你还没有闯关哦！快去闯关吧！"_s);
        // No page is served here, so the version line stays empty.
        EXPECT_EQ(caption(app::mainmenu::kVersionLine), QString()) << "no page, no version line";
        EXPECT_EQ(ui.window(kMenu)->title(), u"轮轴书院"_s);
        EXPECT_EQ(ui.window(kMenu)->size(), QSize(932, 546));
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// label4 and label5 hold the expected captions of kVolume1Level and kVolume2Level.
struct UnlockCase {
    const char* name;
    QByteArray volume1;
    QByteArray volume2;
    std::set<int> shown;
    const char* label4;
    const char* label5;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised form of the MainMenu fixture, reusing its helpers for each UnlockCase.
class Unlocking : public MainMenu, public testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, offersTheLessonsTheLevelsAllow) {
    const UnlockCase& c = GetParam();
    // The flag stays "0" so that 按钮19 never joins the expected sets.
    levels(c.volume1, c.volume2, "0");
    ui.check([this, &c] {
        EXPECT_EQ(shownButtons(), c.shown) << c.name;
        EXPECT_EQ(caption(app::mainmenu::kVolume1Level), QString::fromUtf8(c.label4)) << c.name;
        EXPECT_EQ(caption(app::mainmenu::kVolume2Level), QString::fromUtf8(c.label5)) << c.name;
        // None of these level combinations may raise a message box.
        EXPECT_TRUE(ui.messages().empty()) << c.name;
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// Volume 1 at n shows 按钮1 to 按钮n+1, capped at 8. Volume 2 at n shows 按钮9 to 按钮9+n, capped at 14.
// 按钮16 appears only once volume 2 reaches 4: 4 shows it, 3 does not. " 3" and the full-width 3
// both count as 3, and the caption keeps the text as stored. 10 and 99 unlock everything yet fall
// back to the not-started captions. Negatives hide even 1 and 9, while letters and an empty file
// read as 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, Unlocking,
    testing::Values(UnlockCase{"nothing done",
                               "0",
                               "0",
                               {1, 9, 15, 17, 18},
                               "构造上册你还没有闯关哦！快去闯关吧！",
                               "构造下册你还没有闯关哦！快去闯关吧！"},
                    UnlockCase{"a blank and 3",
                               " 3",
                               "0",
                               {1, 2, 3, 4, 9, 15, 17, 18},
                               "构造上册，当前已经过了 3关",
                               "构造下册你还没有闯关哦！快去闯关吧！"},
                    UnlockCase{"full-width 3 (GB18030 A3B3)",
                               "\xA3\xB3",
                               "1",
                               {1, 2, 3, 4, 9, 10, 15, 17, 18},
                               "构造上册，当前已经过了３关",
                               "构造下册，当前已经过了1关"},
                    UnlockCase{"seven",
                               "7",
                               "0",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 17, 18},
                               "构造上册，当前已经过了7关",
                               "构造下册你还没有闯关哦！快去闯关吧！"},
                    UnlockCase{"finished and five",
                               "1314",
                               "5",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                               "你已经完成了构造上册全部的内容快去完成构造下吧！",
                               "构造下册，当前已经过了5关"},
                    UnlockCase{"eight and four",
                               "8",
                               "4",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18},
                               "构造上册，当前已经过了8关",
                               "构造下册，当前已经过了4关"},
                    UnlockCase{"eight and three",
                               "8",
                               "3",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17, 18},
                               "构造上册，当前已经过了8关",
                               "构造下册，当前已经过了3关"},
                    UnlockCase{"negative",
                               "-1",
                               "-2",
                               {15, 17, 18},
                               "构造上册你还没有闯关哦！快去闯关吧！",
                               "构造下册你还没有闯关哦！快去闯关吧！"},
                    UnlockCase{"ten to ninety-nine",
                               "10",
                               "99",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                               "构造上册你还没有闯关哦！快去闯关吧！",
                               "构造下册你还没有闯关哦！快去闯关吧！"},
                    UnlockCase{"letters",
                               "abc",
                               "",
                               {1, 9, 15, 17, 18},
                               "构造上册你还没有闯关哦！快去闯关吧！",
                               "构造下册你还没有闯关哦！快去闯关吧！"}));

// With the flag already "3", the bank button shows and volume 2 at 1314 gets its finished caption.
// No message appears because the all-done step is not repeated.
TEST_F(MainMenu, theBankButtonFollowsTheFlag) {
    levels("1314", "1314", "3");
    ui.check([this] {
        EXPECT_TRUE(ui.control(kMenu, app::mainmenu::kRandomBank).visible);
        EXPECT_EQ(caption(app::mainmenu::kVolume2Level),
                  u"你已经完成了构造下册全部的内容快去完成构造上吧！"_s);
        EXPECT_TRUE(ui.messages().empty());
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// Both volumes at 1314 with the flag at "0" trigger the all-done message and the write of "3".
// That menu still hides the bank. Only the menu that the reload screen opens reads "3" and shows
// 按钮19.
TEST_F(MainMenu, finishingBothVolumesOpensTheBankFromTheNextMenuOn) {
    levels("1314", "1314", "0");
    const QString allDone = u"完成本软件全部学习内容，清空数据栏开启"_s;
    ui.expectMessage("全部任务都完成了！开启刷题通道，永久存在", "提示")
        .check([this, allDone] {
            // The flag is rewritten during this first open, before the reload reads it back.
            EXPECT_EQ(bytes("测试2.txt"), "3");
            EXPECT_EQ(caption(app::mainmenu::kVolume1Level), allDone);
            EXPECT_EQ(caption(app::mainmenu::kVolume2Level), allDone);
            // The bank stays hidden in the menu that performed the write, even though the flag is
            // already "3".
            EXPECT_FALSE(ui.control(kMenu, app::mainmenu::kRandomBank).visible);
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::lessonButton(2, 6)).visible);
        })
        .click(kMenu, app::mainmenu::kReload)  // 读取游戏进度: a new main menu reads the "3"
        .expectMessage("点击返回主菜单完成注入", "提示")
        .click(screens::ReloadScreen, tools::reload::kInject)
        .expectMessage("注入完成！", "提示")
        .check([this] {
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::kRandomBank).visible);
            EXPECT_EQ(caption(app::mainmenu::kVolume1Level),
                      u"你已经完成了构造上册全部的内容快去完成构造下吧！"_s);
            // The three messages are the all-done one and the two prompts along the reload path.
            EXPECT_EQ(ui.messages().size(), 3u) << "no second all-done message";
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// A missing file gets its default without taking its neighbour's content with it.
TEST_F(MainMenu, aMissingVolume2FileKeepsVolume1sLevel) {
    // Every file except 测试1.txt exists, so only that one gets its default "0" and the first-use
    // message still appears. Volume 1 at 5 then opens 按钮1 to 按钮6.
    put("测试.txt", "5");
    put("测试2.txt", "0");
    put("测试3.txt", statsBytes());
    ui.expectMessage("第一次使用本软件哦！好好学习。").check([this] {
        EXPECT_EQ(bytes("测试.txt"), "5");
        EXPECT_EQ(bytes("测试1.txt"), "0");
        EXPECT_EQ(shownButtons(), (std::set<int>{1, 2, 3, 4, 5, 6, 9, 15, 17, 18}));
        EXPECT_EQ(caption(app::mainmenu::kVolume1Level), u"构造上册，当前已经过了5关"_s);
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, aMissingVolume1FileKeepsVolume2sLevel) {
    // Mirror of the previous test. Volume 2 at 2 opens 按钮9 to 按钮11, and volume 1 takes its default
    // "0".
    put("测试1.txt", "2");
    put("测试2.txt", "0");
    put("测试3.txt", statsBytes());
    ui.expectMessage("第一次使用本软件哦！好好学习。").check([this] {
        EXPECT_EQ(bytes("测试.txt"), "0");
        EXPECT_EQ(bytes("测试1.txt"), "2");
        EXPECT_EQ(shownButtons(), (std::set<int>{1, 9, 10, 11, 15, 17, 18}));
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, aMissingStatisticsFileKeepsTheBankFlag) {
    // Only the statistics file is missing. It is rewritten with the default bytes, the flag "3"
    // survives, and no first-use message is raised.
    put("测试.txt", "1314");
    put("测试1.txt", "1314");
    put("测试2.txt", "3");
    ui.check([this] {
        EXPECT_EQ(bytes("测试2.txt"), "3");
        EXPECT_EQ(bytes("测试3.txt"), statsBytes());
        EXPECT_TRUE(ui.control(kMenu, app::mainmenu::kRandomBank).visible);
        EXPECT_TRUE(ui.messages().empty());
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, aMissingFlagFileKeepsTheStatistics) {
    // The flag file is missing and receives "0". The statistics holding 42 must come back byte for
    // byte and not be reset to the default.
    put("测试.txt", "0");
    put("测试1.txt", "0");
    put("测试3.txt",
        lz::text::toGb18030(u"累计完成的题目ll42ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s));
    ui.check([this] {
        EXPECT_EQ(bytes("测试2.txt"), "0");
        EXPECT_EQ(
            bytes("测试3.txt"),
            lz::text::toGb18030(u"累计完成的题目ll42ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s));
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, unwritableFilesBringTheFirstUseMessageBackAndReadAsZero) {
    // A file where the data folder should be: nothing can be read or written there.
    test::AppHarness blocked;
    // The data folder path names a plain file, so no progress file can be read or written there.
    const QString folder = blocked.data.filePath("not-a-folder");
    blocked.put("not-a-folder", "x");
    // The program is built directly on settings for that folder, sharing the harness's web,
    // launcher and random, with a backend of its own.
    app::Program program(test::AppHarness::settingsFor(folder), blocked.web, blocked.launcher,
                         blocked.random);
    ui::headless::HeadlessBackend backend;
    // The toolkit defines each screen on demand through app::defineScreen on this program.
    ui::Toolkit toolkit(
        backend, [&program](const ui::ScreenId& id) { return app::defineScreen(program, id); });
    // Unreadable files count as missing, which raises the first-use message, and their levels read
    // as 0: 按钮1 is visible and 按钮2 is not.
    backend.expectMessage("第一次使用本软件哦！好好学习。").check([&backend] {
        EXPECT_TRUE(backend.control(screens::MainMenu, app::mainmenu::lessonButton(1, 1)).visible);
        EXPECT_FALSE(backend.control(screens::MainMenu, app::mainmenu::lessonButton(1, 2)).visible);
    });
    // Opens without waiting; toolkit.run then drives the scripted message and check.
    toolkit.open(screens::MainMenu, ui::Wait::No);
    toolkit.run();
    EXPECT_TRUE(backend.scriptDone());
}

TEST_F(MainMenu, theVersionLineFollowsTheDownload) {
    struct Case {
        QByteArray page;
        QString line;
    };
    // The program's own version 3.7 is compared with the number after 最新版本号. Equal numbers give
    // the up-to-date line, a newer one names the site's version, and a page without a number
    // leaves the line empty.
    for (const Case& c : {Case{"最新版本号3.7这里这里111", u"当前版本3.7\r\n已经是最新版本了！"_s},
                          Case{"最新版本号3.8这里这里111", u"当前版本3.7\r\n官网最新版本：3.8"_s},
                          Case{"最新版本号这里这里111", QString()}}) {
        // Each case needs a fresh harness because the page must be served before the menu opens.
        // All four files are seeded so that no first-use message interrupts the script.
        test::AppHarness menu;
        menu.put("测试.txt", "0");
        menu.put("测试1.txt", "0");
        menu.put("测试2.txt", "0");
        menu.put("测试3.txt", statsBytes());
        menu.servePage(c.page);
        menu.ui.check([&menu, &c] {
            EXPECT_EQ(menu.ui.control(kMenu, app::mainmenu::kVersionLine).caption, c.line)
                << c.page.toStdString();
        });
        menu.run(kMenu);
        EXPECT_TRUE(menu.ui.scriptDone());
    }
}

// One cycle is 100 ticks of 100 ms: 39 of random colours, one quiet tick, 59 of near-black
// text and one that restarts the count.
TEST_F(MainMenu, theColourFlashRunsItsHundredTickCycle) {
    levels("0", "0");
    // random records the range of every draw. draws(high) counts those drawn from 0 to high: 255
    // for the random colours and 1 for the near-black ones.
    auto draws = [this](int high) {
        return std::count_if(random.ranges.begin(), random.ranges.end(),
                             [high](const auto& range) { return range == std::pair(0, high); });
    };
    // One tick draws six values. The test's random returns its draw count, so the first tick's
    // colours are 0,1,2 and 3,4,5.
    ui.check([this] { EXPECT_EQ(ui.control(kMenu, app::mainmenu::kFlash).period, 100); })
        .advance(100)
        .check([this] {
            // The first draws, 0 to 5, go red, green, blue to "标签2", then to "标签6".
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kRules).textColour, (ui::Colour{0, 1, 2}));
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kMotto).textColour, (ui::Colour{3, 4, 5}));
        })
        .advance(3800)
        .check([&] {
            // The first advance of 100 plus 3800 covers ticks 1 to 39. That makes 39 × 6 = 234
            // draws of 0 to 255 and none of 0 to 1.
            EXPECT_EQ(draws(255), 39 * 6);
            EXPECT_EQ(draws(1), 0);
        })
        .advance(100)  // tick 40: the count is 60, nothing changes
        .check([&] { EXPECT_EQ(random.ranges.size(), 39u * 6); })
        .advance(100)  // tick 41: the first near-black tick, "标签6" first
        .check([&] {
            EXPECT_EQ(draws(1), 6);
            // Draw numbers run on from 234 and the range 0 to 1 reduces them mod 2. 234, 235, 236
            // give the motto {0,1,0}, and 237, 238, 239 give the rules {1,0,1}.
            const quint64 first = 39 * 6;  // the counting random's draw number
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kMotto).textColour,
                      (ui::Colour{int(first % 2), int((first + 1) % 2), int((first + 2) % 2)}));
            EXPECT_EQ(
                ui.control(kMenu, app::mainmenu::kRules).textColour,
                (ui::Colour{int((first + 3) % 2), int((first + 4) % 2), int((first + 5) % 2)}));
        })
        .advance(58 * 100)
        .check([&] { EXPECT_EQ(draws(1), 59 * 6); })
        .advance(100)  // tick 100: the count reaches 0 and restarts at 100
        .check([&] { EXPECT_EQ(random.ranges.size(), 98u * 6); })
        .advance(100)  // tick 101: random colours again
        .check([&] { EXPECT_EQ(draws(255), 40 * 6); });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, theCodeWordOpensTheHintThenTheEditor) {
    // Typing only part of the code word opens nothing. The full word opens the hint over the menu
    // and blocks the menu's input.
    levels("3", "2");
    ui.type(kMenu, app::mainmenu::kCodeWord, "春风")
        .check([this] { EXPECT_FALSE(toolkit.isOpen(screens::HiddenHint)); })
        .type(kMenu, app::mainmenu::kCodeWord, "春风化雨")
        .check([this] {
            ASSERT_TRUE(toolkit.isOpen(screens::HiddenHint));
            EXPECT_TRUE(ui.window(kMenu)->inputBlocked());
            EXPECT_EQ(ui.control(screens::HiddenHint, tools::hint::kHint).caption,
                      u"现在按一下更新内容似乎会有什么变化呢"_s);
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kCodeWord).text, u"春风化雨"_s);
            // Clearing the record lets the next second be counted: 10 ticks of six draws, 60 in
            // all.
            random.ranges.clear();
        })
        .advance(1000)
        .check([this] {
            EXPECT_EQ(random.ranges.size(), 60u) << "the flash goes on behind the hint";
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kNotes).caption, u"更新内容"_s);
        })
        .click(screens::HiddenHint, tools::hint::kClose)
        .check([this] {
            EXPECT_FALSE(toolkit.isOpen(screens::HiddenHint));
            const auto& box = ui.control(kMenu, app::mainmenu::kCodeWord);
            EXPECT_EQ(box.text, u"愿25春季2各位学员考试都能顺利地通过"_s);
            EXPECT_TRUE(box.disabled);
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kNotes).caption, u"载入修改器"_s);
            EXPECT_FALSE(toolkit.isOpen(screens::HiddenHint)) << "the phrase opens nothing";
        })
        .click(kMenu, app::mainmenu::kNotes)
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::LevelEditor});
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, closingTheHintByItsTitleBarActsLikeItsButton) {
    // Closing the hint through its title bar has the same effect as its close button: the box is
    // disabled and the caption becomes 载入修改器.
    levels("0", "0");
    ui.type(kMenu, app::mainmenu::kCodeWord, "春风化雨")
        .closeWindow(screens::HiddenHint)
        .check([this] {
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::kCodeWord).disabled);
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kNotes).caption, u"载入修改器"_s);
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, thePhraseTypedByHandAlsoOpensTheEditor) {
    levels("0", "0");
    // The phrase reaches the editor without the hint ever opening. The notes button checks the box
    // text when clicked.
    ui.type(kMenu, app::mainmenu::kCodeWord, "愿25春季2各位学员考试都能顺利地通过")
        .click(kMenu, app::mainmenu::kNotes)
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::LevelEditor});
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, anyOtherTextShowsTheUpdateNotes) {
    levels("0", "0");
    // The trailing blank makes this text differ from the code word, so the notes button shows the
    // update notes instead.
    ui.type(kMenu, app::mainmenu::kCodeWord, "春风化雨 ")
        .click(kMenu, app::mainmenu::kNotes)
        .expectMessage(app::updateNotes(), "更新内容");
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
    // The notes text opens with the 3.70 section and holds 13 version sections, two of them
    // separated by a blank line.
    EXPECT_TRUE(app::updateNotes().startsWith(u"3.70版本更新内容：\r\n1.完成随机题库的机制\r\n"_s));
    EXPECT_TRUE(app::updateNotes().endsWith(u"\r\n2.完成构造下第一课离合器的拆装题目"_s));
    EXPECT_EQ(app::updateNotes().count(u"\r\n \r\n"_s), 2);
    EXPECT_EQ(app::updateNotes().count(u"版本更新内容"_s), 13);
}

TEST_F(MainMenu, checkingForUpdatesWithoutAPageOffersTheNetworkSettings) {
    levels("0", "0");
    // Only the first entry of the network panel command is listed as a known program. Starting it
    // with its arguments is expected after the message is dismissed, never before.
    launcher.programs = {test::lastNetworkPanel().front()};
    ui.click(kMenu, app::mainmenu::kCheckUpdate)
        .check([this] { EXPECT_TRUE(launcher.started.empty()) << "only after the message"; })
        .expectMessage("未搜索到网络，请查看本地网络的连接情况！", "提示")
        .check([this] {
            EXPECT_EQ(launcher.started, (std::vector<QStringList>{test::lastNetworkPanel()}));
            // The menu stays open after a failed check.
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu});
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(MainMenu, checkingForUpdatesWithAPageOpensTheUpdateContent) {
    levels("0", "0");
    // The page's version equals the program's, so the content screen reports it as up to date with
    // an empty address and launches nothing. The menu closes behind it.
    servePage("最新版本号3.7这里这里111这里是更新头https://example.test/x这里是更新尾");
    ui.click(kMenu, app::mainmenu::kCheckUpdate).check([this] {
        EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::UpdateContent});
        EXPECT_EQ(ui.control(screens::UpdateContent, update::content::kNotes).caption,
                  u"该软件已经是最新版本了！"_s);
        EXPECT_EQ(ui.control(screens::UpdateContent, update::content::kAddress).text, QString());
        EXPECT_TRUE(launcher.started.empty());
    });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// The main menu checks the update page each time it opens, here on the way back from the
// random bank. While the check waits, the bank takes no input and its timers reach no
// handler (the coins the file gained show only in the bank's next run); the program shows
// that it is busy, and is not busy afterwards.
TEST_F(MainMenu, itsCheckRunsWhileNoScreenTakesInput) {
    // Flag "3" shows the bank, and 测试4.txt starts with 5 coins.
    levels("1314", "1314", "3");
    put("测试4.txt", "5");
    QStringList seen;
    // web.waiting runs while the update check waits. The first call comes before the bank exists.
    // The second comes on the way back from the bank: it rewrites the coins to 77 and lets 2000 ms
    // pass, yet the coins line still reads 5.
    web.waiting = [this, &seen] {
        const ui::headless::HeadlessWindow* bank = ui.window(screens::RandomBank);
        if (!bank) {
            seen << u"busy %1, no bank"_s.arg(int(ui.busy()));
            return;
        }
        put("测试4.txt", "77");
        ui.elapse(2000);
        seen << u"busy %1, bank blocked %2, coins %3"_s.arg(int(ui.busy()))
                    .arg(int(bank->inputBlocked()))
                    .arg(ui.control(screens::RandomBank, bank::drill::kCoinsLine).caption);
    };
    // Opens the bank, lets 600 ms run, and returns to the menu, whose fresh open starts the second
    // check.
    ui.click(kMenu, app::mainmenu::kRandomBank)
        .advance(600)
        .click(screens::RandomBank, bank::drill::kBack)
        .check([this] { EXPECT_FALSE(ui.busy()); });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
    // Exactly two waits are recorded: one per menu open.
    EXPECT_EQ(seen,
              (QStringList{"busy 1, no bank", "busy 1, bank blocked 1, coins 剩余金币数：5 $"}));
}

TEST_F(MainMenu, everyButtonLeadsWhereItShould) {
    struct Case {
        const char* button;
        ui::ScreenId target;
        bool waits;
    };
    // Everything is unlocked in each harness. Only lessons 1-1 and 1-2 set waits, meaning the
    // menu's handler waits on them.
    const std::vector<Case> cases{
        {"按钮1", screens::lessonScreen(1, 1), true},
        {"按钮2", screens::lessonScreen(1, 2), true},
        {"按钮3", screens::lessonScreen(1, 3), false},
        {"按钮8", screens::lessonScreen(1, 8), false},
        {"按钮9", screens::lessonScreen(2, 1), false},
        {"按钮14", screens::lessonScreen(2, 6), false},
        {"按钮19", screens::RandomBank, false},
        {"按钮15", screens::ReloadScreen, false},
        {"按钮16", screens::ResetConfirm, false},
    };
    for (const Case& c : cases) {
        test::AppHarness menu;
        menu.put("测试.txt", "1314");
        menu.put("测试1.txt", "1314");
        menu.put("测试2.txt", "3");
        menu.put("测试3.txt", statsBytes());
        menu.ui.click(kMenu, ui::ButtonName(QString::fromUtf8(c.button)));
        // The reload screen raises a message on opening, which is dismissed before the check.
        if (c.target == screens::ReloadScreen) {
            menu.ui.dismiss();
        }
        menu.ui.check([&menu, &c] {
            // A lesson closes the main menu itself, also the two that the menu waits for.
            EXPECT_EQ(menu.toolkit.openScreens(), std::vector<ui::ScreenId>{c.target}) << c.button;
        });
        if (c.waits) {
            // Closing the lesson window ends the wait, so scriptDone confirms that the paused
            // handler finished.
            menu.ui.closeWindow(c.target);  // the waiting handler resumes, and nothing is left
        }
        menu.run(kMenu);
        EXPECT_TRUE(menu.ui.scriptDone()) << c.button;
    }
}

}  // namespace
