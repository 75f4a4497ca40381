#include "app/Program.h"

#include "app/MainMenu.h"
#include "lessons/LessonScreen.h"
#include "screens/Catalogue.h"
#include "tools/ToolScreens.h"
#include "update/UpdateScreens.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

// The screen, which first says what was wrong with a course folder's file that it does not
// use: once in the program's run, on standard error and in a message box. A file it uses,
// warnings and all, is not spoken of: the student cannot mend it.
template <typename T>
ui::ScreenDefinition toldFirst(Program& program, const coursefolder::CourseChoice<T>& choice,
                               ui::ScreenDefinition screen) {
    if (!findings::hasFaults(choice.findings)) {
        return screen;
    }
    // Without the line break that ends the last finding.
    const QString chinese =
        findings::describe(choice.findings, findings::Language::Chinese).chopped(1);
    if (!program.toldFaults.insert(chinese).second) {
        return screen;
    }
    // The same words in the window and, in a Chinese locale, on the terminal.
    const findings::Words header{u"课程文件夹中的文件有误，这里改用程序自带的内容："_s,
                                 u"a course folder's file has faults; the built-in content is "
                                 "used here instead:"_s};
    const findings::Language language = terminalLanguage();
    qWarning().noquote() << u"lunzhou: "_s + header.in(language) + u'\n' +
                                findings::describe(choice.findings, language).chopped(1);
    screen.firstOnCreated([told = header.zh + u"\r\n"_s + chinese](ui::Screen& self) {
        self.toolkit().showMessage(told);
    });
    return screen;
}

}  // namespace

ui::ScreenDefinition defineScreen(Program& program, const ui::ScreenId& id) {
    if (id == screens::UpdateGate) {
        return update::updateGateScreen(program.update, program.web,
                                        program.settings.updatePageAddress);
    }
    if (id == screens::UpdateNotice) {
        return update::updateNoticeScreen(program.update);
    }
    if (id == screens::UpdateContent) {
        return update::updateContentScreen(program.update, program.launcher);
    }
    if (id == screens::MainMenu) {
        return mainMenuScreen(program);
    }
    if (id == screens::HiddenHint) {
        return tools::hiddenHintScreen();
    }
    if (id == screens::LevelEditor) {
        return tools::levelEditorScreen(program.levels, program.store, program.random);
    }
    if (id == screens::ReloadScreen) {
        return tools::reloadScreen();
    }
    if (id == screens::ResetConfirm) {
        return tools::resetConfirmScreen(program.store);
    }
    if (id == screens::RandomBank) {
        coursefolder::CourseChoice<bank::Bank> bank = program.courseFolders.bank();
        return toldFirst(
            program, bank,
            bank::randomBankScreen(program.bank, program.store, program.random,
                                   {program.settings.developerOnCode,
                                    program.settings.developerOffCode, std::move(bank.value)}));
    }
    if (id == screens::Shop) {
        return bank::shopScreen(program.bank, program.store);
    }
    if (const auto number = screens::lessonOf(id)) {
        try {
            coursefolder::CourseChoice<lessons::Lesson> lesson =
                program.courseFolders.lesson(number->volume, number->lesson);
            return toldFirst(
                program, lesson,
                lessons::lessonScreen(std::move(lesson.value), program.levels, program.store));
        } catch (const lessons::LessonError& error) {
            return lessons::brokenLessonScreen(id, QString::fromStdString(error.what()));
        }
    }
    return ui::ScreenDefinition{screens::catalogueLayout(id)};
}

int start(ui::Toolkit& toolkit) {
    toolkit.open(screens::UpdateGate, ui::Wait::No);
    return toolkit.run();
}

}  // namespace lz::app
