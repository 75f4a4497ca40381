#pragma once

#include "ui/Layout.h"

#include <optional>
#include <vector>

namespace lz::ui {

using namespace Qt::StringLiterals;

// The program's screens.
namespace screens {
inline const ScreenId UpdateGate = u"UpdateGate"_s;
inline const ScreenId UpdateNotice = u"UpdateNotice"_s;
inline const ScreenId UpdateContent = u"UpdateContent"_s;
inline const ScreenId MainMenu = u"MainMenu"_s;
inline const ScreenId RandomBank = u"RandomBank"_s;
inline const ScreenId Shop = u"Shop"_s;
inline const ScreenId ReloadScreen = u"ReloadScreen"_s;
inline const ScreenId ResetConfirm = u"ResetConfirm"_s;
inline const ScreenId LevelEditor = u"LevelEditor"_s;
inline const ScreenId HiddenHint = u"HiddenHint"_s;
}  // namespace screens

// How many lessons a volume (1 or 2) has: 8 and 6.
int lessonCount(int volume);

// The screen of a lesson: volume 1 has lessons 1 to 8, volume 2 lessons 1 to 6.
ScreenId lessonScreen(int volume, int lesson);

struct LessonNumber {
    int volume = 0;
    int lesson = 0;
};
// Which lesson a screen shows, if it is a lesson screen.
std::optional<LessonNumber> lessonOf(const ScreenId& id);

struct CatalogueEntry {
    ScreenId id;
    QString title;
    QSize size;
    QString background;  // the embedded picture that fills the screen, or empty
};

// Every screen with its title and size; each opens at 50,50.
const std::vector<CatalogueEntry>& catalogue();

// A layout with the screen's title, size and background and no controls yet; empty for an
// unknown id.
ScreenLayout catalogueLayout(const ScreenId& id);

}  // namespace lz::ui
