#include "app/Program.h"

#include "app/MainMenu.h"
#include "course/Catalogue.h"
#include "lessons/LessonScreen.h"
#include "tools/ToolScreens.h"
#include "update/UpdateScreens.h"

namespace lz::app {

ui::ScreenDefinition defineScreen(Program& program, const ui::ScreenId& id) {
    namespace screens = course::screens;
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
        return bank::randomBankScreen(
            program.bank, program.store, program.random,
            {program.settings.developerOnCode, program.settings.developerOffCode});
    }
    if (id == screens::Shop) {
        return bank::shopScreen(program.bank, program.store);
    }
    if (const auto number = course::lessonOf(id)) {
        try {
            return lessons::lessonScreen(lessons::loadLesson(number->volume, number->lesson),
                                         program.levels, program.store);
        } catch (const lessons::LessonError& error) {
            return lessons::brokenLessonScreen(id, QString::fromStdString(error.what()));
        }
    }
    return ui::ScreenDefinition{course::catalogueLayout(id), {}};
}

int start(ui::Toolkit& toolkit) {
    toolkit.open(course::screens::UpdateGate, ui::Wait::No);
    return toolkit.run();
}

}  // namespace lz::app
