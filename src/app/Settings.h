#pragma once

#include "bank/BankText.h"

#include <QString>

namespace lz::app {

// What a teacher (or a test) may choose, from the environment, with defaults fixed when the
// program is built (see the README).
struct Settings {
    QString dataFolder;         // LUNZHOU_DATA_DIR: the folder that stands for drive D:
    QString updatePageAddress;  // LUNZHOU_UPDATE_URL
    QString editorCodeWord;     // LUNZHOU_EDITOR_CODE_WORD: opens the hidden hint
    QString editorPhrase;       // LUNZHOU_EDITOR_PHRASE: opens the level editor
    QString developerOnCode;    // LUNZHOU_DEVELOPER_ON_CODE
    QString developerOffCode;   // LUNZHOU_DEVELOPER_OFF_CODE
    // LUNZHOU_COURSE_DIR: a teacher's course files, each replacing the built-in one; empty
    // for the built-in course alone.
    QString courseFolder = {};

    static Settings fromEnvironment();
    // Why the program cannot run with these settings: one line for each pair of settings that
    // must differ and do not, and for each developer code that the random bank accepts as an
    // answer (typing that answer would switch developer mode instead); empty when it can.
    QString problem(const bank::Bank& bank) const;
};

}  // namespace lz::app
