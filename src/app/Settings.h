#pragma once

#include "bank/BankText.h"
#include "findings/Findings.h"

#include <QString>
#include <QStringList>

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
    // The course folders, whose files replace the built-in ones, the first folder that holds
    // a file first: LUNZHOU_COURSE_DIR alone when it is set, else the account's own course
    // folder and then those shared by every account. None for the built-in course alone.
    QStringList courseFolders = {};

    static Settings fromEnvironment();
    // Why the program cannot run with these settings: one line for each pair of settings that
    // must differ and do not, and for each developer code that the random bank accepts as an
    // answer (typing that answer would switch developer mode instead); empty when it can.
    QString problem(const bank::Bank& bank) const;
};

// A folder as a teacher writes it, on the command line or in a setting: "~" for the home
// folder, relative to the current folder, with or without a trailing slash; made absolute,
// so that it names the same folder wherever it is used. A link stays a link.
QString folderAsGiven(const QString& folder);

// The language of the program's answers on a terminal: Chinese when the first of the
// locale's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; on Windows the user's language) is
// Chinese, else English. The window always speaks Chinese.
findings::Language terminalLanguage();
findings::Language languageOf(const QStringList& uiLanguages);

}  // namespace lz::app
