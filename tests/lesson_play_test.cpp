// Lessons played as a student would: every built-in lesson to its end, and broken copies of
// them that a student could not finish.
#include "assets/Assets.h"
#include "course/Course.h"
#include "lessons/LessonPlay.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

using namespace lz;
using findings::Severity;

namespace {

QString builtInFile(int volume, int lesson) {
    return assets::resource(u"lessons/v%1-l%2.json"_s.arg(volume).arg(lesson));
}

// The file is read whole; if it cannot be opened the result is an empty byte array, and the checks
// that use it report the problem instead of failing here.
QByteArray builtInText(int volume, int lesson) {
    QFile file(builtInFile(volume, lesson));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lesson in `json`, which must have no fault.
lessons::Lesson parse(const QByteArray& json, const QString& file) {
    // The lesson is read with lessons::builtInPicture as the picture lookup, so image names
    // resolve as they do for the program's own lessons.
    lessons::LessonRead read =
        lessons::readLesson(json, file, std::nullopt, lessons::builtInPicture);
    // This check does not stop the test, so a failed read prints its findings and the caller goes
    // on with a default-constructed Lesson.
    EXPECT_TRUE(read.lesson.has_value())
        << findings::describe(read.findings, findings::Language::English).toStdString();
    return read.lesson.value_or(lessons::Lesson{});
}

// Findings rendered as English text, used only in failure messages.
std::string described(const findings::Findings& findings) {
    return findings::describe(findings, findings::Language::English).toStdString();
}

// One test instance for each lesson that course::allLessons returns.
class BuiltInLessons : public testing::TestWithParam<course::LessonNumber> {};

// Loads the lesson as the program does and plays it against its own file text, so any finding's
// place can point into the real source.
TEST_P(BuiltInLessons, arePlayedToTheirEndWithoutAFinding) {
    const auto [volume, number] = GetParam();
    const lessons::Lesson lesson = lessons::loadLesson(volume, number);
    const findings::Findings findings =
        lessons::playLesson(lesson, {lesson.file, QString::fromUtf8(builtInText(volume, number))});
    EXPECT_TRUE(findings.empty()) << described(findings);
}

// Instance names are built from the volume and lesson numbers, for example v1_l3, so each lesson
// shows up under its own name in the test output.
INSTANTIATE_TEST_SUITE_P(
    Course, BuiltInLessons, testing::ValuesIn(course::allLessons()),
    [](const testing::TestParamInfo<course::LessonNumber>& info) {
        return u"v%1_l%2"_s.arg(info.param.volume).arg(info.param.lesson).toStdString();
    });

// A finding as the table below lists it: its code, the question it stands at and whether it
// is a warning.
struct Expected {
    // A finding code as play reports it, for example "P04".
    const char* code;
    // A 1-based question number; the broken-lesson test places question k on line k, so this is
    // compared with the finding's line.
    int question;
    // Defaults to Fault, so only warnings need a third value in the tables below.
    Severity severity = Severity::Fault;
};

// Renders a finding as, for example, "P08 at question 4 (warning)"; found and expected findings
// both go through this form, so a single vector comparison prints both lists side by side when
// they differ.
std::string shown(const QString& code, int question, Severity severity) {
    return u"%1 at question %2%3"_s.arg(code)
        .arg(question)
        .arg(severity == Severity::Warning ? u" (warning)"_s : QString())
        .toStdString();
}

// A built-in lesson with a fault put in, through its file's text or through what the loader
// made of it.
struct BrokenCase {
    const char* name;
    int volume;
    int lesson;
    // Edits the questions array of the parsed JSON before the loader sees it; null skips this
    // stage.
    std::function<void(QJsonArray& questions)> editFile;
    // Edits the Lesson after it has been read, for faults put in past the loader; null skips this
    // stage.
    std::function<void(lessons::Lesson&)> editLesson;
    // The findings in the order play is expected to report them.
    std::vector<Expected> expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenLessons : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLessons, areFoundAtTheQuestionConcerned) {
    const BrokenCase& c = GetParam();
    // The built-in text is read afresh for each case, so one case's edits never reach another.
    QJsonObject root = QJsonDocument::fromJson(builtInText(c.volume, c.lesson)).object();
    if (c.editFile) {
        // toArray returns a copy, so the edited array has to be written back into root for the
        // change to take effect.
        QJsonArray questions = root[u"questions"_s].toArray();
        c.editFile(questions);
        root[u"questions"_s] = questions;
    }
    // The same relative name that builtInFile uses, without the resource prefix; here it only
    // labels findings.
    const QString file = u"lessons/v%1-l%2.json"_s.arg(c.volume).arg(c.lesson);
    // parse expects no fault, so editFile must still leave a file that the loader accepts.
    lessons::Lesson lesson = parse(QJsonDocument(root).toJson(), file);
    if (c.editLesson) {
        c.editLesson(lesson);
    }
    // Question k stands on line k of a source of its own, so a finding's line is its question.
    QString text;
    // Each question k is given line k and column 3, matching the text built below, where "{" is
    // the third character of line k after two spaces; a finding's line can then be read as its
    // question number.
    for (int number = 1; number <= int(lesson.questions.size()); ++number) {
        lesson.questions[number - 1].line = number;
        lesson.questions[number - 1].column = 3;
        text += u"  {\"prompt\": \"question %1\"},\n"_s.arg(number);
    }

    // Plays against the generated text rather than the real file, so only the places set above can
    // appear in findings.
    const findings::Findings findings = lessons::playLesson(lesson, {file, text});
    std::vector<std::string> found;
    for (const findings::Finding& finding : findings) {
        found.push_back(shown(finding.code, finding.place.line, finding.severity));
        // Every finding must carry the generated place and name its own question in both the
        // Chinese and the English text.
        EXPECT_EQ(finding.place.file, file);
        EXPECT_EQ(finding.place.column, 3);
        EXPECT_TRUE(finding.what.zh.contains(u"第 %1 题"_s.arg(finding.place.line)))
            << finding.what.zh.toStdString();
        EXPECT_TRUE(finding.what.en.contains(u"question %1"_s.arg(finding.place.line)))
            << finding.what.en.toStdString();
    }
    std::vector<std::string> expected;
    for (const Expected& e : c.expected) {
        expected.push_back(shown(QString::fromUtf8(e.code), e.question, e.severity));
    }
    // Both the order and the count of findings are checked, not just their presence.
    EXPECT_EQ(found, expected) << described(findings);
}

// Takes a 1-based question number; at() throws when the lesson has fewer questions than that.
lessons::Question& question(lessons::Lesson& lesson, int number) {
    return lesson.questions.at(number - 1);
}

// Builds a step that sets every listed target to the given visibility.
lessons::steps::SetVisible setVisible(std::vector<lessons::Target> targets, bool visible) {
    return {std::move(targets), visible};
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLessons,
    testing::Values(
        BrokenCase{"noCompleteStep",
                   1,
                   1,
                   nullptr,
                   [](lessons::Lesson& lesson) {
                       // Removes every Complete step from question 16's follow-up steps.
                       std::erase_if(question(lesson, 16).then, [](const lessons::Step& step) {
                           return std::holds_alternative<lessons::steps::Complete>(step);
                       });
                   },
                   {{"P01", 16}}},
        BrokenCase{"completionWritesNoLevel",
                   1,
                   1,
                   nullptr,
                   [](lessons::Lesson& lesson) { lesson.completion.threshold = 0; },
                   {{"P02", 16}}},
        BrokenCase{"answersNullOnQuestion2",
                   1,
                   1,
                   [](QJsonArray& questions) {
                       // Array elements come out as copies, so the edited object is stored back at
                       // index 1.
                       QJsonObject second = questions[1].toObject();
                       second[u"answers"_s] = QJsonValue::Null;
                       questions[1] = second;
                   },
                   nullptr,
                   {{"P03", 2}}},
        BrokenCase{"tooFewAnswerBoxes",
                   1,
                   1,
                   nullptr,
                   [](lessons::Lesson& lesson) { lesson.boxes = 1; },
                   {{"P04", 2}}},
        BrokenCase{
            "thenShowsTheNextQuestionWithoutItsBox",
            1,
            1,
            nullptr,
            [](lessons::Lesson& lesson) {
                // Question 1's box stays on view, question 2's stays hidden.
                question(lesson, 1).then = {
                    setVisible({ui::Showable(lessons::label(1)), ui::Showable(lessons::button(1))},
                               false),
                    setVisible({ui::Showable(lessons::label(2)), ui::Showable(lessons::button(2))},
                               true),
                    lessons::steps::Prompt{2}};
            },
            {{"P04", 2}}},
        BrokenCase{"gridCellWithTwoAnswers",
                   1,
                   3,
                   nullptr,
                   [](lessons::Lesson& lesson) {
                       std::vector<lessons::Cell>& cells = question(lesson, 21).cells;
                       // Makes the second cell of question 21 share the first cell's answer box.
                       cells.at(1).box = cells.at(0).box;
                   },
                   {{"P05", 21}}},
        BrokenCase{"thenHidesTheNextBox",
                   1,
                   1,
                   nullptr,
                   [](lessons::Lesson& lesson) {
                       // Appends, after question 1's existing steps, a step that hides box 2
                       // again.
                       question(lesson, 1).then.push_back(
                           setVisible({ui::Showable(lessons::box(2))}, false));
                   },
                   {{"P06", 1}}},
        BrokenCase{"thenShowsTheNextTrioWithoutItsPrompt",
                   1,
                   1,
                   nullptr,
                   [](lessons::Lesson& lesson) {
                       // Replaces question 2's steps with only the visibility changes, hiding trio
                       // 2 and showing trio 3, with no prompt step.
                       question(lesson, 2).then = {setVisible({lessons::TrioControls{2}}, false),
                                                   setVisible({lessons::TrioControls{3}}, true)};
                   },
                   {{"P06", 2}}},
        BrokenCase{"emptyNextPrompt",
                   1,
                   1,
                   [](QJsonArray& questions) {
                       // Question 3 is given an empty prompt in the file itself.
                       QJsonObject third = questions[2].toObject();
                       third[u"prompt"_s] = u""_s;
                       questions[2] = third;
                   },
                   nullptr,
                   {{"P07", 3}}},
        BrokenCase{"completeOnQuestion3Of5",
                   2,
                   4,
                   nullptr,
                   [](lessons::Lesson& lesson) {
                       // Cuts the lesson to five questions and makes question 3 complete it, which
                       // leaves questions 4 and 5 after the completion; each of them is expected
                       // to get a P08 warning.
                       lesson.questions.resize(5);
                       question(lesson, 3).then.push_back(lessons::steps::Complete{});
                   },
                   {{"P08", 4, Severity::Warning}, {"P08", 5, Severity::Warning}}}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(PlayLesson, findingsStandAtTheWholeFileWhenTheQuestionsHaveNoPlace) {
    lessons::Lesson lesson = lessons::loadLesson(2, 2);
    // Question 2 is left without an answer list, the fault that should give P03.
    question(lesson, 2).answers.reset();
    // With every place zeroed there is no line to stand at, so the finding is expected at the
    // whole file; the "{" source text plays no part.
    for (lessons::Question& each : lesson.questions) {
        each.line = each.column = 0;
    }
    const findings::Findings findings = lessons::playLesson(lesson, {u"v2-l2.json"_s, u"{"_s});
    ASSERT_EQ(findings.size(), 1u) << described(findings);
    EXPECT_EQ(findings[0].code, u"P03"_s);
    EXPECT_EQ(findings[0].place, findings::wholeFile(u"v2-l2.json"_s));
}

// A step naming a control the screen does not have (no file gets past the loader with one):
// the play stops with a finding on one line instead of throwing out of the check.
TEST(PlayLesson, aScreenThatBreaksIsAFindingNotAnError) {
    lessons::Lesson lesson = lessons::loadLesson(1, 2);
    // Adds a step that shows a label whose name contains a carriage return and line feed, a name
    // the screen does not have.
    question(lesson, 3).then.push_back(
        setVisible({ui::Showable(ui::LabelName(u"标签\r\n99"_s))}, true));
    const findings::Findings findings = lessons::playLesson(lesson, {u"v1-l2.json"_s, QString()});
    ASSERT_EQ(findings.size(), 1u) << described(findings);
    EXPECT_EQ(findings[0].code, u"P09"_s);
    EXPECT_EQ(findings[0].place, findings::wholeFile(u"v1-l2.json"_s));
    // The line break in the control's name must not survive into the finding's text.
    EXPECT_FALSE(findings[0].what.en.contains(u'\n')) << findings[0].what.en.toStdString();
}

}  // namespace
