#pragma once

#include "app/CourseFolder.h"
#include "course/Findings.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace lz::app {

// What the program prints and exits with when asked on the command line, without a display.
struct CommandLineAnswer {
    QString text;  // for standard output
    int status = 0;
    QString errors = {};  // for standard error
};

// What writing an answer sheet came to: its number of pages, or what went wrong.
struct SheetOutcome {
    int pages = 0;
    course::Words problem = {};  // empty when the sheet is written
};
// Writes the answer sheet of `course`, which came from the course folders `folders` (none: the
// built-in course), into the file `file`.
using AnswerSheetWriter =
    std::function<SheetOutcome(const Course& course, const QString& folders, const QString& file)>;

// The answer to the first of --version, --help, --check-course [FOLDER], --export-course
// FOLDER, --list-course and --answer-sheet FILE [--course FOLDER] among `arguments` (the
// program's name first), in `language`, the sheet written by `writeAnswerSheet`; none when none
// is there, for the program then starts and ignores its arguments.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments,
                                                   course::Language language,
                                                   const AnswerSheetWriter& writeAnswerSheet);

}  // namespace lz::app
