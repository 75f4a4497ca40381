// The level editor, the reload and the reset screens on the headless backend.
#include "app/MainMenuControls.h"
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "tools/ToolControls.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// Ids of the editor and the main menu, which every test here starts from or returns to.
const QString kEditor = screens::LevelEditor;
const QString kMenu = screens::MainMenu;

// Adds two helpers for the editor to the AppHarness members: ui, toolkit, put, bytes, putProgress,
// random and run. Each test queues steps on ui, then calls run with the main menu's id.
class Tools : public testing::Test, protected test::AppHarness {
protected:
    // Writes both volumes' progress and the flag through putProgress; the flag defaults to "0".
    void levels(const QByteArray& volume1, const QByteArray& volume2,
                const QByteArray& flag = "0") {
        putProgress(volume1, volume2, flag);
    }
    // The editor, reached the way a student reaches it.
    ui::headless::HeadlessBackend& toEditor() {
        // Typing this code word into the main menu and then clicking its notes button reaches the
        // editor. The backend is returned so that the test can chain further steps.
        return ui.type(kMenu, app::mainmenu::kCodeWord, "愿25春季2各位学员考试都能顺利地通过")
            .click(kMenu, app::mainmenu::kNotes);
    }
    // Reads the current text of one of the editor's boxes from the backend.
    QString text(const ui::EditBoxName& box) const { return ui.control(kEditor, box).text; }
};

TEST_F(Tools, theEditorShowsTheLoadedLevelsAndFollowsTheFilesOneTickLate) {
    // With progress 3 and 2, the editor's boxes are filled at once. The help labels start empty,
    // and the refresh timer runs every 800 ms.
    levels("3", "2");
    toEditor()
        .check([this] {
            EXPECT_EQ(ui.window(kEditor)->title(), u"内置关卡修改器"_s);
            EXPECT_EQ(text(tools::editor::kVolume1Level), u"3"_s);
            EXPECT_EQ(text(tools::editor::kVolume2Level), u"2"_s);
            EXPECT_EQ(ui.control(kEditor, tools::editor::kRefresh).period, 800);
            EXPECT_EQ(ui.control(kEditor, tools::editor::kRule).caption,
                      QString(95, QLatin1Char('_')));
            EXPECT_EQ(ui.control(kEditor, tools::editor::kVolume1Help).caption, QString());
            // The file holds 5 before the first tick, yet that tick's help still reports 3, and
            // only the second tick's reports 5. The help therefore trails the file by one tick,
            // while the boxes keep 3.
            put("测试.txt", "5");
        })
        .advance(800)
        .check([this] {
            EXPECT_EQ(ui.control(kEditor, tools::editor::kVolume1Help).caption,

                      u"构造上册，当前已经过了3关编辑框内的关卡为你当前的关卡，输入0~7的整数,"
                      "点击确让修改即可完成修改"_s);
            EXPECT_EQ(ui.control(kEditor, tools::editor::kVolume2Help).caption,

                      u"构造下册，当前已经过了2关编辑框内的关卡为你当前的关卡，输入0~5的整数,"
                      "点击确让修改即可完成修改"_s);
            // The harness records the ranges requested through random. The last one is 120 to 138,
            // and the red part of the help's colour is checked to lie within 125 to 130.
            const std::optional<ui::Colour> colour =
                ui.control(kEditor, tools::editor::kVolume1Help).textColour;
            ASSERT_TRUE(colour);
            EXPECT_GE(colour->red, 125);
            EXPECT_LE(colour->red, 130);
            EXPECT_EQ(random.ranges.back(), std::pair(120, 138));
            EXPECT_EQ(text(tools::editor::kVolume1Level), u"3"_s)
                << "the tick leaves the boxes alone";
        })
        .advance(800)
        .check([this] {
            EXPECT_TRUE(ui.control(kEditor, tools::editor::kVolume1Help)
                            .caption.startsWith(u"构造上册，当前已经过了5关"_s));
        })
        .click(kEditor, tools::editor::kBack)
        .check([this] { EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu}); });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// One confirm attempt: the box typed into and its confirm button, the expected message and title,
// both level files' bytes afterwards, and both boxes' text.
struct EditCase {
    const char* name;
    ui::ButtonName button;
    ui::EditBoxName box;
    const char* typed;
    const char* message;
    const char* title;
    QByteArray volume1After;
    QByteArray volume2After;
    const char* box1After;  // after the message, with one tick inside it
    const char* box2After;
    bool byEnter = false;  // Enter in the box instead of a click on the button
};

// GoogleTest calls this to print a parameter, so each case is shown by its name.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class Editing : public Tools, public testing::WithParamInterface<EditCase> {};

TEST_P(Editing, confirmsAsTheVolumeAllows) {
    const EditCase& c = GetParam();
    levels("3", "2");
    // Typing and confirming come before the status tick. The message box opened by the confirm
    // stays on view while 800 ms pass, and the files and boxes are checked after it is answered.
    toEditor().type(kEditor, c.box, c.typed);
    if (c.byEnter) {
        ui.pressEnter(kEditor, c.box);
    } else {
        ui.click(kEditor, c.button);
    }
    ui.advance(800)  // the status tick runs behind the message box
        .expectMessage(c.message, c.title)
        .check([this, &c] {
            EXPECT_EQ(bytes("测试.txt"), c.volume1After) << c.name;
            EXPECT_EQ(bytes("测试1.txt"), c.volume2After) << c.name;
            EXPECT_EQ(text(tools::editor::kVolume1Level), QString::fromUtf8(c.box1After)) << c.name;
            EXPECT_EQ(text(tools::editor::kVolume2Level), QString::fromUtf8(c.box2After)) << c.name;
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

// Volume 1 accepts up to 7 and volume 2 up to 5. 8 and 6 are rejected with nothing written, and
// each top level is written as 1314. An empty, negative or full-width entry passes and is written.
// After a rejection, volume 1's box shows the stored 3 again, but volume 2's keeps 6. After the
// top level, volume 1's box shows 1314, but volume 2's keeps 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Editing,
    testing::Values(
        EditCase{"volume 1: 8 is too large", tools::editor::kConfirmVolume1,
                 tools::editor::kVolume1Level, "8", "你输入的关卡数太大了为：8，请重新输入！",
                 "信息：", "3", "2", "3", "2"},
        EditCase{"volume 1: 7 stores 1314", tools::editor::kConfirmVolume1,
                 tools::editor::kVolume1Level, "7", "修改完成！你修改的关卡数为：7", "修改完成",
                 "1314", "2", "1314", "2"},
        EditCase{"volume 1: 6", tools::editor::kConfirmVolume1, tools::editor::kVolume1Level, "6",
                 "修改完成！你修改的关卡数为：6", "修改完成", "6", "2", "6", "2"},
        EditCase{"volume 1: empty", tools::editor::kConfirmVolume1, tools::editor::kVolume1Level,
                 "", "修改完成！你修改的关卡数为：", "修改完成", "", "2", "", "2"},
        EditCase{"volume 1: full-width 3", tools::editor::kConfirmVolume1,
                 tools::editor::kVolume1Level, "３", "修改完成！你修改的关卡数为：３", "修改完成",
                 "\xA3\xB3", "2", "３", "2"},
        EditCase{"volume 1: negative", tools::editor::kConfirmVolume1, tools::editor::kVolume1Level,
                 "-1", "修改完成！你修改的关卡数为：-1", "修改完成", "-1", "2", "-1", "2"},
        EditCase{"volume 2: 5 stores 1314", tools::editor::kConfirmVolume2,
                 tools::editor::kVolume2Level, "5", "修改完成！你修改的关卡数为：5", "修改完成",
                 "3", "1314", "3", "5"},
        EditCase{"volume 2: 6 is too large", tools::editor::kConfirmVolume2,
                 tools::editor::kVolume2Level, "6", "你输入的关卡数太大了为：6，请重新输入！",
                 "信息：", "3", "2", "3", "6"},
        EditCase{"volume 2: 4", tools::editor::kConfirmVolume2, tools::editor::kVolume2Level, "4",
                 "修改完成！你修改的关卡数为：4", "修改完成", "3", "4", "3", "4"},
        EditCase{"volume 1: 6 by Enter", tools::editor::kConfirmVolume1,
                 tools::editor::kVolume1Level, "6", "修改完成！你修改的关卡数为：6", "修改完成",
                 "6", "2", "6", "2", true},
        EditCase{"volume 2: 4 by Enter", tools::editor::kConfirmVolume2,
                 tools::editor::kVolume2Level, "4", "修改完成！你修改的关卡数为：4", "修改完成",
                 "3", "4", "3", "4", true}));

TEST_F(Tools, anEditedLevelShowsInTheNextMainMenu) {
    levels("3", "2");
    // A full-width 7 counts as the top level: the message names 7 and 1314 is written. Back on the
    // main menu, volume 1 shows as finished, its lesson 8 button is visible, and the code word box
    // is enabled.
    toEditor()
        .type(kEditor, tools::editor::kVolume1Level, "７")
        .click(kEditor, tools::editor::kConfirmVolume1)
        .expectMessage("修改完成！你修改的关卡数为：7", "修改完成")
        .click(kEditor, tools::editor::kBack)
        .check([this] {
            EXPECT_EQ(bytes("测试.txt"), "1314");
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kVolume1Level).caption,
                      u"你已经完成了构造上册全部的内容快去完成构造下吧！"_s);
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::lessonButton(1, 8)).visible);
            EXPECT_EQ(ui.control(kMenu, app::mainmenu::kNotes).caption, u"更新内容"_s);
            EXPECT_FALSE(ui.control(kMenu, app::mainmenu::kCodeWord).disabled);
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Tools, reloadShowsItsMessagesInOrder) {
    levels("2", "1");
    // The reload screen's message appears while the menu is still open and before the reload
    // window is shown. Answering it leaves only the reload screen. Its inject button opens a new
    // main menu that reads the files again (5 makes lesson 6 visible). A second message follows,
    // and answering it leaves only the menu.
    ui.click(kMenu, app::mainmenu::kReload)
        .check([this] {
            EXPECT_TRUE(toolkit.isOpen(kMenu))
                << "the reload screen's message comes before the main menu closes";
            EXPECT_EQ(ui.window(screens::ReloadScreen), nullptr) << "shown once created";
        })
        .expectMessage("点击返回主菜单完成注入", "提示")
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::ReloadScreen});
            EXPECT_EQ(ui.control(screens::ReloadScreen, tools::reload::kInject).caption,
                      u"注入数据"_s);
            put("测试.txt", "5");
        })
        .click(screens::ReloadScreen, tools::reload::kInject)
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(),
                      (std::vector<ui::ScreenId>{screens::ReloadScreen, kMenu}));
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::lessonButton(1, 6)).visible)
                << "the new menu read the files again";
        })
        .expectMessage("注入完成！", "提示")
        .check([this] { EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu}); });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Tools, resetSetsBothLevelsToZeroAndKeepsTheBank) {
    levels("1314", "1314", "3");
    // From 1314 on both volumes with flag 3, confirming writes 0 to both level files and leaves
    // the other two files as they were. The confirmation is closed while the message shows. Only
    // one message appears, since the flag is set.
    ui.click(kMenu, app::mainmenu::kReset)
        .check([this] {
            EXPECT_EQ(ui.window(screens::ResetConfirm)->title(), u"你真的希望重置吗？"_s);
        })
        .click(screens::ResetConfirm, tools::reset::kConfirm)
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu})
                << "the confirmation is gone while the message is on view";
            EXPECT_EQ(bytes("测试.txt"), "0");
            EXPECT_EQ(bytes("测试1.txt"), "0");
            EXPECT_EQ(bytes("测试2.txt"), "3");
            EXPECT_EQ(bytes("测试3.txt"), "x");
        })
        .expectMessage("游戏重置完成！", "提示")
        .check([this] {
            EXPECT_TRUE(ui.control(kMenu, app::mainmenu::kRandomBank).visible);
            EXPECT_FALSE(ui.control(kMenu, app::mainmenu::lessonButton(1, 2)).visible);
            EXPECT_FALSE(ui.control(kMenu, app::mainmenu::kReset).visible);
            EXPECT_EQ(ui.messages().size(), 1u) << "no all-done message: the flag is set";
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Tools, cancellingTheResetWritesNothing) {
    levels("8", "4");
    // Cancelling returns to the menu with both level files unchanged and no message.
    ui.click(kMenu, app::mainmenu::kReset)
        .click(screens::ResetConfirm, tools::reset::kCancel)
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu});
            EXPECT_EQ(bytes("测试.txt"), "8");
            EXPECT_EQ(bytes("测试1.txt"), "4");
            EXPECT_TRUE(ui.messages().empty());
        });
    run(kMenu);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Tools, closingTheResetScreenByItsTitleBarEndsTheProgram) {
    levels("8", "4");
    // Closing the confirmation by its title bar leaves no screen open, so run returns and the
    // level file still holds 8.
    ui.click(kMenu, app::mainmenu::kReset).closeWindow(screens::ResetConfirm);
    run(kMenu);
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_EQ(bytes("测试.txt"), "8");
}

// The reset question opens on 取消: a key pressed twice, or held, goes back to the main menu
// and changes nothing.
TEST(ResetConfirm, aKeyPressedTwiceCancels) {
    // The key pairs are two spaces, two Enters, and a space then an Enter. Each pair runs on a
    // fresh harness with its own script. Focus starts on the cancel button, and after the keys
    // only the menu is open, with nothing written and no message.
    for (const char* keys : {"  ", "\n\n", " \n"}) {
        test::AppHarness app;
        app.putProgress("1314", "1314", "3");
        app.ui.click(kMenu, app::mainmenu::kReset)
            .check([&app] {
                EXPECT_TRUE(
                    app.ui.window(screens::ResetConfirm)->hasFocus(tools::reset::kCancel.name()));
            })
            .keys(screens::ResetConfirm, QString::fromUtf8(keys))
            .check([&app, keys] {
                EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu}) << keys;
                EXPECT_EQ(app.bytes("测试.txt"), "1314") << keys;
                EXPECT_EQ(app.bytes("测试1.txt"), "1314") << keys;
                EXPECT_TRUE(app.ui.messages().empty()) << keys;
            });
        app.run(kMenu);
        EXPECT_TRUE(app.ui.scriptDone());
    }
}

// The hidden hint stays above the main menu it blocks: a click on the menu brings it forward.
TEST(HiddenHint, aClickOnTheMenuBringsTheHintForward) {
    test::AppHarness app;
    app.putProgress("3", "2", "0", "x");
    const auto hint = [&app] { return app.ui.window(screens::HiddenHint); };
    // Typing this code word opens the hidden hint with the menu as its transient parent. A click
    // on the menu leaves the hint on top, active and alerted once. Closing the hint makes the menu
    // active and unblocked again.
    app.ui.type(kMenu, app::mainmenu::kCodeWord, "春风化雨")
        .check([&app, hint] { EXPECT_EQ(hint()->transientParent(), app.ui.window(kMenu)); })
        .clickWindow(kMenu)
        .check([&app, hint] {
            EXPECT_EQ(app.ui.topWindow(), hint());
            EXPECT_EQ(app.ui.activeWindow(), hint());
            EXPECT_EQ(hint()->alerts(), 1);
        })
        .click(screens::HiddenHint, tools::hint::kClose)
        .check([&app] {
            EXPECT_EQ(app.ui.activeWindow(), app.ui.window(kMenu));
            EXPECT_FALSE(app.ui.window(kMenu)->inputBlocked());
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

// The main menu reached back from lesson 1 (which the menu opened waiting) takes no input
// while the hidden hint waits.
TEST(HiddenHint, aMenuReachedFromLessonOneIsBlockedBehindIt) {
    // Run once with a title-bar close of the menu and once with a click on its reload button. Both
    // are refused while the hint waits, so run throws, and the menu is still open.
    for (const bool closeByTitleBar : {false, true}) {
        test::AppHarness app;
        app.putProgress("0", "0", "0", "x");
        // The lesson's 按钮26 brings the menu back. Typing the code word there opens the hint, which
        // blocks that menu.
        app.ui.click(kMenu, app::mainmenu::lessonButton(1, 1))
            .click(screens::lessonScreen(1, 1), ui::ButtonName(u"按钮26"_s))
            .type(kMenu, app::mainmenu::kCodeWord, "春风化雨")
            .check([&app] {
                EXPECT_TRUE(app.toolkit.isOpen(screens::HiddenHint));
                EXPECT_TRUE(app.ui.window(kMenu)->inputBlocked());
            });
        if (closeByTitleBar) {
            app.ui.closeWindow(kMenu);
        } else {
            app.ui.click(kMenu, app::mainmenu::kReload);  // 读取游戏进度
        }
        EXPECT_THROW(app.run(kMenu), ui::headless::ScriptError);
        EXPECT_TRUE(app.toolkit.isOpen(kMenu));
    }
}

}  // namespace
