// The answer sheet: the PDF read back with poppler's pdftotext, pdfinfo and pdffonts.
#include "Version.h"
#include "bank/BankText.h"
#include "course/Course.h"
#include "sheet/AnswerSheet.h"
#include "support/PdfText.h"
#include "support/Standing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace lz;
using test::pdfPages;
using test::popplerSays;
using test::squeezed;

void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

const QDate kDate(2026, 3, 1);

// The built-in course's sheet, written once for the tests that read it.
class BuiltInSheet : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        file_ = dir_->filePath(u"答题纸.pdf"_s);
        outcome_ = sheet::writeAnswerSheet(coursefolder::CourseFolders({}).course(), QString(),
                                           kDate, file_);
        text_ = pdfPages(file_).join(u'\f');
    }
    static void TearDownTestSuite() { delete dir_; }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString file_;
    static inline sheet::SheetOutcome outcome_;
    static inline QString text_;
};

TEST_F(BuiltInSheet, isAnA4PdfWithTheEmbeddedFaceAndANumberOnEveryPage) {
    REQUIRE_POPPLER();
    ASSERT_EQ(outcome_.problem.zh, QString()) << outcome_.problem.en.toStdString();
    const QString info = popplerSays(u"pdfinfo"_s, {file_});
    EXPECT_TRUE(info.contains(u"(A4)"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Title:           轮轴书院 答题纸"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Pages:           %1\n"_s.arg(outcome_.pages)))
        << info.toStdString();

    // Embedded, with its characters mapped back to text, so that the text can be searched.
    const QString fonts = popplerSays(u"pdffonts"_s, {file_});
    const QString face = fonts.split(u'\n').filter(u"LunzhouSans-Regular"_s).value(0);
    EXPECT_TRUE(face.contains(u" yes no  yes "_s) || face.contains(u" yes yes yes "_s))
        << fonts.toStdString();

    const QStringList pages = pdfPages(file_);
    ASSERT_EQ(pages.size(), outcome_.pages);
    for (int page = 1; page <= outcome_.pages; ++page) {
        EXPECT_TRUE(squeezed(pages[page - 1]).endsWith(u"第%1页"_s.arg(page))) << page;
    }
}

TEST_F(BuiltInSheet, titleNamesTheProgramItsVersionTheCourseAndTheDate) {
    REQUIRE_POPPLER();
    const QString first = text_.section(u'\f', 0, 0);
    for (const QString& line :
         {u"轮轴书院 答题纸"_s, u"版本：%1"_s.arg(QLatin1String(kVersionText)),
          u"课程：程序自带课程"_s, u"日期：2026-03-01"_s}) {
        EXPECT_TRUE(first.contains(line)) << line.toStdString();
    }
}

TEST_F(BuiltInSheet, everyLessonTitleInCourseOrderThenTheBank) {
    REQUIRE_POPPLER();
    qsizetype at = 0;
    for (const auto& [volume, lesson] : course::allLessons()) {
        const QString title = course::lessonTitle(volume, lesson).trimmed();
        const qsizetype found = text_.indexOf(title, at);
        ASSERT_GE(found, at) << title.toStdString();
        at = found + title.size();
    }
    EXPECT_GT(text_.indexOf(u"随机题库"_s, at), at);
}

TEST_F(BuiltInSheet, showsPromptsWithTheirAnswersTipsGridCellsAndPictureCaptions) {
    REQUIRE_POPPLER();
    const char* const texts[] = {
        // Volume 1, lesson 1, question 1 with its blank between two words, and its answer;
        // question 3's two answers, a space within each.
        "1. 使用呆扳手时呆扳手要",
        "于螺栓杆身或者",
        "答案：「垂直 平行」",
        "答案：「一字形 十字形」「十字形 一字形」",
        // The grid question of volume 1, lesson 3: each cell's answer.
        "21. 下图为双排不进调整的图",
        "答案：第 1 格「双」  第 2 格「进」  第 3 格「双」  第 4 格「进」",
        // A tip, the description of a lesson's picture, and a question passed with an empty
        // box.
        "提示：小知识：梅花扳手的受力面积较多所以允许的力矩可以较大",
        "图片：两把不同的扳手交叉放在灰色底上",
        "完成本章节考验！ 答案：（不填直接确认）",
    };
    const QString all = squeezed(text_);
    for (const char* text : texts) {
        EXPECT_TRUE(all.contains(squeezed(QString::fromUtf8(text)))) << text;
    }
}

TEST_F(BuiltInSheet, theEmptyQuestionsAfterALessonsLastAreLeftOut) {
    REQUIRE_POPPLER();
    // Volume 1, lesson 2 ends with question 18; 19 to 26 are empty. A question's number
    // starts its line (a page's first line after the page break).
    const qsizetype from = text_.indexOf(course::lessonTitle(1, 2));
    const QString lesson = text_.mid(from, text_.indexOf(course::lessonTitle(1, 3)) - from);
    const QRegularExpression numbered(u"^\\f?(\\d+)\\. "_s, QRegularExpression::MultilineOption);
    int last = 0;
    for (const QRegularExpressionMatch& match : numbered.globalMatch(lesson)) {
        EXPECT_EQ(match.captured(1).toInt(), last + 1);
        last = match.captured(1).toInt();
    }
    EXPECT_EQ(last, 18);
}

TEST_F(BuiltInSheet, bankShowsEachRealAnswerOnceAndNoPlaceholder) {
    REQUIRE_POPPLER();
    const QString bank = text_.mid(text_.indexOf(u"随机题库"_s));
    EXPECT_TRUE(bank.contains(u"请问该车的压缩比为多少？"_s));
    EXPECT_TRUE(bank.contains(u"答案：「7」「七」"_s)) << bank.toStdString();
    EXPECT_FALSE(text_.contains(bank::kPlaceholder));
}

TEST(AnswerSheet, aQuestionStaysOnOnePageWhenItFitsAndAnOverlongOneGoesOnWhole) {
    REQUIRE_POPPLER();
    // Questions of many lines, so that page ends fall in the middle of some if nothing kept
    // them whole; the last one is longer than a page.
    coursefolder::Course course = coursefolder::CourseFolders({}).course();
    lessons::Lesson& lesson = course.lessons.front();
    lesson.questions.clear();
    lesson.pictures.clear();
    const int questions = 30;
    for (int number = 1; number <= questions; ++number) {
        const int lines = number == questions ? 1500 : 8 + number % 5;
        lessons::Question question;
        question.prompt = u"开始%1号"_s.arg(number) + u"很长的题目文字"_s.repeated(lines) +
                          u"结束%1号"_s.arg(number);
        question.answers = QStringList{u"答案%1号"_s.arg(number)};
        question.tip = lessons::Message{u"小提示"_s, u"提示%1号"_s.arg(number)};
        lesson.questions.push_back(std::move(question));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.pdf"_s);
    const sheet::SheetOutcome outcome = sheet::writeAnswerSheet(course, QString(), kDate, file);
    ASSERT_EQ(outcome.problem.zh, QString());

    const QStringList pages = pdfPages(file);
    const auto pageOf = [&pages](const QString& text) {
        for (int page = 0; page < pages.size(); ++page) {
            if (squeezed(pages[page]).contains(text)) {
                return page;
            }
        }
        return -1;
    };
    int splitAcross = 0;
    for (int number = 1; number < questions; ++number) {
        const int start = pageOf(u"开始%1号"_s.arg(number));
        ASSERT_GE(start, 0) << number;
        EXPECT_EQ(pageOf(u"结束%1号"_s.arg(number)), start) << number;
        EXPECT_EQ(pageOf(u"「答案%1号」"_s.arg(number)), start) << number;
        EXPECT_EQ(pageOf(u"提示%1号"_s.arg(number)), start) << number;
        splitAcross += pageOf(u"开始%1号"_s.arg(number + 1)) > start ? 1 : 0;
    }
    EXPECT_GT(splitAcross, 2);  // the questions did fill several pages
    const int start = pageOf(u"开始%1号"_s.arg(questions));
    EXPECT_GT(pageOf(u"「答案%1号」"_s.arg(questions)), start + 1);
    // Wrapped within the page: no line reaches far beyond its width.
    for (const QString& page : pages) {
        for (const QString& line : page.split(u'\n')) {
            ASSERT_LT(line.size(), 120) << line.toStdString();
        }
    }
}

TEST(AnswerSheet, blanksAreKeptAsLongAndMarkedAndPaddingIsNot) {
    const QChar nb(0x00a0);
    const struct {
        QString text;
        QString shown;
        std::vector<std::pair<qsizetype, qsizetype>> blanks;
    } cases[] = {
        {u"要   于"_s, u"要"_s + QString(3, nb) + u"于"_s, {{1, 3}}},
        {u"分为    、 a"_s, u"分为"_s + QString(4, nb) + u"、 a"_s, {{2, 4}}},
        {u"A B"_s, u"A B"_s, {}},  // one space parts words
        {u"   开头"_s, QString(3, nb) + u"开头"_s, {{0, 3}}},
        {u"和__、"_s, u"和__、"_s, {{1, 2}}},
        // Spaces at the end only pad the screen's label, as do those before a page reference.
        {u"结尾。     "_s, u"结尾。"_s, {}},
        {u"     "_s, QString(), {}},
        {u"要   于螺母头      课本P2"_s,
         u"要"_s + QString(3, nb) + u"于螺母头      课本P2"_s,
         {{1, 3}}},
        {u"一行   \r\n二行   三"_s,
         u"一行   "_s + QChar::LineSeparator + u"二行"_s + QString(3, nb) + u"三"_s,
         {{8, 3}}},
    };
    for (const auto& with : cases) {
        const sheet::MarkedText marked = sheet::markBlanks(with.text);
        EXPECT_EQ(marked.text, with.shown) << with.text.toStdString();
        EXPECT_EQ(marked.blanks, with.blanks) << with.text.toStdString();
    }
}

TEST(AnswerSheet, bankQuestionsHaveTheirPromptAndDistinctAnswersWithoutEmptySlots) {
    const std::vector<sheet::BankQuestion> questions = sheet::bankQuestions(bank::builtInBank());
    ASSERT_EQ(questions.size(), std::size_t(51));
    EXPECT_EQ(
        questions[23].prompt,
        u"已知一辆汽车的燃烧室容积为60立方分米，气缸工作容积为360立方分米请问该车的压缩比为多少？"_s);
    EXPECT_EQ(questions[23].answers, (QStringList{u"7"_s, u"七"_s}));
    for (const sheet::BankQuestion& question : questions) {
        EXPECT_FALSE(question.prompt.endsWith(u'\n'));
        EXPECT_FALSE(question.answers.isEmpty());
        EXPECT_FALSE(question.answers.contains(bank::kPlaceholder));
    }
}

TEST(AnswerSheet, aFolderInTheFilesPlaceOrAnUnwritablePlaceIsRefusedAndLeavesNoFile) {
    QTemporaryDir dir;
    const coursefolder::Course course = coursefolder::CourseFolders({}).course();
    const QString folder = dir.filePath(u"答题纸.pdf"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    const sheet::SheetOutcome onFolder = sheet::writeAnswerSheet(course, QString(), kDate, folder);
    EXPECT_TRUE(onFolder.problem.zh.contains(u"是一个文件夹"_s))
        << onFolder.problem.zh.toStdString();
    EXPECT_TRUE(onFolder.problem.en.contains(u"is a folder"_s));
    EXPECT_TRUE(QDir(folder).isEmpty());

    // Under a plain file, where no folder can be.
    QFile plain(dir.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const sheet::SheetOutcome under =
        sheet::writeAnswerSheet(course, QString(), kDate, plain.fileName() + u"/sheet.pdf"_s);
    EXPECT_TRUE(under.problem.zh.contains(u"写不成"_s)) << under.problem.zh.toStdString();
    EXPECT_TRUE(under.problem.en.contains(u"cannot be written"_s));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"plain"_s});
}

// A link, a FIFO or a device in the sheet's place is refused, in both languages, and left as
// it is: a link is not followed to the file it leads to.
class SheetInThePlaceOf : public testing::TestWithParam<test::Standing> {};

TEST_P(SheetInThePlaceOf, isRefusedAndLeavesItAsItIs) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"答题纸.pdf"_s);
    QFile linked(dir.filePath(u"linked.pdf"_s));
    ASSERT_TRUE(linked.open(QIODevice::WriteOnly) && linked.write("the old sheet") == 13);
    linked.close();
    if (const QString why = test::makeStanding(GetParam(), file, linked.fileName());
        !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const QString before = test::standingAt(file);
    const sheet::SheetOutcome outcome =
        sheet::writeAnswerSheet(coursefolder::CourseFolders({}).course(), QString(), kDate, file);
    EXPECT_TRUE(outcome.problem.zh.startsWith(file + u" 不是普通文件（"_s))
        << outcome.problem.zh.toStdString();
    EXPECT_TRUE(outcome.problem.en.startsWith(file + u" is not a regular file ("_s))
        << outcome.problem.en.toStdString();
    EXPECT_EQ(test::standingAt(file), before);
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), "the old sheet");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2);
}

std::string standingName(const testing::TestParamInfo<test::Standing>& info) {
    return info.param == test::Standing::Link   ? "link"
           : info.param == test::Standing::Fifo ? "fifo"
                                                : "device";
}

// A folder in its place has a message of its own (above).
INSTANTIATE_TEST_SUITE_P(AnswerSheet, SheetInThePlaceOf,
                         testing::Values(test::Standing::Link, test::Standing::Fifo,
                                         test::Standing::Device),
                         standingName);

// A course folder's picture is drawn where the program's own would be.
TEST(AnswerSheet, drawsACourseFoldersPicture) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(u"lessons"_s) && folder.mkpath(u"pictures"_s));
    QFile lesson(folder.filePath(u"lessons/v1-l1.json"_s));
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly));
    lesson.write(coursefolder::builtInCourseFile(u"lessons/v1-l1.json"_s));
    lesson.close();
    // A size no picture of the program has.
    QImage picture(123, 45, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(folder.filePath(u"pictures/v1-l1.jpg"_s), "JPEG"));

    const QString file = folder.filePath(u"sheet.pdf"_s);
    const sheet::SheetOutcome outcome = sheet::writeAnswerSheet(
        coursefolder::CourseFolders({dir.path()}).course(), dir.path(), kDate, file);
    ASSERT_EQ(outcome.problem.zh, QString());
    // "page num type width height ..." for each picture of the file.
    const QString pictures = popplerSays(u"pdfimages"_s, {u"-list"_s, file});
    EXPECT_TRUE(pictures.contains(QRegularExpression(u"\\s123\\s+45\\s"_s)))
        << pictures.toStdString();
}

}  // namespace
