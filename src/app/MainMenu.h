#pragma once

#include "ui/Layout.h"

namespace lz::app {

struct Program;

// The hub: the version line, the student's progress, the lessons it unlocks, and the way
// to every other screen.
ui::ScreenDefinition mainMenuScreen(Program& program);

// The notes of every version that "更新内容" shows, from assets/notes/update-notes.txt: kept
// beside the lessons as data, each line ended by CR LF as the program's texts are.
QString updateNotes();

}  // namespace lz::app
