#pragma once

#include "course/Course.h"
#include "ui/Layout.h"

#include <optional>
#include <vector>

// The program's screens: their names, titles, sizes and backgrounds.

namespace lz::screens {

using namespace Qt::StringLiterals;

inline const ui::ScreenId UpdateGate = u"UpdateGate"_s;
inline const ui::ScreenId UpdateNotice = u"UpdateNotice"_s;
inline const ui::ScreenId UpdateContent = u"UpdateContent"_s;
inline const ui::ScreenId MainMenu = u"MainMenu"_s;
inline const ui::ScreenId RandomBank = u"RandomBank"_s;
inline const ui::ScreenId Shop = u"Shop"_s;
inline const ui::ScreenId ReloadScreen = u"ReloadScreen"_s;
inline const ui::ScreenId ResetConfirm = u"ResetConfirm"_s;
inline const ui::ScreenId LevelEditor = u"LevelEditor"_s;
inline const ui::ScreenId HiddenHint = u"HiddenHint"_s;

// The screen of a lesson: volume 1 has lessons 1 to 8, volume 2 lessons 1 to 6.
ui::ScreenId lessonScreen(int volume, int lesson);

// Which lesson a screen shows, if it is a lesson screen.
std::optional<course::LessonNumber> lessonOf(const ui::ScreenId& id);

struct CatalogueEntry {
    ui::ScreenId id;
    QString title;
    QSize size;
    QString background;  // the embedded picture that fills the screen, or empty
};

// Every screen with its title and size; each opens at 50,50.
const std::vector<CatalogueEntry>& catalogue();

// A layout with the screen's title, size and background, and the controls given; empty for
// an unknown id.
ui::ScreenLayout catalogueLayout(const ui::ScreenId& id, std::vector<ui::ControlDef> controls = {});

}  // namespace lz::screens
