// Lesson files as a teacher edits them: each fault and warning at its line and column in
// characters, in a teacher's words; the built-in files give none.
#include "lessons/JsonText.h"
#include "lessons/Lesson.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;
using findings::Severity;

namespace {

// A small sound lesson; the Chinese before each place below makes its column in characters
// differ from its byte offset in the line.
const QString kLesson =
    uR"({
  "volume": 1, "lesson": 1,
  "trios": {"labels": 2, "boxes": 2, "buttons": 2},
  "trioPlace": {"label": [8, 8, 976, 32], "box": [96, 288, 776, 56], "button": [400, 424, 144, 64]},
  "returnButton": "按钮27",
  "completion": {"message": {"title": "恭喜", "text": "完成本部分全部内容！"},
                 "repeat": {"title": null, "text": "巩固提升"}},
  "questions": [
    {"prompt": "扳手、钳子  ", "answers": ["垂直 平行"], "wrong": "回答错误！",
     "tip": {"title": "小知识", "text": "知识一"}},
    {"prompt": "第二题", "answers": ["甲"], "wrong": "错二", "then": ["complete"]}
  ]
}
)"_s;

const QString kFile = u"lessons/v1-l1.json"_s;

lessons::LessonRead read(const QByteArray& bytes,
                         std::optional<course::LessonNumber> expected = course::LessonNumber{1,
                                                                                             1}) {
    return lessons::readLesson(bytes, kFile, expected, [](const QString& name) {
        return std::optional(ui::PictureFile{name});
    });
}

// The lesson with `from` (which it holds once) changed to `to`.
QByteArray changed(const QString& from, const QString& to) {
    EXPECT_EQ(kLesson.count(from), 1) << from.toStdString();
    return QString(kLesson).replace(from, to).toUtf8();
}

}  // namespace

namespace lz::findings {
void PrintTo(const Finding& finding, std::ostream* os) {
    *os << describe(finding, Language::English).toStdString();
}
}  // namespace lz::findings

namespace {

std::string shown(const findings::Findings& findings) {
    return describe(findings, findings::Language::English).toStdString();
}

struct FileCase {
    const char* name;
    QString from;
    QString to;
    const char* code;
    int line;
    int column;
    const char* words;  // found in the English text
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

// The case's change gives one finding of `severity`, with the case's code, place and words in
// both languages, and a lesson only when the finding is a warning.
void expectOneFinding(const FileCase& c, Severity severity) {
    const lessons::LessonRead result = read(changed(c.from, c.to));
    EXPECT_EQ(result.lesson.has_value(), severity == Severity::Warning);
    ASSERT_EQ(result.findings.size(), 1u) << shown(result.findings);
    const findings::Finding& finding = result.findings[0];
    EXPECT_EQ(finding.severity, severity);
    EXPECT_EQ(finding.code, QLatin1String(c.code));
    EXPECT_EQ(finding.place.file, kFile);
    EXPECT_EQ(finding.place.line, c.line);
    EXPECT_EQ(finding.place.column, c.column);
    EXPECT_TRUE(finding.what.en.contains(QString::fromUtf8(c.words)))
        << finding.what.en.toStdString();
    EXPECT_FALSE(finding.what.zh.isEmpty());
}

class BrokenFile : public testing::TestWithParam<FileCase> {};

// A broken file gives no lesson and one fault, where the teacher has to change something.
TEST_P(BrokenFile, givesItsFaultAtItsPlace) {
    expectOneFinding(GetParam(), Severity::Fault);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenFile,
    testing::ValuesIn(std::vector<FileCase>{
        {"full-width quotes around an answer", u"[\"垂直 平行\"]"_s, u"[“垂直 平行”]"_s, "J03", 9,
         39, "full-width quote “: use the straight quote"},
        {"a text closed by a full-width quote", u"[\"垂直 平行\"]"_s, u"[\"垂直 平行”]"_s, "J03", 9,
         45, "if the text ends here"},
        {"a full-width colon", u"\"wrong\": \"回答错误！\""_s, u"\"wrong\"： \"回答错误！\""_s,
         "J04", 9, 56, "full-width colon ：: use :"},
        {"a full-width comma", u"\"扳手、钳子  \", \"answers\""_s,
         u"\"扳手、钳子  \"， \"answers\""_s, "J04", 9, 25, "full-width comma ，: use ,"},
        {"a full-width blank between entries", u"\"lesson\": 1,"_s, u"\"lesson\":　1,"_s, "J04", 2,
         25, "full-width blank"},
        {"a comment line", u"  \"questions\": [\n"_s, u"  \"questions\": [\n    // 第一题\n"_s,
         "J05", 9, 5, "JSON has no comments"},
        {"a block comment", u"  \"volume\": 1,"_s, u"  /* 第一课 */ \"volume\": 1,"_s, "J05", 2, 3,
         "JSON has no comments"},
        {"a comma before ]", u"[\"甲\"]"_s, u"[\"甲\",]"_s, "J06", 11, 38,
         "a comma before ]: delete this comma"},
        {"a comma before }", u"\"text\": \"知识一\"}"_s, u"\"text\": \"知识一\",}"_s, "J06", 10, 43,
         "a comma before }"},
        {"a missing comma between keys", u"[\"垂直 平行\"], \"wrong\""_s,
         u"[\"垂直 平行\"] \"wrong\""_s, "J07", 9, 48, "a comma is missing before this entry"},
        {"a missing comma between answers", u"[\"垂直 平行\"]"_s,
         u"[\"垂直 平行\" \"平行 垂直\"]"_s, "J07", 9, 47, "a comma is missing"},
        {"a missing comma after a text in Chinese quotes", u"\"wrong\": \"错二\", \"then\""_s,
         u"\"wrong\": \"“错”二\" \"then\""_s, "J07", 11, 57, "a comma is missing"},
        {"single quotes", u"[\"甲\"]"_s, u"['甲']"_s, "J08", 11, 35, "single quote '"},
        {"a line break in a text", u"\"回答错误！\""_s, u"\"回答错误\n！\""_s, "J09", 9, 63,
         "write \\r\\n for a line break"},
        {"a tab in a text", u"\"回答错误！\""_s, u"\"回答\t错误！\""_s, "J10", 9, 61,
         "control character U+0009"},
        {"a backslash in a path", u"\"知识一\""_s, u"\"知识\\一\""_s, "J11", 10, 41,
         "bad escape \\一"},
        {"a short \\u escape", u"\"知识一\""_s, u"\"知识\\u12\""_s, "J11", 10, 41,
         "four hex digits"},
        {"half a character pair", u"\"知识一\""_s, u"\"知识\\uD83D\""_s, "J11", 10, 41,
         "half of a character"},
        {"an unclosed { at the end", u"  ]\n}\n"_s, u"  ]\n"_s, "J12", 1, 1,
         "this { is never closed: add }"},
        {"an unclosed [ at the end", u"  ]\n}\n"_s, u""_s, "J12", 8, 16,
         "this [ is never closed: add ]"},
        {"an unclosed text at the end", u"\"错二\", \"then\": [\"complete\"]}\n  ]\n}\n"_s,
         u"\"错二"_s, "J12", 11, 50, "this text is never closed"},
        {"text after the end", u"  ]\n}\n"_s, u"  ]\n}\n}\n"_s, "J13", 14, 1, "delete it"},
        {"a number with a leading zero", u"\"volume\": 1,"_s, u"\"volume\": 01,"_s, "J14", 2, 13,
         "malformed number 01"},
        {"a number with a trailing point", u"\"lesson\": 1,"_s, u"\"lesson\": 1.,"_s, "J14", 2, 26,
         "malformed number 1."},
        {"a number with a plus", u"\"lesson\": 1,"_s, u"\"lesson\": +1,"_s, "J14", 2, 26,
         "malformed number +1"},
        {"a full-width digit", u"\"lesson\": 1,"_s, u"\"lesson\": １,"_s, "J14", 2, 26,
         "full-width digit １"},
        {"a byte-order mark between entries", u"\"volume\": 1,"_s, u"\"volume\": 1,\uFEFF"_s, "J16",
         2, 15, "an invisible character U+FEFF"},
        {"a text without quotes", u"\"prompt\": \"第二题\""_s, u"\"prompt\": 第二题"_s, "J16", 11,
         16, "第二题 needs double quotes"},
        {"null in capitals", u"\"title\": null"_s, u"\"title\": Null"_s, "J16", 7, 38,
         "write Null in small letters: null"},
        {"a missing colon", u"\"wrong\": \"错二\""_s, u"\"wrong\" \"错二\""_s, "J16", 11, 49,
         "a colon : after the key is needed here"},
        {"a place of an empty name", u"\"returnButton\": \"按钮27\","_s,
         uR"("returnButton": "按钮27", "placeExceptions": {"": [1, 2]},)"_s, "L07", 5, 51,
         "placeExceptions, \"\": a place is [left, top, width, height]"},
        {"a missing key", u"\"wrong\": \"错二\", "_s, u""_s, "L01", 11, 5,
         "question 2: the key \"wrong\" is missing"},
        {"answers not in a list", u"[\"甲\"]"_s, u"\"甲\""_s, "L03", 11, 34,
         "question 2, answers: a list"},
        {"a volume past the course", u"\"volume\": 1,"_s, u"\"volume\": 3,"_s, "L04", 2, 13,
         "a whole number from 1 to 2"},
        {"a text past 2000 characters", u"\"知识一\""_s,
         u"\"知识"_s + QString(2000, u'x') + u"\""_s, "L05", 10, 38,
         "question 1, tip, text: a text of at most 2000"},
        {"a NUL in a text", u"\"知识一\""_s, u"\"知识\\u0000\""_s, "L06", 10, 38, "U+0000"},
        {"a prompt step past the questions", u"[\"complete\"]"_s, u"[{\"prompt\": 3}]"_s, "L10", 11,
         76, "question 2, step 1, prompt: no prompt label or question 3"},
        {"a level the course does not write", u"\"completion\": {"_s,
         u"\"completion\": {\"levelText\": \"8\", "_s, "L12", 6, 31,
         "completion, levelText: this lesson writes the level \"1\""},
        {"a control of no kind", u"\"returnButton\": \"按钮27\","_s,
         u"\"returnButton\": \"按钮27\", \"controls\": [{\"name\": \"标签9\", \"kind\": \"lable\", \"place\": [0, 0, 1, 1], \"caption\": \"\", \"visible\": true}],"_s,
         "L14", 5, 64,
         "control 1, kind: the kind is \"label\", \"button\" or \"box\"; did you mean "
         "\"label\"?"}}));

class SlipInFile : public testing::TestWithParam<FileCase> {};

// A likely slip gives a warning at its place, and the lesson as it stands.
TEST_P(SlipInFile, givesAWarningAndTheLesson) {
    expectOneFinding(GetParam(), Severity::Warning);
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, SlipInFile,
    testing::ValuesIn(std::vector<FileCase>{
        {"an empty answer beside others", u"[\"垂直 平行\"]"_s, u"[\"垂直 平行\", \"\"]"_s, "L16",
         9, 48, "question 1, answer 2: an empty answer"},
        {"a blank before an answer", u"[\"垂直 平行\"]"_s, u"[\" 垂直 平行\"]"_s, "L17", 9, 40,
         "a blank at the start"},
        {"a blank after an answer", u"[\"垂直 平行\"]"_s, u"[\"垂直 平行 \"]"_s, "L17", 9, 45,
         "a blank at the end"},
        {"a blank before a cell's answer", u"\"answers\": [\"甲\"]"_s,
         uR"("cells": [{"box": "编辑框2", "answer": " 甲"}])"_s, "L17", 11, 60,
         "question 2, cell 1, answer: a blank at the start"},
        {"an empty cell answer", u"\"answers\": [\"甲\"]"_s,
         uR"("cells": [{"box": "编辑框2", "answer": ""}])"_s, "L16", 11, 59,
         "question 2, cell 1, answer: an empty answer"},
        {"a full-width blank in an answer", u"[\"垂直 平行\"]"_s, u"[\"垂直　平行\"]"_s, "L18", 9,
         42, "a full-width blank"},
        {"a full-width digit in an answer", u"[\"甲\"]"_s, u"[\"甲１\"]"_s, "L19", 11, 37,
         "full-width １ in the answer: the course's answers use half-width digits and letters; "
         "write 1"},
        {"a full-width letter in an answer", u"[\"甲\"]"_s, u"[\"ａ甲\"]"_s, "L19", 11, 36,
         "write a"},
        {"a key given twice", u"\"wrong\": \"错二\""_s, u"\"wrong\": \"错\", \"wrong\": \"错二\""_s,
         "J17", 11, 55, "the key \"wrong\" appears twice; the later one is used"},
        {"a misspelt extra key", u"\"lesson\": 1,"_s, u"\"lesson\": 1, \"lessson\": 1,"_s, "L02", 2,
         29, "unknown key \"lessson\", left aside; did you mean \"lesson\"?"},
        {"an unknown key deep down", u"{\"title\": \"恭喜\","_s,
         u"{\"title\": \"恭喜\", \"colour\": \"红\","_s, "L02", 6, 45,
         "completion, message: unknown key \"colour\", left aside: check its spelling"},
        {"an unknown key in a tip", u"\"text\": \"知识一\"}"_s,
         u"\"text\": \"知识一\", \"txet\": \"知识二\"}"_s, "L02", 10, 45,
         "question 1, tip: unknown key \"txet\", left aside; did you mean \"text\"?"}}));

// What a teacher writes on purpose passes without a word: "" as a question's only answer, a
// blank or a full-width character written as an escape, blanks outside the answers, quotes
// within a text.
TEST(LessonFile, meantTextsGiveNoFinding) {
    const struct {
        const char* what;
        QString from;
        QString to;
    } cases[] = {
        {"the empty box as the only answer", u"[\"甲\"]"_s, u"[\"\"]"_s},
        {"escaped blanks", u"[\"垂直 平行\"]"_s, uR"(["\u0020垂直\u3000平行\u0020"])"_s},
        {"an escaped full-width digit", u"[\"甲\"]"_s, uR"(["甲\uFF11"])"_s},
        {"blanks in a typo hint", u"\"wrong\": \"错二\","_s,
         uR"("wrong": "错二", "typoHint": {"texts": [" 甲 ", "甲　"], "message": " 注意 "},)"_s},
        {"Chinese quotes in a text", u"\"wrong\": \"错二\""_s, u"\"wrong\": \"“错”二\""_s},
    };
    for (const auto& c : cases) {
        const lessons::LessonRead result = read(changed(c.from, c.to));
        EXPECT_TRUE(result.lesson) << c.what;
        EXPECT_TRUE(result.findings.empty()) << c.what << ": " << shown(result.findings);
    }
    const lessons::LessonRead escaped =
        read(changed(u"[\"垂直 平行\"]"_s, uR"(["\u0020垂直\u3000平行\u0020"])"_s));
    ASSERT_TRUE(escaped.lesson);
    EXPECT_EQ(escaped.lesson->question(1)->answers, QStringList{u" 垂直　平行 "_s});
}

// A misspelt key in a tip: the tip lacks its title (a fault at the tip's brace) and holds a
// key nobody reads (a warning, with the key it most likely means), in the file's order.
TEST(LessonFile, aMisspeltRequiredKeyIsAFaultAndAWarning) {
    const QByteArray bytes = changed(u"{\"title\": \"小知识\""_s, u"{\"titel\": \"小知识\""_s);
    const lessons::LessonRead result = read(bytes);
    EXPECT_FALSE(result.lesson);
    ASSERT_EQ(result.findings.size(), 2u) << shown(result.findings);
    EXPECT_EQ(
        result.findings[0],
        findings::fault(u"L01"_s, findings::placeIn({kFile, QString::fromUtf8(bytes)}, 10, 13),
                        {u"第 1 题的 tip：缺少键 \"title\"，请补上"_s,
                         u"question 1, tip: the key \"title\" is missing: add it"_s}))
        << shown(result.findings);
    EXPECT_EQ(result.findings[1].severity, Severity::Warning);
    EXPECT_EQ(result.findings[1].code, u"L02"_s);
    EXPECT_EQ(result.findings[1].place.column, 14);
    EXPECT_TRUE(result.findings[1].what.zh.contains(u"是不是想写 \"title\"？"_s))
        << result.findings[1].what.zh.toStdString();
}

TEST(LessonFile, eachQuestionKnowsWhereItStands) {
    const lessons::LessonRead result = read(kLesson.toUtf8());
    ASSERT_TRUE(result.lesson) << shown(result.findings);
    EXPECT_EQ(std::pair(result.lesson->question(1)->line, result.lesson->question(1)->column),
              std::pair(9, 5));
    EXPECT_EQ(std::pair(result.lesson->question(2)->line, result.lesson->question(2)->column),
              std::pair(11, 5));
}

// One check tells of a fault in each question, not only of the first.
TEST(LessonFile, aFaultInEachQuestionIsToldOfAtOnce) {
    QString text = kLesson;
    text.replace(u"[\"垂直 平行\"]"_s, u"\"垂直 平行\""_s).replace(u"\"错二\""_s, u"2"_s);
    const lessons::LessonRead result = read(text.toUtf8());
    EXPECT_FALSE(result.lesson);
    ASSERT_EQ(result.findings.size(), 2u) << shown(result.findings);
    EXPECT_EQ(std::pair(result.findings[0].code, result.findings[0].place.line),
              std::pair(u"L03"_s, 9));
    EXPECT_EQ(std::pair(result.findings[1].code, result.findings[1].place.line),
              std::pair(u"L03"_s, 11));
    EXPECT_TRUE(result.findings[1].what.en.startsWith(u"question 2, wrong: "_s));
}

// The file's name says which lesson it holds: a file that says otherwise is told of at the
// number that differs.
TEST(LessonFile, theFileHoldsTheLessonItsNameSays) {
    const struct {
        std::optional<course::LessonNumber> expected;
        const char* code;  // none: read as it stands
        int column;
        const char* words;
    } cases[] = {
        {course::LessonNumber{1, 1}, nullptr, 0, ""},
        {std::nullopt, nullptr, 0, ""},
        {course::LessonNumber{2, 1}, "L08", 13,
         "the file's name says volume 2, lesson 1, but this says volume 1: write 2"},
        {course::LessonNumber{1, 2}, "L08", 26,
         "the file's name says volume 1, lesson 2, but this says lesson 1: write 2"},
    };
    for (const auto& c : cases) {
        const lessons::LessonRead result = read(kLesson.toUtf8(), c.expected);
        if (!c.code) {
            EXPECT_TRUE(result.lesson) << shown(result.findings);
            EXPECT_TRUE(result.findings.empty()) << shown(result.findings);
            continue;
        }
        EXPECT_FALSE(result.lesson) << c.code;
        ASSERT_EQ(result.findings.size(), 1u) << shown(result.findings);
        EXPECT_EQ(result.findings[0].code, QLatin1String(c.code));
        EXPECT_EQ(std::pair(result.findings[0].place.line, result.findings[0].place.column),
                  std::pair(2, c.column));
        EXPECT_TRUE(result.findings[0].what.en.contains(QLatin1String(c.words)))
            << result.findings[0].what.en.toStdString();
    }
}

// Brackets nest as deep as the reader allows, and one more is a fault at that bracket.
TEST(LessonFile, nestingIsBounded) {
    const QByteArray deepest = QByteArray(lessons::json::kDeepestNesting, '[') +
                               QByteArray(lessons::json::kDeepestNesting, ']');
    const lessons::LessonRead within = read(deepest);
    ASSERT_EQ(within.findings.size(), 1u) << shown(within.findings);
    EXPECT_EQ(within.findings[0].code, u"L03"_s) << "read, but no object";

    const QByteArray deeper = '[' + deepest + ']';
    const lessons::LessonRead beyond = read(deeper);
    ASSERT_EQ(beyond.findings.size(), 1u) << shown(beyond.findings);
    EXPECT_EQ(beyond.findings[0].code, u"J15"_s);
    EXPECT_EQ(beyond.findings[0].place.column, lessons::json::kDeepestNesting + 1);
}

// Bytes that are not UTF-8 are a fault at the first of them, counted in characters; a
// byte-order mark is no character of the file, and a character beyond the BMP counts once.
TEST(LessonFile, textIsStrictUtf8) {
    const QByteArray start = "{\"\xE8\xAF\xBE\": \"\xE6\x96\x87";  // {"课": "文
    const struct {
        const char* what;
        QByteArray bytes;
        const char* code;
        int column;
    } cases[] = {
        {"a GB18030 character", start + "\xB4\xED\"}", "J01", 9},
        {"a lone continuation byte", start + "\x80\"}", "J01", 9},
        {"an overlong slash", start + "\xC0\xAF\"}", "J01", 9},
        {"a surrogate", start + "\xED\xA0\x80\"}", "J01", 9},
        {"beyond U+10FFFF", start + "\xF4\x90\x80\x80\"}", "J01", 9},
        {"cut off at the end", start + "\xE6\x96", "J01", 9},
        {"a character beyond the BMP", start + "\xF0\x9F\x98\x80\" \"x\"}", "J07", 12},
        {"after a byte-order mark", "\xEF\xBB\xBF" + start + "\" \"x\"}", "J07", 11},
    };
    for (const auto& c : cases) {
        const lessons::LessonRead result = read(c.bytes);
        ASSERT_EQ(result.findings.size(), 1u) << c.what << ": " << shown(result.findings);
        EXPECT_EQ(result.findings[0].code, QLatin1String(c.code)) << c.what;
        EXPECT_EQ(std::pair(result.findings[0].place.line, result.findings[0].place.column),
                  std::pair(1, c.column))
            << c.what;
    }
    const lessons::LessonRead marked = read("\xEF\xBB\xBF" + kLesson.toUtf8());
    EXPECT_TRUE(marked.lesson) << shown(marked.findings);
}

TEST(LessonFile, anEmptyFileIsAFaultOfTheWholeFile) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF \r\n\t")}) {
        const lessons::LessonRead result = read(bytes);
        ASSERT_EQ(result.findings.size(), 1u) << shown(result.findings);
        EXPECT_EQ(result.findings[0].code, u"J02"_s);
        EXPECT_EQ(result.findings[0].place, findings::wholeFile(kFile));
    }
}

// A key as long as the file is quoted by its start, so that the report stays readable.
TEST(LessonFile, aLongKeyIsQuotedByItsStart) {
    const lessons::LessonRead result = read(
        changed(u"\"volume\": 1,"_s, u"\""_s + QString(100000, u'k') + u"\": 1, \"volume\": 1,"_s));
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].code, u"L02"_s);
    EXPECT_TRUE(result.findings[0].what.en.contains(QString(40, u'k') + u"…"_s))
        << result.findings[0].what.en.left(200).toStdString();
    EXPECT_FALSE(result.findings[0].what.en.contains(QString(41, u'k')));
}

// A file saved by Notepad ends its lines with CR LF: the places are the same.
// LF, CR LF and a lone CR (old Mac editors) each end a line, the places the same with each.
TEST(LessonFile, everyKindOfLineEndKeepsThePlaces) {
    const QString text =
        QString::fromUtf8(changed(u"[\"垂直 平行\"], \"wrong\""_s, u"[\"垂直 平行\"] \"wrong\""_s));
    for (const QString& end : {u"\n"_s, u"\r\n"_s, u"\r"_s}) {
        const lessons::LessonRead result = read(QString(text).replace(u"\n"_s, end).toUtf8());
        ASSERT_EQ(result.findings.size(), 1u) << shown(result.findings);
        EXPECT_EQ(result.findings[0].code, u"J07"_s);
        EXPECT_EQ(std::pair(result.findings[0].place.line, result.findings[0].place.column),
                  std::pair(9, 48))
            << end.size();
        EXPECT_EQ(result.findings[0].place.lineText, text.split(u'\n')[8]);
    }
}

// What reading keeps as the format has it: U+FEFF within a text, and a number too small for a
// double as 0 with its sign; one too large is infinite, which no lesson's range takes.
TEST(LessonFile, theReaderKeepsWhatTheFormatKeeps) {
    const lessons::LessonRead marked = read(changed(u"[\"甲\"]"_s, u"[\"甲\uFEFF乙\"]"_s));
    ASSERT_TRUE(marked.lesson) << shown(marked.findings);
    EXPECT_EQ(marked.lesson->question(2)->answers, QStringList{u"甲\uFEFF乙"_s});

    const struct {
        const char* number;
        double value;
    } numbers[] = {{"1e-400", 0.0},
                   {"-1e-400", -0.0},
                   {"2.4e-324", 0.0},
                   {"1e-310", 1e-310},
                   {"-0", -0.0},
                   {"0.5e1", 5.0},
                   {"1.7976931348623157e308", 1.7976931348623157e308},
                   {"1e400", HUGE_VAL},
                   {"-1e400", -HUGE_VAL}};
    for (const auto& c : numbers) {
        const lessons::json::Document document =
            lessons::json::read("[" + QByteArray(c.number) + "]", kFile);
        ASSERT_TRUE(document.root) << c.number << ": " << shown(document.findings.listed());
        const double read = document.root->items.at(0).number;
        EXPECT_EQ(read, c.value) << c.number;
        EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.number;
    }
}

// A file written on one line of a mebibyte (as a program writes JSON) quotes its line by the
// window around the place, and the mark stands under it within that window.
TEST(LessonFile, aLongLineIsQuotedAroundThePlace) {
    QString line = kLesson;
    line.replace(u'\n', u' ');
    const QString filler = u"\"returnButton\": \"按钮27\","_s;
    line.replace(filler, filler + u"\"placeExceptions\": {"_s +
                             u"\"%1\": [1, 2, 3, 4], "_s.arg(QString(1 << 20, u'x')) +
                             u"\"y\": 1,}, "_s);
    const lessons::LessonRead result = read(line.toUtf8());
    ASSERT_EQ(result.findings.size(), 1u) << shown(result.findings).substr(0, 2000);
    const findings::Finding& fault = result.findings[0];
    EXPECT_EQ(fault.code, u"J06"_s);
    EXPECT_EQ(fault.place.line, 1);
    const qsizetype comma = line.indexOf(u",}"_s);
    EXPECT_EQ(fault.place.column, comma + 1);
    EXPECT_EQ(fault.place.lineText.left(findings::kQuotedAround + 2),
              u"…"_s + line.mid(comma - findings::kQuotedAround, findings::kQuotedAround + 1));
    EXPECT_EQ(fault.place.lineText.size(), 2 * findings::kQuotedAround + 3);
    const QStringList shownLines =
        findings::describe(fault, findings::Language::English).split(u'\n');
    ASSERT_EQ(shownLines.size(), 4);
    EXPECT_EQ(shownLines[2], u"    "_s + QString(findings::kQuotedAround + 1, u' ') + u"^"_s);
    EXPECT_EQ(shownLines[1].mid(4).at(findings::kQuotedAround + 1), u',');
}

// However many slips a file holds, it lists the first few and counts the rest; a fault found
// after warnings fill the list takes a warning's place, so that it cannot be buried, and the
// report stays short when all stand on one line of a mebibyte.
TEST(LessonFile, findingsAreBoundedAndFaultsComeFirst) {
    const struct {
        const char* what;
        int keys;
        bool fault;
    } cases[] = {{"a few unknown keys", 5, false},
                 {"more unknown keys than are listed", 30, false},
                 {"unknown keys and then a fault", 30, true},
                 {"ten thousand keys", 10000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString keys;
        for (int i = 0; i < c.keys; ++i) {
            keys += u"\"extra%1\": 1, "_s.arg(i);
        }
        QString text = QString::fromUtf8(changed(u"\"volume\": 1,"_s, keys + u"\"volume\": 1,"_s));
        if (c.fault) {
            text.replace(u"\"wrong\": \"错二\", "_s, QString());
        }
        // One line, padded towards the file size limit.
        text.replace(u'\n', u' ');
        text += QString((1 << 20) - 200 - text.toUtf8().size(), u' ');
        const lessons::LessonRead result = read(text.toUtf8());
        EXPECT_EQ(result.lesson.has_value(), !c.fault);
        EXPECT_EQ(findings::countOf(result.findings, Severity::Warning), c.keys);
        EXPECT_EQ(findings::countOf(result.findings, Severity::Fault), c.fault ? 1 : 0);
        const std::size_t listed =
            std::size_t(std::min(c.keys + (c.fault ? 1 : 0), findings::kMostListed));
        const bool counted = c.keys + (c.fault ? 1 : 0) > findings::kMostListed;
        ASSERT_EQ(result.findings.size(), listed + (counted ? 1 : 0)) << shown(result.findings);
        if (c.fault) {
            EXPECT_TRUE(std::any_of(result.findings.begin(), result.findings.end(),
                                    [](const findings::Finding& f) { return f.code == u"L01"_s; }));
        }
        if (counted) {
            EXPECT_EQ(result.findings.back().code, u"F11"_s);
            EXPECT_EQ(result.findings.back().severity, Severity::Warning) << "the fault is listed";
        }
        // Each finding takes a few lines of its window's width.
        EXPECT_LT(describe(result.findings, findings::Language::Chinese).size(),
                  qsizetype(result.findings.size()) * 8 * findings::kQuotedAround);
    }
}

}  // namespace
