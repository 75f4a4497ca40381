#pragma once

#include "coursefolder/CourseFolder.h"
#include "findings/Findings.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The answer sheet: the whole course with its answers as an A4 PDF a teacher can print.
namespace lz::sheet {

// What writing an answer sheet came to: its number of pages, or what went wrong.
struct SheetOutcome {
    int pages = 0;
    findings::Words problem = {};  // empty when the sheet is written
};

// Writes `course`, which came from the course folder `folder` (empty or not a folder: the
// built-in course), as an answer sheet dated `date` into the PDF file `file`. The file is
// written whole or not at all: any file there before stays as it was when writing fails.
// Without a QGuiApplication it makes one on the offscreen platform, so it needs no display.
SheetOutcome writeAnswerSheet(const coursefolder::Course& course, const QString& folder, QDate date,
                              const QString& file);

// A text as the sheet prints it. A blank to fill in, as a screen reader names it (ui::blanksOf),
// stays as long, in spaces that do not break, and is underlined (`blanks`: where each starts,
// its length); the padding before a page reference is no blank. Spaces that end the text only
// pad the screen's label and are left out; CR LF breaks the line.
struct MarkedText {
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> blanks;
};
MarkedText markBlanks(const QString& text);

// A question of the random bank as the sheet shows it: its prompt and each answer the
// drill accepts, once, without the empty slots.
struct BankQuestion {
    QString prompt;
    QStringList answers;
};
std::vector<BankQuestion> bankQuestions(const bank::Bank& bank);

}  // namespace lz::sheet
