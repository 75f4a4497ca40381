#pragma once

#include <QStringList>

#include <optional>

namespace lz::app {

// What the program prints and exits with when asked on the command line, without a display.
struct CommandLineAnswer {
    QString text;  // for standard output
    int status = 0;
};

// The answer to the first of --version and --help among `arguments` (the program's name
// first); none when neither is there, for the program then starts and ignores its arguments.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);

}  // namespace lz::app
