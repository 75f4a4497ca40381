#pragma once

#include "coursefolder/CourseFolder.h"
#include "findings/Findings.h"
#include "platform/Session.h"

#include <QDate>
#include <QStringList>

#include <variant>

namespace lz::app {

// What the program prints and exits with when asked on the command line, without a display.
struct CommandLineAnswer {
    QString text;  // for standard output
    int status = 0;
    QString errors = {};  // for standard error
};

// What opening the window takes from the command line: Qt's own options that say where it
// opens (empty when not given).
struct WindowOptions {
    QString platform;  // -platform
    QString display;   // -display
};

// The answer to `arguments` (the program's name first), in `language`, an answer sheet dated
// `today`: the answer to the one request among --help (-h), --version (-V, -v),
// --check-course [FOLDER], --export-course FOLDER, --list-course and --answer-sheet FILE
// [--course FOLDER]; an error (status 2) for an unknown option, a value missing, empty or
// not wanted, an option given twice, two requests, a stray argument, and a name that is not
// text where the program would have to write it or show it as text; else, when they hold no
// more than Qt's own options, the window to open. An option's value follows it or its "=".
std::variant<CommandLineAnswer, WindowOptions> answerCommandLine(
    const QList<platform::Argument>& arguments, findings::Language language, QDate today);

}  // namespace lz::app
