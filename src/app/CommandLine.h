#pragma once

#include "course/Findings.h"

#include <QStringList>

#include <optional>

namespace lz::app {

// What the program prints and exits with when asked on the command line, without a display.
struct CommandLineAnswer {
    QString text;  // for standard output
    int status = 0;
    QString errors = {};  // for standard error
};

// The answer to the first of --version, --help, --check-course [FOLDER], --export-course
// FOLDER and --list-course among `arguments` (the program's name first), in `language`; none
// when none is there, for the program then starts and ignores its arguments.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments,
                                                   course::Language language);

}  // namespace lz::app
