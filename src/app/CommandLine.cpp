#include "app/CommandLine.h"

#include "Version.h"
#include "app/CourseFolder.h"
#include "app/Settings.h"

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

QString version() {
    return u"轮轴书院 %1\n"_s.arg(QLatin1String(kVersionText));
}

QString usage() {
    const Settings defaults = Settings::fromEnvironment();
    // The code words are not shown: a student may read this.
    return uR"(用法 Usage: lunzhou [--help | --version | --check-course [FOLDER] | --export-course FOLDER]

轮轴书院：汽车构造课程的刷题程序。不带参数时打开程序窗口，其他参数都被忽略。
Lunzhou Academy, the drill program of the automobile-construction course. Without
arguments it opens its window; other arguments are ignored.

  --help                   显示本说明 / show this help
  --version                显示版本 / show the version
  --check-course [FOLDER]  检查课程文件夹（默认 LUNZHOU_COURSE_DIR）中的每个文件 /
                           check every file of a course folder (default: LUNZHOU_COURSE_DIR)
  --export-course FOLDER   把程序自带的课程文件写到 FOLDER，作为修改的起点 /
                           write the built-in course files into FOLDER, to start from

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

}  // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The folder that follows an option, if one does.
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
    }
    return std::nullopt;
}

}  // namespace lz::app
