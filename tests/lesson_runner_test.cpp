// The lesson runner on a small lesson of the test's own, and the loader's checks.
#include "lessons/LessonScreen.h"
#include "screens/Catalogue.h"
#include "ui/Toolkit.h"
#include "ui/headless/HeadlessBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;
using ui::headless::HeadlessBackend;

namespace {

// Every picture a lesson names, as one of the program's own.
std::optional<ui::PictureFile> anyPicture(const QString& name) {
    // Accepts every image name, so lessons read with this lookup never fail for a missing picture.
    return ui::PictureFile{name};
}

// The only screen id for which the fixture's toolkit builds the lesson screen.
const ui::ScreenId kLesson = screens::lessonScreen(1, 1);

// Five trios; question 3 is a picture question with a countdown and completes the lesson.
const QByteArray kSmallLesson = R"({
  "volume": 1, "lesson": 1,
  "trios": {"labels": 5, "boxes": 5, "buttons": 5},
  "lastTrioWithoutButton": true,
  "trioPlace": {"label": [8, 8, 976, 32], "box": [96, 288, 776, 56], "button": [400, 424, 144, 64]},
  "returnButton": "按钮27",
  "pictures": [
    {"name": "图片框1", "place": [304, 45, 448, 240], "image": "pictures/q.png", "description": "题图"},
    {"name": "图片框2", "place": [304, 45, 448, 240], "image": "pictures/a.png", "description": "答案图"}
  ],
  "countdown": {"button": "按钮100", "caption": "查看答案", "place": [216, 432, 80, 48],
                "timer": "时钟1", "box": "编辑框3", "digits": 7,
                "questionPicture": "图片框1", "answerPicture": "图片框2"},
  "completion": {"threshold": 1, "levelText": "1",
                 "message": {"title": "恭喜完成本轮复习", "text": "完成本部分全部内容！"},
                 "repeat": {"title": null, "text": "巩固提升，重复刷题，棒棒哒！"}},
  "questions": [
    {"prompt": "第一题", "answers": ["C", "c"], "wrong": "错一", "tip": {"title": "小知识", "text": "知识一"}},
    {"prompt": "第二题", "answers": ["甲 乙", "乙 甲"], "wrong": "错二",
     "then": ["next", {"show": ["图片框1", "按钮100"]}, {"hide": ["图片框2"]}]},
    {"prompt": "第三题", "answers": ["答"], "wrong": "错三",
     "then": [{"hide": ["@trio:3", "图片框1", "图片框2", "按钮100"]}, {"show": ["@trio:4"]},
              "complete", {"caption": ["标签4", "完成本章节全部内容"]}]},
    {"prompt": "", "answers": [""], "wrong": "回答错误！本题为"},
    {"prompt": "", "answers": null, "wrong": ""}
  ]
})";

// Tests script the headless backend first, chaining typing, clicks, expected messages and checks,
// and only then call play, which builds the screen and runs that script to its end.
class Runner : public testing::Test {
protected:
    // The JSON must read with no findings at all, not even warnings, before anything is played.
    void play(const QByteArray& json = kSmallLesson) {
        const lessons::LessonRead read =
            lessons::readLesson(json, u"small.json"_s, std::nullopt, anyPicture);
        ASSERT_TRUE(read.lesson)
            << describe(read.findings, findings::Language::English).toStdString();
        EXPECT_TRUE(read.findings.empty())
            << describe(read.findings, findings::Language::English).toStdString();
        const lessons::Lesson& lesson = *read.lesson;
        // The screen factory builds the lesson screen from the read lesson, the fixture's levels
        // and its store for kLesson, and uses the catalogue layout for any other id.
        ui::Toolkit toolkit(ui, [&](const ui::ScreenId& id) {
            return id == kLesson ? lessons::lessonScreen(lesson, levels, store)
                                 : ui::ScreenDefinition{screens::catalogueLayout(id)};
        });
        // The screen is opened without waiting; run then drives the scripted events, and
        // scriptDone confirms that every scripted step was used.
        toolkit.open(kLesson, ui::Wait::No);
        toolkit.run();
        EXPECT_TRUE(ui.scriptDone());
    }
    template <ui::ControlKind Kind>
    const ui::headless::ControlState& control(const ui::ControlName<Kind>& name) const {
        return ui.control(kLesson, name);
    }
    // A trio counts as on view when its label and box are visible; the button is left out because
    // a lesson's last trio can have none.
    bool trioOnView(int trio) const {
        return control(lessons::label(trio)).visible && control(lessons::box(trio)).visible;
    }
    // Question k uses trio k, so this types into box k and clicks button k.
    HeadlessBackend& answer(int question, const QString& text) {
        return ui.type(kLesson, lessons::box(question), text)
            .click(kLesson, lessons::button(question));
    }
    // Answers questions 1 and 2 rightly, which puts the picture question on view.
    HeadlessBackend& toPictureQuestion() {
        // The tip that follows a right answer to question 1 has to be expected and dismissed
        // before question 2 can be answered.
        answer(1, "C").expectMessage("知识一", "小知识");
        return answer(2, "乙 甲");
    }
    QByteArray levelFile() const {
        // The level file is 测试.txt in the temporary folder; "<missing>" tells a file that was
        // never written apart from an empty one.
        QFile file(QDir(data.path()).filePath(u"测试.txt"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The members are built in declaration order: data before drive, which takes its path, and
    // drive before store, so reordering them would hand on an unbuilt object.
    HeadlessBackend ui;
    QTemporaryDir data;
    platform::DriveFolder drive{data.path()};
    progress::ProgressStore store{drive};
    // Tests set volume1 before play to put the stored level below, at or above the completion
    // threshold.
    progress::Levels levels;
};

TEST_F(Runner, opensWithTheFirstQuestionOnly) {
    // A check queued before any input runs against the screen as it first opens.
    ui.check([this] {
        EXPECT_EQ(control(ui::LabelName(u"标签1"_s)).caption, u"第一题"_s);
        EXPECT_TRUE(trioOnView(1));
        EXPECT_TRUE(control(ui::ButtonName(u"按钮1"_s)).visible);
        for (const ui::Showable& hidden : std::initializer_list<ui::Showable>{
                 ui::LabelName(u"标签2"_s), ui::EditBoxName(u"编辑框2"_s),
                 ui::ButtonName(u"按钮2"_s), ui::PictureName(u"图片框1"_s),
                 ui::PictureName(u"图片框2"_s), ui::ButtonName(u"按钮100"_s)}) {
            EXPECT_FALSE(ui.control(kLesson, hidden).visible) << hidden.name().toStdString();
        }
        EXPECT_TRUE(control(ui::ButtonName(u"按钮27"_s)).visible);
        EXPECT_EQ(control(ui::ButtonName(u"按钮27"_s)).caption, u"返回主菜单"_s);
        // The return button's caption and place come from the screen, not from the lesson JSON.
        EXPECT_EQ(control(ui::ButtonName(u"按钮27"_s)).place, QRect(864, 480, 112, 56));
        // A period of 0 means the countdown timer is not running.
        EXPECT_EQ(control(ui::TimerName(u"时钟1"_s)).period, 0);
        EXPECT_EQ(ui.window(kLesson)->focus(), u"编辑框1"_s);
    });
    play();
}

struct AnswerCase {
    const char* typed;
    bool right;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

// Combines the runner fixture with one answer per instance.
class Answers : public Runner, public testing::WithParamInterface<AnswerCase> {};

// Only the listed texts are right, exactly as listed: no trimming, no folding.
TEST_P(Answers, areComparedExactly) {
    const AnswerCase& c = GetParam();
    answer(1, c.typed);
    if (c.right) {
        ui.expectMessage("知识一", "小知识").check([this] { EXPECT_TRUE(trioOnView(2)); });
    } else {
        // c refers to the parameter, which stays alive while play runs the script.
        ui.expectMessage("错一").check([this, &c] {
            EXPECT_TRUE(trioOnView(1));
            EXPECT_FALSE(trioOnView(2));
            EXPECT_EQ(control(ui::EditBoxName(u"编辑框1"_s)).text, QString::fromUtf8(c.typed))
                << "the typed text stays";
        });
    }
    play();
}

// The wrong cases are a full-width Ｃ, a leading or trailing space, an empty text and a doubled
// letter.
INSTANTIATE_TEST_SUITE_P(Cases, Answers,
                         testing::Values(AnswerCase{"C", true}, AnswerCase{"c", true},
                                         AnswerCase{"Ｃ", false}, AnswerCase{" C", false},
                                         AnswerCase{"C ", false}, AnswerCase{"", false},
                                         AnswerCase{"CC", false}));

TEST_F(Runner, twoItemAnswersNeedExactlyOneBlank) {
    // The tip after question 1 is dismissed without checking its text.
    answer(1, "C").dismiss();
    // The wrong forms are an ideographic space, two spaces, a leading or trailing blank and no
    // blank at all; each must give question 2's wrong message.
    for (const char* wrong : {"甲　乙", "甲  乙", " 甲 乙", "甲 乙 ", "甲乙"}) {
        answer(2, wrong).expectMessage("错二");
    }
    // "甲 乙" is accepted as well as "乙 甲", since both are listed.
    answer(2, "甲 乙").check([this] { EXPECT_TRUE(trioOnView(3)); });
    play();
}

TEST_F(Runner, theTipComesBeforeTheSwitch) {
    // The first check runs while the tip is still open and the second after it is dismissed, so
    // the switch to question 2 happens only after the tip.
    answer(1, "c")
        .check([this] {
            EXPECT_TRUE(trioOnView(1)) << "the answered question stays while the tip is open";
            EXPECT_FALSE(trioOnView(2));
        })
        .expectMessage("知识一", "小知识")
        .check([this] {
            EXPECT_FALSE(trioOnView(1));
            EXPECT_FALSE(control(ui::ButtonName(u"按钮1"_s)).visible);
            EXPECT_TRUE(trioOnView(2));
            EXPECT_TRUE(control(ui::ButtonName(u"按钮2"_s)).visible);
            EXPECT_EQ(control(ui::LabelName(u"标签2"_s)).caption, u"第二题"_s);
            EXPECT_EQ(ui.window(kLesson)->focus(), u"编辑框2"_s);
        });
    play();
}

TEST_F(Runner, enterInTheAnswerBoxConfirms) {
    // Pressing Enter in the answer box has the same effect as clicking the trio's button, for both
    // a wrong and a right answer.
    ui.type(kLesson, ui::EditBoxName(u"编辑框1"_s), "x")
        .pressEnter(kLesson, ui::EditBoxName(u"编辑框1"_s))
        .expectMessage("错一")
        .type(kLesson, ui::EditBoxName(u"编辑框1"_s), "C")
        .pressEnter(kLesson, ui::EditBoxName(u"编辑框1"_s))
        .expectMessage("知识一", "小知识")
        .check([this] { EXPECT_TRUE(trioOnView(2)); });
    play();
}

TEST_F(Runner, theOnRightChangesShowThePictureQuestion) {
    toPictureQuestion().check([this] {
        EXPECT_TRUE(trioOnView(3));
        EXPECT_TRUE(control(ui::PictureName(u"图片框1"_s)).visible);
        EXPECT_FALSE(control(ui::PictureName(u"图片框2"_s)).visible);
        EXPECT_TRUE(control(ui::ButtonName(u"按钮100"_s)).visible);
        EXPECT_EQ(control(ui::ButtonName(u"按钮100"_s)).caption, u"查看答案"_s);
    });
    play();
}

// 9999999, 8888888, ... 1111111, 0 at 900 ms a tick, and the restore on the 10th tick.
TEST_F(Runner, theCountdownShowsTheAnswerPictureForTenTicks) {
    // Text typed into box 3 is overwritten as soon as the countdown starts.
    toPictureQuestion()
        .type(kLesson, ui::EditBoxName(u"编辑框3"_s), "typed")
        .click(kLesson, ui::ButtonName(u"按钮100"_s))
        .check([this] {
            EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text, u"9999999"_s);
            EXPECT_TRUE(control(ui::EditBoxName(u"编辑框3"_s)).disabled);
            EXPECT_TRUE(control(ui::ButtonName(u"按钮100"_s)).disabled);
            EXPECT_TRUE(control(ui::ButtonName(u"按钮100"_s)).visible);
            EXPECT_TRUE(control(ui::PictureName(u"图片框2"_s)).visible);
            EXPECT_FALSE(control(ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_EQ(control(ui::TimerName(u"时钟1"_s)).period, 900);
        });
    // Tick k shows 9999999 - k × 1111111: tick 3 shows 6666666 and tick 9 shows 0.
    for (int tick = 1; tick <= 9; ++tick) {
        ui.advance(900).check([this, tick] {
            EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text,
                      QString::number(9999999 - tick * 1111111))
                << tick;
            EXPECT_TRUE(control(ui::PictureName(u"图片框2"_s)).visible) << tick;
        });
    }
    // 899 ms after the ninth tick the box still shows 0; the remaining millisecond reaches the
    // tenth tick, 9000 ms after the click, which clears the box, re-enables it and the button,
    // brings back the question picture and stops the timer.
    ui.advance(899)
        .check([this] { EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text, u"0"_s); })
        .advance(1)
        .check([this] {
            EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text, QString());
            EXPECT_FALSE(control(ui::EditBoxName(u"编辑框3"_s)).disabled);
            EXPECT_FALSE(control(ui::ButtonName(u"按钮100"_s)).disabled);
            EXPECT_FALSE(control(ui::PictureName(u"图片框2"_s)).visible);
            EXPECT_TRUE(control(ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_EQ(control(ui::TimerName(u"时钟1"_s)).period, 0);
        })
        .click(kLesson, ui::ButtonName(u"按钮100"_s))
        .check([this] { EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text, u"9999999"_s); });
    play();
}

TEST_F(Runner, aConfirmDuringTheCountdownIsWrongAndTheCountdownGoesOn) {
    // Button 3 is clicked one tick into the countdown; the remaining nine ticks pass while the
    // wrong-answer message is open, so the restore has already happened when the message is
    // dismissed.
    toPictureQuestion()
        .click(kLesson, ui::ButtonName(u"按钮100"_s))
        .advance(900)
        .click(kLesson, ui::ButtonName(u"按钮3"_s))
        .advance(9 * 900)  // behind the message box
        .expectMessage("错三")
        .check([this] {
            EXPECT_EQ(control(ui::EditBoxName(u"编辑框3"_s)).text, QString());
            EXPECT_TRUE(control(ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_TRUE(trioOnView(3));
        });
    play();
}

TEST_F(Runner, completionBelowTheThresholdWritesTheLevelWithTheEndViewUp) {
    // A stored level of 0 is below the threshold of 1, so completing the lesson writes the level
    // text.
    levels.volume1 = 0;
    toPictureQuestion()
        .type(kLesson, ui::EditBoxName(u"编辑框3"_s), "答")
        .click(kLesson, ui::ButtonName(u"按钮3"_s))
        .check([this] {
            // Before the completion message is dismissed, the end view is already up, label 4 is
            // still empty and no level file exists.
            EXPECT_TRUE(trioOnView(4)) << "the end view is up before the message";
            EXPECT_FALSE(trioOnView(3));
            EXPECT_FALSE(control(ui::PictureName(u"图片框1"_s)).visible);
            EXPECT_FALSE(control(ui::ButtonName(u"按钮100"_s)).visible);
            EXPECT_EQ(control(ui::LabelName(u"标签4"_s)).caption, QString());
            EXPECT_EQ(levelFile(), "<missing>");
        })
        .expectMessage("完成本部分全部内容！", "恭喜完成本轮复习")
        .check([this] {
            // After the message, the level file holds the level text and the caption step that
            // follows complete has run.
            EXPECT_EQ(levelFile(), "1");
            EXPECT_EQ(control(ui::LabelName(u"标签4"_s)).caption, u"完成本章节全部内容"_s)
                << "set after the level step";
            EXPECT_TRUE(ui.openMessages().empty());
        });
    play();
}

TEST_F(Runner, completionAtTheThresholdShowsTheRepeatMessageAndWritesNothing) {
    // A stored level equal to the threshold shows the repeat message after the completion message
    // and writes no file.
    levels.volume1 = 1;
    toPictureQuestion()
        .type(kLesson, ui::EditBoxName(u"编辑框3"_s), "答")
        .click(kLesson, ui::ButtonName(u"按钮3"_s))
        .expectMessage("完成本部分全部内容！", "恭喜完成本轮复习")
        .expectMessage("巩固提升，重复刷题，棒棒哒！")
        .check([this] { EXPECT_EQ(levelFile(), "<missing>"); });
    play();
}

TEST_F(Runner, trailingQuestionsTakeTheEmptyBoxAndTheLastTrioComesUnderThePreviousButton) {
    // Question 4 accepts only the empty text, so "x" is wrong and clearing the box is right; trio
    // 5 then comes up without its own button, because the lesson's last trio has none.
    toPictureQuestion()
        .type(kLesson, ui::EditBoxName(u"编辑框3"_s), "答")
        .click(kLesson, ui::ButtonName(u"按钮3"_s))
        .dismiss()
        .type(kLesson, ui::EditBoxName(u"编辑框4"_s), "x")
        .click(kLesson, ui::ButtonName(u"按钮4"_s))
        .expectMessage("回答错误！本题为")
        .type(kLesson, ui::EditBoxName(u"编辑框4"_s), "")
        .click(kLesson, ui::ButtonName(u"按钮4"_s))
        .check([this] {
            EXPECT_TRUE(trioOnView(5));
            EXPECT_FALSE(control(ui::ButtonName(u"按钮5"_s)).visible);
            EXPECT_TRUE(control(ui::ButtonName(u"按钮4"_s)).visible)
                << "the previous confirm button stays";
            EXPECT_FALSE(trioOnView(4));
        })
        .click(kLesson, ui::ButtonName(u"按钮4"_s))
        .check([this] {
            EXPECT_TRUE(trioOnView(5));
            EXPECT_TRUE(ui.openMessages().empty());
        });
    play();
}

// Besides the trios, two extra answer boxes, 40 and 41, are visible from the start and serve as
// question 1's grid cells.
const QByteArray kGridLesson = R"({
  "volume": 1, "lesson": 1,
  "trios": {"labels": 2, "boxes": 2, "buttons": 2},
  "trioPlace": {"label": [8, 8, 976, 32], "box": [96, 288, 776, 56], "button": [400, 424, 144, 64]},
  "returnButton": "按钮27",
  "controls": [
    {"name": "编辑框40", "kind": "box", "place": [184, 128, 168, 56], "caption": "", "visible": true},
    {"name": "编辑框41", "kind": "box", "place": [352, 184, 168, 56], "caption": "", "visible": true}
  ],
  "completion": {"threshold": 1, "levelText": "1", "message": {"title": "T", "text": "M"},
                 "repeat": {"title": null, "text": "R"}},
  "questions": [
    {"prompt": "格", "wrong": "错", "cells": [{"box": "编辑框40", "answer": "双"}, {"box": "编辑框41", "answer": "进"}],
     "then": ["next", "complete"]},
    {"prompt": "完", "answers": [""], "wrong": "回答错误！本题为"}
  ]
})";

TEST_F(Runner, aGridIsRightOnlyWhenEveryCellIs) {
    // A stored level of 5 is past the threshold, so completing the lesson shows both messages and
    // writes nothing.
    levels.volume1 = 5;
    // Either cell wrong makes the whole grid wrong; the last attempt confirms with Enter in a
    // cell's box rather than with button 1.
    ui.type(kLesson, ui::EditBoxName(u"编辑框40"_s), "进")
        .type(kLesson, ui::EditBoxName(u"编辑框41"_s), "进")
        .click(kLesson, ui::ButtonName(u"按钮1"_s))
        .expectMessage("错")
        .type(kLesson, ui::EditBoxName(u"编辑框40"_s), "双")
        .type(kLesson, ui::EditBoxName(u"编辑框41"_s), "双")
        .click(kLesson, ui::ButtonName(u"按钮1"_s))
        .expectMessage("错")
        .type(kLesson, ui::EditBoxName(u"编辑框41"_s), "进")
        .pressEnter(kLesson, ui::EditBoxName(u"编辑框41"_s))
        .expectMessage("M", "T")
        .expectMessage("R")
        .check([this] { EXPECT_EQ(control(ui::LabelName(u"标签2"_s)).caption, u"完"_s); });
    play(kGridLesson);
}

// A broken copy of kSmallLesson, made by replacing the text in from with the text in to, together
// with the expected fault code.
struct BrokenCase {
    const char* name;
    QByteArray from;
    QByteArray to;
    const char* code;
    const char* fault;  // in English, after the file's place
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenLesson : public testing::TestWithParam<BrokenCase> {};

// A broken lesson file gives no lesson, and a fault that names the entry as a teacher counts.
TEST_P(BrokenLesson, givesNoLessonAndItsFault) {
    const BrokenCase& c = GetParam();
    QByteArray json = kSmallLesson;
    // from must occur in the lesson text, or the replacement would leave the lesson unchanged.
    ASSERT_TRUE(json.contains(c.from)) << c.name;
    // QByteArray::replace changes every occurrence of from, not just the first.
    json.replace(c.from, c.to);
    const lessons::LessonRead read =
        lessons::readLesson(json, u"v1-l1.json"_s, std::nullopt, [](const QString& image) {
            return image == u"pictures/missing.png"_s ? std::nullopt : anyPicture(image);
        });
    EXPECT_FALSE(read.lesson) << c.name;
    const QString findings = describe(read.findings, findings::Language::English);
    // Exactly one fault is required; warnings may appear alongside it.
    ASSERT_EQ(findings::countOf(read.findings, findings::Severity::Fault), 1)
        << findings.toStdString();
    // The count above guarantees that this search finds exactly one fault.
    const findings::Finding& fault = *std::find_if(
        read.findings.begin(), read.findings.end(), [](const findings::Finding& finding) {
            return finding.severity == findings::Severity::Fault;
        });
    EXPECT_EQ(fault.code, QLatin1String(c.code)) << findings.toStdString();
    EXPECT_EQ(fault.place.file, u"v1-l1.json"_s);
    // The English text must contain the given fragment; the Chinese text is only required to be
    // non-empty.
    EXPECT_TRUE(fault.what.en.contains(QString::fromUtf8(c.fault))) << findings.toStdString();
    EXPECT_FALSE(fault.what.zh.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLesson,
    testing::Values(
        BrokenCase{"not JSON", R"("volume": 1,)", R"("volume": 1,,)", "J16",
                   "a key in double quotes"},
        BrokenCase{"no answers list", R"(["甲 乙", "乙 甲"])", R"("甲 乙")", "L03",
                   "question 2, answers: a list"},
        BrokenCase{"empty answers", R"(["甲 乙", "乙 甲"])", "[]", "L13",
                   "question 2, answers: at least one accepted answer"},
        BrokenCase{"unknown control", R"("hide": ["图片框2"])", R"("hide": ["图片框9"])", "L10",
                   "question 2, step 3, hide, item 1: no control named 图片框9"},
        BrokenCase{"unknown trio", R"("@trio:4")", R"("@trio:40")", "L10",
                   "question 3, step 2, show, item 1: no trio 40"},
        BrokenCase{"unknown step", R"("complete",)", R"("finish",)", "L14",
                   "question 3, step 3: the step is"},
        BrokenCase{"misspelt step", R"("complete",)", R"("compelte",)", "L14",
                   "did you mean \"complete\"?"},
        BrokenCase{"missing picture", R"("image": "pictures/q.png")",
                   R"("image": "pictures/missing.png")", "L11",
                   "picture 1, image: the program has no picture pictures/missing.png"},
        BrokenCase{"misspelt key", R"("wrong": "错一")", R"("wrnog": "错一")", "L01",
                   "question 1: the key \"wrong\" is missing"},
        BrokenCase{"bad digits", R"("digits": 7)", R"("digits": 6)", "L04",
                   "countdown, digits: a whole number from 7 to 8"},
        BrokenCase{"a number past every int", R"("digits": 7)", R"("digits": 8.01e12)", "L04",
                   "countdown, digits"},
        BrokenCase{"a number past every double", R"("digits": 7)", R"("digits": 1e999)", "L04",
                   "countdown, digits"},
        BrokenCase{"a fraction", R"("digits": 7)", R"("digits": 7.5)", "L04", "countdown, digits"},
        BrokenCase{"bad place", R"("place": [216, 432, 80, 48])", R"("place": [216, 432])", "L07",
                   "countdown, place: a place is [left, top, width, height]"},
        BrokenCase{"a place of texts", R"("place": [216, 432, 80, 48])",
                   R"("place": [216, 432, 80, "48"])", "L04", "countdown, place, item 4"},
        BrokenCase{"a countdown on no box", R"("box": "编辑框3")", R"("box": "编辑框30")", "L10",
                   "countdown, box: no answer box named 编辑框30"},
        BrokenCase{"a caption on no label", R"("caption": ["标签4",)", R"("caption": ["标签40",)",
                   "L10", "question 3, step 4, caption, item 1: no label named 标签40"},
        BrokenCase{"a caption step of one item", R"(["标签4", "完成本章节全部内容"])",
                   R"(["标签4"])", "L15", "question 3, step 4, caption: a caption step is"},
        BrokenCase{"a step of two keys", R"({"show": ["@trio:4"]})",
                   R"({"show": ["@trio:4"], "hide": []})", "L15",
                   "question 3, step 2: a step object has exactly one key"},
        BrokenCase{"a cycle started without one", R"("complete",)", R"("startCycle",)", "L15",
                   "question 3, step 3: the lesson has no caption cycle"},
        BrokenCase{"a prompt step past the questions", R"({"show": ["@trio:4"]})",
                   R"({"prompt": 6})", "L10", "question 3, step 2, prompt: no prompt label"},
        BrokenCase{"a tip without its text", R"("text": "知识一")", R"("txet": "知识一")", "L01",
                   "question 1, tip: the key \"text\" is missing"},
        BrokenCase{"more questions than trios", R"("labels": 5, "boxes": 5)",
                   R"("labels": 4, "boxes": 4)", "L13", "questions: from 1 to 4 questions"}));

}  // namespace
