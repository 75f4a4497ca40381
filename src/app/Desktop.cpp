#include "app/Desktop.h"

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "coursefolder/CourseFolder.h"
#include "platform/Session.h"
#include "screens/Catalogue.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/StartUp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

// Says something on standard error, as every part of the start does.
void warn(const QString& text) {
    std::fprintf(stderr, "lunzhou: %s\n", qUtf8Printable(text));
}

// Whether there is a window system to open windows on, with Qt's options given; says so when
// there is none.
bool displayFound(const WindowOptions& options) {
    if (const QString reason = platform::prepareDisplay(options.platform, options.display);
        !reason.isEmpty()) {
        warn(findings::escaped(reason));
        return false;
    }
    return true;
}

// The window's class and the Wayland app id name the launcher, so that a desktop shows the
// program's icon and groups its windows with a pinned launcher; a screen reader calls the
// program by its own name.
void nameTheApplication() {
    QCoreApplication::setApplicationName(u"org.lunzhou.Lunzhou"_s);
    QGuiApplication::setDesktopFileName(u"org.lunzhou.Lunzhou"_s);
    ui::qt::nameForScreenReaders(u"轮轴书院"_s);
}

void setWindowIcons() {
    QStringList icons;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        icons.push_back(u":/icons/hicolor/%1x%1/apps/org.lunzhou.Lunzhou.png"_s.arg(size));
    }
    ui::qt::setWindowIconAfterFirstPaint(icons);
}

// Qt's own texts (the OK of a message box, an answer box's edit menu) in Chinese, as the
// program's are, where a Chinese font can show them; else the warning that none is
// installed, in English, which the program's own face shows.
void setUpLanguage(QTranslator& qtChinese, bool chineseFont) {
    if (!chineseFont) {
        warn(QString::fromUtf8(ui::qt::kNoChineseFont));
        ui::qt::noChineseFontWarning()->exec();
    } else if (qtChinese.load(u"qtbase_zh_CN"_s,
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtChinese);
    } else {
        warn(
            u"Qt's Chinese translations (qtbase_zh_CN.qm, package qt6-translations-l10n) are "
            "missing; Qt's own buttons stay in English"_s);
    }
}

// The program itself, on the Qt backend, until its last screen closes.
int runProgram(Settings settings, platform::QtWeb& web) {
    platform::ProcessLauncher launcher;
    platform::SystemRandom random;
    Program program(std::move(settings), web, launcher, random);
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(backend,
                        [&program](const ui::ScreenId& id) { return defineScreen(program, id); });
    return start(toolkit);
}

}  // namespace

int runOnDesktop(int argc, char* argv[], const std::function<void()>& ready) {
    const std::variant<CommandLineAnswer, WindowOptions> asked = answerCommandLine(
        platform::programArguments(argc, argv), terminalLanguage(), QDate::currentDate());
    if (const auto* answer = std::get_if<CommandLineAnswer>(&asked)) {
        platform::answerOnConsole();
        std::fputs(answer->text.toUtf8().constData(), stdout);
        std::fputs(answer->errors.toUtf8().constData(), stderr);
        return answer->status;
    }
    if (!displayFound(std::get<WindowOptions>(asked))) {
        return 1;
    }
    // The first screen's background, decoded while Qt starts.
    const QString firstBackground = screens::catalogueLayout(screens::UpdateGate).background;
    ui::qt::WarmUp warmUp({firstBackground});
    nameTheApplication();
    QApplication application(argc, argv);
    Settings settings = Settings::fromEnvironment();
    // A course folder that anyone may change is used, and said once for its administrator.
    for (const QString& folder : settings.courseFolders) {
        for (const findings::Finding& finding : coursefolder::courseFolderState(folder).findings) {
            if (finding.severity == findings::Severity::Warning) {
                warn(findings::describe(finding, terminalLanguage()).chopped(1));
            }
        }
    }
    const QString problem =
        settings.problem(coursefolder::CourseFolders(settings.courseFolders).bank().value);
    platform::QtWeb web;
    if (problem.isEmpty()) {
        // The first screen's check of the update page, under way while the rest gets ready.
        web.prefetch(settings.updatePageAddress);
    }
    ui::qt::keepPicture(firstBackground, std::move(warmUp.wait().front()));
    setWindowIcons();
    QTranslator qtChinese;
    setUpLanguage(qtChinese, warmUp.chineseFontFound());
    if (!problem.isEmpty()) {
        warn(problem);
        QMessageBox::critical(nullptr, u"轮轴书院"_s, problem);
        return 1;
    }
    if (ready) {
        ready();
    }
    return runProgram(std::move(settings), web);
}

}  // namespace lz::app
