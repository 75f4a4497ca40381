/*
 * Turns the program's command-line arguments into either the options for opening the window or a
 * finished answer of output text, exit status and error text. readCommandLine walks the arguments
 * once. It passes over Qt's own options, keeping -platform and -display for the window, and
 * collects each of the program's options with its value. requestOf then reduces these to one
 * request, and answerCommandLine hands that request to the routine that carries it out. Errors in
 * the arguments end with status 2, failures of a request with status 1 and success with 0; course
 * folders come from Settings::fromEnvironment each time a request needs them.
 */
#include "app/CommandLine.h"

#include "Version.h"
#include "app/Settings.h"
#include "course/Course.h"
#include "coursefolder/CourseFolder.h"
#include "sheet/AnswerSheet.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

// The line printed for --version, -V and -v, with kVersionText read as Latin-1.
QString version() {
    return u"轮轴书院 %1\n"_s.arg(QLatin1String(kVersionText));
}

// The course folders in use, numbered in the order they are searched, each with what stands
// in its place when that is not a plain folder.
QString folderList(const QStringList& folders, findings::Language language) {
    const bool chinese = language == findings::Language::Chinese;
    // With no folder the list still says something: that the built-in course alone is in use.
    if (folders.isEmpty()) {
        return chinese ? u"  （无，只用程序自带的课程）\n"_s
                       : u"  (none: the built-in course alone)\n"_s;
    }
    QString list;
    // Numbering starts at 1 and follows the order of `folders`, which is the search order; two
    // folders print as "  1. …" and "  2. …".
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const coursefolder::CourseFolderState state = coursefolder::courseFolderState(folders[i]);
        QString notes;
        // A missing folder gets only its missing note; its findings are not listed.
        if (state.missing) {
            notes = chinese ? u"（不存在）"_s : u" (missing)"_s;
        } else {
            // Each finding adds its code and its words in the chosen language, so a folder with
            // two findings carries two notes on its one line.
            for (const findings::Finding& finding : state.findings) {
                notes += (chinese ? u"（%1 %2）"_s : u" (%1: %2)"_s)
                             .arg(finding.code, finding.what.in(language));
            }
        }
        // The folder name goes through findings::escaped before it is shown.
        list += u"  %1. %2%3\n"_s.arg(i + 1).arg(findings::escaped(folders[i]), notes);
    }
    return list;
}

// The usage's first lines, which also follow an error on the command line.
QString usageLines() {
    // Shared by --help and by every refusal made with withUsage, so a change here shows in both.
    return uR"(用法 Usage: lunzhou [--help | --version | --check-course [FOLDER] | --export-course FOLDER |
                      --list-course | --answer-sheet FILE [--course FOLDER]]
)"_s;
}

QString usage() {
    // Read from the environment at the call, so the help shows the data folder, update address and
    // course folders in force; the folder list is always in English, whatever language the answers
    // use.
    const Settings defaults = Settings::fromEnvironment();
    // The code words are not shown: a student may read this.
    return usageLines() +
           uR"(
轮轴书院：汽车构造课程的刷题程序。不带参数时打开程序窗口。
Lunzhou Academy, the drill program of the automobile-construction course. Without
arguments it opens its window.

  -h, --help               显示本说明 / show this help
  -V, -v, --version        显示版本 / show the version
  --check-course [FOLDER]  检查课程文件夹中的每个文件（默认：正在使用的课程文件夹）/
                           check every file of a course folder (default: those in use)
  --export-course FOLDER   把程序自带的课程文件和说明写到 FOLDER，作为修改的起点 /
                           write the built-in course files and their guide into FOLDER
  --list-course            列出每一课和随机题库用的是程序自带的还是哪个文件夹里的文件 /
                           show, for each lesson and the bank, whether it is built-in or
                           from which course folder
  --answer-sheet FILE [--course FOLDER]
                           把正在使用的课程（或 FOLDER 里的课程）连同答案写成可打印的 A4
                           PDF 文件 FILE / write the course in use (or FOLDER's) with its
                           answers as a printable A4 PDF, FILE

选项的值写在选项后面或等号后面 / a value follows its option or its "=": --course=~/course
Qt 的标准选项交给 Qt / Qt's standard options (-platform X, -style X, -reverse, …) go to Qt;
其他参数都是错误 / any other argument is an error.

设置（环境变量）/ Settings (environment variables):
  LUNZHOU_DATA_DIR            进度文件的文件夹（代替 D 盘）/ the folder of the progress files
                              (it stands for drive D:); now: %1
  LUNZHOU_UPDATE_URL          更新页面的地址 / the address of the update page (http or https);
                              now: %2
  LUNZHOU_COURSE_DIR          老师的课程文件夹；设置后只用它 / a teacher's course folder; when
                              set, it is the only one
  LUNZHOU_EDITOR_CODE_WORD    在主菜单打开隐藏窗口的口令 / the code word that opens the hidden hint
  LUNZHOU_EDITOR_PHRASE       打开关卡修改器的句子 / the phrase that opens the level editor
  LUNZHOU_DEVELOPER_ON_CODE   随机题库开发者模式的开启码 / shows the random bank's developer view
  LUNZHOU_DEVELOPER_OFF_CODE  随机题库开发者模式的关闭码 / hides the random bank's developer view

课程文件夹：其中的文件代替程序自带的同名文件；同一个文件在几个文件夹里都有时，用排在前面的那个。
没有设置 LUNZHOU_COURSE_DIR 时，先找自己账户的文件夹，再找这台电脑所有账户共用的文件夹。
Course folders: their files replace the built-in files of the same name; a file in several
of them is taken from the first. Without LUNZHOU_COURSE_DIR, the account's own folder comes
first, then the folders shared by every account of the computer. Now:
%3)"_s.arg(defaults.dataFolder, defaults.updatePageAddress)
               .arg(folderList(defaults.courseFolders, findings::Language::English));
}

// A folder named on the command line: the path that reaches it, and its name as the user
// gave it, which the answer shows (the same, but for a name that is not text).
struct NamedFolder {
    // The path that file operations use; for a name that is not text it can differ from `shown`.
    QString path;
    QString shown;
};

// The check of `folder`, its findings under the name it is shown by.
CommandLineAnswer checkCourseFolder(const NamedFolder& folder, findings::Language language) {
    // checkCourse reports findings under `path`; the loop below swaps that leading path for
    // `shown`, so the user sees the name they typed rather than the path reached through its
    // bytes.
    coursefolder::CourseCheck check = coursefolder::checkCourse(folder.path);
    // Skipped when both are the same, as for the folders in use and for any folder given as text.
    if (folder.shown != folder.path) {
        for (findings::Finding& finding : check.findings) {
            // Only file names that begin with the path are renamed; the others are left as they
            // are.
            if (finding.place.file.startsWith(folder.path)) {
                finding.place.file.replace(0, folder.path.size(), folder.shown);
            }
        }
    }
    // Status is 1 when any fault is found; warnings alone still give 0, so 0 faults and 3 warnings
    // answer with status 0.
    const int faults = findings::countOf(check.findings, findings::Severity::Fault);
    const int warnings = findings::countOf(check.findings, findings::Severity::Warning);
    const QString summary = language == findings::Language::Chinese
                                ? u"%1: 检查了 %2 个文件：错误 %3 个，警告 %4 个\n"_s
                                : u"%1: files checked: %2; faults: %3; warnings: %4\n"_s;
    // The findings come first, then one summary line that names the folder.
    return {
        findings::describe(check.findings, language) + summary.arg(findings::escaped(folder.shown))
                                                           .arg(check.checked)
                                                           .arg(faults)
                                                           .arg(warnings),
        faults == 0 ? 0 : 1};
}

// Checks the folder given, or else each course folder in use where something stands.
CommandLineAnswer checkCourseFolders(const std::optional<NamedFolder>& given,
                                     findings::Language language) {
    // A folder named on the command line is checked alone, whatever state it is in.
    if (given) {
        return checkCourseFolder(*given, language);
    }
    const QStringList folders = Settings::fromEnvironment().courseFolders;
    // LUNZHOU_COURSE_DIR set to a non-empty value marks the folders as chosen, so a missing one is
    // still checked.
    const bool chosen = !qEnvironmentVariableIsEmpty("LUNZHOU_COURSE_DIR");
    CommandLineAnswer answer;
    for (const QString& folder : folders) {
        // A folder of the usual search that is not there is no fault; the one chosen is.
        if (chosen || !coursefolder::courseFolderState(folder).missing) {
            const CommandLineAnswer checked = checkCourseFolder({folder, folder}, language);
            answer.text += checked.text;
            // The worst status wins: statuses 0 and 1 from two folders give 1 for the whole
            // answer.
            answer.status = std::max(answer.status, checked.status);
        }
    }
    // Empty text means no folder was checked: none are configured, or every folder of the usual
    // search is missing.
    if (answer.text.isEmpty()) {
        answer.text = language == findings::Language::Chinese
                          ? u"没有正在使用的课程文件夹，程序只用自带的课程。课程文件夹是：\n"_s
                          : u"No course folder is in use; the program uses its built-in "
                            "course. The course folders are:\n"_s;
        answer.text += folderList(folders, language);
    }
    return answer;
}

CommandLineAnswer exportCourseFolder(const QString& folder, findings::Language language) {
    // exportCourse gives words only when it fails; they go to the error text with status 1 and no
    // output.
    if (const std::optional<findings::Words> problem = coursefolder::exportCourse(folder)) {
        return {QString(), 1, u"lunzhou: "_s + problem->in(language) + u'\n'};
    }
    const QString shown = findings::escaped(folder);
    return {language == findings::Language::Chinese
                ? u"%1: 程序自带的课程文件已写入这个文件夹\n"_s.arg(shown)
                : u"%1: the built-in course files are written there\n"_s.arg(shown)};
}

// What the program uses of the course file `name`, from `choice`.
template <typename T>
QString sourceLine(const QString& name, const QString& what,
                   const coursefolder::CourseChoice<T>& choice, findings::Language language) {
    const bool chinese = language == findings::Language::Chinese;
    QString source;
    const QString folder = findings::escaped(choice.folder);
    // An empty folder in the choice means that no course folder supplies this file.
    if (choice.folder.isEmpty()) {
        source = chinese ? u"程序自带"_s : u"built-in"_s;
    } else if (findings::hasFaults(choice.findings)) {
        source = chinese
                     ? u"程序自带（%1 里的文件有错误，见 --check-course）"_s.arg(folder)
                     : u"built-in (the copy in %1 has faults: see --check-course)"_s.arg(folder);
    } else {
        source = chinese ? u"已替换，来自 %1"_s.arg(folder) : u"replaced, from %1"_s.arg(folder);
        // Warnings do not stop a copy being used; their count is appended only when there are
        // some.
        const int warnings = findings::countOf(choice.findings, findings::Severity::Warning);
        if (warnings > 0) {
            source +=
                chinese ? u"（警告 %1 个）"_s.arg(warnings) : u" (%1 warnings)"_s.arg(warnings);
        }
    }
    // The name is padded to 18 characters so the titles line up; a longer name is not cut and
    // pushes its title to the right.
    return u"%1  %2  %3\n"_s.arg(name.leftJustified(18), what, source);
}

CommandLineAnswer listCourse(findings::Language language) {
    // One CourseFolders over the folders in use answers for every lesson and for the bank, so all
    // lines come from the same search.
    const coursefolder::CourseFolders folders(Settings::fromEnvironment().courseFolders);
    QString text = language == findings::Language::Chinese
                       ? u"课程文件夹（同一个文件用排在前面的）：\n"_s
                       : u"Course folders (a file is taken from the first that holds it):\n"_s;
    text += folderList(folders.folders(), language) + u'\n';
    // One line for each lesson, in the order of course::allLessons, then a last line for the
    // random bank.
    for (const course::LessonNumber& number : course::allLessons()) {
        text += sourceLine(coursefolder::lessonFileName(number.volume, number.lesson),
                           course::lessonTitle(number.volume, number.lesson),
                           folders.lesson(number.volume, number.lesson), language);
    }
    text += sourceLine(coursefolder::kBankFile,
                       language == findings::Language::Chinese ? u"随机题库"_s : u"random bank"_s,
                       folders.bank(), language);
    return {text};
}

// A message line of the program's.
QString said(const findings::Words& words, findings::Language language) {
    return u"lunzhou: %1\n"_s.arg(words.in(language));
}

// What the arguments ask for: one request, with its values read.
namespace ask {
struct Help {};
struct Version {};
struct CheckCourse {
    std::optional<NamedFolder> folder;  // none: the course folders in use
};
struct ExportCourse {
    QString folder;
};
struct ListCourse {};
// Both values stay as the user wrote them; the course folder is resolved only in answerSheet.
struct AnswerSheet {
    QString file;
    std::optional<QString> course;  // --course
};
}  // namespace ask
using Request = std::variant<WindowOptions, ask::Help, ask::Version, ask::CheckCourse,
                             ask::ExportCourse, ask::ListCourse, ask::AnswerSheet>;

// How an option takes a value.
enum class Takes { Nothing, MaybeValue, Value };

// The program's own options, by what they ask.
enum class Asks { Help, Version, CheckCourse, ExportCourse, ListCourse, AnswerSheet, Course };

// One row of the table in optionNamed; the first of `names` is the form that messages use.
struct Option {
    QStringList names;
    Asks asks;
    Takes takes;
    // Used only when a value is present but empty or is required and missing, so rows that take
    // nothing leave it empty; "--check-course=" is refused with it.
    findings::Words needs = {};  // said when its value is missing or empty
};

const Option* optionNamed(const QString& name) {
    // Built once, on the first call, and kept; pointers into it stay valid and are compared to
    // find an option given twice.
    static const std::vector<Option> options{
        {{u"--help"_s, u"-h"_s}, Asks::Help, Takes::Nothing},
        {{u"--version"_s, u"-V"_s, u"-v"_s}, Asks::Version, Takes::Nothing},
        {{u"--check-course"_s},
         Asks::CheckCourse,
         Takes::MaybeValue,
         {u"--check-course 后面的课程文件夹是空的：要检查正在使用的课程文件夹，只写 "
          "--check-course"_s,
          u"--check-course is given an empty folder: to check the course folders in use, write "
          "--check-course alone"_s}},
        {{u"--export-course"_s},
         Asks::ExportCourse,
         Takes::Value,
         {u"--export-course 需要写入的文件夹，例如 lunzhou --export-course ~/course"_s,
          u"--export-course needs the folder to write into, e.g. lunzhou --export-course "
          "~/course"_s}},
        {{u"--list-course"_s}, Asks::ListCourse, Takes::Nothing},
        {{u"--answer-sheet"_s},
         Asks::AnswerSheet,
         Takes::Value,
         {u"--answer-sheet 后面要写答题纸的文件名，例如 lunzhou --answer-sheet 答题纸.pdf"_s,
          u"--answer-sheet needs the name of the PDF file to write, e.g. lunzhou "
          "--answer-sheet sheet.pdf"_s}},
        {{u"--course"_s},
         Asks::Course,
         Takes::Value,
         {u"--course 后面要写课程文件夹，例如 --course ~/课程"_s,
          u"--course needs the course folder, e.g. --course ~/course"_s}},
    };
    // Names match exactly and in full, so "--hel" or "--HELP" finds nothing and the result is
    // nullptr.
    const auto found = std::ranges::find_if(
        options, [&name](const Option& option) { return option.names.contains(name); });
    return found == options.end() ? nullptr : &*found;
}

// Qt's own options, which Qt reads from the arguments as it starts: those that take the next
// argument as their value, those that stand alone, and those with their value after "=".
const QStringList kQtOptionsWithValue{
    u"-platform"_s,        u"-platformpluginpath"_s, u"-platformtheme"_s, u"-plugin"_s,
    u"-qwindowgeometry"_s, u"-qwindowicon"_s,        u"-qwindowtitle"_s,  u"-session"_s,
    u"-display"_s,         u"-geometry"_s,           u"-style"_s,         u"-stylesheet"_s};
const QStringList kQtOptionsAlone{u"-reverse"_s, u"-widgetcount"_s};
// Matched by prefix, so "-style=fusion" passes here, while "-style" alone is in the list that
// takes the next argument.
const QStringList kQtOptionsWithEquals{u"-style="_s, u"-stylesheet="_s, u"-qmljsdebugger="_s};

// A lone "-" and an empty argument count as plain arguments, not options, so "-" can be taken as
// an option's value.
bool isOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(u'-');
}

// The answer to arguments that ask nothing sound: the line that says why, and with
// `withUsage` the usage's first lines.
CommandLineAnswer refused(const findings::Words& why, findings::Language language,
                          bool withUsage = false) {
    QString errors = said(why, language);
    if (withUsage) {
        errors += usageLines() + (language == findings::Language::Chinese
                                      ? u"全部说明：lunzhou --help\n"_s
                                      : u"The whole help: lunzhou --help\n"_s);
    }
    // Status 2 marks arguments that ask nothing sound; the output is empty and everything goes to
    // the error text.
    return {QString(), 2, errors};
}

// The refusal of a name that is not text where the program must use it as text: to write a
// file or a folder of that name, or to name a course in the answer sheet.
CommandLineAnswer notText(const QString& option, const platform::Argument& value,
                          findings::Language language) {
    // The name is escaped before it goes into the message.
    const QString shown = findings::escaped(value.shown);
    return refused(
        {u"%1 的名字 %2 不是 UTF-8 文本，程序不能用它：请换一个名字"_s.arg(option, shown),
         u"%1 is given %2, a name that is not UTF-8 text, which the program cannot use: "
         "choose another name"_s.arg(option, shown)},
        language);
}

// The options given, each with its value (empty for none), in the order given.
struct Given {
    // Points into optionNamed's static table, so two entries for the same option hold the same
    // pointer.
    const Option* option;
    // No value when the option stood without one, as "--check-course" alone.
    std::optional<platform::Argument> value;
};

// The request of the options `given` (at most one of each), or why there is none.
std::variant<Request, CommandLineAnswer> requestOf(const std::vector<Given>& given,
                                                   const WindowOptions& window,
                                                   findings::Language language) {
    // Points at the value of the option given that asks `asks`, or is null when it was not given;
    // a non-null pointer to an empty optional means it was given without a value.
    const auto valueOf = [&given](Asks asks) -> const std::optional<platform::Argument>* {
        const auto found = std::ranges::find_if(
            given, [asks](const Given& each) { return each.option->asks == asks; });
        return found == given.end() ? nullptr : &found->value;
    };
    const std::optional<platform::Argument>* course = valueOf(Asks::Course);
    // readCommandLine lets at most one option besides --course through, so the first one that is
    // not --course is the only request.
    const auto request = std::ranges::find_if(
        given, [](const Given& each) { return each.option->asks != Asks::Course; });
    // --course alone, or beside any request but --answer-sheet, is refused; "--list-course
    // --course x" gets this message.
    if (course && (request == given.end() || request->option->asks != Asks::AnswerSheet)) {
        return refused({u"--course 要和 --answer-sheet 一起用，例如 lunzhou --answer-sheet "
                        "答题纸.pdf --course ~/课程"_s,
                        u"--course goes with --answer-sheet, e.g. lunzhou --answer-sheet "
                        "sheet.pdf --course ~/course"_s},
                       language);
    }
    // Neither a request nor --course: the window opens, with whatever Qt's options set.
    if (request == given.end()) {
        return Request{window};
    }
    const std::optional<platform::Argument>& value = request->value;
    // The first name of the option, so -V is reported as --version.
    const QString& name = request->option->names.front();
    switch (request->option->asks) {
        case Asks::Help:
            return Request{ask::Help{}};
        case Asks::Version:
            return Request{ask::Version{}};
        case Asks::ListCourse:
            return Request{ask::ListCourse{}};
        case Asks::CheckCourse:
            if (!value) {
                return Request{ask::CheckCourse{}};
            }
            if (!value->text) {
                // Reached by its bytes; when nothing is there, the check says so of its name.
                const QString path = platform::folderByBytes(value->bytes);
                return Request{ask::CheckCourse{
                    NamedFolder{path.isEmpty() ? value->shown : path, value->shown}}};
            }
            // A text value is resolved by folderAsGiven and is also shown in its resolved form.
            return Request{ask::CheckCourse{
                NamedFolder{folderAsGiven(value->shown), folderAsGiven(value->shown)}}};
        case Asks::ExportCourse:
            // An option that takes a value is refused in readCommandLine when the value is missing
            // or empty, so `value` holds one here.
            if (!value->text) {
                return notText(name, *value, language);
            }
            return Request{ask::ExportCourse{folderAsGiven(value->shown)}};
        case Asks::AnswerSheet:
            if (!value->text) {
                return notText(name, *value, language);
            }
            // --course is checked after the sheet's file, so a file name that is not text is
            // reported first.
            if (course && !(*course)->text) {
                return notText(u"--course"_s, **course, language);
            }
            return Request{ask::AnswerSheet{
                value->shown, course ? std::optional((*course)->shown) : std::nullopt}};
        // No request is --course, since find_if skipped it; the case only completes the switch.
        case Asks::Course:
            break;
    }
    return Request{window};
}

std::variant<Request, CommandLineAnswer> readCommandLine(const QList<platform::Argument>& arguments,
                                                         findings::Language language) {
    WindowOptions window;
    std::vector<Given> given;
    // Index 0 is the program itself and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i].shown;
        const QString shown = findings::escaped(argument);
        if (kQtOptionsWithValue.contains(argument)) {
            // A Qt option that needs a value but comes last is refused with status 2, without the
            // usage lines.
            if (i + 1 == arguments.size()) {
                return refused({u"%1 后面要写它的值（这是 Qt 的选项）"_s.arg(argument),
                                u"%1 needs a value (it is an option of Qt's)"_s.arg(argument)},
                               language);
            }
            // The next argument is consumed even when it looks like an option; only -platform and
            // -display are kept, and the rest are left for Qt to read.
            const QString& value = arguments[++i].shown;
            if (argument == u"-platform"_s) {
                window.platform = value;
            } else if (argument == u"-display"_s) {
                window.display = value;
            }
            continue;
        }
        if (kQtOptionsAlone.contains(argument) ||
            std::ranges::any_of(kQtOptionsWithEquals, [&argument](const QString& option) {
                return argument.startsWith(option);
            })) {
            continue;
        }
        // Anything that is not an option here is a stray argument, refused with the usage lines.
        if (!isOption(argument)) {
            const QString stray = argument.isEmpty() ? u"\"\""_s : shown;
            return refused(
                {u"多余的参数：%1"_s.arg(stray), u"unexpected argument: %1"_s.arg(stray)}, language,
                true);
        }
        // With no "=" indexOf gives -1, and QString::left with a negative count returns the whole
        // string; "--course=a=b" splits at the first "=" into "--course" and "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.left(equals);  // the whole argument without "="
        const Option* option = optionNamed(name);
        if (option == nullptr) {
            return refused({u"未知的选项：%1"_s.arg(shown), u"unknown option: %1"_s.arg(shown)},
                           language, true);
        }
        std::optional<platform::Argument> value;
        if (equals >= 0) {
            // "--help=x" is refused: an option that takes nothing never takes a value.
            if (option->takes == Takes::Nothing) {
                return refused({u"%1 后面不带值：只写 %1"_s.arg(name),
                                u"%1 takes no value: write %1 alone"_s.arg(name)},
                               language);
            }
            const platform::Argument& whole = arguments[i];
            // The bytes after "=", which is one byte, as the name before it is text.
            value = platform::Argument{argument.mid(equals + 1), whole.text,
                                       whole.bytes.mid(whole.bytes.indexOf('=') + 1)};
        } else if (option->takes != Takes::Nothing && i + 1 < arguments.size() &&
                   !isOption(arguments[i + 1].shown)) {
            // Only the next argument, and only when it is not itself an option: "--check-course
            // --list-course" leaves --check-course without a value.
            value = arguments[++i];
        }
        // Refused when a value is present but empty, or when it is absent and required:
        // "--export-course" at the end is refused, while "--check-course" at the end passes.
        if (value ? value->shown.isEmpty() : option->takes == Takes::Value) {
            return refused(option->needs, language);
        }
        // The checks run against every option accepted so far, so the first clash found decides
        // the message.
        for (const Given& before : given) {
            if (before.option == option) {
                return refused({u"%1 写了两次：只能写一次"_s.arg(option->names.front()),
                                u"%1 is given twice: give it once"_s.arg(option->names.front())},
                               language);
            }
            // Only --course may stand beside another option; two requests such as --help and
            // --version are refused.
            if (before.option->asks != Asks::Course && option->asks != Asks::Course) {
                const QString first = before.option->names.front();
                const QString second = option->names.front();
                return refused(
                    {u"%1 和 %2 是两件事：一次只能做一件"_s.arg(first, second),
                     u"%1 and %2 ask for two things: ask for one at a time"_s.arg(first, second)},
                    language);
            }
        }
        // `given` keeps the order of the command line, and each option appears in it at most once.
        given.push_back({option, std::move(value)});
    }
    return requestOf(given, window, language);
}

CommandLineAnswer answerSheet(const ask::AnswerSheet& asked, findings::Language language,
                              QDate today) {
    // Without --course the sheet uses the folders in use; with it, that one folder alone.
    QStringList folders = Settings::fromEnvironment().courseFolders;
    if (asked.course) {
        const QString folder = folderAsGiven(*asked.course);
        const coursefolder::CourseFolderState state = coursefolder::courseFolderState(folder);
        // An unusable --course folder ends the request with status 1 and its findings, before any
        // course is read.
        if (!state.usable()) {
            return {
                QString(), 1,
                said({u"课程文件夹用不了："_s, u"the course folder cannot be used:"_s}, language) +
                    findings::describe(state.findings, language)};
        }
        folders = QStringList{folder};
    }
    coursefolder::Course course;
    // Reading the course can throw LessonError; its message becomes the error text, with status 1.
    try {
        course = coursefolder::CourseFolders(folders).course();
    } catch (const lessons::LessonError& error) {
        return {QString(), 1, u"lunzhou: "_s + QString::fromStdString(error.what()) + u'\n'};
    }
    QString errors;
    // Faulty files do not stop the sheet: the built-in files stand in, and the faults are reported
    // in the error text even when the sheet is written.
    if (!course.faults.empty()) {
        errors += said({u"课程文件夹中的这些文件有错，答题纸上是程序自带的："_s,
                        u"these files of the course folders are faulty; the sheet shows the "
                        "built-in ones:"_s},
                       language) +
                  findings::describe(course.faults, language);
    }
    const sheet::SheetOutcome outcome =
        sheet::writeAnswerSheet(course, course.folders.join(u"、"_s), today, asked.file);
    // A problem is recognized by its Chinese words being non-empty; the fault report gathered
    // above stays in front of it.
    if (!outcome.problem.zh.isEmpty()) {
        return {QString(), 1, errors + said(outcome.problem, language)};
    }
    // Success gives status 0 and the page count, with any fault report still in the error text.
    return {
        (language == findings::Language::Chinese ? u"%1: 答题纸已写好，共 %2 页\n"_s
                                                 : u"%1: the answer sheet is written, %2 pages\n"_s)
            .arg(findings::escaped(asked.file))
            .arg(outcome.pages),
        0, errors};
}

}  // namespace

std::variant<CommandLineAnswer, WindowOptions> answerCommandLine(
    const QList<platform::Argument>& arguments, findings::Language language, QDate today) {
    // A refusal from reading the arguments is returned unchanged, with its status 2.
    const std::variant<Request, CommandLineAnswer> read = readCommandLine(arguments, language);
    if (const auto* refusal = std::get_if<CommandLineAnswer>(&read)) {
        return *refusal;
    }
    // Each alternative of Request has a branch, and the last else takes ask::AnswerSheet, so a new
    // alternative must get its own branch before that else or it is treated as an answer sheet.
    return std::visit(
        [&](const auto& request) -> std::variant<CommandLineAnswer, WindowOptions> {
            using Asked = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Asked, WindowOptions>) {
                // Only here does the window open: the caller gets WindowOptions instead of an
                // answer.
                return request;
            } else if constexpr (std::is_same_v<Asked, ask::Help>) {
                return CommandLineAnswer{usage()};
            } else if constexpr (std::is_same_v<Asked, ask::Version>) {
                return CommandLineAnswer{version()};
            } else if constexpr (std::is_same_v<Asked, ask::CheckCourse>) {
                return checkCourseFolders(request.folder, language);
            } else if constexpr (std::is_same_v<Asked, ask::ExportCourse>) {
                return exportCourseFolder(request.folder, language);
            } else if constexpr (std::is_same_v<Asked, ask::ListCourse>) {
                return listCourse(language);
            } else {
                return answerSheet(request, language, today);
            }
        },
        std::get<Request>(read));
}

}  // namespace lz::app
