#include "app/CommandLine.h"

#include "Version.h"
#include "app/CourseFolder.h"
#include "app/Settings.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

QString version() {
    return u"轮轴书院 %1\n"_s.arg(QLatin1String(kVersionText));
}

QString usage() {
    const Settings defaults = Settings::fromEnvironment();
    // The code words are not shown: a student may read this.
    return uR"(用法 Usage: lunzhou [--help | --version | --check-course [FOLDER] | --export-course FOLDER |
                     --answer-sheet FILE [--course FOLDER]]

轮轴书院：汽车构造课程的刷题程序。不带参数时打开程序窗口，其他参数都被忽略。
Lunzhou Academy, the drill program of the automobile-construction course. Without
arguments it opens its window; other arguments are ignored.

  --help                   显示本说明 / show this help
  --version                显示版本 / show the version
  --check-course [FOLDER]  检查课程文件夹（默认 LUNZHOU_COURSE_DIR）中的每个文件 /
                           check every file of a course folder (default: LUNZHOU_COURSE_DIR)
  --export-course FOLDER   把程序自带的课程文件写到 FOLDER，作为修改的起点 /
                           write the built-in course files into FOLDER, to start from
  --answer-sheet FILE [--course FOLDER]
                           把课程（默认 LUNZHOU_COURSE_DIR 中的）连同答案写成可打印的 A4
                           PDF 文件 FILE / write the course (by default the one of
                           LUNZHOU_COURSE_DIR) with its answers as a printable A4 PDF, FILE

设置（环境变量）/ Settings (environment variables):
  LUNZHOU_DATA_DIR            进度文件的文件夹（代替 D 盘）/ the folder of the progress files
                              (it stands for drive D:); now: %1
  LUNZHOU_UPDATE_URL          更新页面的地址 / the address of the update page (http or https);
                              now: %2
  LUNZHOU_COURSE_DIR          老师的课程文件夹，其中的文件代替程序自带的同名文件 / a teacher's
                              course folder, whose files replace the built-in ones; now: %3
  LUNZHOU_EDITOR_CODE_WORD    在主菜单打开隐藏窗口的口令 / the code word that opens the hidden hint
  LUNZHOU_EDITOR_PHRASE       打开关卡修改器的句子 / the phrase that opens the level editor
  LUNZHOU_DEVELOPER_ON_CODE   随机题库开发者模式的开启码 / shows the random bank's developer view
  LUNZHOU_DEVELOPER_OFF_CODE  随机题库开发者模式的关闭码 / hides the random bank's developer view
)"_s.arg(defaults.dataFolder, defaults.updatePageAddress, defaults.courseFolder);
}

CommandLineAnswer checkCourseFolder(const QString& folder) {
    const CourseCheck check = checkCourse(folder);
    QString out;
    for (const QString& fault : check.faults) {
        out += fault + u'\n';
    }
    out += u"%1: files checked: %2; faults: %3\n"_s.arg(folder)
               .arg(check.checked)
               .arg(check.faults.size());
    return {out, check.faults.isEmpty() ? 0 : 1};
}

CommandLineAnswer exportCourseFolder(const QString& folder) {
    const QString problem = exportCourse(folder);
    if (!problem.isEmpty()) {
        return {QString(), 1, u"lunzhou: "_s + problem + u'\n'};
    }
    return {u"%1: the built-in course files are written there\n"_s.arg(folder)};
}

// A message in Chinese, then in English, a line each.
QString said(const course::Words& words) {
    return u"lunzhou: %1\nlunzhou: %2\n"_s.arg(words.zh, words.en);
}

// The value given after `option` in `arguments`: none when the option is not there, an empty
// text when nothing follows it.
std::optional<QString> valueOf(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option, 1);
    if (at < 0) {
        return std::nullopt;
    }
    return at + 1 < arguments.size() && !arguments[at + 1].startsWith(u"--"_s) ? arguments[at + 1]
                                                                               : QString();
}

CommandLineAnswer answerSheet(const QString& file, const QStringList& arguments,
                              const AnswerSheetWriter& write) {
    if (file.isEmpty()) {
        return {QString(), 2,
                said({u"--answer-sheet 后面要写答题纸的文件名，例如 lunzhou --answer-sheet "
                      "答题纸.pdf"_s,
                      u"--answer-sheet needs the name of the PDF file to write, e.g. lunzhou "
                      "--answer-sheet sheet.pdf"_s})};
    }
    QString folder = Settings::fromEnvironment().courseFolder;
    if (const std::optional<QString> named = valueOf(arguments, u"--course"_s)) {
        if (named->isEmpty()) {
            return {QString(), 2,
                    said({u"--course 后面要写课程文件夹，例如 --course ~/课程"_s,
                          u"--course needs the course folder, e.g. --course ~/course"_s})};
        }
        if (!QFileInfo(*named).isDir()) {
            return {QString(), 1,
                    said({u"没有课程文件夹 %1：请检查文件夹的名字"_s.arg(*named),
                          u"there is no course folder %1: check the folder's name"_s.arg(*named)})};
        }
        folder = *named;
    }
    if (!QFileInfo(folder).isDir()) {
        folder.clear();  // no course folder set up: the built-in course
    }
    Course course;
    try {
        course = CourseFolder(folder).course();
    } catch (const lessons::LessonError& error) {
        return {QString(), 1, u"lunzhou: "_s + QString::fromStdString(error.what()) + u'\n'};
    }
    QString errors;
    for (const QString& fault : course.faults) {
        errors += said({u"课程文件夹中的这个文件有错，答题纸上是程序自带的："_s,
                        u"this file of the course folder is faulty; the sheet shows the "
                        "built-in one:"_s}) +
                  fault + u'\n';
    }
    const SheetOutcome outcome = write(course, folder, file);
    if (!outcome.problem.zh.isEmpty()) {
        return {QString(), 1, errors + said(outcome.problem)};
    }
    return {u"%1: 答题纸已写好，共 %2 页 / the answer sheet is written, %2 pages\n"_s.arg(file).arg(
                outcome.pages),
            0, errors};
}

}  // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments,
                                                   const AnswerSheetWriter& writeAnswerSheet) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The folder (or, for the answer sheet, the file) that follows an option, if one does.
        const QString folder = i + 1 < arguments.size() && !arguments[i + 1].startsWith(u"--"_s)
                                   ? arguments[i + 1]
                                   : QString();
        if (argument == u"--version"_s) {
            return CommandLineAnswer{version()};
        }
        if (argument == u"--help"_s) {
            return CommandLineAnswer{usage()};
        }
        if (argument == u"--check-course"_s) {
            return checkCourseFolder(folder.isEmpty() ? Settings::fromEnvironment().courseFolder
                                                      : folder);
        }
        if (argument == u"--export-course"_s) {
            if (folder.isEmpty()) {
                return CommandLineAnswer{QString(), 2,
                                         u"lunzhou: --export-course needs the folder to write "
                                         "into, e.g. lunzhou --export-course ~/course\n"_s};
            }
            return exportCourseFolder(folder);
        }
        if (argument == u"--answer-sheet"_s) {
            return answerSheet(folder, arguments, writeAnswerSheet);
        }
    }
    return std::nullopt;
}

}  // namespace lz::app
