// Volume 1 played through on the headless backend, from the main menu, with the shipped
// lesson files.
#include "support/AppHarness.h"
#include "support/LessonPlayer.h"

#include <gtest/gtest.h>

using namespace lz;
namespace screens = ui::screens;

namespace {

// Plays volume 1 lessons from the main menu. LessonPlayer types the answers, while the ui script
// checks screens, messages and the level file 测试.txt. prepareLevels writes the level files before
// each run. Each test queues its script steps, then app.run(kMenu) runs them, and scriptDone
// confirms that all of them were used. The Volume1 cases cover completion, the level written once,
// and the repeat message. Volume1Answers covers unusual answers, and two single tests cover the
// lesson 4 countdown and the end of the volume.
const QString kMenu = screens::MainMenu;
const QString kCompleted = QStringLiteral("完成本部分全部内容！");
const QString kCompletedTitle = QStringLiteral("恭喜完成本轮复习");
const QString kRepeat = QStringLiteral("巩固提升，重复刷题，棒棒哒！");

// completionQuestion is the question whose right answer completes the lesson. levelText is what
// 测试.txt holds after the first completion.
struct LessonCase {
    int lesson;
    int completionQuestion;
    const char* levelText;
    const char* endLabel;   // the prompt label of the end view
    const char* endPrompt;  // its caption at the end
    bool endViewFirst;      // whether the end view is up while the completion message shows
};

// Writes the level into 测试.txt and fixed contents into the three other files.
void prepareLevels(test::AppHarness& app, const QByteArray& volume1) {
    app.put("测试.txt", volume1);
    app.put("测试1.txt", "0");
    app.put("测试2.txt", "0");
    app.put("测试3.txt", "x");
}

class Volume1 : public testing::TestWithParam<LessonCase> {};

TEST_P(Volume1, isPlayedThroughAndUnlocksTheNextLessonOnce) {
    const LessonCase& c = GetParam();
    test::AppHarness app;
    // Starting at level lesson−1 makes this lesson the next to complete. For example, lesson 3
    // starts with "2" and leaves "3".
    prepareLevels(app, QByteArray::number(c.lesson - 1));
    test::LessonPlayer player(app.ui, 1, c.lesson);
    const QString screen = player.screen;
    // Checks the table against the lesson file before the lesson is played.
    ASSERT_EQ(player.completionQuestion(), c.completionQuestion);

    app.ui.click(kMenu, QStringLiteral("按钮%1").arg(c.lesson)).check([&] {
        // The lesson screen replaces the menu, with 标签1 shown and focus in 编辑框1.
        EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{screen});
        EXPECT_TRUE(app.ui.control(screen, "标签1").visible);
        EXPECT_EQ(app.ui.window(screen)->focus(), QStringLiteral("编辑框1"));
    });
    player.answerRightlyUpTo(c.completionQuestion);
    app.ui
        .check([&] {
            // Right after the last answer, the level file still holds lesson−1. It changes to
            // levelText only once the completion message is handled.
            EXPECT_EQ(app.ui.control(screen, c.endLabel).visible, c.endViewFirst) << c.lesson;
            EXPECT_EQ(app.bytes("测试.txt"), QByteArray::number(c.lesson - 1));
        })
        .expectMessage(kCompleted, kCompletedTitle)
        .check([&] {
            EXPECT_EQ(app.bytes("测试.txt"), c.levelText);
            EXPECT_TRUE(app.ui.control(screen, c.endLabel).visible);
            EXPECT_EQ(app.ui.control(screen, c.endLabel).caption, QString::fromUtf8(c.endPrompt));
            EXPECT_TRUE(app.ui.openMessages().empty());
        })
        .click(screen, c.lesson == 1 ? "按钮26" : "按钮27")
        .check([&] {
            EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu});
            // Lesson 8 has no next button on the menu to check.
            if (c.lesson < 8) {
                EXPECT_TRUE(
                    app.ui.control(kMenu, QStringLiteral("按钮%1").arg(c.lesson + 1)).visible);
            }
        })
        .click(kMenu, QStringLiteral("按钮%1").arg(c.lesson));
    // A second completion only repeats.
    player.answerRightlyUpTo(c.completionQuestion);
    // The second completion shows the completion message and then the repeat message, and leaves
    // the level file as it was.
    app.ui.expectMessage(kCompleted, kCompletedTitle)
        .expectMessage(kRepeat)
        .check([&] { EXPECT_EQ(app.bytes("测试.txt"), c.levelText); })
        .closeWindow(screen);
    app.run(kMenu);
    // Closing the lesson window at the end leaves no screen open once the run ends.
    EXPECT_TRUE(app.toolkit.openScreens().empty());
    EXPECT_TRUE(app.ui.scriptDone());
}

// Lesson 8 writes "1314" instead of "8". An empty endPrompt means the end label's caption is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Lessons, Volume1,
    testing::Values(LessonCase{1, 16, "1", "标签17", "", true},
                    LessonCase{2, 17, "2", "标签18", "完成本章节考验！", true},
                    LessonCase{3, 21, "3", "标签22", "完成本章节考验！", false},
                    LessonCase{4, 22, "4", "标签23", "完成本章节全部内容", true},
                    LessonCase{5, 19, "5", "标签20", "完成本章节全部内容", false},
                    LessonCase{6, 17, "6", "标签18", "", false},
                    LessonCase{7, 18, "7", "标签19", "完成本章节全部内容！", true},
                    LessonCase{8, 19, "1314", "标签20", "", false}));

struct AnswerCase {
    const char* name;
    int lesson;
    int question;
    const char* typed;
    bool right;
};

class Volume1Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Volume1Answers, areTheListedOnesOnly) {
    const AnswerCase& c = GetParam();
    test::AppHarness app;
    // Level "1314" opens every lesson, so any question can be reached.
    prepareLevels(app, "1314");
    test::LessonPlayer player(app.ui, 1, c.lesson);
    app.ui.click(kMenu, QStringLiteral("按钮%1").arg(c.lesson));
    // Answers every earlier question rightly, so the listed question is the one that takes the
    // typed text.
    player.answerRightlyUpTo(c.question - 1);
    player.answer(c.question, QString::fromUtf8(c.typed));
    const lessons::Question& question = *player.lesson.question(c.question);
    // A right answer hides the question's edit box, after its tip message, if it has one, is
    // dismissed. A wrong answer shows the question's own wrong message.
    if (c.right) {
        if (question.tip) {
            app.ui.dismiss();
        }
        app.ui.check([&] {
            EXPECT_FALSE(app.ui.control(player.screen, lessons::box(c.question)).visible) << c.name;
        });
    } else {
        app.ui.expectMessage(question.wrong);
    }
    app.ui.closeWindow(player.screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone()) << c.name;
}

// From these cases: the order of items counts in lesson 1 question 14. Letter case is ignored, but
// a full-width letter is refused. A repeated 顶部 passes in lesson 4 question 11 where three items
// fail. Lesson 7 question 4 needs the leading blank but takes the digit 2.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Volume1Answers,
    testing::Values(AnswerCase{"lesson 1 question 14 in its order", 1, 14, "1.4 4.9", true},
                    AnswerCase{"lesson 1 question 14 reversed", 1, 14, "4.9 1.4", false},
                    AnswerCase{"lesson 3 question 3 capital", 3, 3, "C", true},
                    AnswerCase{"lesson 3 question 3 small", 3, 3, "c", true},
                    AnswerCase{"lesson 3 question 3 full-width", 3, 3, "Ｃ", false},
                    AnswerCase{"lesson 4 question 11 with 顶部 twice", 4, 11, "裙部 顶部 头部 顶部",
                               true},
                    AnswerCase{"lesson 4 question 11 three items", 4, 11, "顶部 头部 裙部", false},
                    AnswerCase{"lesson 7 question 4 leading blank", 7, 4, " 主油道 二", true},
                    AnswerCase{"lesson 7 question 4 without it", 7, 4, "主油道 二", false},
                    AnswerCase{"lesson 7 question 4 digits", 7, 4, "主油道 2", true}));

TEST(Volume1Lesson4, theCountdownStillWorksAfterTheCompletion) {
    test::AppHarness app;
    prepareLevels(app, "1314");
    test::LessonPlayer player(app.ui, 1, 4);
    const QString screen = player.screen;
    app.ui.click(kMenu, "按钮4");
    player.answerRightlyUpTo(22);
    // Two messages follow the completion of lesson 4, and both are dismissed before the countdown
    // is tried.
    app.ui.dismiss()
        .dismiss()
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, "图片框1").visible);
            EXPECT_TRUE(app.ui.control(screen, "按钮100").visible);
        })
        .click(screen, "按钮100")
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, "图片框2").visible);
            // 按钮100 shows 图片框2 and starts the count at 9999999 in 编辑框22. After 9000 ms, 图片框1 is
            // back.
            EXPECT_EQ(app.ui.control(screen, "编辑框22").text, QStringLiteral("9999999"));
        })
        .advance(9000)
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, "图片框1").visible);
            EXPECT_FALSE(app.ui.control(screen, "图片框2").visible);
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume1Lesson8, finishesTheVolume) {
    test::AppHarness app;
    // Level "7" makes lesson 8 the next to complete. Completing it writes "1314".
    prepareLevels(app, "7");
    test::LessonPlayer player(app.ui, 1, 8);
    app.ui.click(kMenu, "按钮8");
    player.answerRightlyUpTo(19);
    app.ui.expectMessage(kCompleted, kCompletedTitle)
        .check([&] { EXPECT_EQ(app.bytes("测试.txt"), "1314"); })
        .click(player.screen, "按钮27")
        .check([&] {
            // After the volume is finished, the menu shows its closing caption and all eight
            // lesson buttons.
            EXPECT_EQ(app.ui.control(kMenu, "标签4").caption,
                      QStringLiteral("你已经完成了构造上册全部的内容快去完成构造下吧！"));
            for (int lesson = 1; lesson <= 8; ++lesson) {
                EXPECT_TRUE(app.ui.control(kMenu, QStringLiteral("按钮%1").arg(lesson)).visible);
            }
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

}  // namespace
