// The check of a bank file: each fault and warning at its line and column, in both
// languages, and a teacher's bank of any size used whole.
#include "bank/BankText.h"
#include "support/Banks.h"
#include "text/Text.h"

#include <QElapsedTimer>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// The place every finding is expected to name.
const QString kFile = u"bank/bank.txt"_s;

// Encodes the text in GB18030, as a bank file is stored, and reads it as if from kFile.
bank::BankRead check(const QString& text) {
    return bank::readBank(text::toGb18030(text), kFile);
}

// The built-in bank with the first `from` replaced by `to`.
QString edited(const QString& from, const QString& to) {
    // Only the first occurrence is replaced. If `from` is absent, a failure is recorded.
    QString text = bank::builtInBank().text;
    const qsizetype at = text.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return text.replace(at, from.size(), to);
}

// The built-in bank with question `number`'s block (its eight lines and the empty line after
// them) taken out.
QString withoutBlock(int number) {
    QString text = bank::builtInBank().text;
    // The +2 skips the CR LF that ends the previous line, so that line keeps its end. The span
    // runs from question n's line to question n+1's line, which is the whole nine-line block.
    const qsizetype begin = text.indexOf(u"\r\n%1图"_s.arg(number)) + 2;
    const qsizetype end = text.indexOf(u"\r\n%1图"_s.arg(number + 1)) + 2;
    return text.remove(begin, end - begin);
}

// The built-in bank with the blocks of questions 2 and 3 swapped.
QString blocksTwoAndThreeSwapped() {
    const QString text = bank::builtInBank().text;
    const qsizetype two = text.indexOf(u"\r\n2图"_s) + 2;
    const qsizetype three = text.indexOf(u"\r\n3图"_s) + 2;
    const qsizetype four = text.indexOf(u"\r\n4图"_s) + 2;
    // The text up to question 2's line, then block 3, then block 2, then everything from question
    // 4's line on.
    return text.first(two) + text.mid(three, four - three) + text.mid(two, three - two) +
           text.sliced(four);
}

QString withoutHeading() {
    const QString text = bank::builtInBank().text;
    return text.sliced(text.indexOf(u"\r\n"_s) + 2);
}

struct Expected {
    const char* code;
    int line;
    int column;
    const char* zh;  // a part of the Chinese text
    const char* en;  // a part of the English text
};

// When used is true, every expected finding must be a warning and the bank must be read. When
// false, every finding must be a fault and no bank comes back.
struct BrokenBank {
    const char* what;
    QString text;
    bool used;  // only warnings: the bank is used as it stands
    std::vector<Expected> findings;
};

// Question n's line is line 2 + 9 (n - 1) of the built-in bank, its answer k the k-th after.
std::vector<BrokenBank> brokenBanks() {
    return {
        {"an answer 12 in question 1: its digits join the numbers 11 and 21",
         edited(u"图1垂直 平行1图"_s, u"图1121图"_s),
         false,
         {{"B07", 3, 1,
           "“图11”是第11题的记号，却在第11题之前先出现在这里，程序会从这里读第11题的答案1，读错。"
           "原因：第1题答案1以数字开头，和前面的题号1连在了一起。请把这个数字写成汉字",
           "\"图11\" marks question 11 but stands here first, before question 11, so the drill "
           "reads question 11's answer 1 from here"},
          {"B07", 3, 4,
           "“21图”是第21题的记号，却在第21题之前先出现在这里，程序会从这里读第21题的题目",
           "Cause: answer 1 of question 1 ends with a digit"}}},
        {"a question's text beginning with the number of a later question",
         edited(u"5图扳手"_s, u"5图8把扳手"_s),
         false,
         {{"B07", 38, 2, "程序会从这里读第8题的答案1", "question 5's text begins with a digit"}}},
        {"a 图 and a digit in the heading",
         edited(u"ll1ll"_s, u"ll图5ll"_s),
         false,
         {{"B07", 1, 10, "第5题的答案1，读错。原因：这一行的“图”字挨着数字",
           "remove the 图 from this line"}}},
        {"question 13 left out",
         withoutBlock(13),
         false,
         {{"B05", 110, 1, "这里的题号应是13，不是14", "should be 13, not 14"}}},
        {"questions 2 and 3 swapped",
         blocksTwoAndThreeSwapped(),
         false,
         {{"B05", 11, 1, "应是2，不是3", "should be 2, not 3"},
          {"B05", 20, 1, "应是4，不是2", "should be 4, not 2"}}},
        {"a number with a leading zero",
         edited(u"\r\n5图"_s, u"\r\n05图"_s),
         false,
         {{"B05", 38, 1, "应是5，不是05", "should be 5, not 05"}}},
        {"a question line without its 图",
         edited(u"5图扳手"_s, u"5、扳手"_s),
         false,
         {{"B02", 38, 2, "这一行应是第5题的题目行：写成“5图题目”",
           "should be question 5's line: write it \"5图question\""}}},
        {"the answer lines after an empty line",
         edited(u"头\r\n图1垂直"_s, u"头\r\n\r\n图1垂直"_s),
         false,
         {{"B03", 3, 1, "第1题缺少答案1-7的一行", "question 1 lacks the line of answer 1-7"},
          {"B02", 4, 1, "前面没有题目行", "without a question line before it"}}},
        {"the heading left out",
         withoutHeading(),
         false,
         {{"B12", 1, 1, "第1行是标题行", "add a heading line"}}},
        {"answer 2's line left out",
         edited(u"图图1滚滚滚滚滚1图图\r\n"_s, QString()),
         false,
         {{"B03", 4, 1, "第1题缺少答案2的一行，应在这一行之前", "lacks the line of answer 2"}}},
        {"the last line left out",
         edited(u"图图图图图图图51滚滚滚滚滚51图图图图图图图\r\n"_s, QString()),
         false,
         {{"B03", 459, 1, "第51题缺少答案7的一行", "question 51 lacks the line of answer 7"}}},
        {"a mark short at an answer's end",
         edited(u"图图图2大头2图图图"_s, u"图图图2大头2图图"_s),
         false,
         {{"B04", 14, 7, "这一行应是第2题答案3：写成“图图图2答案2图图图”",
           "should be answer 3 of question 2: write it \"图图图2answer2图图图\""}}},
        {"another question's number in an answer line",
         edited(u"图5旋具 锤子5图"_s, u"图6旋具 锤子6图"_s),
         false,
         {{"B04", 39, 2, "这一行应是第5题答案1", "should be answer 1 of question 5"}}},
        {"an answer line twice",
         edited(u"图图2大头2图图\r\n"_s, u"图图2大头2图图\r\n图图2大头2图图\r\n"_s),
         false,
         {{"B04", 14, 1, "第2题答案2的一行前面已经有了", "question 2 has a line of answer 2"}}},
        {"an eighth answer line",
         edited(
             u"图图图图图图图2大头2图图图图图图图\r\n"_s,
             u"图图图图图图图2大头2图图图图图图图\r\n图图图图图图图图2大头2图图图图图图图图\r\n"_s),
         false,
         {{"B04", 19, 1, "一道题只有七个答案", "a question has seven answers"}}},
        {"图 in an answer",
         edited(u"图2大头2图"_s, u"图2大图头2图"_s),
         false,
         {{"B09", 12, 4, "第2题答案1里有“图”字", "answer 1 of question 2 holds 图"}}},
        {"a lone CR in a question's text",
         edited(u"3图螺钉旋具"_s, u"3图螺钉\r旋具"_s),
         false,
         {{"B09", 21, 1, "第3题的题目中间断行了", "question 3's text is broken across lines"}}},
        {"a line break in a question's text",
         edited(u"3图螺钉旋具"_s, u"3图螺钉\r\n旋具"_s),
         false,
         {{"B09", 21, 1, "第3题的题目中间断行了", "question 3's text is broken across lines"}}},
        {"a line break in an answer",
         edited(u"图2大头2图"_s, u"图2大\r\n头2图"_s),
         false,
         {{"B09", 13, 1, "第2题答案1中间断行了", "answer 1 of question 2 is broken"}}},
        {"an empty answer",
         edited(u"图2大头2图"_s, u"图22图"_s),
         false,
         {{"B10", 12, 3, "第2题答案1是空的", "an empty box would count as right"}}},
        {"an empty question",
         edited(u"\r\n2图操作呆扳手时呆扳手开口叉处的       在旋转过程中相对承受较大的力。"_s,
                u"\r\n2图"_s),
         false,
         {{"B10", 11, 3, "第2题的题目是空的", "question 2 has no text"}}},
        {"no answer at all",
         edited(u"图1垂直 平行1图"_s, u"图1滚滚滚滚滚1图"_s),
         false,
         {{"B08", 3, 3, "第1题的七个答案都是滚滚滚滚滚，这道题没法答对", "cannot be answered"}}},
        {"four 滚 in a slot",
         edited(u"图图1滚滚滚滚滚1图图"_s, u"图图1滚滚滚滚1图图"_s),
         true,
         {{"B21", 4, 4, "第1题答案2“滚滚滚滚”不是空位记号", "becomes a real answer"}}},
        {"the placeholder with a blank",
         edited(u"图图1滚滚滚滚滚1图图"_s, u"图图1滚滚滚滚滚 1图图"_s),
         true,
         {{"B21", 4, 4, "“滚滚滚滚滚 ”不是空位记号", "is not the mark of an empty slot"}}},
        {"the placeholder in answer 1",
         edited(u"图51双排不进 逐缸51图"_s, u"图51滚滚滚滚滚51图"_s),
         true,
         {{"B22", 453, 4, "第51题答案1是滚滚滚滚滚，而帮助卡显示的正是答案1",
           "a help card shows answer 1"}}},
        {"blanks around an answer",
         edited(u"图2大头2图"_s, u"图2 大头 2图"_s),
         true,
         {{"B23", 12, 3, "第2题答案1以空格开头", "begins with a blank"},
          {"B23", 12, 6, "第2题答案1以空格结尾", "ends with a blank"}}},
        {"a full-width blank",
         edited(u"图5旋具 锤子5图"_s, u"图5旋具　锤子5图"_s),
         true,
         {{"B24", 39, 5, "第5题答案1里有全角空格", "full-width blank (U+3000)"}}},
        {"a full-width digit",
         edited(u"图93009图"_s, u"图9３009图"_s),
         true,
         {{"B25", 75, 3, "全角字符“３”，学生输入的半角“3”不算对", "the full-width ３"}}},
        {"a full-width letter",
         edited(u"图图2大头2图图"_s, u"图图2大头Ａ2图图"_s),
         true,
         {{"B25", 13, 6, "改用半角“A”", "use A"}}},
        {"a question's text beginning with a digit that breaks nothing yet",
         edited(u"5图扳手"_s, u"5图3把扳手"_s),
         true,
         {{"B26", 38, 3, "第5题的题目以数字开头", "question 5's text begins with a digit"}}},
    };
}

TEST(BankFile, eachFaultAndWarningIsToldAtItsLineAndColumn) {
    for (const BrokenBank& broken : brokenBanks()) {
        SCOPED_TRACE(broken.what);
        const bank::BankRead read = check(broken.text);
        // The counts must match before the loop, so the indexing below stays in range. On a
        // mismatch, every finding is printed in English.
        ASSERT_EQ(read.findings.size(), broken.findings.size())
            << findings::describe(read.findings, findings::Language::English).toStdString();
        for (std::size_t i = 0; i < broken.findings.size(); ++i) {
            const Expected& expected = broken.findings[i];
            const findings::Finding& found = read.findings[i];
            EXPECT_EQ(found.code, QLatin1String(expected.code));
            // A case's findings share one severity: all warnings when the bank is used, all faults
            // when it is not.
            EXPECT_EQ(found.severity,
                      broken.used ? findings::Severity::Warning : findings::Severity::Fault)
                << expected.code;
            EXPECT_EQ(found.place.file, kFile);
            EXPECT_EQ(found.place.line, expected.line) << expected.code;
            EXPECT_EQ(found.place.column, expected.column) << expected.code;
            EXPECT_TRUE(found.what.zh.contains(QString::fromUtf8(expected.zh)))
                << found.what.zh.toStdString();
            EXPECT_TRUE(found.what.en.contains(QString::fromUtf8(expected.en)))
                << found.what.en.toStdString();
        }
        EXPECT_EQ(read.bank.has_value(), broken.used);
        if (read.bank) {
            // A bank used despite warnings keeps the text exactly as given, and all 51 questions.
            EXPECT_EQ(read.bank->text, broken.text);
            EXPECT_EQ(read.bank->questionCount, 51);
        }
    }
}

TEST(BankFile, theBuiltInBankHasFiftyOneQuestionsAndNoFinding) {
    const bank::Bank builtIn = bank::builtInBank();
    EXPECT_EQ(builtIn.questionCount, 51);
    const bank::BankRead read = check(builtIn.text);
    EXPECT_TRUE(read.findings.empty())
        << findings::describe(read.findings, findings::Language::English).toStdString();
    // Compares both the text and the question count with the built-in bank.
    EXPECT_EQ(read.bank, builtIn);
}

// Banks larger and smaller than the built-in one are used whole; the number of a question
// goes up to 999, which the drill's label shows.
TEST(BankFile, aTeachersBankOfAnySizeFromOneTo999IsUsedWhole) {
    // 52 is one question past the built-in 51, and 999 is the largest number allowed.
    for (const int questions : {1, 30, 52, 60, 999}) {
        SCOPED_TRACE(questions);
        const QString text = test::generatedBank(questions);
        const bank::BankRead read = check(text);
        EXPECT_TRUE(read.findings.empty())
            << findings::describe(read.findings, findings::Language::English).toStdString();
        ASSERT_TRUE(read.bank.has_value());
        EXPECT_EQ(read.bank->questionCount, questions);
        const QString last = QString::number(questions);
        // For 30 questions, the last prompt is "第30题" followed by its CR LF, and slot 4 is
        // "答30号4式".
        EXPECT_EQ(bank::promptOf(read.bank->text, questions), u"第"_s + last + u"题\r\n"_s);
        EXPECT_EQ(bank::slotOf(read.bank->text, questions, 4), u"答"_s + last + u"号4式"_s);
    }
}

// The settings check finds a developer code among all the answers of a teacher's bank.
TEST(BankFile, everyQuestionsAnswersAreAcceptedAnywhere) {
    const bank::Bank sixty{test::generatedBank(60), 60};
    // Only a whole answer is accepted; a leading part of one, as on the next line, is not.
    EXPECT_TRUE(bank::acceptsAnywhere(sixty, u"答60号4式"_s));
    EXPECT_FALSE(bank::acceptsAnywhere(sixty, u"答60号"_s));
    // Only the first questionCount questions count: with 59, question 60's answers are not found,
    // though its lines are in the text.
    EXPECT_FALSE(bank::acceptsAnywhere({sixty.text, 59}, u"答60号4式"_s));
}

TEST(BankFile, aThousandthQuestionIsAboveTheLimit) {
    const QString text = test::generatedBank(1000);
    const bank::BankRead read = check(text);
    ASSERT_EQ(read.findings.size(), 1u)
        << findings::describe(read.findings, findings::Language::English).toStdString();
    EXPECT_EQ(read.findings[0].code, u"B06"_s);
    // Question n's line is 2 + 9(n − 1), so question 1000's line is 2 + 9 × 999 = 8993.
    EXPECT_EQ(read.findings[0].place.line, 2 + 9 * 999);
    EXPECT_TRUE(read.findings[0].what.zh.contains(u"题号1000超过了999"_s));
    EXPECT_FALSE(read.bank.has_value());
}

// A bank grown by questions whose numbers an old answer runs into: answers 1 and 2 of
// question 9, "300" ("图9300…", "图图9300…"), hold the markers of question 93's first two
// answers once the bank has 93 questions.
TEST(BankFile, anOldAnswerThatANewQuestionNumberRunsIntoIsTold) {
    QString text = bank::builtInBank().text;
    const QString more = test::generatedBank(93);
    // Appends questions 52 to 93 of a generated bank after the built-in 51, starting at the
    // beginning of question 52's line.
    text += more.sliced(more.indexOf(u"\r\n52图"_s) + 2);
    const bank::BankRead read = check(text);
    ASSERT_EQ(read.findings.size(), 2u)
        << findings::describe(read.findings, findings::Language::English).toStdString();
    for (int slot : {1, 2}) {
        const findings::Finding& found = read.findings[slot - 1];
        EXPECT_EQ(found.code, u"B07"_s);
        EXPECT_EQ(found.place.line, 74 + slot);
        EXPECT_EQ(found.place.column, 1);
        EXPECT_TRUE(found.what.zh.contains(u"读第93题的答案%1，"_s.arg(slot)))
            << found.what.zh.toStdString();
        EXPECT_TRUE(found.what.zh.contains(u"第9题答案%1以数字开头"_s.arg(slot)));
    }
}

// A file with findings on nearly every line lists the first few and counts the rest, as a
// fault when a fault is among them: the bank is used only when none is.
TEST(BankFile, findingsBeyondTheFirstFewAreCounted) {
    // A heading, then 150 pairs of a question-like line and an empty line, which the check counts
    // as 300 faults.
    QString manyFaults = u"题库\r\n"_s;
    for (int line = 0; line < 150; ++line) {
        manyFaults += u"第一题\r\n\r\n"_s;
    }
    const struct {
        const char* what;
        QString text;
        int faults;
        int warnings;
        const char* unlisted;
    } cases[] = {
        {"no bank at all", manyFaults, 300, 0, "还有 280 处问题没有列出（错误 280 个，警告 0 个）"},
        {"a blank after each answer of 999 questions",
         test::generatedBank(999).replace(u"式"_s, u"式 "_s), 0, 3996,
         "还有 3976 处问题没有列出（错误 0 个，警告 3976 个）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bank::BankRead read = check(c.text);
        // The listed findings plus one summary entry; countOf still returns the full totals,
        // including the findings only counted by that entry.
        ASSERT_EQ(read.findings.size(), std::size_t(findings::kMostListed) + 1);
        const findings::Finding& unlisted = read.findings.back();
        EXPECT_EQ(unlisted.code, u"F11"_s);
        // The summary entry is a fault when any fault is among all the findings, even if every
        // listed one were a warning.
        EXPECT_EQ(unlisted.severity,
                  c.faults > 0 ? findings::Severity::Fault : findings::Severity::Warning);
        EXPECT_EQ(findings::countOf(read.findings, findings::Severity::Fault), c.faults);
        EXPECT_EQ(findings::countOf(read.findings, findings::Severity::Warning), c.warnings);
        EXPECT_TRUE(unlisted.what.zh.startsWith(QString::fromUtf8(c.unlisted)))
            << unlisted.what.zh.toStdString();
        EXPECT_EQ(read.bank.has_value(), c.faults == 0);
    }
}

// A bank's lines end as its editor ends them: CR LF (Windows), LF, or a lone CR (old Mac
// editors). Each is a line end, and the places of the findings are the same with each; but a
// bank of lone CRs would show one at the end of each question, and is refused, once, at the
// first line's end.
TEST(BankFile, everyKindOfLineEndEndsALine) {
    const QString broken = edited(u"图2大头2图"_s, u"图2大图头2图"_s);
    const struct {
        const char* what;
        QString end;
        bool sound;
    } ends[] = {{"CR LF", u"\r\n"_s, true}, {"LF", u"\n"_s, true}, {"a lone CR", u"\r"_s, false}};
    for (const auto& [what, end, sound] : ends) {
        SCOPED_TRACE(what);
        // Each kind of line end replaces every CR LF of the built-in bank. The copy is needed
        // because replace changes the string it is called on.
        const QString bank = QString(bank::builtInBank().text).replace(u"\r\n"_s, end);
        const bank::BankRead whole = check(bank);
        if (sound) {
            EXPECT_TRUE(whole.findings.empty())
                << findings::describe(whole.findings, findings::Language::English).toStdString();
            ASSERT_TRUE(whole.bank.has_value());
            EXPECT_EQ(whole.bank->questionCount, 51);
        } else {
            EXPECT_FALSE(whole.bank.has_value());
            ASSERT_EQ(whole.findings.size(), 1u);
            EXPECT_EQ(whole.findings[0].code, u"B09"_s);
            const qsizetype firstEnd = bank.indexOf(u'\r');
            EXPECT_EQ(std::pair(whole.findings[0].place.line, whole.findings[0].place.column),
                      std::pair(1, int(firstEnd) + 1));
            EXPECT_TRUE(whole.findings[0].what.en.contains(u"lone carriage return"_s));
        }

        // With each line end, the 图 in question 2's answer 1 is found at the same place. Even with
        // lone CRs it is the only finding, and lineText holds the line without its end.
        const bank::BankRead read = check(QString(broken).replace(u"\r\n"_s, end));
        ASSERT_EQ(read.findings.size(), 1u);
        EXPECT_EQ(read.findings[0].code, u"B09"_s);
        EXPECT_EQ(std::pair(read.findings[0].place.line, read.findings[0].place.column),
                  std::pair(12, 4));
        EXPECT_EQ(read.findings[0].place.lineText, u"图2大图头2图"_s);
    }
}

// A file that yields no bank. A line and column of 0 mean a finding about the whole file, not one
// place in it.
struct NoBankCase {
    const char* what;
    QByteArray bytes;
    const char* code;
    int line;
    int column;
    const char* zh;
};

TEST(BankFile, aFileThatHoldsNoBankIsToldWhatIsWrong) {
    QByteArray broken = text::toGb18030(bank::builtInBank().text);
    broken.insert(broken.indexOf(text::toGb18030(u"垂直"_s)), "\xff");
    const NoBankCase cases[] = {
        {"saved as UTF-8", bank::builtInBank().text.toUtf8(), "B01", 0, 0, "以 UTF-8 编码保存的"},
        {"a byte that is not GB18030", broken, "B01", 3, 3, "这里的字节不是 GB18030"},
        {"an empty file", QByteArray(), "B11", 0, 0, "题库里没有题目"},
        {"a heading alone", text::toGb18030(u"题库\r\n"_s), "B11", 0, 0, "题库里没有题目"},
    };
    for (const NoBankCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bank::BankRead read = bank::readBank(c.bytes, kFile);
        EXPECT_FALSE(read.bank.has_value());
        ASSERT_EQ(read.findings.size(), 1u)
            << findings::describe(read.findings, findings::Language::English).toStdString();
        EXPECT_EQ(read.findings[0].code, QLatin1String(c.code));
        EXPECT_EQ(read.findings[0].place.line, c.line);
        EXPECT_EQ(read.findings[0].place.column, c.column);
        EXPECT_TRUE(read.findings[0].what.zh.contains(QString::fromUtf8(c.zh)));
    }
}

// The look-ups are matched in one pass over the text, never a scan of the whole text for each
// answer: a 999-question bank near the file size limit is checked in a moment, where a scan
// for each answer would take minutes. The bound catches that, not the speed.
TEST(BankFile, aBankOfOneMebibyteIsCheckedQuickly) {
    // The asserts below keep the encoded bank between 900 KiB and 1 MiB.
    const QByteArray bytes = text::toGb18030(test::generatedBank(999, 390));
    ASSERT_GT(bytes.size(), 900 * 1024);
    ASSERT_LE(bytes.size(), 1024 * 1024);
    QElapsedTimer clock;
    clock.start();
    const bank::BankRead read = bank::readBank(bytes, kFile);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(read.findings.empty());
    // Ten seconds: far above a single pass, far below a scan of the text for each answer.
    EXPECT_LT(elapsed, 10000);
    // Writes the time into the test report, so it can be followed across runs without failing on
    // it.
    RecordProperty("milliseconds", int(elapsed));
}

}  // namespace
