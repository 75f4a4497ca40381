#pragma once

#include "findings/Findings.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A JSON reader for the files a teacher edits by hand. It keeps where every value and key
// stands, so that each finding points at its line and column in characters, and it words
// its faults for the slips a teacher makes (full-width quotes, comments, a comma too many or
// too few) rather than for a parser's grammar.
namespace lz::lessons::json {

struct Member;

struct Value {
    enum class Kind { Null, Flag, Number, Text, List, Object };

    Kind kind = Kind::Null;
    // Where the value stands in the decoded text, counted from 0: its first character and
    // just past its last one (for a text, its quotes).
    qsizetype at = 0;
    qsizetype end = 0;
    bool flag = false;
    double number = 0;  // a number too small for a double is 0, one too large infinite
    QString text;
    std::vector<Value> items;
    std::vector<Member> members;  // in the file's order; a key given twice only once

    // The member named `key`, or null.
    const Member* member(QStringView key) const;
};

struct Member {
    QString key;
    qsizetype keyAt = 0;  // where its opening quote stands
    Value value;
};

// Lists and objects nest at most this deep: no course file needs more, and no file can
// exhaust the stack.
inline constexpr int kDeepestNesting = 64;

struct Document {
    findings::SourceText source;      // the text as decoded, for places
    std::optional<Value> root;        // none when the text has a fault
    findings::FileFindings findings;  // the fault, and warnings for keys given twice
};

// Reads `bytes`, UTF-8 with or without a byte-order mark at its start; `file` names it in the
// findings. The first fault ends the reading.
Document read(const QByteArray& bytes, const QString& file);

// A text as a finding quotes it: control characters escaped, a long one cut short.
QString quoted(QStringView text);

}  // namespace lz::lessons::json
