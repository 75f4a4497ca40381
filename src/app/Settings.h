#pragma once

#include <QString>

namespace lz::app {

// What the program lets a teacher or a test choose, from the environment, with defaults
// fixed when the program is built.
struct Settings {
    QString dataFolder;  // LUNZHOU_DATA_DIR: the folder that stands for drive D:

    static Settings fromEnvironment();
};

}  // namespace lz::app
