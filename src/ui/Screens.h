#pragma once

#include "ui/Layout.h"

#include <optional>
#include <vector>

namespace lz::ui {

// The program's screens.
namespace screens {
inline const ScreenId UpdateGate = QStringLiteral("UpdateGate");
inline const ScreenId UpdateNotice = QStringLiteral("UpdateNotice");
inline const ScreenId UpdateContent = QStringLiteral("UpdateContent");
inline const ScreenId MainMenu = QStringLiteral("MainMenu");
inline const ScreenId RandomBank = QStringLiteral("RandomBank");
inline const ScreenId Shop = QStringLiteral("Shop");
inline const ScreenId ReloadScreen = QStringLiteral("ReloadScreen");
inline const ScreenId ResetConfirm = QStringLiteral("ResetConfirm");
inline const ScreenId LevelEditor = QStringLiteral("LevelEditor");
inline const ScreenId HiddenHint = QStringLiteral("HiddenHint");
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
