// Both volumes played through on the headless backend, from the main menu, with the
// shipped lesson files.
#include "app/MainMenuControls.h"
#include "support/AppHarness.h"
#include "support/LessonPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

const QString kMenu = screens::MainMenu;
// The completion texts that each lesson's data is checked against. The last lesson of volume 2 is
// the one case whose completion message differs from kCompleted.
const QString kCompleted = u"完成本部分全部内容！"_s;
const QString kCompletedTitle = u"恭喜完成本轮复习"_s;
const QString kRepeat = u"巩固提升，重复刷题，棒棒哒！"_s;

// One row per lesson. completionQuestion is the question whose right answer brings the completion
// message, and levelText is what the volume's level file holds after the first completion. In
// every row endLabel is 标签N with N one past completionQuestion; for example, 16 questions gives
// 标签17.
struct LessonCase {
    int volume;
    int lesson;
    int completionQuestion;
    const char* levelText;
    const char* endLabel;   // the prompt label of the end view
    const char* endPrompt;  // its caption at the end
    bool endViewFirst;      // whether the end view is up while the completion message shows
};

// Lets gtest name a failing row by its volume and lesson rather than by its raw bytes.
void PrintTo(const LessonCase& c, std::ostream* os) {
    *os << "volume " << c.volume << " lesson " << c.lesson;
}

// The files of a student who has passed the lessons before `lesson` of `volume`.
void prepareLevels(test::AppHarness& app, int volume, const QByteArray& level) {
    // Only the chosen volume gets the level and the other is set to "0". For example, volume 2 at
    // "3" gives putProgress("0", "3").
    app.putProgress(volume == 1 ? level : "0", volume == 2 ? level : "0");
}

// A student at `level` of `volume` who opens a lesson from the main menu and answers its
// questions 1 to `answered` rightly.
test::LessonPlayer startLesson(test::AppHarness& app, int volume, int lesson,
                               const QByteArray& level, int answered) {
    // The progress files are written before the menu click, so the menu opens with that level in
    // place.
    prepareLevels(app, volume, level);
    // The player is built before the click, so its screen and lesson data are known to every later
    // step.
    test::LessonPlayer player(app.ui, volume, lesson);
    app.ui.click(kMenu, app::mainmenu::lessonButton(volume, lesson));
    player.answerRightlyUpTo(answered);
    // Returned by value so the caller can go on scripting steps on the same player.
    return player;
}

// Volume 1 keeps its level in 测试.txt and volume 2 in 测试1.txt. The journey test reads the third
// file, 测试2.txt, directly.
QByteArray levelFile(const test::AppHarness& app, int volume) {
    return app.bytes(volume == 1 ? u"测试.txt"_s : u"测试1.txt"_s);
}

// What a screen reader finds at question `number`'s turn: the answer box described by the
// prompt, its blanks named, and by each picture on view, none of which gives the answer away
// (but the answer picture that the student asked to see).
void expectDescribed(const test::AppHarness& app, const test::LessonPlayer& player, int number) {
    const lessons::Lesson& lesson = player.lesson;
    // Looked up before the bounds check; a question past lesson.boxes has no answer box, so
    // nothing is checked for it.
    const lessons::Question& question = *lesson.question(number);
    if (number > lesson.boxes) {
        return;
    }
    QStringList expected;
    // Only the first lesson.labels questions have a prompt label of their own.
    if (number <= lesson.labels) {
        const auto& label = app.ui.control(player.screen, lessons::label(number));
        // A spoken form is compared only while the label still shows this question's prompt. A
        // hidden label is not added to the description.
        if (question.prompt && label.caption == *question.prompt) {
            EXPECT_EQ(label.spoken, question.shownPrompt()->spoken()) << "question " << number;
        }
        if (label.visible) {
            expected << label.spoken;
        }
    }
    // Pictures are added in the order of lesson.pictures, after the label, and only while visible.
    for (const lessons::Picture& picture : lesson.pictures) {
        if (!app.ui.control(player.screen, picture.name).visible) {
            continue;
        }
        expected << picture.description;
        // The countdown's answer picture is still part of the description; it only skips the
        // give-away check, because the student asked to see it.
        if (lesson.countdown && picture.name == lesson.countdown->answerPicture) {
            continue;
        }
        // Every space-separated word of every answer is looked for. For example, "1.4 4.9" checks
        // "1.4" and "4.9" separately. A question without answers checks nothing.
        for (const QString& answer : question.answers.value_or(QStringList())) {
            for (const QString& word : answer.split(u' ', Qt::SkipEmptyParts)) {
                // The tyre's code is what its picture shows: the question asks what its
                // numbers mean.
                if (picture.description.contains(u"185/70 R 13 86 T"_s) &&
                    (word == u"185"_s || word == u"86"_s)) {
                    continue;
                }
                EXPECT_FALSE(picture.description.contains(word))
                    << "question " << number << " picture " << picture.description.toStdString()
                    << " gives away " << word.toStdString();
            }
        }
    }
    // The box's description is the visible texts joined by newlines. A label plus one picture
    // gives "spoken\ndescription", and nothing visible gives an empty string.
    EXPECT_EQ(app.ui.window(player.screen)->description(lessons::box(number).name()),
              expected.join(u'\n'))
        << "question " << number;
}

class Lessons : public testing::TestWithParam<LessonCase> {};

TEST_P(Lessons, arePlayedThroughAndUnlockTheNextLessonOnce) {
    const LessonCase& c = GetParam();
    test::AppHarness app;
    // The level is one below the lesson, so the lesson played is the next one to pass. For
    // example, lesson 3 starts from level "2".
    prepareLevels(app, c.volume, QByteArray::number(c.lesson - 1));
    test::LessonPlayer player(app.ui, c.volume, c.lesson);
    const QString screen = player.screen;
    const lessons::Completion& completion = player.lesson.completion;
    // Asserted first so that a lesson whose data disagrees with the table stops before its script
    // is built.
    ASSERT_EQ(player.completionQuestion(), c.completionQuestion);
    const bool finishesVolume2 = c.volume == 2 && c.lesson == 6;
    EXPECT_EQ(completion.message.text, finishesVolume2 ? u"完成了构造下全部内容！"_s : kCompleted);
    EXPECT_EQ(completion.message.title, kCompletedTitle);
    EXPECT_EQ(completion.repeat.text, kRepeat);
    // Only volume 2 lessons 2 to 6 carry a repeat title. The others fall back to the default title
    // in the second run.
    EXPECT_EQ(completion.repeat.title.has_value(), c.volume == 2 && c.lesson > 1);

    // On opening, only the lesson screen is up, the first prompt shows and the keyboard is in box
    // 1.
    app.ui.click(kMenu, app::mainmenu::lessonButton(c.volume, c.lesson)).check([&] {
        EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{screen});
        EXPECT_TRUE(app.ui.control(screen, lessons::label(1)).visible);
        EXPECT_EQ(app.ui.window(screen)->focus(), lessons::box(1).name());
    });
    for (int number = 1; number <= c.completionQuestion; ++number) {
        // number is captured by value because the check runs when the script is played, after the
        // loop has moved on.
        app.ui.check([&app, &player, number] { expectDescribed(app, player, number); });
        player.answerRightly(number);
    }
    app.ui
        .check([&] {
            // Before the completion message is answered, the level file still holds the old level,
            // and endViewFirst says whether the end label is already on view.
            EXPECT_EQ(app.ui.control(screen, ui::LabelName(QString::fromUtf8(c.endLabel))).visible,
                      c.endViewFirst);
            EXPECT_EQ(levelFile(app, c.volume), QByteArray::number(c.lesson - 1));
        })
        .expectMessage(completion.message.text, kCompletedTitle)
        .check([&] {
            // The new level is written only once the completion message has been answered.
            EXPECT_EQ(levelFile(app, c.volume), c.levelText);
            // The student goes on from the end view by the button back to the main menu.
            EXPECT_EQ(app.ui.window(screen)->focus(), player.lesson.returnButton.name());
            // Each right answer was told to a screen reader.
            EXPECT_EQ(app.ui.announcements().size(), std::size_t(c.completionQuestion));
            for (const ui::headless::Announcement& told : app.ui.announcements()) {
                EXPECT_EQ(told.text, u"回答正确"_s);
            }
            EXPECT_TRUE(
                app.ui.control(screen, ui::LabelName(QString::fromUtf8(c.endLabel))).visible);
            EXPECT_EQ(app.ui.control(screen, ui::LabelName(QString::fromUtf8(c.endLabel))).caption,
                      QString::fromUtf8(c.endPrompt));
            // Nothing is left open for the return button to be hidden behind.
            EXPECT_TRUE(app.ui.openMessages().empty());
        })
        .click(screen, player.lesson.returnButton)
        .check([&] {
            EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu});
            // The last lessons, 8 in volume 1 and 6 in volume 2, have no next button to check.
            if (c.lesson < (c.volume == 1 ? 8 : 6)) {
                EXPECT_TRUE(
                    app.ui.control(kMenu, app::mainmenu::lessonButton(c.volume, c.lesson + 1))
                        .visible);
            }
        })
        .click(kMenu, app::mainmenu::lessonButton(c.volume, c.lesson));
    // A second completion only repeats.
    player.answerRightlyUpTo(c.completionQuestion);
    // At the level just reached, the completion message comes again, followed by the repeat
    // message, and the level file keeps the same text.
    app.ui.expectMessage(completion.message.text, kCompletedTitle)
        .expectMessage(kRepeat, completion.repeat.title.value_or(ui::kDefaultMessageTitle))
        .check([&] { EXPECT_EQ(levelFile(app, c.volume), c.levelText); })
        .closeWindow(screen);
    // Plays the queued steps from the main menu. scriptDone then tells whether every step was
    // consumed.
    app.run(kMenu);
    EXPECT_TRUE(app.toolkit.openScreens().empty());
    EXPECT_TRUE(app.ui.scriptDone());
}

// Volume 1 has eight lessons and volume 2 six. The last lesson of each writes "1314", and an empty
// endPrompt means the end label's caption is empty.
INSTANTIATE_TEST_SUITE_P(
    Volumes, Lessons,
    testing::Values(LessonCase{1, 1, 16, "1", "标签17", "", true},
                    LessonCase{1, 2, 17, "2", "标签18", "完成本章节考验！", true},
                    LessonCase{1, 3, 21, "3", "标签22", "完成本章节考验！", false},
                    LessonCase{1, 4, 22, "4", "标签23", "完成本章节全部内容", true},
                    LessonCase{1, 5, 19, "5", "标签20", "完成本章节全部内容", false},
                    LessonCase{1, 6, 17, "6", "标签18", "", false},
                    LessonCase{1, 7, 18, "7", "标签19", "完成本章节全部内容！", true},
                    LessonCase{1, 8, 19, "1314", "标签20", "", false},
                    LessonCase{2, 1, 17, "1", "标签18", "", true},
                    LessonCase{2, 2, 11, "2", "标签12", "", true},
                    LessonCase{2, 3, 18, "3", "标签19", "", true},
                    LessonCase{2, 4, 21, "4", "标签22", "", true},
                    LessonCase{2, 5, 19, "5", "标签20",
                               "更新内容的盘边的编辑框内似乎输入某些东西可以开启隐藏功能？", true},
                    LessonCase{2, 6, 9, "1314", "标签10", "", true}));

// A text typed into one question of a volume 1 lesson, and whether the lesson must take it as
// right.
struct AnswerCase {
    const char* name;
    int lesson;
    int question;
    const char* typed;
    bool right;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class Volume1Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Volume1Answers, areTheListedOnesOnly) {
    const AnswerCase& c = GetParam();
    test::AppHarness app;
    // At "1314" every volume 1 lesson is open. The questions before c.question are answered first,
    // so c.question is the one on view.
    test::LessonPlayer player = startLesson(app, 1, c.lesson, "1314", c.question - 1);
    player.answer(c.question, QString::fromUtf8(c.typed));
    const lessons::Question& question = *player.lesson.question(c.question);
    if (c.right) {
        // A right answer to a question with a tip first shows that tip, which must be dismissed
        // before the box is seen to go.
        if (question.tip) {
            app.ui.dismiss();
        }
        app.ui.check([&] {
            EXPECT_FALSE(app.ui.control(player.screen, lessons::box(c.question)).visible) << c.name;
        });
    } else {
        // A wrong answer shows the question's own wrong-answer message.
        app.ui.expectMessage(question.wrong);
    }
    app.ui.closeWindow(player.screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone()) << c.name;
}

// The rows pin down the matching. Order counts: "1.4 4.9" is right but reversed is wrong. A Latin
// letter matches in either case, but its full-width form does not. The four-item answer with 顶部
// twice is right, while three items are wrong. A leading blank is required for "二" but "2" is
// taken without it.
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
    // Answering all 22 questions at the finished level brings the completion and repeat messages,
    // which the two dismisses answer.
    test::LessonPlayer player = startLesson(app, 1, 4, "1314", 22);
    const QString screen = player.screen;
    app.ui.dismiss()
        .dismiss()
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_TRUE(app.ui.control(screen, ui::ButtonName(u"按钮100"_s)).visible);
        })
        .click(screen, ui::ButtonName(u"按钮100"_s))
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框2"_s)).visible);
            // The seven-digit countdown starts at 9999999 once the button is pressed, with the
            // second picture shown.
            EXPECT_EQ(app.ui.control(screen, ui::EditBoxName(u"编辑框22"_s)).text, u"9999999"_s);
        })
        .advance(9000)
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_FALSE(app.ui.control(screen, ui::PictureName(u"图片框2"_s)).visible);
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume1Lesson8, finishesTheVolume) {
    test::AppHarness app;
    // Starting at level "7", lesson 8 is the next to pass, so only the completion message shows,
    // without a repeat.
    test::LessonPlayer player = startLesson(app, 1, 8, "7", 19);
    app.ui.expectMessage(kCompleted, kCompletedTitle)
        .check([&] { EXPECT_EQ(app.bytes("测试.txt"), "1314"); })
        .click(player.screen, ui::ButtonName(u"按钮27"_s))
        .check([&] {
            EXPECT_EQ(app.ui.control(kMenu, app::mainmenu::kVolume1Level).caption,
                      u"你已经完成了构造上册全部的内容快去完成构造下吧！"_s);
            for (int lesson = 1; lesson <= 8; ++lesson) {
                EXPECT_TRUE(app.ui.control(kMenu, app::mainmenu::lessonButton(1, lesson)).visible);
            }
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume2Lesson1, theEightDigitCountdownHidesItsButtonAndRestoresOnTheNinthTick) {
    test::AppHarness app;
    test::LessonPlayer player = startLesson(app, 2, 1, "1314", 16);
    const QString screen = player.screen;
    // The eight-digit countdown shows 99999999, hides its own button and shows the second picture.
    app.ui.click(screen, ui::ButtonName(u"按钮100"_s)).check([&] {
        EXPECT_EQ(app.ui.control(screen, ui::EditBoxName(u"编辑框17"_s)).text, u"99999999"_s);
        EXPECT_FALSE(app.ui.control(screen, ui::ButtonName(u"按钮100"_s)).visible);
        EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框2"_s)).visible);
    });
    for (int tick = 1; tick <= 8; ++tick) {
        // Each 900 ms tick takes 11111111 off: tick 1 reads 88888888, tick 8 reads 11111111, and
        // the button stays hidden throughout. tick is captured by value for the deferred check.
        app.ui.advance(900).check([&app, screen, tick] {
            EXPECT_EQ(app.ui.control(screen, ui::EditBoxName(u"编辑框17"_s)).text,
                      QString::number(99999999 - tick * 11111111));
            EXPECT_FALSE(app.ui.control(screen, ui::ButtonName(u"按钮100"_s)).visible);
        });
    }
    app.ui
        .advance(900)  // the 9th tick, at 8.1 s, reads 0 and restores
        .check([&] {
            EXPECT_EQ(app.ui.control(screen, ui::EditBoxName(u"编辑框17"_s)).text, QString());
            EXPECT_TRUE(app.ui.control(screen, ui::ButtonName(u"按钮100"_s)).visible);
            EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_FALSE(app.ui.control(screen, ui::PictureName(u"图片框2"_s)).visible);
            // A period of 0 shows the timer is stopped after the restore.
            EXPECT_EQ(app.ui.control(screen, ui::TimerName(u"时钟1"_s)).period, 0);
        })
        .closeWindow(screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume2Lesson5, aMisspeltAnswerGetsTheHintThenTheWrongAnswerMessage) {
    test::AppHarness app;
    test::LessonPlayer player = startLesson(app, 2, 5, "1314", 12);
    const QString screen = player.screen;
    // A misspelt answer brings two messages in turn, the spelling hint and then the wrong-answer
    // message, and the box stays for another try.
    player.answer(13, "导向机构 减震器")
        .expectMessage("错别字：震\r\n正确的应该是：   《减振器》   ")
        .expectMessage("回答错误！本题为填空题格式为A B")
        .check(
            [&] { EXPECT_TRUE(app.ui.control(screen, ui::EditBoxName(u"编辑框13"_s)).visible); });
    // The right answer hides box 13 and moves on to box 14.
    player.answer(13, "减振器 导向机构").check([&] {
        EXPECT_FALSE(app.ui.control(screen, ui::EditBoxName(u"编辑框13"_s)).visible);
        EXPECT_TRUE(app.ui.control(screen, ui::EditBoxName(u"编辑框14"_s)).visible);
    });
    app.ui.closeWindow(screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume2Lesson6, theCaptionCycleSpellsTheCodeWord) {
    test::AppHarness app;
    prepareLevels(app, 2, "5");
    test::LessonPlayer player(app.ui, 2, 6);
    const QString screen = player.screen;
    // The four lines must be five characters long each, and their last characters, taken in order,
    // spell the configured editor code word.
    const QStringList lines = player.lesson.captionCycle->lines;
    ASSERT_EQ(lines.size(), 4);
    QString lastCharacters;
    for (const QString& line : lines) {
        EXPECT_EQ(line.size(), 5) << line.toStdString();
        lastCharacters += line.back();
    }
    EXPECT_EQ(lastCharacters, app.program.settings.editorCodeWord);

    auto caption = [&app, screen] {
        return app.ui.control(screen, ui::LabelName(u"标签10"_s)).caption;
    };
    // The lesson is opened here by the menu button named directly.
    app.ui.click(kMenu, ui::ButtonName(u"按钮14"_s));
    player.answerRightlyUpTo(9);
    // Ten seconds before the message is answered leave the caption empty. The cycle's timer is
    // checked at a 2000 ms period only after the message.
    app.ui
        .advance(10000)  // the cycle waits for the completion message
        .check([&] { EXPECT_EQ(caption(), QString()); })
        .expectMessage("完成了构造下全部内容！", "恭喜完成本轮复习")
        .check([&] {
            EXPECT_EQ(app.bytes("测试1.txt"), "1314");
            EXPECT_EQ(app.ui.control(screen, ui::TimerName(u"时钟2"_s)).period, 2000);
            EXPECT_EQ(caption(), QString());
        })
        .advance(1999)
        .check([&] { EXPECT_EQ(caption(), QString()); });
    // The first line appears at exactly 2000 ms, one millisecond after the 1999 ms check. Each
    // line after it follows 2000 ms later: 4000, 6000 and 8000 ms.
    for (int line = 0; line < 4; ++line) {
        app.ui.advance(line == 0 ? 1 : 2000).check([&, line] {
            EXPECT_EQ(caption(), lines[line]) << line;
        });
    }
    app.ui
        .advance(2000)  // 10 s: the count restarts, line 4 stays
        .check([&] { EXPECT_EQ(caption(), lines[3]); })
        .advance(2000)  // 12 s
        .check([&] { EXPECT_EQ(caption(), lines[0]); })
        .closeWindow(screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

TEST(Volume2Lesson6, atTheFinishedLevelOnlyRepeats) {
    test::AppHarness app;
    // At the finished level, the completion message is followed by the repeat message with the
    // title 刷题助手, and 测试1.txt stays "1314".
    test::LessonPlayer player = startLesson(app, 2, 6, "1314", 9);
    app.ui.expectMessage("完成了构造下全部内容！", "恭喜完成本轮复习")
        .expectMessage(kRepeat, "刷题助手")
        .closeWindow(player.screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(app.bytes("测试1.txt"), "1314");
}

TEST(Volume2Lesson3, theCountdownStillWorksAfterTheCompletion) {
    test::AppHarness app;
    // After 18 right answers at "1314", the two dismisses answer the completion and repeat
    // messages.
    test::LessonPlayer player = startLesson(app, 2, 3, "1314", 18);
    const QString screen = player.screen;
    app.ui.dismiss()
        .dismiss()
        .check([&] { EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible); })
        .click(screen, ui::ButtonName(u"按钮100"_s))
        .check([&] {
            EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框2"_s)).visible);
            EXPECT_FALSE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible);
        })
        .advance(9000)
        .check([&] { EXPECT_TRUE(app.ui.control(screen, ui::PictureName(u"图片框1"_s)).visible); })
        .closeWindow(screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

// A first run, all fourteen lessons in order, the all-done message and the random bank.
// After every kind of action in a lesson the keyboard focus is in the answer box on view:
// a Space typed next never leaves the lesson, and a letter lands in that box.
struct FocusCase {
    // A lesson and level to start from, the questions answered first, and act, the action after
    // which the focus is checked.
    const char* name;
    int volume;
    int lesson;
    const char* level;
    int answered;
    std::function<void(test::AppHarness&, test::LessonPlayer&)> act;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class Focus : public testing::TestWithParam<FocusCase> {};

TEST_P(Focus, typingAfterwardsLandsInTheAnswerBox) {
    const FocusCase& c = GetParam();
    test::AppHarness app;
    test::LessonPlayer player = startLesson(app, c.volume, c.lesson, c.level, c.answered);
    c.act(app, player);
    const QString screen = player.screen;
    // Shared pointers let the first check store the focused box's name and text for the second
    // check to read.
    auto focused = std::make_shared<QString>();
    auto before = std::make_shared<QString>();
    // A Space must not close the lesson, and the control then focused must be a visible, enabled
    // edit box.
    app.ui.keys(screen, " ")
        .check([&app, screen, focused, before] {
            // ASSERT in a check only leaves that check; the later keys still run.
            ASSERT_TRUE(app.toolkit.isOpen(screen)) << "a Space left the lesson";
            *focused = app.ui.window(screen)->focus();
            ASSERT_FALSE(focused->isEmpty()) << "no control has the focus";
            const auto& box = app.ui.control(screen, ui::EditBoxName(*focused));
            EXPECT_EQ(box.kind, ui::ControlKind::EditBox) << focused->toStdString();
            EXPECT_TRUE(box.visible && !box.disabled);
            *before = box.text;
        })
        .keys(screen, "x")
        .check([&app, screen, focused, before] {
            // The typed letter is appended to whatever the box held, so it lands in that box and
            // nowhere else.
            EXPECT_EQ(app.ui.control(screen, ui::EditBoxName(*focused)).text, *before + u"x"_s);
        })
        .closeWindow(screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

// Each row is named by its name field, which is also the test's name.
INSTANTIATE_TEST_SUITE_P(
    Actions, Focus,
    testing::Values(
        FocusCase{"rightAnswerByMouse", 1, 1, "0", 0,
                  [](test::AppHarness&, test::LessonPlayer& player) { player.answerRightly(1); }},
        FocusCase{"wrongAnswerByMouse", 1, 1, "0", 0,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      player.answer(1, "不对").expectMessage(player.lesson.question(1)->wrong);
                  }},
        FocusCase{"wrongAnswerByEnter", 1, 1, "0", 0,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      player.ui.type(player.screen, lessons::box(1), "不对")
                          .pressEnter(player.screen, lessons::box(1))
                          .expectMessage(player.lesson.question(1)->wrong);
                  }},
        FocusCase{"misspeltAnswer", 2, 5, "1314", 12,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      player.answer(13, "导向机构 减震器").dismiss().dismiss();
                  }},
        FocusCase{"hintButton", 1, 2, "1", 8,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      player.ui.click(player.screen, ui::ButtonName(u"按钮100"_s)).dismiss();
                  }},
        FocusCase{"gridCellWrong", 1, 3, "2", 20,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      // In the grid question, a wrong cell entry is confirmed by question 21's
                      // button.
                      player.ui.type(player.screen, ui::EditBoxName(u"编辑框41"_s), "不对")
                          .click(player.screen, lessons::button(21))
                          .expectMessage(player.lesson.question(21)->wrong);
                  }},
        FocusCase{
            "countdownSevenDigits", 1, 4, "3", 21,
            [](test::AppHarness&, test::LessonPlayer& player) {
                // While the seven-digit countdown runs, a typed " x" leaves its edit box at
                // 9999999. The two 4500 ms waits add up to the full 9 s before the focus is
                // checked.
                player.ui.click(player.screen, ui::ButtonName(u"按钮100"_s))
                    .keys(player.screen, " x")
                    .check([&player] {
                        EXPECT_EQ(
                            player.ui.control(player.screen, ui::EditBoxName(u"编辑框22"_s)).text,
                            u"9999999"_s);
                    })
                    .advance(4500)
                    .keys(player.screen, " ")
                    .advance(4500);
            }},
        FocusCase{"countdownEightDigits", 2, 1, "1314", 16,
                  [](test::AppHarness&, test::LessonPlayer& player) {
                      // 8100 ms is nine 900 ms ticks, the point at which the eight-digit countdown
                      // restores.
                      player.ui.click(player.screen, ui::ButtonName(u"按钮100"_s))
                          .keys(player.screen, " ")
                          .advance(8100);
                  }}),
    [](const testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST(Journey, fromTheFirstRunToTheRandomBank) {
    test::AppHarness app;
    // With no progress files, the first run greets the student before the menu.
    app.ui.expectMessage("第一次使用本软件哦！好好学习。");
    std::vector<std::unique_ptr<test::LessonPlayer>> players;
    for (int volume = 1; volume <= 2; ++volume) {
        for (int lesson = 1; lesson <= (volume == 1 ? 8 : 6); ++lesson) {
            // Each player is kept in players until the script has been played by app.run.
            auto player = std::make_unique<test::LessonPlayer>(app.ui, volume, lesson);
            app.ui.click(kMenu, app::mainmenu::lessonButton(volume, lesson));
            player->answerRightlyUpTo(player->completionQuestion());
            app.ui.expectMessage(player->lesson.completion.message.text, kCompletedTitle);
            const bool last = volume == 2 && lesson == 6;
            app.ui.click(player->screen, player->lesson.returnButton);
            if (last) {
                // Only the return from the last lesson of volume 2 brings the all-done message. It
                // sets 测试2.txt to "3" and leaves 按钮19 hidden until the reload below.
                app.ui.expectMessage("全部任务都完成了！开启刷题通道，永久存在", "提示")
                    .check([&app] {
                        EXPECT_EQ(app.bytes("测试2.txt"), "3");
                        EXPECT_FALSE(app.ui.control(kMenu, ui::ButtonName(u"按钮19"_s)).visible);
                    });
            }
            players.push_back(std::move(player));
        }
    }
    // 按钮15 leads to the reload screen, whose 按钮1 finishes the step and brings 按钮19 into view; that
    // button opens the random bank as the only screen.
    app.ui.click(kMenu, ui::ButtonName(u"按钮15"_s))
        .expectMessage("点击返回主菜单完成注入", "提示")
        .click(screens::ReloadScreen, ui::ButtonName(u"按钮1"_s))
        .expectMessage("注入完成！", "提示")
        .check([&] { EXPECT_TRUE(app.ui.control(kMenu, ui::ButtonName(u"按钮19"_s)).visible); })
        .click(kMenu, ui::ButtonName(u"按钮19"_s))
        .check([&] {
            EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{screens::RandomBank});
        });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(app.bytes("测试.txt"), "1314");
    EXPECT_EQ(app.bytes("测试1.txt"), "1314");
}

// A double click acts once: its second click falls on the screen or question that the first
// one put on view, and is dropped there.
struct DoubleClickCase {
    const char* name;
    std::function<void(test::AppHarness&)> act;
    std::function<void(test::AppHarness&)> expect;
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleClick : public testing::TestWithParam<DoubleClickCase> {};

TEST_P(DoubleClick, actsOnlyOnTheViewItWasAimedAt) {
    const DoubleClickCase& c = GetParam();
    test::AppHarness app;
    // Volume 1 finished and volume 2 at "3", so lesson 4 of volume 2 is the next one open.
    app.putProgress("1314", "3");
    c.act(app);
    app.ui.check([&] {
        c.expect(app);
        // gtest streams the message only on failure, so front() is read only when a message
        // exists.
        EXPECT_TRUE(app.ui.messages().empty()) << app.ui.messages().front().text.toStdString();
    });
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DoubleClick,
    testing::Values(
        DoubleClickCase{"onTheReturnButton",
                        [](test::AppHarness& app) {
                            // The second click of the double click on the return button lands on
                            // the main menu and is dropped, so only the menu stays open.
                            app.ui.click(kMenu, app::mainmenu::lessonButton(2, 1))
                                .doubleClick(screens::lessonScreen(2, 1),
                                             ui::ButtonName(u"按钮27"_s));
                        },
                        [](test::AppHarness& app) {
                            EXPECT_EQ(app.toolkit.openScreens(), std::vector<ui::ScreenId>{kMenu});
                        }},
        DoubleClickCase{"onALessonButton",
                        [](test::AppHarness& app) {
                            app.ui.doubleClick(kMenu, app::mainmenu::lessonButton(2, 4));
                        },
                        [](test::AppHarness& app) {
                            EXPECT_EQ(app.toolkit.openScreens(),
                                      std::vector<ui::ScreenId>{screens::lessonScreen(2, 4)});
                        }},
        DoubleClickCase{"onConfirmAfterARightAnswer",
                        [](test::AppHarness& app) {
                            test::LessonPlayer player(app.ui, 2, 4);
                            // The double click on the confirm button after a right answer must
                            // leave question 2 on view, with no message.
                            app.ui.click(kMenu, app::mainmenu::lessonButton(2, 4))
                                .type(player.screen, lessons::box(1),
                                      player.lesson.question(1)->answers->front())
                                .doubleClick(player.screen, lessons::button(1));
                        },
                        [](test::AppHarness& app) {
                            const ui::ScreenId screen = screens::lessonScreen(2, 4);
                            EXPECT_TRUE(app.ui.control(screen, lessons::box(2)).visible);
                        }}),
    [](const testing::TestParamInfo<DoubleClickCase>& info) { return info.param.name; });

// The grid question: after a wrong answer the student goes on in the cell they were in.
TEST(Volume1Lesson3, aWrongGridAnswerLeavesTheFocusInTheCellBeingEdited) {
    test::AppHarness app;
    test::LessonPlayer player = startLesson(app, 1, 3, "2", 20);
    const lessons::Question& grid = *player.lesson.question(21);
    // At least two cells are needed so that the cell edited is not the first one.
    ASSERT_GE(grid.cells.size(), 2u);
    const ui::EditBoxName cell = grid.cells[1].box;
    // The wrong answer is tried twice, once by the button and once by Enter in the cell. Each time
    // the wrong-answer message shows and the focus stays in that cell.
    app.ui.type(player.screen, cell, "不对")
        .click(player.screen, lessons::button(21))
        .expectMessage(grid.wrong)
        .check([&] { EXPECT_EQ(app.ui.window(player.screen)->focus(), cell.name()); })
        .pressEnter(player.screen, cell)
        .expectMessage(grid.wrong)
        .check([&] { EXPECT_EQ(app.ui.window(player.screen)->focus(), cell.name()); })
        .closeWindow(player.screen);
    app.run(kMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

}  // namespace
