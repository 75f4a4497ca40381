#pragma once

#include <functional>

namespace lz::app {

// The program on the desktop: checks for a display, builds the real services and the Qt
// backend, and runs the start routine. `ready` runs once the application object exists
// (a benchmark hooks in there).
int runOnDesktop(int argc, char* argv[], const std::function<void()>& ready = {});

}  // namespace lz::app
