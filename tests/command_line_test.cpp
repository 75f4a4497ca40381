// The program asked for its version or its usage: it prints and exits without a display;
// other arguments are ignored as before.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// The program with `arguments`, without a display and with a code word and a course folder
// of its own.
Outcome runProgram(const QStringList& arguments, const QString& courseFolder = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(u"LUNZHOU_DATA_DIR"_s, u"/tmp/学生的文件夹"_s);
    environment.insert(u"LUNZHOU_EDITOR_CODE_WORD"_s, u"秘密口令"_s);
    environment.insert(u"LUNZHOU_COURSE_DIR"_s, courseFolder);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(LUNZHOU_PROGRAM), arguments);
    Outcome run;
    if (program.waitForFinished(10000) && program.exitStatus() == QProcess::NormalExit) {
        run.status = program.exitCode();
    } else {
        program.kill();
        program.waitForFinished();
    }
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

TEST(CommandLine, versionAndHelpPrintWithoutADisplay) {
    const struct {
        QStringList arguments;
        const char* starts;
    } cases[] = {
        {{u"--version"_s}, "轮轴书院 3.7\n"},
        {{u"--help"_s}, "用法 Usage: lunzhou [--help | --version | --check-course [FOLDER] | "},
        {{u"-x"_s, u"--version"_s, u"--help"_s}, "轮轴书院 3.7\n"},
        {{u"--help"_s, u"--version"_s}, "用法 Usage:"},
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

#ifndef _WIN32  // Windows always has its desktop
TEST(CommandLine, otherArgumentsAreIgnoredAndTheProgramWantsItsDisplay) {
    for (const QStringList& arguments : {QStringList{}, QStringList{u"--versio"_s, u"help"_s}}) {
        const Outcome run = runProgram(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.contains(u"no graphical display found"_s)) << run.err.toStdString();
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
        const Outcome sound = runProgram(arguments, setting);
        EXPECT_EQ(sound.status, 0);
        EXPECT_EQ(sound.out, folder + u": files checked: 15; faults: 0\n"_s);
    }

    QFile lesson(folder + u"/lessons/v2-l3.json"_s);
    ASSERT_TRUE(lesson.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lesson.write("[]");
    lesson.close();
    const Outcome faulty = runProgram({u"--check-course"_s, folder});
    EXPECT_EQ(faulty.status, 1);
    EXPECT_EQ(faulty.out, lesson.fileName() +
                              u":1:1: 错误 L03: 这里应是一个对象 {…}\n    []\n    ^\n"_s + folder +
                              u": files checked: 15; faults: 1\n"_s);

    const Outcome again = runProgram({u"--export-course"_s, folder});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(u"nothing was written"_s)) << again.err.toStdString();
    const Outcome without = runProgram({u"--export-course"_s});
    EXPECT_EQ(without.status, 2);
    EXPECT_TRUE(without.err.contains(u"needs the folder"_s));
}

}  // namespace
