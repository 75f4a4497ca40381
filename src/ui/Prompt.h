#pragma once

#include <QString>

#include <vector>

namespace lz::ui {

// A stretch of a text: where it starts and how many characters it takes.
struct TextRun {
    qsizetype at = 0;
    qsizetype length = 0;
    bool operator==(const TextRun&) const = default;
};

// A question's prompt: its text as a label shows it, and the blanks it leaves for the answer.
struct Prompt {
    QString text;
    std::vector<TextRun> blanks;

    // The prompt as a screen reader says it: the text with each blank named "（空）".
    QString spoken() const;
    bool operator==(const Prompt&) const = default;
};

// The blanks of a prompt as the course writes them: a run of spaces (U+0020, or U+3000 counted
// as two) and underscores that is three spaces wide or holds two underscores, and that has
// text after it on its line. A run that only leads to the page reference ending the line
// ("课本P6：扳手", "绿本P12", "概论P75") pads the label, as do blanks that end a line.
std::vector<TextRun> blanksOf(const QString& text);

// A prompt read from its text.
inline Prompt promptOf(const QString& text) {
    return {text, blanksOf(text)};
}

}  // namespace lz::ui
