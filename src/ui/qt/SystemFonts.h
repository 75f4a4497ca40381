#pragma once

// What the start-up asks of the system's fonts and threads, each system its own way
// (posix/ through fontconfig, windows/ through GDI).
namespace lz::ui::qt {

// Whether an installed font has the characters of the program's name, as every Chinese font
// has. May be asked before the QApplication exists, on any thread.
bool hasChineseFont();

// Lowers the calling thread below the rest of the program; should that fail, the thread
// keeps the normal priority.
void lowerThisThreadsPriority();

}  // namespace lz::ui::qt
