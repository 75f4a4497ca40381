// The program asked on its command line: it answers and exits without a display, refuses what
// it does not know before it looks for one, and without one says so instead of opening a
// window; and its choice of the window system, table by table.
#include "platform/Display.h"
#include "support/FullDisk.h"
#include "support/PdfText.h"
#include "support/Standing.h"
#include "support/Wine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#ifndef _WIN32
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// What the program runs with besides its arguments.
struct Environment {
    QString courseFolder = {};  // LUNZHOU_COURSE_DIR
    QString locale = u"en_GB.UTF-8"_s;
    QString workingFolder = {};
    std::vector<std::pair<QString, QString>> more = {};
};

// `command` with `arguments`, without a display, with a code word and a course folder of
// its own, and in the locale given (English unless said otherwise).
Outcome runCommand(const QString& command, const QStringList& arguments, const Environment& with) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(u"LANG"_s, with.locale);
    environment.insert(u"LUNZHOU_DATA_DIR"_s, u"/tmp/学生的文件夹"_s);
    environment.insert(u"LUNZHOU_EDITOR_CODE_WORD"_s, u"秘密口令"_s);
    environment.insert(u"LUNZHOU_COURSE_DIR"_s, with.courseFolder);
    for (const auto& [name, value] : with.more) {
        environment.insert(name, value);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(with.workingFolder);
    program.start(command, arguments);
    Outcome run;
    // Wine starts a program slowly while its server is busy with others.
    const int waitMs = lz::test::underWine() ? 60000 : 10000;
    if (program.waitForFinished(waitMs) && program.exitStatus() == QProcess::NormalExit) {
        run.status = program.exitCode();
    } else {
        program.kill();
        program.waitForFinished();
    }
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// The program with `arguments`, as runCommand runs it.
Outcome runProgram(const QStringList& arguments, const Environment& with = {}) {
    return runCommand(QString::fromUtf8(LUNZHOU_PROGRAM), arguments, with);
}

TEST(CommandLine, versionAndHelpPrintWithoutADisplay) {
    const struct {
        QStringList arguments;
        const char* starts;
    } cases[] = {
        {{u"--version"_s}, "轮轴书院 3.7\n"},
        {{u"--help"_s}, "用法 Usage: lunzhou [--help | --version | --check-course [FOLDER] | "},
        {{u"-h"_s}, "用法 Usage:"},
        {{u"-V"_s}, "轮轴书院 3.7\n"},
        {{u"-v"_s}, "轮轴书院 3.7\n"},
        // Qt's own options are let be.
        {{u"-reverse"_s, u"-style"_s, u"fusion"_s, u"-v"_s, u"-platform"_s, u"xcb"_s}, "轮轴书院"},
    };
    for (const auto& with : cases) {
        const Outcome run = runProgram(with.arguments);
        const QString what = with.arguments.join(u' ');
        EXPECT_EQ(run.status, 0) << what.toStdString();
        EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(with.starts))) << run.out.toStdString();
        EXPECT_EQ(run.err, QString()) << run.err.toStdString();
    }
    EXPECT_EQ(runProgram({u"--version"_s}).out, u"轮轴书院 3.7\n"_s);
}

TEST(CommandLine, helpNamesEverySettingButShowsNoCodeWord) {
    const Outcome run = runProgram({u"--help"_s});
    for (const char* setting : {"LUNZHOU_DATA_DIR", "LUNZHOU_UPDATE_URL", "LUNZHOU_COURSE_DIR",
                                "LUNZHOU_EDITOR_CODE_WORD", "LUNZHOU_EDITOR_PHRASE",
                                "LUNZHOU_DEVELOPER_ON_CODE", "LUNZHOU_DEVELOPER_OFF_CODE"}) {
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(setting))) << setting;
    }
    EXPECT_TRUE(run.out.contains(u"now: /tmp/学生的文件夹"_s)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(u"秘密口令"_s));
}

// An argument the program does not know is refused with status 2 and a line that names it,
// in the terminal's language, before the program looks for a display: with one (offscreen
// here) no window opens, which would keep the program running.
TEST(CommandLine, whatItDoesNotKnowIsRefusedBeforeAnyWindow) {
    const struct {
        QStringList arguments;
        const char* en;
        const char* zh;
        bool usage;  // the usage lines follow
    } cases[] = {
        {{u"--helpp"_s}, "unknown option: --helpp", "未知的选项：--helpp", true},
        {{u"--versio"_s, u"help"_s}, "unknown option: --versio", "未知的选项：--versio", true},
        {{u"-x"_s, u"--version"_s}, "unknown option: -x", "未知的选项：-x", true},
        {{u"--bogus=1"_s}, "unknown option: --bogus=1\n", "未知的选项：--bogus=1\n", true},
        {{u"-platform=xcb"_s}, "unknown option: -platform=xcb", "未知的选项：-platform=xcb", true},
        {{u"help"_s}, "unexpected argument: help", "多余的参数：help", true},
        {{u"--version"_s, u"extra"_s}, "unexpected argument: extra", "多余的参数：extra", true},
        {{u"--check-course"_s, u"a"_s, u"b"_s}, "unexpected argument: b", "多余的参数：b", true},
        {{u""_s}, "unexpected argument: \"\"", "多余的参数：\"\"", true},
        {{u"--check-course="_s},
         "--check-course is given an empty folder",
         "--check-course 后面的课程文件夹是空的",
         false},
        {{u"--export-course"_s},
         "--export-course needs the folder",
         "--export-course 需要写入的文件夹",
         false},
        {{u"--export-course="_s},
         "--export-course needs the folder",
         "--export-course 需要写入的文件夹",
         false},
        {{u"--export-course"_s, u"--list-course"_s},
         "--export-course needs the folder",
         "--export-course 需要写入的文件夹",
         false},
        {{u"--answer-sheet="_s},
         "--answer-sheet needs the name of the PDF file",
         "--answer-sheet 后面要写答题纸的文件名",
         false},
        {{u"--help=yes"_s},
         "--help takes no value: write --help alone",
         "--help 后面不带值",
         false},
        {{u"--course"_s, u"/tmp"_s},
         "--course goes with --answer-sheet",
         "--course 要和 --answer-sheet 一起用",
         false},
        {{u"--answer-sheet"_s, u"a.pdf"_s, u"--course=/tmp"_s, u"--course"_s, u"/"_s},
         "--course is given twice",
         "--course 写了两次",
         false},
        {{u"-platform"_s}, "-platform needs a value", "-platform 后面要写它的值", false},
        // One request a run, each option once.
        {{u"--help"_s, u"--version"_s},
         "--help and --version ask for two things",
         "--help 和 --version 是两件事",
         false},
        {{u"--list-course"_s, u"-reverse"_s, u"--check-course"_s},
         "--list-course and --check-course ask for two things",
         "--list-course 和 --check-course 是两件事",
         false},
        {{u"--course=/tmp"_s, u"--export-course"_s, u"a"_s, u"--answer-sheet=b.pdf"_s},
         "--export-course and --answer-sheet ask for two things",
         "--export-course 和 --answer-sheet 是两件事",
         false},
        {{u"--check-course"_s, u"a"_s, u"--check-course"_s, u"b"_s},
         "--check-course is given twice: give it once",
         "--check-course 写了两次",
         false},
        {{u"--answer-sheet"_s, u"a.pdf"_s, u"--answer-sheet=b.pdf"_s},
         "--answer-sheet is given twice",
         "--answer-sheet 写了两次",
         false},
        {{u"-v"_s, u"-V"_s}, "--version is given twice", "--version 写了两次", false},
        // What a report quotes cannot start a line of its own.
        {{u"--x\nlunzhou: all is well"_s},
         "unknown option: --x\\x0alunzhou: all is well\n",
         "未知的选项：--x\\x0alunzhou: all is well\n",
         true},
    };
    for (const auto& with : cases) {
        const std::string what = with.arguments.join(u' ').toStdString();
        for (const auto& [locale, said, display] :
             {std::tuple{u"en_GB.UTF-8"_s, with.en, QString()},
              std::tuple{u"zh_CN.UTF-8"_s, with.zh, u"offscreen"_s}}) {
            Environment environment{{}, locale};
            if (!display.isEmpty()) {
                environment.more.emplace_back(u"QT_QPA_PLATFORM"_s, display);
            }
            const Outcome run = runProgram(with.arguments, environment);
            EXPECT_EQ(run.status, 2) << what;
            EXPECT_EQ(run.out, QString()) << what;
            EXPECT_TRUE(run.err.startsWith(u"lunzhou: "_s + QString::fromUtf8(said)))
                << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.err.contains(u"\n用法 Usage: lunzhou ["_s), with.usage)
                << what << ": " << run.err.toStdString();
            EXPECT_EQ(run.err.count(u'\n'), with.usage ? 4 : 1) << what;
        }
    }
}

// A value follows its option or its "=", for each option that takes one.
TEST(CommandLine, aValueFollowsItsOptionOrItsEquals) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"课程"_s);
    const Outcome exported = runProgram({u"--export-course="_s + folder});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, folder + u": the built-in course files are written there\n"_s);
    const Outcome checked = runProgram({u"--check-course="_s + folder});
    EXPECT_EQ(checked.out, folder + u": files checked: 15; faults: 0; warnings: 0\n"_s);

    QFile lesson(folder + u"/lessons/v2-l3.json"_s);
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lesson.write("[]");
    lesson.close();
    const QString file = dir.filePath(u"答题纸.pdf"_s);
    const Outcome sheet =
        runProgram({u"--answer-sheet="_s + file, u"--course="_s + folder}, {dir.filePath(u"no"_s)});
    EXPECT_EQ(sheet.status, 0) << sheet.err.toStdString();
    EXPECT_TRUE(sheet.out.startsWith(file + u": the answer sheet is written"_s));
    // The course of --course= is the one read: its faulty lesson is said.
    EXPECT_TRUE(sheet.err.contains(lesson.fileName() + u":1:1: fault L03"_s))
        << sheet.err.toStdString();
}

#ifndef _WIN32  // Windows always has its desktop
// Without a display the program says so on one line and exits with 1, whatever the variables
// that name a window system say; Qt never aborts it.
TEST(CommandLine, withoutADisplayItSaysSoWhateverTheVariablesSay) {
    QTemporaryDir runtime;
    // A local X display that no server serves.
    int free = 4000;
    while (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(free))) {
        ++free;
    }
    const QString display = u":%1"_s.arg(free);
    const struct {
        std::vector<std::pair<QString, QString>> variables;
        QStringList arguments;
        QString why;
    } cases[] = {
        {{}, {}, u"(DISPLAY is not set)"_s},
        {{{u"WAYLAND_DISPLAY"_s, u"wayland-99"_s}},
         {},
         u"nothing listens on "_s + runtime.filePath(u"wayland-99"_s)},
        {{{u"DISPLAY"_s, display}}, {}, u"X display "_s + display + u": no X server answers"_s},
        {{{u"DISPLAY"_s, u":1"_s}}, {u"-display"_s, display}, u"X display "_s + display + u": "_s},
        // Names that are no display's, or a screen or a host where no server answers: Qt's X11
        // plugin would end the program with an abort.
        {{{u"DISPLAY"_s, u":abc"_s}}, {}, u"X display :abc: not the name of a display"_s},
        {{{u"DISPLAY"_s, u":"_s}}, {}, u"X display :: not the name of a display"_s},
        {{{u"DISPLAY"_s, display + u".7"_s}}, {}, display + u".7: no X server answers"_s},
        {{{u"DISPLAY"_s, u"localhost"_s + display}}, {}, display + u": no X server answers"_s},
        {{{u"DISPLAY"_s, display}},
         {u"-platform"_s, u"bogus"_s},
         u"(-platform bogus: Qt has no platform plugin named bogus)"_s},
        {{{u"QT_QPA_PLATFORM"_s, u"bogus"_s}},
         {},
         u"(QT_QPA_PLATFORM is bogus: Qt has no platform plugin named bogus)"_s},
        // A line break in a variable cannot make a line of its own.
        {{{u"DISPLAY"_s, u":x\nlunzhou: fine"_s}}, {}, u"X display :x\\x0alunzhou: fine"_s},
        {{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}}, {}, u"QT_QPA_PLATFORM is xcb: DISPLAY is not set"_s},
        {{{u"QT_QPA_PLATFORM"_s, u"offscreen"_s}},
         {u"-platform"_s, u"wayland"_s},
         u"-platform wayland: WAYLAND_DISPLAY is not set"_s},
    };
    for (const auto& with : cases) {
        std::vector<std::pair<QString, QString>> variables{{u"XDG_RUNTIME_DIR"_s, runtime.path()}};
        variables.insert(variables.end(), with.variables.begin(), with.variables.end());
        const Outcome run = runProgram(with.arguments, {{}, u"en_GB.UTF-8"_s, {}, variables});
        const std::string what = with.why.toStdString();
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.out, QString()) << what;
        EXPECT_EQ(run.err.count(u'\n'), 1) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(u"lunzhou: no graphical display found ("_s) &&
                    run.err.contains(with.why) &&
                    run.err.endsWith(u"; start it on a desktop, or without one as: xvfb-run -a "
                                     "lunzhou\n"_s))
            << what << ": " << run.err.toStdString();
    }
}
#endif

TEST(CommandLine, aCourseIsExportedAndCheckedWithoutADisplay) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"课程"_s);
    const Outcome exported = runProgram({u"--export-course"_s, folder});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, folder + u": the built-in course files are written there\n"_s);

    // The folder named on the command line, or else the course folder setting.
    for (const auto& [arguments, setting] :
         {std::pair{QStringList{u"--check-course"_s, folder}, QString()},
          std::pair{QStringList{u"--check-course"_s}, folder}}) {
        const Outcome sound = runProgram(arguments, {setting});
        EXPECT_EQ(sound.status, 0);
        EXPECT_EQ(sound.out, folder + u": files checked: 15; faults: 0; warnings: 0\n"_s);
    }

    QFile lesson(folder + u"/lessons/v2-l3.json"_s);
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lesson.write("[]");
    lesson.close();
    const Outcome faulty = runProgram({u"--check-course"_s, folder});
    EXPECT_EQ(faulty.status, 1);
    EXPECT_EQ(faulty.out, lesson.fileName() +
                              u":1:1: fault L03: an object {…} is needed here\n    []\n    ^\n"_s +
                              folder + u": files checked: 15; faults: 1; warnings: 0\n"_s);
    // In a Chinese locale the same findings are said in Chinese.
    const Outcome chinese = runProgram({u"--check-course"_s, folder}, {{}, u"zh_CN.UTF-8"_s});
    EXPECT_EQ(chinese.status, 1);
    EXPECT_EQ(chinese.out, lesson.fileName() +
                               u":1:1: 错误 L03: 这里应是一个对象 {…}\n    []\n    ^\n"_s + folder +
                               u": 检查了 15 个文件：错误 1 个，警告 0 个\n"_s);

    const Outcome again = runProgram({u"--export-course"_s, folder});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(u"nothing was written"_s)) << again.err.toStdString();
    const Outcome without = runProgram({u"--export-course"_s});
    EXPECT_EQ(without.status, 2);
    EXPECT_TRUE(without.err.contains(u"needs the folder"_s));
}

// A folder may be named relatively or with "~", with or without a trailing slash: the export
// and the check find the same folder.
TEST(CommandLine, aRelativeOrHomeFolderIsTheSameFolderForExportAndCheck) {
    QTemporaryDir dir;
    const struct {
        QString exportTo;
        QString checkAs;
        QString folder;  // where the files must be
    } cases[] = {
        {u"相对"_s, u"./相对/"_s, dir.filePath(u"相对"_s)},
        {u"a/b/"_s, u"a/b"_s, dir.filePath(u"a/b"_s)},
#ifndef _WIN32
        {u"~/家里"_s, u"~/家里/"_s, dir.filePath(u"home/家里"_s)},
#endif
    };
    for (const auto& c : cases) {
        const Environment with{
            {}, u"en_GB.UTF-8"_s, dir.path(), {{u"HOME"_s, dir.filePath(u"home"_s)}}};
        const Outcome exported = runProgram({u"--export-course"_s, c.exportTo}, with);
        EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(c.folder + u"/lessons/v1-l1.json"_s))
            << c.folder.toStdString();
        EXPECT_EQ(exported.out, c.folder + u": the built-in course files are written there\n"_s);
        const Outcome checked = runProgram({u"--check-course"_s, c.checkAs}, with);
        EXPECT_EQ(checked.status, 0) << checked.out.toStdString();
        EXPECT_EQ(checked.out, c.folder + u": files checked: 15; faults: 0; warnings: 0\n"_s);
    }
}

#ifndef _WIN32
// Without LUNZHOU_COURSE_DIR the account's own course folder comes first, then each shared one
// of XDG_DATA_DIRS; --list-course says where each file comes from, --help names the folders,
// and --check-course checks those that exist.
TEST(CommandLine, theSharedCourseFolderServesEveryAccountAndTheOwnOneWins) {
    QTemporaryDir dir;
    const QString own = dir.filePath(u"own/lunzhou/course"_s);
    const QString room = dir.filePath(u"room/lunzhou/course"_s);
    const QString unused = dir.filePath(u"unused/lunzhou/course"_s);
    ASSERT_EQ(runProgram({u"--export-course"_s, room}).status, 0);
    QDir().mkpath(own + u"/lessons"_s);
    QFile::copy(room + u"/lessons/v1-l2.json"_s, own + u"/lessons/v1-l2.json"_s);
    QFile bank(room + u"/bank/bank.txt"_s);
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bank.write("no bank");
    bank.close();
    const Environment with{
        {},
        u"en_GB.UTF-8"_s,
        {},
        {{u"XDG_DATA_HOME"_s, dir.filePath(u"own"_s)},
         {u"XDG_DATA_DIRS"_s, dir.filePath(u"room"_s) + u':' + dir.filePath(u"unused"_s)}}};

    const Outcome listed = runProgram({u"--list-course"_s}, with);
    EXPECT_EQ(listed.status, 0);
    const QStringList lines = listed.out.split(u'\n');
    EXPECT_EQ(
        lines.mid(0, 4),
        (QStringList{u"Course folders (a file is taken from the first that holds it):"_s,
                     u"  1. "_s + own, u"  2. "_s + room, u"  3. "_s + unused + u" (missing)"_s}));
    const auto line = [&](const QString& name) {
        for (const QString& each : lines) {
            if (each.startsWith(name)) {
                return each;
            }
        }
        return QString();
    };
    EXPECT_TRUE(line(u"lessons/v1-l1.json"_s).endsWith(u"replaced, from "_s + room))
        << line(u"lessons/v1-l1.json"_s).toStdString();
    EXPECT_TRUE(line(u"lessons/v1-l2.json"_s).endsWith(u"replaced, from "_s + own));
    EXPECT_TRUE(line(u"lessons/v2-l6.json"_s).contains(u"构造下 <第六课>"_s));
    EXPECT_TRUE(
        line(u"bank/bank.txt"_s)
            .endsWith(u"built-in (the copy in "_s + room + u" has faults: see --check-course)"_s))
        << line(u"bank/bank.txt"_s).toStdString();

    const Outcome help = runProgram({u"--help"_s}, with);
    EXPECT_TRUE(help.out.contains(u"  1. "_s + own + u"\n  2. "_s + room + u"\n  3. "_s + unused +
                                  u" (missing)\n"_s))
        << help.out.toStdString();

    const Outcome checked = runProgram({u"--check-course"_s}, with);
    EXPECT_EQ(checked.status, 1);
    EXPECT_TRUE(checked.out.contains(own + u": files checked: 1; faults: 0; warnings: 0\n"_s))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(room + u": files checked: 15; faults: "_s));
    EXPECT_FALSE(checked.out.contains(unused));

    // The setting, when given, is the only course folder.
    const Outcome chosen =
        runProgram({u"--list-course"_s}, Environment{own, u"zh_CN.UTF-8"_s, {}, with.more});
    EXPECT_TRUE(
        chosen.out.startsWith(u"课程文件夹（同一个文件用排在前面的）：\n  1. "_s + own + u"\n\n"_s))
        << chosen.out.toStdString();
    EXPECT_TRUE(chosen.out.contains(u"程序自带"_s));
    EXPECT_FALSE(chosen.out.contains(room));
}
#endif

// The course folder's lesson 1 with its first question's answer changed.
QString courseWithChangedAnswer(const QTemporaryDir& dir) {
    const QString folder = dir.filePath(u"课程"_s);
    runProgram({u"--export-course"_s, folder});
    QFile lesson(folder + u"/lessons/v1-l1.json"_s);
    if (!lesson.open(QIODevice::ReadWrite)) {
        return {};
    }
    const QByteArray changed = lesson.readAll().replace("\"answers\": [\"垂直 平行\"]",
                                                        "\"answers\": [\"垂直面 平行面\"]");
    lesson.resize(0);
    lesson.write(changed);
    return folder;
}

TEST(CommandLine, anAnswerSheetShowsTheCourseFolderWithoutADisplay) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString folder = courseWithChangedAnswer(dir);
    ASSERT_FALSE(folder.isEmpty());
    const QString file = dir.filePath(u"答题纸.pdf"_s);
    // The folder named on the command line, or else the course folder setting.
    for (const auto& [arguments, setting] :
         {std::pair{QStringList{u"--answer-sheet"_s, file, u"--course"_s, folder}, QString()},
          std::pair{QStringList{u"--course"_s, folder, u"--answer-sheet"_s, file}, QString()},
          std::pair{QStringList{u"--answer-sheet"_s, file}, folder}}) {
        QFile::remove(file);
        const Outcome run = runProgram(arguments, {setting, u"zh_CN.UTF-8"_s});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(file + u": 答题纸已写好"_s)) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(u"lunzhou:"_s)) << run.err.toStdString();
        const QStringList pages = lz::test::pdfPages(file);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(lz::test::squeezed(pages.front()).contains(u"课程：课程文件夹"_s));
        // Lesson 1 is the changed one; the bank asks the same question, unchanged.
        const QString lesson1 =
            lz::test::squeezed(pages.join(QString()).section(u"构造上 <第二课>"_s, 0, 0));
        EXPECT_TRUE(lesson1.contains(u"答案：「垂直面平行面」"_s));
        EXPECT_FALSE(lesson1.contains(u"「垂直平行」"_s));
    }

    // A faulty file is left out for the built-in one, as the program does, and said so.
    QFile lesson(folder + u"/lessons/v2-l3.json"_s);
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lesson.write("[]");
    lesson.close();
    const Outcome faulty = runProgram({u"--answer-sheet"_s, file, u"--course"_s, folder});
    EXPECT_EQ(faulty.status, 0);
    EXPECT_TRUE(faulty.err.contains(u"these files of the course folders are faulty"_s) &&
                faulty.err.contains(lesson.fileName() + u":1:1: fault L03"_s))
        << faulty.err.toStdString();
    const QString first = lz::test::squeezed(lz::test::pdfPages(file).value(0));
    EXPECT_TRUE(first.contains(u"答题纸上是程序自带的：lessons/v2-l3.json"_s))
        << first.toStdString();
}

TEST(CommandLine, aBuiltInAnswerSheetWhenNoCourseFolderIsSetUp) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.pdf"_s);
    const Outcome run =
        runProgram({u"--answer-sheet"_s, file}, {dir.filePath(u"no-such-folder"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString all = lz::test::squeezed(lz::test::pdfPages(file).join(QString()));
    EXPECT_TRUE(all.contains(u"课程：程序自带课程"_s));
    EXPECT_TRUE(all.contains(u"答案：「垂直平行」"_s));
}

TEST(CommandLine, anAnswerSheetThatCannotBeWrittenIsSaidAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"文件夹"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile plain(dir.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QStringList arguments;
        int status;
        const char* zh;
        const char* en;
    } cases[] = {
        {{u"--answer-sheet"_s}, 2, "后面要写答题纸的文件名", "needs the name of the PDF file"},
        {{u"--answer-sheet"_s, u"--course"_s, folder},
         2,
         "后面要写答题纸的文件名",
         "needs the name of the PDF file"},
        {{u"--answer-sheet"_s, dir.filePath(u"a.pdf"_s), u"--course"_s},
         2,
         "--course 后面要写课程文件夹",
         "--course needs the course folder"},
        {{u"--answer-sheet"_s, dir.filePath(u"a.pdf"_s), u"--course"_s, dir.filePath(u"nil"_s)},
         1,
         "课程文件夹用不了：\n",
         "the course folder cannot be used:\n"},
        {{u"--answer-sheet"_s, folder}, 1, "是一个文件夹", "is a folder: name the PDF file"},
        {{u"--answer-sheet"_s, plain.fileName() + u"/a.pdf"_s}, 1, "写不成", "cannot be written"},
    };
    for (const auto& with : cases) {
        const std::string what = with.arguments.join(u' ').toStdString();
        // In the terminal's language.
        for (const auto& [locale, said] :
             {std::pair{u"zh_CN.UTF-8"_s, with.zh}, std::pair{u"en_GB.UTF-8"_s, with.en}}) {
            const Outcome run = runProgram(with.arguments, {{}, locale});
            EXPECT_EQ(run.status, with.status) << what;
            EXPECT_EQ(run.out, QString()) << what;
            EXPECT_TRUE(run.err.contains(u"lunzhou: "_s) &&
                        run.err.contains(QString::fromUtf8(said)))
                << what << ": " << run.err.toStdString();
        }
    }
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"plain"_s});
}

TEST(CommandLine, anAnswerSheetInAFolderThatCannotBeWrittenLeavesTheOldFile) {
    QTemporaryDir dir;
    QFile old(dir.filePath(u"sheet.pdf"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old sheet");
    old.close();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFile probe(dir.filePath(u"probe"_s)); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user may write into any folder";
    }
    const Outcome run = runProgram({u"--answer-sheet"_s, old.fileName()}, {{}, u"zh_CN.UTF-8"_s});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(u"写不成"_s)) << run.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old sheet");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"sheet.pdf"_s});
}

// The window system chosen for Qt: what the variables and Qt's options name, which servers
// answer (X displays by name, Wayland compositors by socket) and which of Qt's platform
// plugins are installed.
TEST(DisplayChoice, aWindowSystemThatIsThereOrWhyThereIsNone) {
    using lz::platform::DisplaySetting;
    const QString wayland0 = u"/run/user/1000/wayland-0"_s;
    const QStringList both{u"xcb"_s, u"wayland"_s};
    const struct {
        DisplaySetting setting;
        QStringList answering;
        QStringList plugins;
        QString platform;  // set for Qt
        QString why;       // part of the line saying there is no display; empty: there is one
    } cases[] = {
        {{}, {}, both, {}, u"(DISPLAY is not set)"_s},
        {{.displayVariable = u":0"_s}, {u":0"_s}, both, u"xcb"_s, {}},
        {{.displayVariable = u":0"_s},
         {},
         both,
         {},
         u"(X display :0: no X server answers there)"_s},
        {{.displayVariable = u"localhost:10.0"_s}, {u"localhost:10.0"_s}, both, u"xcb"_s, {}},
        {{.displayVariable = u":0"_s}, {u":0"_s}, {u"wayland"_s}, {}, u"libqxcb.so"_s},
        // Wayland alone, Wayland beside X11 (Qt's own choice), and an absolute socket.
        {{.waylandDisplay = u"wayland-0"_s, .runtimeFolder = u"/run/user/1000"_s},
         {wayland0},
         both,
         u"wayland"_s,
         {}},
        {{.waylandDisplay = u"wayland-0"_s,
          .runtimeFolder = u"/run/user/1000"_s,
          .displayVariable = u":0"_s},
         {wayland0, u":0"_s},
         both,
         {},
         {}},
        {{.waylandDisplay = u"/tmp/w"_s}, {u"/tmp/w"_s}, both, u"wayland"_s, {}},
        // X11 where Wayland's compositor does not answer or Qt's plugin is missing.
        {{.waylandDisplay = u"wayland-99"_s,
          .runtimeFolder = u"/run/user/1000"_s,
          .displayVariable = u":0"_s},
         {wayland0, u":0"_s},
         both,
         u"xcb"_s,
         {}},
        {{.waylandDisplay = u"wayland-0"_s,
          .runtimeFolder = u"/run/user/1000"_s,
          .displayVariable = u":0"_s},
         {wayland0, u":0"_s},
         {u"xcb"_s},
         u"xcb"_s,
         {}},
        {{.waylandDisplay = u"wayland-0"_s, .runtimeFolder = u"/run/user/1000"_s},
         {wayland0},
         {u"xcb"_s},
         {},
         u"(DISPLAY is not set; Qt's Wayland plugin is not installed: install the package "
         "qt6-wayland)"_s},
        {{.waylandDisplay = u"wayland-99"_s, .runtimeFolder = u"/run/user/1000"_s},
         {wayland0},
         both,
         {},
         u"(DISPLAY is not set; no compositor answers on /run/user/1000/wayland-99, the Wayland "
         "socket of WAYLAND_DISPLAY wayland-99)"_s},
        {{.waylandDisplay = u"wayland-0"_s},
         {wayland0},
         both,
         {},
         u"WAYLAND_DISPLAY is wayland-0, but XDG_RUNTIME_DIR is not set"_s},
        // A platform named is used when one of its entries is there; one other than Wayland
        // and X11 needs no display, only Qt's plugin of its name.
        {{.platformVariable = u"offscreen"_s}, {}, {u"offscreen"_s}, {}, {}},
        {{.platformVariable = u"vnc:size=800x600"_s}, {}, {u"vnc"_s}, {}, {}},
        {{.platformOption = u"bogus"_s},
         {u":0"_s},
         both,
         {},
         u"(-platform bogus: Qt has no platform plugin named bogus)"_s},
        {{.platformVariable = u"bogus;xcb"_s, .displayVariable = u":0"_s}, {u":0"_s}, both, {}, {}},
        {{.platformVariable = u"xcb"_s},
         {},
         both,
         {},
         u"(QT_QPA_PLATFORM is xcb: DISPLAY is not set)"_s},
        {{.platformVariable = u"XCB:nograb"_s, .displayVariable = u":0"_s},
         {u":0"_s},
         both,
         {},
         {}},
        {{.platformVariable = u"wayland"_s,
          .waylandDisplay = u"wayland-99"_s,
          .runtimeFolder = u"/run/user/1000"_s,
          .displayVariable = u":0"_s},
         {u":0"_s},
         both,
         {},
         u"(QT_QPA_PLATFORM is wayland: no compositor answers on /run/user/1000/wayland-99"_s},
        {{.platformVariable = u"wayland;xcb"_s,
          .waylandDisplay = u"wayland-99"_s,
          .runtimeFolder = u"/run/user/1000"_s,
          .displayVariable = u":0"_s},
         {u":0"_s},
         both,
         {},
         {}},
        {{.platformVariable = u"wayland-egl;xcb"_s},
         {},
         both,
         {},
         u"(QT_QPA_PLATFORM is wayland-egl;xcb: WAYLAND_DISPLAY is not set; DISPLAY is not "
         "set)"_s},
        // Qt's options come before the variables.
        {{.platformOption = u"offscreen"_s, .platformVariable = u"xcb"_s},
         {},
         {u"offscreen"_s},
         {},
         {}},
        {{.platformOption = u"xcb"_s, .platformVariable = u"offscreen"_s},
         {},
         both,
         {},
         u"(-platform xcb: DISPLAY is not set)"_s},
        {{.displayOption = u":1"_s, .displayVariable = u":0"_s},
         {u":0"_s},
         both,
         {},
         u"X display :1: no X server answers there"_s},
        {{.displayOption = u":0"_s}, {u":0"_s}, both, u"xcb"_s, {}},
    };
    for (const auto& with : cases) {
        DisplaySetting setting = with.setting;
        setting.x11Refusal = [&with](const QString& display) {
            return with.answering.contains(display) ? QString() : u"no X server answers there"_s;
        };
        setting.waylandRefusal = [&with](const QString& path) {
            return with.answering.contains(path) ? QString()
                                                 : u"no compositor answers on "_s + path;
        };
        setting.pluginFound = [&with](const QString& name) { return with.plugins.contains(name); };
        const lz::platform::DisplayChoice choice = lz::platform::chooseDisplay(setting);
        const std::string what =
            (with.setting.platformOption + u'|' + with.setting.platformVariable + u'|' +
             with.setting.waylandDisplay + u'|' + with.setting.displayOption + u'|' +
             with.setting.displayVariable)
                .toStdString();
        EXPECT_EQ(choice.platform, with.platform) << what;
        if (with.why.isEmpty()) {
            EXPECT_EQ(choice.noDisplay, QString()) << what;
        } else {
            EXPECT_TRUE(choice.noDisplay.startsWith(u"no graphical display found ("_s) &&
                        choice.noDisplay.contains(with.why))
                << what << ": " << choice.noDisplay.toStdString();
        }
    }
}

#ifndef _WIN32
// The program run by the shell with `arguments`, bytes that need not be text, as Linux hands
// them over (QProcess passes only text).
Outcome runWithBytes(const QList<QByteArray>& arguments, const Environment& with = {}) {
    QString script = u"exec \"$0\""_s;
    for (const QByteArray& argument : arguments) {
        QString octal;
        for (const char byte : argument) {
            octal += u"\\%1"_s.arg(uint(static_cast<unsigned char>(byte)), 3, 8, QChar(u'0'));
        }
        script += u" \"$(printf '%1')\""_s.arg(octal);
    }
    return runCommand(u"/bin/sh"_s, {u"-c"_s, script, QString::fromUtf8(LUNZHOU_PROGRAM)}, with);
}

// An argument that is not UTF-8 (a name in another encoding) is used byte for byte where the
// program only reads it, and refused where it would write or show it as a name of its own;
// it is never turned into other characters.
TEST(CommandLine, aNameThatIsNotTextIsUsedByteForByteOrRefused) {
    QTemporaryDir dir;
    const QString made = dir.filePath(u"课程"_s);
    ASSERT_EQ(runProgram({u"--export-course"_s, made}).status, 0);
    QFile lesson(made + u"/lessons/v2-l3.json"_s);
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lesson.write("[]");
    lesson.close();
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray folder = base + "/\xe8\xaf\xbe\xc0";  // 课 and a stray byte
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), folder.constData()), 0);
    const QString shown = dir.path() + u"/课\\xc0"_s;
    const struct {
        QList<QByteArray> arguments;
        int status;
        QString out;  // what standard output holds
        QString err;  // what standard error starts with
    } cases[] = {
        {{"--check-course", folder}, 1, shown + u"/lessons/v2-l3.json:1:1: fault L03: "_s, {}},
        {{"--check-course=" + folder},
         1,
         shown + u": files checked: 15; faults: 1; warnings: 0\n"_s,
         {}},
        {{"--check-course", base + "/\xc1"}, 1, dir.path() + u"/\\xc1: fault F01: "_s, {}},
        {{"--export-course", base + "/\xc2"},
         2,
         {},
         u"lunzhou: --export-course is given "_s + dir.path() +
             u"/\\xc2, a name that is not UTF-8 text"_s},
        {{"--answer-sheet", base + "/\xff.pdf"},
         2,
         {},
         u"lunzhou: --answer-sheet is given "_s + dir.path() + u"/\\xff.pdf, a name"_s},
        {{"--answer-sheet", base + "/a.pdf", "--course", folder},
         2,
         {},
         u"lunzhou: --course is given "_s + shown + u", a name that is not UTF-8 text"_s},
        {{"--bogus\xff"}, 2, {}, u"lunzhou: unknown option: --bogus\\xff\n"_s},
        {{"stray\xff"}, 2, {}, u"lunzhou: unexpected argument: stray\\xff\n"_s},
    };
    for (const auto& with : cases) {
        const Outcome run = runWithBytes(with.arguments);
        const std::string what = run.err.toStdString() + run.out.toStdString();
        EXPECT_EQ(run.status, with.status) << what;
        EXPECT_TRUE(with.out.isEmpty() ? run.out.isEmpty() : run.out.contains(with.out)) << what;
        EXPECT_TRUE(run.err.startsWith(with.err)) << what;
        EXPECT_FALSE((run.out + run.err).contains(QChar::ReplacementCharacter)) << what;
    }
    // Nothing was written under a name that is not text.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    ASSERT_EQ(::rename(folder.constData(), QFile::encodeName(made).constData()), 0);
}

// What stands in a course folder's place is said in the same words by --list-course and
// --check-course, and the folder's files are not read when it cannot be used; a folder that
// every account may write into is used, with a warning.
TEST(CommandLine, whatStandsInACourseFoldersPlaceIsSaidAlike) {
    const struct {
        const char* what;
        // What stands there; none for a course, which `mode` makes unreadable (0) or open to
        // every account (0777).
        std::optional<lz::test::Standing> standing;
        int mode;
        QString note;  // what follows the folder's name in the list
        int checkStatus;
        QString source;  // where lesson 1 comes from, in --list-course
    } cases[] = {
        {"a plain file", lz::test::Standing::File, 0,
         u" (F08: this is not a folder (but a file, a pipe or a device)"_s, 1,
         u"built-in (the copy in "_s},
        {"a FIFO", lz::test::Standing::Fifo, 0,
         u" (F08: this is not a folder (but a file, a pipe or a device)"_s, 1,
         u"built-in (the copy in "_s},
        {"a link to nothing", lz::test::Standing::Link, 0, u" (F08: this is a link to nothing"_s, 1,
         u"built-in (the copy in "_s},
        {"a folder that may not be read", std::nullopt, 0, u" (F08: the folder cannot be read ("_s,
         1, u"built-in (the copy in "_s},
        {"a course anyone may change", std::nullopt, 0777,
         u" (F10: every account of this computer may write"_s, 0, u"replaced, from "_s},
    };
    for (const auto& with : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"own/lunzhou/course"_s);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
        const QByteArray path = QFile::encodeName(folder);
        if (with.standing) {
            ASSERT_EQ(lz::test::makeStanding(*with.standing, folder, dir.filePath(u"gone"_s)),
                      QString());
        } else {
            ASSERT_EQ(runProgram({u"--export-course"_s, folder}).status, 0);
            ASSERT_EQ(::chmod(path.constData(), with.mode), 0);
            if (with.mode == 0 && ::access(path.constData(), R_OK) == 0) {
                ::chmod(path.constData(), 0755);
                continue;  // this user reads every folder
            }
        }
        const Environment environment{{},
                                      u"en_GB.UTF-8"_s,
                                      {},
                                      {{u"XDG_DATA_HOME"_s, dir.filePath(u"own"_s)},
                                       {u"XDG_DATA_DIRS"_s, dir.filePath(u"none"_s)}}};
        const Outcome listed = runProgram({u"--list-course"_s}, environment);
        const QStringList lines = listed.out.split(u'\n');
        const QString lessonLine =
            lines.filter(QRegularExpression(u"^lessons/v1-l1.json "_s)).value(0);
        EXPECT_TRUE(lines.value(1).startsWith(u"  1. "_s + folder + with.note))
            << with.what << ": " << listed.out.toStdString();
        EXPECT_TRUE(lessonLine.endsWith(
            with.source + folder +
            (with.mode == 0777 ? u""_s : u" has faults: see --check-course)"_s)))
            << with.what << ": " << lessonLine.toStdString();
        // The check says it of the folder in the same words.
        const Outcome checked = runProgram({u"--check-course"_s}, environment);
        const QString words = with.note.mid(2).section(u": "_s, 1);
        const QString code = with.note.mid(2, 3);
        EXPECT_EQ(checked.status, with.checkStatus) << with.what;
        EXPECT_TRUE(checked.out.startsWith(folder + u": "_s +
                                           (with.mode == 0777 ? u"warning "_s : u"fault "_s) +
                                           code + u": "_s + words))
            << with.what << ": " << checked.out.toStdString();
        EXPECT_TRUE(checked.out.endsWith(with.mode == 0777
                                             ? u"files checked: 15; faults: 0; warnings: 1\n"_s
                                             : u"files checked: 0; faults: 1; warnings: 0\n"_s))
            << with.what << ": " << checked.out.toStdString();
        ::chmod(path.constData(), 0755);
    }
}

// A folder far larger than a course is refused before anything in it is read: the whole
// computer ends at once.
TEST(CommandLine, theCheckOfTheWholeComputerEndsAtOnce) {
    const Outcome run = runProgram({u"--check-course"_s, u"/"_s});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith(u"/: fault F09: the folder holds far more than a course"_s))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(u"\n/: files checked: 0; faults: 1; warnings: 0\n"_s));
}

// A line break in a folder of XDG_DATA_DIRS is shown escaped: it cannot add a folder of its
// own to the list.
TEST(CommandLine, aLineBreakInTheSearchCannotForgeAFolder) {
    QTemporaryDir dir;
    const Environment with{{},
                           u"en_GB.UTF-8"_s,
                           {},
                           {{u"XDG_DATA_HOME"_s, dir.filePath(u"own"_s)},
                            {u"XDG_DATA_DIRS"_s, dir.filePath(u"a\n  3. /forged"_s)}}};
    for (const QStringList& arguments : {QStringList{u"--list-course"_s}, QStringList{u"--help"_s},
                                         QStringList{u"--check-course"_s}}) {
        const Outcome run = runProgram(arguments, with);
        EXPECT_TRUE(run.out.contains(u"  2. "_s + dir.filePath(u"a\\x0a  3. /forged"_s) +
                                     u"/lunzhou/course (missing)\n"_s))
            << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(u"\n  3. /forged"_s)) << run.out.toStdString();
    }
}
// The answer sheet over an earlier one on a full disk: a disk of 1 MiB (root only), or for any
// user a limit on the size of the program's files (which it inherits), where a write fails
// as on a full disk. The earlier sheet stays as it was, and the program says why and exits 1
// without saying that a sheet was written.
enum class FullDisk { FileSizeLimit, SmallDisk };

class AnswerSheetOnAFullDisk : public testing::TestWithParam<FullDisk> {};

TEST_P(AnswerSheetOnAFullDisk, leavesTheEarlierSheetAndSaysWhy) {
    QTemporaryDir dir;
    std::optional<lz::test::SmallDisk> disk;
    QString folder = dir.path();
    if (GetParam() == FullDisk::SmallDisk) {
        disk.emplace();
        if (!disk->why().isEmpty()) {
            GTEST_SKIP() << disk->why().toStdString();
        }
        folder = disk->path();
    }
    QFile earlier(QDir(folder).filePath(u"sheet.pdf"_s));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("the earlier sheet") == 17);
    earlier.close();

    Outcome run;
    if (GetParam() == FullDisk::FileSizeLimit) {
        const lz::test::FileSizeLimit limit(256 * 1024);
        run = runProgram({u"--answer-sheet"_s, earlier.fileName()});
    } else {
        run = runProgram({u"--answer-sheet"_s, earlier.fileName()});
    }

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QString());
    const QString why =
        QString::fromLocal8Bit(std::strerror(GetParam() == FullDisk::SmallDisk ? ENOSPC : EFBIG));
    EXPECT_TRUE(run.err.contains(
        u"the answer sheet %1 cannot be written (%2)"_s.arg(earlier.fileName(), why)))
        << run.err.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "the earlier sheet");
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{u"sheet.pdf"_s});
}

std::string fullDiskName(const testing::TestParamInfo<FullDisk>& info) {
    return info.param == FullDisk::SmallDisk ? "smallDisk" : "fileSizeLimit";
}

INSTANTIATE_TEST_SUITE_P(CommandLine, AnswerSheetOnAFullDisk,
                         testing::Values(FullDisk::FileSizeLimit, FullDisk::SmallDisk),
                         fullDiskName);
#endif

}  // namespace
