// A teacher's course folder: its files replace the built-in ones, a faulty one is told of
// once and left for the built-in one, and the folder's check names every fault.
#include "app/MainMenuControls.h"
#include "assets/Assets.h"
#include "bank/BankControls.h"
#include "bank/BankText.h"
#include "coursefolder/CourseFolder.h"
#include "platform/FolderPicture.h"
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "support/Banks.h"
#include "support/FullDisk.h"
#include "support/Links.h"
#include "support/PictureBytes.h"
#include "support/Standing.h"
#include "support/Warnings.h"
#include "text/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// Relative path of volume 1, lesson 1 inside a course folder; the same name looks up the program's
// own copy through builtInCourseFile, so one string serves both the teacher's file and the
// built-in one it replaces.
const QString kLesson = u"lessons/v1-l1.json"_s;
// Relative path of the question bank inside a course folder; the bank file is checked as GB18030
// text, so tests write it through gb18030 below.
const QString kBank = u"bank/bank.txt"_s;

// A course folder of the test's own.
struct Folder {
    // A fresh, empty temporary directory for each Folder; it is removed with everything in it when
    // the Folder goes out of scope, so no test sees another's files.
    QTemporaryDir dir;

    // Joins a relative name onto the temporary directory; the name may hold subfolders, such as
    // "lessons/v1-l1.json".
    QString path(const QString& name) const { return dir.filePath(name); }
    // Makes the parent folders first, so a nested name works in an empty folder; an ASSERT inside
    // this void helper returns only from put, so a failed open is recorded while the calling test
    // carries on.
    void put(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // WriteOnly truncates, so putting the same name twice leaves only the second bytes.
        file.write(bytes);
    }
};

// The built-in file with `from` replaced by `to`, which must be there.
QByteArray changed(const QString& name, const QString& from, const QString& to) {
    // Starts from the program's own copy of the same relative file, so each case differs from a
    // sound file by exactly one edit.
    QByteArray bytes = coursefolder::builtInCourseFile(name);
    // EXPECT rather than ASSERT because the function returns a value; if `from` is absent, the
    // failure is recorded and the bytes come back unchanged, so the case would then be testing the
    // unedited built-in file.
    EXPECT_TRUE(bytes.contains(from.toUtf8())) << from.toStdString();
    // QByteArray::replace changes every occurrence, not only the first.
    return bytes.replace(from.toUtf8(), to.toUtf8());
}

// The built-in bank, each prompt marked as the teacher's, and "新答案" in every question's
// last answer slot.
QString teachersBank() {
    // Works on the decoded text; the caller encodes it to GB18030 before writing it as a file.
    QString text = bank::builtInBank().text;
    // A line that begins with a number followed by 图 gets 【新】 right after the 图, e.g. "\n12图..."
    // becomes "\n12图【新】...", so each prompt then starts with 【新】, which the drill test checks.
    text.replace(QRegularExpression(u"(^|\\n)(\\d+)图"_s), u"\\1\\2图【新】"_s);
    // Matches a line of seven 图 and a number n, then anything up to the same n followed by seven
    // 图; the \2 back-reference keeps both ends on the same number. Since '.' does not match a line
    // break by default, the match stays on one line. Everything between the two ends becomes 新答案.
    text.replace(QRegularExpression(u"(\\n图{7}(\\d+)).*(\\2图{7})"_s), u"\\1新答案\\3"_s);
    return text;
}

// Bank files must be GB18030; other bytes give fault B01, as the bank test's last case shows.
QByteArray gb18030(const QString& text) {
    return lz::text::toGb18030(text);
}

// The program with a course folder, for a student who has passed every lesson.
struct CourseApp : test::AppHarness {
    // The course folder is passed as the harness's second argument; the first is left empty.
    explicit CourseApp(const QString& courseFolder) : test::AppHarness(QString(), courseFolder) {
        putProgress("1314", "1314", "3",
                    "累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs");
    }
};

// Each finding as the terminal shows it in English, on one line: "<file>: fault C: what".
QStringList shown(const findings::Findings& findings) {
    // Keeps only the first line of each description, since describe may add the source line and a
    // caret beneath it, as the faulty-lesson message in a later test shows; that gives one
    // comparable line per finding.
    QStringList lines;
    for (const findings::Finding& finding : findings) {
        lines << findings::describe(finding, findings::Language::English).section(u'\n', 0, 0);
    }
    return lines;
}

// Built-in volume 1, lesson 1, question 1's prompt; value() is used because the prompt is
// optional, so a lesson without one would throw here instead of comparing an empty text.
QString firstPrompt() {
    return lessons::loadLesson(1, 1).question(1)->prompt.value();
}

// A teacher's lesson with a changed page reference and a second accepted answer, plus a teacher's
// bank, must reach the student in place of the built-in files, while lessons the folder lacks stay
// built-in.
TEST(CourseFolder, aTeachersLessonAndBankAreWhatTheStudentSeesAndAnswers) {
    Folder teacher;
    const QString prompt = firstPrompt();
    // The built-in prompt with the same edit as the file, so the caption equals it only if the
    // folder's lesson was loaded.
    const QString newPrompt = QString(prompt).replace(u"课本P2"_s, u"课本P5"_s);
    // Besides the prompt edit, the lesson's only answer list gains "垂直、平行", which the student
    // types below; the built-in lesson would refuse it.
    teacher.put(kLesson, changed(kLesson, u"课本P2"_s, u"课本P5"_s)
                             .replace(R"("answers": ["垂直 平行"])",
                                      R"("answers": ["垂直 平行", "垂直、平行"])"));
    teacher.put(kBank, gb18030(teachersBank()));
    // The folder must be sound first, so that any later failure points at the program's use of the
    // files and not at the files.
    ASSERT_EQ(shown(coursefolder::checkCourse(teacher.dir.path()).findings), QStringList());

    CourseApp app(teacher.dir.path());
    const ui::ScreenId lesson = screens::lessonScreen(1, 1);
    const ui::ScreenId other = screens::lessonScreen(1, 2);
    // The chained steps form a script that runs during app.run below; scriptDone then confirms
    // that every step was reached.
    app.ui.click(screens::MainMenu, app::mainmenu::lessonButton(1, 1))
        .check([&] { EXPECT_EQ(app.ui.control(lesson, lessons::label(1)).caption, newPrompt); })
        .type(lesson, lessons::box(1), u"垂直、平行"_s)
        .click(lesson, lessons::button(1))
        .check([&] {
            // The second label appears only after an answer is accepted, so its visibility shows
            // that the added answer was taken.
            EXPECT_TRUE(app.ui.control(lesson, lessons::label(2)).visible)
                << "the added answer is taken";
        })
        .click(lesson, lessons::loadLesson(1, 1).returnButton)
        .click(screens::MainMenu, app::mainmenu::lessonButton(1, 2))
        .check([&] {
            // Lesson 2 is not in the folder, so its prompt must equal the built-in one.
            EXPECT_EQ(app.ui.control(other, lessons::label(1)).caption,
                      lessons::loadLesson(1, 2).question(1)->prompt.value())
                << "a lesson the folder lacks stays built-in";
        })
        .click(other, lessons::loadLesson(1, 2).returnButton)
        .click(screens::MainMenu, app::mainmenu::kRandomBank)
        .type(screens::RandomBank, bank::drill::kCount, u"1"_s)
        .click(screens::RandomBank, bank::drill::kStart)
        .check([&] {
            // The drawn question's number is read from the screen, so the check holds for any
            // draw: the prompt must be the teacher's prompt for that number.
            const QString number =
                app.ui.control(screens::RandomBank, bank::drill::kNumber).caption;
            EXPECT_EQ(app.ui.control(screens::RandomBank, bank::drill::kPrompt).caption,
                      bank::promptOf(teachersBank(), number.toInt()));
            EXPECT_TRUE(app.ui.control(screens::RandomBank, bank::drill::kPrompt)
                            .caption.startsWith(u"【新】"_s));
        })
        .type(screens::RandomBank, bank::drill::kAnswer, u"新答案"_s)
        .advance(1000)
        .check([&] {
            // After the teacher's answer and the harness's clock moving on by 1000, the prompt
            // shows 下一题, which only an accepted answer leads to.
            EXPECT_EQ(app.ui.control(screens::RandomBank, bank::drill::kPrompt).caption,
                      u"下一题"_s)
                << "the teacher's answer is taken";
        })
        .closeWindow(screens::RandomBank);
    // Starts the program at the main menu and plays the queued script.
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

// The program hands the drill the teacher's bank with its own number of questions.
TEST(CourseFolder, aTeachersBankOfSixtyQuestionsIsDrawnFromWhole) {
    // A generated bank of 60 questions, a count the built-in bank's own size does not decide here.
    Folder teacher;
    teacher.put(kBank, gb18030(test::generatedBank(60)));
    CourseApp app(teacher.dir.path());
    app.ui.click(screens::MainMenu, app::mainmenu::kRandomBank)
        .type(screens::RandomBank, bank::drill::kCount, u"1"_s)
        .click(screens::RandomBank, bank::drill::kStart)
        .check([&] {
            // The harness records each range asked of the random source; the last request must
            // span the teacher's 60 questions, from 1 to 60.
            ASSERT_FALSE(app.random.ranges.empty());
            EXPECT_EQ(app.random.ranges.back(), std::pair(1, 60));
            const QString number =
                app.ui.control(screens::RandomBank, bank::drill::kNumber).caption;
            // The expected "第N题\r\n" is the generated bank's prompt for the drawn number N.
            EXPECT_EQ(app.ui.control(screens::RandomBank, bank::drill::kPrompt).caption,
                      u"第"_s + number + u"题\r\n"_s);
        })
        .closeWindow(screens::RandomBank);
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

// An emptied answer list is fault L13: the student is told once, with file, line, column, the
// source line and a caret, and then gets the built-in lesson.
TEST(CourseFolder, aFaultyFileIsToldOnceAndTheBuiltInLessonRuns) {
    Folder teacher;
    // Leaves question 1 with an empty answers array, a fault in the lesson file.
    teacher.put(kLesson, changed(kLesson, uR"("answers": ["垂直 平行"])"_s, uR"("answers": [])"_s));
    // The window's text uses "\r\n" after its heading and "\n" inside the finding; the
    // standard-error check below turns the "\r\n" into "\n" before comparing.
    const QString told =
        u"课程文件夹中的文件有误，这里改用程序自带的内容：\r\n"_s + teacher.path(kLesson) +
        u":20:18: 错误 L13: 第 1 题的 answers：至少要有一个答案；确认按钮什么也不做时写 "
        "null\n"
        "          \"answers\": [],\n"
        "                     ^"_s;
    CourseApp app(teacher.dir.path());
    const ui::ScreenId lesson = screens::lessonScreen(1, 1);
    // Answering with the built-in lesson's first answer passes only because the built-in lesson,
    // not the faulty file, is running.
    const lessons::Lesson builtIn = lessons::loadLesson(1, 1);
    app.ui.click(screens::MainMenu, app::mainmenu::lessonButton(1, 1))
        .expectMessage(told)
        .check([&] { EXPECT_EQ(app.ui.control(lesson, lessons::label(1)).caption, firstPrompt()); })
        .type(lesson, lessons::box(1), builtIn.question(1)->answers->front())
        .click(lesson, lessons::button(1))
        .check([&] { EXPECT_TRUE(app.ui.control(lesson, lessons::label(2)).visible); })
        .click(lesson, builtIn.returnButton)
        .click(screens::MainMenu, app::mainmenu::lessonButton(1, 1))
        .check([&] {
            // The script expects the message only at the first opening; this second opening must
            // show the built-in prompt again with no message step in between.
            EXPECT_EQ(app.ui.control(lesson, lessons::label(1)).caption, firstPrompt())
                << "opened again, without a second message";
        })
        .closeWindow(lesson);
    // Collects what the run writes to standard error from here on; an entry may hold several
    // lines, as the expected text below does.
    const test::Warnings warnings;
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    // Once on standard error too: in a Chinese locale the window's very words.
    ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join(u'\n').toStdString();
    // In a Chinese terminal the entry is the window's text with a "lunzhou: " prefix; in English
    // only the heading, path, place and code are compared.
    if (app::terminalLanguage() == findings::Language::Chinese) {
        EXPECT_EQ(warnings.lines().front(),
                  u"lunzhou: "_s + QString(told).replace(u"\r\n"_s, u"\n"_s));
    } else {
        EXPECT_TRUE(warnings.lines().front().startsWith(
            u"lunzhou: a course folder's file has faults; the built-in content is used here "
            "instead:\n"_s +
            teacher.path(kLesson) + u":20:18: fault L13: "_s))
            << warnings.lines().front().toStdString();
    }
}

// Each case writes one file into an empty folder, so exactly one file is checked, and the first
// finding must start with that file's path followed by `fault`.
TEST(CourseFolder, theCheckNamesEachFileEntryAndFault) {
    const struct {
        const char* what;
        QString name;
        QByteArray bytes;
        // The expected text after the path: either ":line:column: code: words", or ": code: words"
        // for faults about the whole file.
        QString fault;  // after "<path>"
    } cases[] = {
        {"not JSON", u"lessons/v1-l2.json"_s, "{ \"volume\": 1,",
         u":1:1: 错误 J12: 这个 { 到文件末尾也没有对应的 }：请补上 }"_s},
        {"a misspelt key", kLesson, changed(kLesson, uR"("volume": 1,)"_s, uR"("volum": 1,)"_s),
         u":1:1: 错误 L01: 缺少键 \"volume\"，请补上"_s},
        {"the return button named as an answer box", kLesson,
         changed(kLesson, uR"("returnButton": "按钮26")"_s, uR"("returnButton": "编辑框1")"_s),
         u":8:19: 错误 L09: returnButton：名称 编辑框1 已经给了另一个控件"_s},
        {"the return button named as a prompt label", kLesson,
         changed(kLesson, uR"("returnButton": "按钮26")"_s, uR"("returnButton": "标签1")"_s),
         u":8:19: 错误 L09: returnButton：名称 标签1 已经给了另一个控件"_s},
        {"an extra label named as an answer box", kLesson,
         changed(kLesson, uR"({"name": "标签24", "kind": "label")"_s,
                 uR"({"name": "编辑框1", "kind": "label")"_s),
         u":9:25: 错误 L09: 第 1 个控件的 name：名称 编辑框1 已经给了另一个控件"_s},
        {"a picture named as a confirm button", kLesson,
         changed(kLesson, uR"({"name": "图片框1", "place")"_s, uR"({"name": "按钮3", "place")"_s),
         u":10:25: 错误 L09: 第 1 张图片的 name：名称 按钮3 已经给了另一个控件"_s},
        {"a level text that would reset the volume", kLesson,
         changed(kLesson, uR"("levelText": "1")"_s, uR"("levelText": "0")"_s),
         u":13:18: 错误 L12: completion 的 levelText：本课写入的等级是 \"1\"，课文件不能改变"_s},
        {"a threshold that would always write", kLesson,
         changed(kLesson, uR"("threshold": 1,)"_s, uR"("threshold": 1000000,)"_s),
         u":12:18: 错误 L12: completion 的 threshold：本课在等级低于 1 时写入等级，课文件不能改变"_s},
        {"an answer longer than any text", kLesson,
         changed(
             kLesson, uR"("answers": ["垂直 平行"])"_s,
             uR"("answers": [")"_s + QString(lessons::kMostTextCharacters + 1, u'x') + u"\"]"_s),
         u":20:19: 错误 L05: 第 1 题的第 1 个答案：文字太长：最多 2000 个字符"_s},
        {"an answer with a NUL", kLesson,
         changed(kLesson, uR"("answers": ["垂直 平行"])"_s, uR"("answers": ["垂直\u0000"])"_s),
         u":20:19: 错误 L06: 第 1 题的第 1 个答案：文字中不能有字符 U+0000"_s},
        {"an empty step list", kLesson,
         changed(kLesson, uR"("answers": ["垂直 平行"],)"_s,
                 uR"("answers": ["垂直 平行"], "then": [],)"_s),
         u":20:37: 错误 L13: 第 1 题的 then：至少要有一步"_s},
        {"a caption cycle of 1 ms", u"lessons/v2-l6.json"_s,
         changed(u"lessons/v2-l6.json"_s, uR"("period": 2000)"_s, uR"("period": 1)"_s),
         u":11:63: 错误 L04: captionCycle 的 period：这里应是 100 到 3600000 之间的整数"_s},
        {"an empty answer list", kLesson,
         changed(kLesson, uR"("answers": ["垂直 平行"])"_s, uR"("answers": [])"_s),
         u":20:18: 错误 L13: 第 1 题的 answers：至少要有一个答案"_s},
        {"another lesson's file", u"lessons/v1-l2.json"_s, coursefolder::builtInCourseFile(kLesson),
         u":3:13: 错误 L08: lesson：文件名说这是第 1 册第 2 课，这里却写第 1 课：请改为 2"_s},
        {"an unknown file", u"lessons/v3-l1.json"_s, coursefolder::builtInCourseFile(kLesson),
         u": 错误 F03: 这不是课程文件"_s},
        {"a lesson the volume lacks", u"lessons/v1-l9.json"_s,
         coursefolder::builtInCourseFile(kLesson),
         u": 错误 F04: 第 1 册没有第 9 课（第 1 册是第 1 到 8 课）"_s},
        {"a file too large", kBank, QByteArray(coursefolder::CourseFolders::kFileLimit + 1, ' '),
         u": 错误 F07: 文件超过 1048576 字节"_s},
    };
    for (const auto& with : cases) {
        Folder teacher;
        teacher.put(with.name, with.bytes);
        const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
        // A course folder holding a single file reports one file checked, whichever fault it has.
        EXPECT_EQ(check.checked, 1) << with.what;
        // One fault, the first finding; a warning may follow it (a misspelt key's).
        ASSERT_EQ(findings::countOf(check.findings, findings::Severity::Fault), 1)
            << with.what << ": "
            << findings::describe(check.findings, findings::Language::Chinese).toStdString();
        const QString told =
            findings::describe(check.findings.front(), findings::Language::Chinese);
        // Comparing a prefix lets the description carry its further lines, the source line and the
        // caret, without the case listing them.
        EXPECT_TRUE(told.startsWith(teacher.path(with.name) + with.fault))
            << with.what << ": " << told.toStdString();
    }
}

// A bank's findings are told at their line and column, with their code, in Chinese.
TEST(CourseFolder, theCheckNamesTheBanksLineAndCode) {
    // The built-in bank's own bytes, in the encoding the program reads, so each case below makes a
    // single change to a sound bank.
    const QByteArray bank = gb18030(bank::builtInBank().text);
    // Byte offsets of the line breaks before questions 12 and 13; removing the bytes between them
    // deletes question 12's whole block, so the next number found is 13, fault B05.
    const qsizetype block12 = bank.indexOf(gb18030(u"\r\n12图"_s));
    const qsizetype block13 = bank.indexOf(gb18030(u"\r\n13图"_s));
    // Guards the removal: question 13 must come after question 12, or the length given to remove
    // would be negative.
    ASSERT_GT(block13, block12);
    const struct {
        const char* what;
        QByteArray bytes;
        QString fault;  // after "<path>:"
    } cases[] = {
        {"a block missing", QByteArray(bank).remove(block12, block13 - block12),
         u"101:1: 错误 B05: 这里的题号应是12，不是13"_s},
        {"a slot missing", QByteArray(bank).replace(gb18030(u"图图1滚滚滚滚滚1图图\r\n"_s), ""),
         u"4:1: 错误 B03: 第1题缺少答案2的一行"_s},
        {"not GB18030", QByteArray(bank).append("\xff\xff"),
         u"460:1: 错误 B01: 这里的字节不是 GB18030 编码的文字"_s},
    };
    for (const auto& with : cases) {
        Folder teacher;
        teacher.put(kBank, with.bytes);
        const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
        // Exactly one finding here, not merely one fault, since a bank case has no warnings beside
        // it.
        ASSERT_EQ(check.findings.size(), 1u)
            << with.what << ": "
            << findings::describe(check.findings, findings::Language::Chinese).toStdString();
        const QString told =
            findings::describe(check.findings.front(), findings::Language::Chinese);
        EXPECT_TRUE(told.startsWith(teacher.path(kBank) + u":"_s + with.fault))
            << with.what << ": " << told.toStdString();
        // The program's own reading of the same folder: a faulty bank gives the built-in bank,
        // together with the very findings the check reported.
        const coursefolder::CourseChoice<bank::Bank> used =
            coursefolder::CourseFolders({teacher.dir.path()}).bank();
        EXPECT_EQ(used.value, bank::builtInBank()) << with.what;
        EXPECT_EQ(used.findings, check.findings) << with.what;
    }
}

// exportCourse returns nothing on success and a two-language problem otherwise; it creates the
// missing "new/course" path, and it never overwrites a file a teacher has already put there.
TEST(CourseFolder, anExportedCourseIsSoundAndTheBuiltInFilesByteForByte) {
    Folder teacher;
    const QString folder = teacher.path(u"new/course"_s);
    EXPECT_EQ(coursefolder::exportCourse(folder), std::nullopt);
    const coursefolder::CourseCheck check = coursefolder::checkCourse(folder);
    EXPECT_EQ(shown(check.findings), QStringList());
    // The count covers only the course files: the guide is written too but is not counted, as the
    // comment below states.
    EXPECT_EQ(check.checked, 15);
    // Every exported file must equal the program's own copy byte for byte, so an export followed
    // by a check always starts from a sound course.
    for (const QString& name : coursefolder::courseFileNames()) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), coursefolder::builtInCourseFile(name)) << name.toStdString();
    }
    // The guide comes with them, and the check passes it over.
    QFile guide(QDir(folder).filePath(coursefolder::kGuideFile));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QByteArray written = guide.readAll();
    EXPECT_TRUE(written.contains("# ")) << "the guide, not an empty file";
    // Among the built-in files the guide sits under "guide/", but the export writes it at the top
    // of the course folder.
    EXPECT_EQ(written, coursefolder::builtInCourseFile(u"guide/"_s + coursefolder::kGuideFile));
    // A second export onto a folder that now holds a teacher's lesson must refuse, naming that
    // lesson in its English text, and leave the file as it was.
    teacher.put(u"new/course/"_s + kLesson, "mine");
    EXPECT_TRUE(
        coursefolder::exportCourse(folder).value_or(findings::Words{}).en.contains(kLesson));
    QFile mine(QDir(folder).filePath(kLesson));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine") << "a teacher's file is never overwritten";
}

// The folder may be named relatively, with a trailing slash, or through a link: the check finds
// the same files and names a faulty one as the folder was given.
TEST(CourseFolder, theCheckFindsTheFilesHoweverTheFolderIsNamed) {
    // After a sound export, the lesson is replaced by "{", so every way of naming the folder must
    // yield the same single finding on that file.
    Folder teacher;
    ASSERT_EQ(coursefolder::exportCourse(teacher.path(u"course"_s)), std::nullopt);
    teacher.put(u"course/"_s + kLesson, "{");
    const bool links = test::symbolicLinksWork() &&
                       test::symbolicLink(teacher.path(u"course"_s), teacher.path(u"link"_s));
    const QString before = QDir::currentPath();
    // Relative names such as "course" resolve against the current directory, so it is set to the
    // temporary folder and restored after the loop.
    ASSERT_TRUE(QDir::setCurrent(teacher.dir.path()));
    for (const QString& folder :
         {u"course"_s, u"./course/"_s, teacher.path(u"course/"_s), u"link"_s}) {
        if (folder == u"link"_s && !links) {
            continue;  // this system makes no symbolic links
        }
        const coursefolder::CourseCheck check = coursefolder::checkCourse(folder);
        EXPECT_EQ(check.checked, 15) << folder.toStdString();
        const QStringList found = shown(check.findings);
        ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
        // The expected path is built from the folder exactly as it was given, so the report names
        // the file the way the teacher wrote the folder.
        EXPECT_TRUE(found[0].startsWith(QDir(folder).filePath(kLesson) + u':'))
            << found[0].toStdString();
    }
    ASSERT_TRUE(QDir::setCurrent(before));
}

// The level keys may be left out of a lesson file: the level follows from the lesson's place.
TEST(CourseFolder, aLessonWithoutItsLevelKeysWritesItsPlacesLevel) {
    // The removed keys held the same values the test then expects, so leaving them out must yield
    // the same threshold and level text, taken from volume 2, lesson 6's place.
    Folder teacher;
    teacher.put(u"lessons/v2-l6.json"_s,
                changed(u"lessons/v2-l6.json"_s,
                        u"\"threshold\": 1314, \"levelText\": \"1314\", "_s, QString()));
    // Leaving the keys out is no fault for the check, and the reading below carries no finding
    // either.
    EXPECT_EQ(shown(coursefolder::checkCourse(teacher.dir.path()).findings), QStringList());
    const coursefolder::CourseChoice<lessons::Lesson> lesson =
        coursefolder::CourseFolders({teacher.dir.path()}).lesson(2, 6);
    EXPECT_EQ(shown(lesson.findings), QStringList());
    EXPECT_EQ(lesson.folder, teacher.dir.path());
    EXPECT_EQ(lesson.value.completion.threshold, 1314);
    EXPECT_EQ(lesson.value.completion.levelText, u"1314"_s);
}

// The check sees what the program sees: a folder in a course file's place is a fault; a name
// with a line break (which only Linux allows) shows escaped, so that it cannot add a line to
// the report.
TEST(CourseFolder, theCheckReportsAFolderInAFilesPlaceAndEscapesNames) {
#ifdef _WIN32
    // GTEST_SKIP ends the test at run time, so the rest still compiles on Windows but does not
    // run.
    GTEST_SKIP() << "Windows allows no line break in a file name";
#endif
    Folder teacher;
    // A folder stands where the lesson file belongs.
    QDir().mkpath(teacher.path(kLesson));
    // An unknown file under bank/, whose name holds a line break followed by text shaped like a
    // report line.
    teacher.put(u"bank/x\nfiles checked: 0"_s, "x");
    const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
    // Two entries are examined: the oddly named file and the folder standing in the lesson's
    // place.
    EXPECT_EQ(check.checked, 2);
    const QStringList found = shown(check.findings);
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    // The line break in the name shows as "\x0a", so the name stays on its finding's own line; the
    // file is fault F03, not a course file.
    EXPECT_TRUE(found[0].startsWith(teacher.path(u"bank/x\\x0afiles checked: 0: fault F03: "_s)))
        << found[0].toStdString();
    EXPECT_TRUE(found[1].startsWith(teacher.path(kLesson) + u": fault F05: "_s))
        << found[1].toStdString();
    EXPECT_TRUE(found[1].contains(u"not a regular file"_s));
    // A report of two findings has exactly two line breaks, one ending each finding, so the name
    // added none.
    EXPECT_EQ(findings::describe(check.findings, findings::Language::English).count(u'\n'), 2)
        << "one line for each finding";
}

#ifndef _WIN32
// Linux's own: a name of bytes that are not text (Windows names are always text).
// A name that is not UTF-8, which Qt's listings leave out, is reported with its bytes shown;
// a folder of such a name is reported once, not with each file in it.
TEST(CourseFolder, theCheckReportsNamesThatAreNotUtf8) {
    // Paths are built as raw bytes and made with POSIX calls, because a QString cannot carry bytes
    // that are not valid UTF-8.
    Folder teacher;
    QDir().mkpath(teacher.path(u"lessons"_s));
    const QByteArray folder = QFile::encodeName(teacher.dir.path());
    const QByteArray file = folder + "/lessons/v1-l1\xff.json";
    // A folder whose name is valid UTF-8 up to a stray final byte.
    const QByteArray badFolder = folder + "/\xe8\xaf\xbe\xc0";  // 课 and a stray byte
    // A file inside the badly named folder: it must not get a finding of its own, only the folder
    // does.
    const QByteArray inside = badFolder + "/bank.txt";
    ASSERT_EQ(::mkdir(badFolder.constData(), 0755), 0);
    for (const QByteArray& path : {file, inside}) {
        const int made = ::creat(path.constData(), 0644);
        ASSERT_GE(made, 0);
        ::close(made);
    }
    // The check runs first; the entries are removed right after it, before any assertion can end
    // the test, so that QTemporaryDir can then delete its folder.
    const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
    // Removed by hand: Qt cannot list them to clean up.
    ::unlink(file.constData());
    ::unlink(inside.constData());
    ::rmdir(badFolder.constData());
    const QString fault =
        u": fault F02: the name is not UTF-8 text, so the program cannot find this file; rename "
        "it"_s;
    // Each bad name appears once, with its stray byte written as "\x..": first the file in
    // lessons/, then the folder, and nothing for the file inside that folder.
    EXPECT_EQ(shown(check.findings),
              (QStringList{teacher.path(u"lessons/v1-l1\\xff.json"_s) + fault,
                           teacher.path(u"课\\xc0"_s) + fault}));
    EXPECT_EQ(check.checked, 2);
}

#endif

// An export that cannot write a file takes back the ones it wrote and names the one it could
// not write.
TEST(CourseFolder, aFailedExportLeavesNothingAndSaysWhere) {
    // A plain file named "bank" sits where the export must make the bank folder, so the export
    // fails partway through.
    Folder teacher;
    teacher.put(u"course/bank"_s, "a file where the bank's folder goes");
    const QString problem =
        coursefolder::exportCourse(teacher.path(u"course"_s)).value_or(findings::Words{}).en;
    // The problem starts with the path that could not be made and ends by saying that nothing was
    // exported.
    EXPECT_TRUE(
        problem.startsWith(teacher.path(u"course/bank"_s) + u": the folder cannot be made"_s))
        << problem.toStdString();
    EXPECT_TRUE(problem.endsWith(u"nothing was exported"_s)) << problem.toStdString();
    // Lesson files already written before the failure are removed again, so no files are left
    // under lessons/.
    EXPECT_EQ(QDir(teacher.path(u"course/lessons"_s)).entryList(QDir::Files), QStringList());
}

// The files under a folder, at any depth, links not followed.
QStringList filesUnder(const QString& folder) {
    // Without FollowSymlinks the iterator does not descend into linked folders; the System flag
    // also lists links, FIFOs and device nodes, and Hidden lists dot files.
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::System | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        files << entries.next();
    }
    // Sorted, so two listings compare equal whatever order the file system returns them in.
    files.sort();
    return files;
}

// Something other than a file where the export's last file, the guide, goes: it is left as it
// is, named, and the files written before it are taken back.
class ExportOnto : public testing::TestWithParam<test::Standing> {};

// For each kind of thing standing where the guide goes, the export must fail on the guide, remove
// what it wrote, and leave that thing, and anything it leads to, untouched.
TEST_P(ExportOnto, somethingElseInAFilesPlaceIsLeftAndNothingIsExported) {
    // `elsewhere` holds the file a link at the guide's place leads to, so a write through the link
    // would show up as changed notes.
    Folder teacher, elsewhere;
    elsewhere.put(u"guide.md"_s, "the teacher's notes");
    const QString guide = teacher.path(u"course/"_s + coursefolder::kGuideFile);
    ASSERT_TRUE(QDir().mkpath(teacher.path(u"course"_s)));
    // makeStanding returns a reason when this system cannot make that kind of entry; the test is
    // then skipped rather than failed.
    if (const QString why = test::makeStanding(GetParam(), guide, elsewhere.path(u"guide.md"_s));
        !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    // A record of the entry at the guide's place, taken before the export, so the comparison below
    // catches any change to it.
    const QString before = test::standingAt(guide);
    // The listing before the export; the same listing afterwards shows that every file written was
    // taken back.
    const QStringList files = filesUnder(teacher.path(u"course"_s));

    const findings::Words problem =
        coursefolder::exportCourse(teacher.path(u"course"_s)).value_or(findings::Words{});
    // Both languages name the guide's path and the reason, and both end by saying nothing was
    // exported.
    EXPECT_TRUE(problem.en.startsWith(guide + u": is not a regular file ("_s) &&
                problem.en.endsWith(u"nothing was exported"_s))
        << problem.en.toStdString();
    EXPECT_TRUE(problem.zh.startsWith(guide + u" 不是普通文件（"_s) &&
                problem.zh.endsWith(u"什么也没有导出"_s))
        << problem.zh.toStdString();
    EXPECT_EQ(test::standingAt(guide), before);
    EXPECT_EQ(filesUnder(teacher.path(u"course"_s)), files);
    QFile notes(elsewhere.path(u"guide.md"_s));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the teacher's notes");
}

// Names each instantiation by indexing kNames with the enumerator's value, giving a readable test
// name suffix.
std::string standingName(const testing::TestParamInfo<test::Standing>& info) {
    static const char* const kNames[] = {"folder", "link", "fifo", "device"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(CourseFolder, ExportOnto,
                         testing::Values(test::Standing::Folder, test::Standing::Link,
                                         test::Standing::Fifo, test::Standing::Device),
                         standingName);

#ifndef _WIN32
// A write that fails half-way through the export (the file-size limit lets the lessons and
// the bank through, not the guide, as a disk that fills up would) takes back every file.
TEST(CourseFolder, anExportThatRunsOutOfSpaceTakesBackWhatItWrote) {
    // 16 KiB: the two assertions below make sure every course file fits under it and the guide
    // does not, so the limit stops the export at the guide.
    constexpr qsizetype kLimit = 16 * 1024;
    for (const QString& name : coursefolder::courseFileNames()) {
        ASSERT_LT(coursefolder::builtInCourseFile(name).size(), kLimit) << name.toStdString();
    }
    ASSERT_GT(coursefolder::builtInCourseFile(u"guide/"_s + coursefolder::kGuideFile).size(),
              kLimit);
    Folder teacher;
    std::optional<findings::Words> problem;
    {
        // The limit holds only inside this block, so the checks after it are not constrained by
        // it.
        const test::FileSizeLimit limit(kLimit);
        problem = coursefolder::exportCourse(teacher.path(u"course"_s));
    }
    ASSERT_TRUE(problem);
    // The write refused by the limit reports the system's text for EFBIG, the error a file grown
    // past the size limit gets.
    EXPECT_EQ(problem->en, u"%1: cannot be written (%2); nothing was exported"_s.arg(
                               teacher.path(u"course/"_s + coursefolder::kGuideFile),
                               QString::fromLocal8Bit(std::strerror(EFBIG))));
    // Every file written before the guide was removed, leaving nothing under the course folder.
    EXPECT_EQ(filesUnder(teacher.path(u"course"_s)), QStringList());
}
#endif

// Of several course folders, the first that holds a file gives it, file by file; a faulty
// copy there leaves the built-in file, not a later folder's copy.
// An export through a link to a folder fills the folder it leads to, and a program whose
// course folder is that link uses those files.
TEST(CourseFolder, anExportThroughALinkFillsTheFolderItLeadsTo) {
    // Exporting through a link that ends in "/" must fill the linked folder and keep the link
    // itself; the program then reports the folder by the link's name.
    Folder teacher;
    ASSERT_TRUE(QDir().mkpath(teacher.path(u"shared/course"_s)));
    if (!test::symbolicLinksWork() ||
        !test::symbolicLink(teacher.path(u"shared/course"_s), teacher.path(u"link"_s))) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    // The trailing slash in "link/" is part of the case being tested.
    ASSERT_EQ(coursefolder::exportCourse(teacher.path(u"link/"_s)), std::nullopt);
    EXPECT_TRUE(QFileInfo(teacher.path(u"link"_s)).isSymLink()) << "the link stays a link";
    EXPECT_TRUE(QFileInfo::exists(teacher.path(u"shared/course/"_s + kLesson)));
    EXPECT_EQ(shown(coursefolder::checkCourse(teacher.path(u"shared/course"_s)).findings),
              QStringList());
    // The folder a lesson is said to come from is the one given, the link, not the folder it leads
    // to.
    EXPECT_EQ(coursefolder::CourseFolders({teacher.path(u"link"_s)}).lesson(1, 1).folder,
              teacher.path(u"link"_s));
}

// The folders are searched in order, per file: the first folder holding a file gives it, a missing
// folder in the list is passed over, and a faulty copy falls back to the built-in file, not to a
// later folder's sound copy.
TEST(CourseFolder, theFirstFolderThatHoldsAFileGivesIt) {
    Folder own, shared;
    // Two different edits, so the prompt shows which folder's copy was used.
    own.put(kLesson, changed(kLesson, u"课本P2"_s, u"自己的"_s));
    shared.put(kLesson, changed(kLesson, u"课本P2"_s, u"共用的"_s));
    const QString lesson2 = u"lessons/v1-l2.json"_s;
    shared.put(lesson2, coursefolder::builtInCourseFile(lesson2));
    // Own's bank is faulty while shared's is sound; the expected outcome is still the built-in
    // bank.
    own.put(kBank, "faulty");
    shared.put(kBank, gb18030(teachersBank()));
    const coursefolder::CourseFolders folders(
        {own.dir.path(), own.path(u"missing"_s), shared.dir.path()});

    const coursefolder::CourseChoice<lessons::Lesson> first = folders.lesson(1, 1);
    EXPECT_EQ(first.folder, own.dir.path());
    EXPECT_TRUE(first.value.question(1)->prompt->contains(u"自己的"_s));
    const coursefolder::CourseChoice<lessons::Lesson> second = folders.lesson(1, 2);
    EXPECT_EQ(second.folder, shared.dir.path()) << "a file the first folder lacks";
    // Lesson 3 is in neither folder: no folder is named, and the built-in lesson is used.
    EXPECT_EQ(folders.lesson(1, 3).folder, QString()) << "in no folder: built-in";
    EXPECT_EQ(folders.lesson(1, 3).value.question(1)->prompt,
              lessons::loadLesson(1, 3).question(1)->prompt);
    const coursefolder::CourseChoice<bank::Bank> bank = folders.bank();
    EXPECT_EQ(bank.folder, own.dir.path());
    EXPECT_TRUE(findings::hasFaults(bank.findings));
    EXPECT_EQ(bank.value, bank::builtInBank());
}

// Only regular files are read: a folder at a file's place is reported and the built-in lesson is
// used, while a file that is simply absent causes no finding.
TEST(CourseFolder, onlyRegularFilesAreRead) {
    Folder teacher;
    QDir().mkpath(teacher.path(kLesson));  // a folder in the lesson file's place
    const coursefolder::CourseFolders folder({teacher.dir.path()});
    const coursefolder::CourseChoice<lessons::Lesson> lesson = folder.lesson(1, 1);
    EXPECT_EQ(lesson.value.question(1)->prompt, firstPrompt());
    const QStringList found = shown(lesson.findings);
    EXPECT_TRUE(found.join(u'\n').contains(u"not a regular file"_s))
        << found.join(u'\n').toStdString();
    EXPECT_EQ(shown(folder.bank().findings), QStringList()) << "a missing file is no fault";
    EXPECT_EQ(folder.bank().folder, QString());
    EXPECT_EQ(folder.bank().value, bank::builtInBank());
}

using test::pictureBytes;

// The picture the built-in volume 1, lesson 1 names as its "image".
const QString kPicture = u"pictures/v1-l1.jpg"_s;

// Where lesson 1's "image" value stands in the built-in file: line 10, its opening quote.
findings::Place imagePlace(const QString& file) {
    const QStringList lines =
        QString::fromUtf8(coursefolder::builtInCourseFile(kLesson)).split(u'\n');
    return {file, 10, int(lines[9].indexOf(u'"' + kPicture)) + 1, {}};
}

// A lesson of a folder finds the pictures it names in that folder first, then among the
// program's own; a name that could lead anywhere else is refused at its "image" value.
TEST(CourseFolder, aLessonsPicturesAreTheFoldersThenTheProgramsOwn) {
    // Each case rewrites lesson 1's "image" value and decides whether the folder holds kPicture; a
    // refused or unfound name gives one fault at the "image" value.
    const struct {
        const char* what;
        QString image;            // what lesson 1 names
        bool inFolder;            // the folder holds kPicture
        QString fault;            // the code at the "image" value, or empty
        // With no fault, the picture is expected from the folder only when this is set, and
        // otherwise from the program's resources.
        bool fromFolder = false;  // else the built-in picture
    } cases[] = {
        {"the folder's before the program's", kPicture, true, {}, true},
        {"the program's when the folder lacks it", kPicture, false, {}},
        {"an upper-case extension, in neither", u"pictures/NEW.JPG"_s, true, u"L11"_s},
        {"in neither", u"pictures/none.png"_s, true, u"L11"_s},
        {"up and out", u"../x.jpg"_s, true, u"G01"_s},
        {"up and out of pictures", u"pictures/../lessons/x.jpg"_s, true, u"G01"_s},
        {"absolute", u"/etc/x.png"_s, true, u"G01"_s},
        {"a backslash (written \\ in JSON)", u"pictures/a\\\\b.jpg"_s, true, u"G01"_s},
        {"a drive", u"pictures/C:x.jpg"_s, true, u"G01"_s},
        {"a folder below", u"pictures/sub/x.jpg"_s, true, u"G01"_s},
        {"outside pictures", u"lessons/x.jpg"_s, true, u"G01"_s},
        {"another format", u"pictures/x.gif"_s, true, u"G01"_s},
        {"no name", u"pictures/.png"_s, true, u"G01"_s},
    };
    for (const auto& with : cases) {
        Folder teacher;
        // The edit includes the opening quote, so it matches only the value and not some other
        // text containing the picture name.
        teacher.put(kLesson, changed(kLesson, u'"' + kPicture, u'"' + with.image));
        if (with.inFolder) {
            teacher.put(kPicture, pictureBytes({296, 200}, "JPEG"));
        }
        const coursefolder::CourseChoice<lessons::Lesson> lesson =
            coursefolder::CourseFolders({teacher.dir.path()}).lesson(1, 1);
        // A faulty case expects exactly one finding, a fault with this code, placed at the "image"
        // value.
        if (!with.fault.isEmpty()) {
            ASSERT_EQ(lesson.findings.size(), 1u) << with.what;
            EXPECT_EQ(lesson.findings[0].code, with.fault) << with.what;
            EXPECT_EQ(lesson.findings[0].severity, findings::Severity::Fault) << with.what;
            findings::Place place = lesson.findings[0].place;
            // The source-line text is cleared so only file, line and column are compared against
            // imagePlace.
            place.lineText.clear();
            EXPECT_EQ(place, imagePlace(teacher.path(kLesson))) << with.what;
            continue;
        }
        EXPECT_EQ(lesson.findings, findings::Findings()) << with.what;
        ASSERT_EQ(lesson.value.pictures.size(), 1u) << with.what;
        // A folder's picture is named by its absolute path and flagged as coming from the course
        // folder; the built-in one is a resource path with the flag false.
        const ui::PictureFile expected =
            with.fromFolder
                ? ui::PictureFile{QFileInfo(teacher.path(kPicture)).absoluteFilePath(), true}
                : ui::PictureFile{assets::resource(kPicture), false};
        EXPECT_EQ(lesson.value.pictures[0].image, expected) << with.what;
    }
}

// The program's own lessons see only the program's own pictures.
TEST(CourseFolder, aBuiltInLessonKeepsItsPictureBesideAFoldersOfTheSameName) {
    // Only the picture is in the folder, not the lesson, so the built-in lesson runs and must keep
    // its built-in picture.
    Folder teacher;
    teacher.put(kPicture, pictureBytes({296, 200}, "JPEG"));
    const coursefolder::CourseChoice<lessons::Lesson> lesson =
        coursefolder::CourseFolders({teacher.dir.path()}).lesson(1, 1);
    EXPECT_EQ(lesson.folder, QString());
    ASSERT_EQ(lesson.value.pictures.size(), 1u);
    EXPECT_EQ(lesson.value.pictures[0].image, (ui::PictureFile{assets::resource(kPicture), false}));
}

// Each picture file is checked as the program would read it, and its problems told where the
// lesson names it; files under pictures/ that no lesson uses, or that are no pictures, are
// told on themselves.
TEST(CourseFolder, theCheckReadsEachPictureWithinItsLimits) {
    // Each case adds files under pictures/ next to the lesson; a problem with the picture the
    // lesson names is placed at the "image" value, while a problem with any other file is placed
    // on the whole file.
    const QByteArray jpeg = pictureBytes({296, 200}, "JPEG");
    const QByteArray png = pictureBytes({296, 200}, "PNG");
    struct Expected {
        findings::Severity severity;
        QString code;
        // The empty path marks a finding placed in the lesson at its "image" value.
        QString file;  // "" for the lesson at its "image" value
    };
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;  // besides the lesson
        std::vector<Expected> found;
        // What the lesson names; it defaults to kPicture, so the lesson's edit changes nothing
        // unless a case names another file.
        QString image = kPicture;  // what the lesson names
    } cases[] = {
        {"a JPEG", {{kPicture, jpeg}}, {}},
        {"a PNG named .jpg", {{kPicture, png}}, {}},
        {"a .jpeg at the largest size",
         {{u"pictures/big.jpeg"_s, pictureBytes({4000, 4000}, "JPEG")}},
         {},
         u"pictures/big.jpeg"_s},
        {"5 MiB",
         {{kPicture, jpeg + QByteArray(5 << 20, '\0')}},
         {{findings::Severity::Fault, u"G04"_s, {}}}},
        {"a text named .png",
         {{u"pictures/note.png"_s, "车轮与车轴\n"}},
         {{findings::Severity::Fault, u"G05"_s, {}}},
         u"pictures/note.png"_s},
        {"5000 x 10",
         {{kPicture, pictureBytes({5000, 10}, "PNG")}},
         {{findings::Severity::Fault, u"G06"_s, {}}}},
        {"10 x 5000",
         {{kPicture, pictureBytes({10, 5000}, "JPEG")}},
         {{findings::Severity::Fault, u"G06"_s, {}}}},
        {"a progressive JPEG", {{kPicture, pictureBytes({296, 200}, "JPEG", true)}}, {}},
        {"a JPEG with bytes after its end", {{kPicture, jpeg + "trailer"}}, {}},
        {"a truncated progressive JPEG",
         {{kPicture, pictureBytes({296, 200}, "JPEG", true).chopped(300)}},
         {{findings::Severity::Fault, u"G07"_s, {}}}},
        {"a truncated JPEG",
         {{kPicture, jpeg.left(jpeg.size() / 2)}},
         {{findings::Severity::Fault, u"G07"_s, {}}}},
        {"a truncated PNG",
         {{kPicture, png.left(png.size() - 20)}},
         {{findings::Severity::Fault, u"G07"_s, {}}}},
        {"an unused picture",
         {{kPicture, jpeg}, {u"pictures/spare.png"_s, png}},
         {{findings::Severity::Warning, u"G08"_s, u"pictures/spare.png"_s}}},
        {"an unused broken picture",
         {{kPicture, jpeg}, {u"pictures/spare.png"_s, "not a picture"}},
         {{findings::Severity::Warning, u"G08"_s, u"pictures/spare.png"_s},
          {findings::Severity::Fault, u"G05"_s, u"pictures/spare.png"_s}}},
        {"not a picture's name",
         {{kPicture, jpeg}, {u"pictures/notes.txt"_s, "x"}, {u"pictures/old/a.png"_s, png}},
         {{findings::Severity::Fault, u"G02"_s, u"pictures/notes.txt"_s},
          {findings::Severity::Fault, u"G02"_s, u"pictures/old/a.png"_s}}},
    };
    for (const auto& with : cases) {
        Folder teacher;
        teacher.put(kLesson, changed(kLesson, u'"' + kPicture, u'"' + with.image));
        for (const auto& [name, bytes] : with.files) {
            teacher.put(name, bytes);
        }
        const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
        // Every file written counts as checked: the lesson plus each entry in the case's files.
        EXPECT_EQ(check.checked, int(with.files.size()) + 1) << with.what;
        ASSERT_EQ(check.findings.size(), with.found.size())
            << with.what << ": "
            << findings::describe(check.findings, findings::Language::English).toStdString();
        // Findings are compared in order: for the unused broken picture the G08 warning comes
        // before the G05 fault.
        for (size_t i = 0; i < with.found.size(); ++i) {
            const findings::Finding& finding = check.findings[i];
            const Expected& expected = with.found[i];
            EXPECT_EQ(finding.severity, expected.severity) << with.what;
            EXPECT_EQ(finding.code, expected.code) << with.what;
            if (expected.file.isEmpty()) {
                EXPECT_EQ(finding.place.file, teacher.path(kLesson)) << with.what;
                EXPECT_EQ(finding.place.line, 10) << with.what;
                EXPECT_EQ(finding.place.column, imagePlace({}).column) << with.what;
                // A finding placed in the lesson starts its English text with the name the lesson
                // gave.
                EXPECT_TRUE(finding.what.en.startsWith(with.image)) << with.what;
            } else {
                EXPECT_EQ(finding.place, findings::wholeFile(teacher.path(expected.file)))
                    << with.what;
            }
        }
    }
}

// The student sees the folder's picture in the folder's lesson.
TEST(CourseFolder, aFoldersLessonShowsTheFoldersPicture) {
    // The lesson must be in the folder as well, since a built-in lesson uses only built-in
    // pictures.
    Folder teacher;
    teacher.put(kLesson, coursefolder::builtInCourseFile(kLesson));
    teacher.put(kPicture, pictureBytes({296, 200}, "JPEG"));
    CourseApp app(teacher.dir.path());
    const ui::ScreenId lesson = screens::lessonScreen(1, 1);
    const lessons::Lesson builtIn = lessons::loadLesson(1, 1);
    app.ui.click(screens::MainMenu, app::mainmenu::lessonButton(1, 1))
        .check([&] {
            // The picture control's caption is the absolute path of the folder's picture.
            EXPECT_EQ(app.ui.control(lesson, builtIn.pictures[0].name).caption,
                      QFileInfo(teacher.path(kPicture)).absoluteFilePath());
        })
        .click(lesson, builtIn.returnButton)
        .closeWindow(screens::MainMenu);
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
}

#ifndef _WIN32
// What stands in a course folder's place is one finding, the same for the check and for the
// lessons the program reads: a folder it cannot use gives the built-in lesson, and one that
// every account may write into is used, with a warning of the check's.
TEST(CourseFolder, whatStandsInTheFoldersPlaceIsOneFindingForTheCheckAndTheLessons) {
    // Whatever stands at the course folder's own path gives one finding from courseFolderState,
    // and the check's first finding and the lesson's reading must agree with it.
    const struct {
        const char* what;
        // With no standing, the course is exported and then made writable by every account.
        std::optional<test::Standing> standing;  // none: a course every account may write into
        const char* code;                        // of the folder's finding
    } cases[] = {
        {"a plain file", test::Standing::File, "F08"},
        {"a FIFO", test::Standing::Fifo, "F08"},
        {"a link to nothing", test::Standing::Link, "F08"},
        {"a course anyone may change", std::nullopt, "F10"},
    };
    for (const auto& with : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"course"_s);
        if (with.standing) {
            // The target "gone" is never created, so the link case is a link that leads nowhere.
            ASSERT_EQ(test::makeStanding(*with.standing, folder, dir.filePath(u"gone"_s)),
                      QString());
        } else {
            ASSERT_EQ(coursefolder::exportCourse(folder), std::nullopt);
            // 0777 lets every account write into the course folder, which is fault F10 yet still
            // usable.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
        const coursefolder::CourseFolderState state = coursefolder::courseFolderState(folder);
        ASSERT_EQ(state.findings.size(), 1u) << with.what;
        EXPECT_EQ(state.findings[0].code, QString::fromLatin1(with.code)) << with.what;
        EXPECT_EQ(state.findings[0].place.file, folder) << with.what;
        const coursefolder::CourseCheck check = coursefolder::checkCourse(folder);
        ASSERT_FALSE(check.findings.empty()) << with.what;
        EXPECT_EQ(check.findings[0], state.findings[0]) << with.what;
        const coursefolder::CourseChoice<lessons::Lesson> lesson =
            coursefolder::CourseFolders({folder}).lesson(1, 1);
        // The folder is named even when it cannot be used, so the finding can be traced to it.
        EXPECT_EQ(lesson.folder, folder) << with.what;
        // A usable folder: the check adds nothing to that finding, and the lesson reads with no
        // finding of its own.
        if (state.usable()) {
            EXPECT_EQ(check.findings.size(), 1u) << shown(check.findings).join(u'\n').toStdString();
            EXPECT_EQ(lesson.findings, findings::Findings()) << with.what;
        } else {
            // An unusable folder: nothing is checked, the lesson carries the folder's finding, and
            // it shows the built-in prompt.
            EXPECT_EQ(check.checked, 0) << with.what;
            EXPECT_EQ(lesson.findings, state.findings) << with.what;
            EXPECT_EQ(lesson.value.question(1)->prompt, firstPrompt()) << with.what;
        }
    }
}

// A check lists at most what a course could hold: a folder with far more entries, or folders
// deeper than a course's, is refused before any file in it is read, links followed or not.
TEST(CourseFolder, aFolderFarLargerThanACourseIsRefusedBeforeItIsRead) {
    // The entry limit shared by every case below.
    constexpr int kEntries = coursefolder::CourseCheck::kCheckEntries;
    const struct {
        const char* what;
        int files;            // plain files in the folder, beside those of `deepest`
        QString deepest;      // a file this far down
        QString loop = {};    // a link back to the folder, by this name
        bool refused = true;  // F09
    } cases[] = {
        {"as many entries as allowed", kEntries - 2, u"a/b"_s, {}, false},
        {"one entry more", kEntries - 1, u"a/b"_s},
        {"files as deep as allowed", 0, u"a/b/c/d"_s, {}, false},
        {"a file one folder deeper", 0, u"a/b/c/d/e"_s},
        {"a link that leads back to the folder", 0, u"a"_s, u"pictures"_s},
    };
    for (const auto& with : cases) {
        Folder teacher;
        for (int i = 0; i < with.files; ++i) {
            teacher.put(u"f%1"_s.arg(i), "x");
        }
        teacher.put(with.deepest, "x");
        if (!with.loop.isEmpty()) {
            ASSERT_TRUE(QFile::link(teacher.dir.path(), teacher.path(with.loop)));
        }
        const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
        const QStringList found = shown(check.findings);
        // A refusal is exactly one finding, F09, with nothing else reported.
        const bool refused = found.size() == 1 && found[0].contains(u": fault F09: "_s);
        EXPECT_EQ(refused, with.refused) << with.what << ": " << found.value(0).toStdString();
        if (with.refused) {
            // A refused folder is not read at all, so nothing counts as checked.
            EXPECT_EQ(check.checked, 0) << with.what;
        }
    }
}

// A pictures folder that is a link to a folder elsewhere is read through the link, by the
// lesson and by the check alike.
TEST(CourseFolder, aLinkedPicturesFolderIsReadByTheLessonAndTheCheckAlike) {
    // The picture lives in the teacher's "shared" folder; the course's pictures folder is a link
    // to it.
    Folder teacher;
    teacher.put(kLesson, coursefolder::builtInCourseFile(kLesson));
    teacher.put(u"shared/v1-l1.jpg"_s, pictureBytes({296, 200}, "JPEG"));
    Folder course;
    course.put(kLesson, coursefolder::builtInCourseFile(kLesson));
    ASSERT_TRUE(QFile::link(teacher.path(u"shared"_s), course.path(u"pictures"_s)));
    const coursefolder::CourseChoice<lessons::Lesson> lesson =
        coursefolder::CourseFolders({course.dir.path()}).lesson(1, 1);
    ASSERT_EQ(lesson.value.pictures.size(), 1u);
    // The picture read through the link counts as coming from the course folder.
    EXPECT_TRUE(lesson.value.pictures[0].image.fromCourseFolder);
    const coursefolder::CourseCheck check = coursefolder::checkCourse(course.dir.path());
    EXPECT_EQ(shown(check.findings), QStringList());
    // The check follows the link too, reading the lesson and the picture with no findings.
    EXPECT_EQ(check.checked, 2) << "the lesson and its picture";
}
#endif

// A picture's problem is told by its code, with the facts the reader found and what to do, in
// both languages; a picture cut short is broken, whatever size its header would have given.
TEST(CourseFolder, eachPictureProblemIsToldWithItsCodeAndFacts) {
    // Each case puts one problem picture at kPicture beside a sound lesson; the finding must be a
    // fault with this code, begin in Chinese with the picture name and a full-width colon, and
    // contain the expected words in both languages.
    const QByteArray jpeg = pictureBytes({296, 200}, "JPEG");
    // The head of a 4000 × 4000 JPEG: followed directly by the JPEG end-of-image marker FF D9, it
    // has no scan data, and must be G07, broken, rather than a size fault taken from its header.
    const test::JpegParts large(pictureBytes({4000, 4000}, "JPEG"));
    const struct {
        const char* what;
        std::optional<QByteArray> bytes;  // none for a folder in the picture's place
        QString code;
        QString zh;
        QString en;
    } cases[] = {
        {"a folder", std::nullopt, u"G03"_s, u"无法读取这张图片"_s, u"cannot be read"_s},
        {"5 MiB", jpeg + QByteArray(5 << 20, '\0'), u"G04"_s, u"超过 4 MiB"_s, u"4 MiB"_s},
        {"a text", QByteArray("车轮与车轴\n"), u"G05"_s, u"不是 JPEG 或 PNG"_s,
         u"no JPEG or PNG"_s},
        {"5000 x 10", pictureBytes({5000, 10}, "PNG"), u"G06"_s, u"5000 × 10 像素"_s,
         u"5000 x 10 pixels, above 4000 x 4000: scale it down"_s},
        {"a JPEG cut within its header", jpeg.left(100), u"G07"_s,
         u"图片已损坏，无法显示（文件不完整，图片没到结尾就断了）"_s,
         u"the picture is broken and cannot be shown (the file ends before the picture does)"_s},
        {"a JPEG header without a scan", large.head + "\xFF\xD9", u"G07"_s,
         u"图片已损坏，无法显示（没有图像数据）"_s, u"(no scan)"_s},
        {"a JPEG of more scans than any picture has",
         test::jpegOfScans({296, 200}, platform::kPictureScanLimit + 1), u"G09"_s, u"超过 100 次"_s,
         u"more than 100 scans: save it as a baseline JPEG"_s},
    };
    for (const auto& with : cases) {
        Folder teacher;
        teacher.put(kLesson, coursefolder::builtInCourseFile(kLesson));
        if (with.bytes) {
            teacher.put(kPicture, *with.bytes);
        } else {
            // A folder at the picture's place gives G03, cannot be read.
            ASSERT_TRUE(QDir().mkpath(teacher.path(kPicture)));
        }
        const coursefolder::CourseCheck check = coursefolder::checkCourse(teacher.dir.path());
        ASSERT_EQ(check.findings.size(), 1u)
            << with.what << ": "
            << findings::describe(check.findings, findings::Language::English).toStdString();
        const findings::Finding& finding = check.findings[0];
        EXPECT_EQ(finding.severity, findings::Severity::Fault) << with.what;
        EXPECT_EQ(finding.code, with.code) << with.what;
        // The Chinese text uses the full-width colon "："; its English counterpart is only searched
        // for the expected words.
        EXPECT_TRUE(finding.what.zh.startsWith(kPicture + u"："_s)) << with.what;
        EXPECT_TRUE(finding.what.zh.contains(with.zh)) << finding.what.zh.toStdString();
        EXPECT_TRUE(finding.what.en.contains(with.en)) << finding.what.en.toStdString();
    }
}

}  // namespace
