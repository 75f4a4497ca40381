#pragma once

#include <QString>

#include <vector>

// What a check of a teacher's course files finds: each finding says where it is (file,
// line, column), what is wrong and what to do, in Chinese and in English. The window always
// speaks Chinese; a terminal speaks English only when its locale is not Chinese.
namespace lz::course {

enum class Language { Chinese, English };

// A text in both of the program's languages.
struct Words {
    QString zh;
    QString en;

    const QString& in(Language language) const { return language == Language::Chinese ? zh : en; }
    bool operator==(const Words&) const = default;
};

// A fault keeps the file from being used (the built-in one takes its place); a warning is a
// likely slip in a file that is used as it stands.
enum class Severity { Fault, Warning };

// A course file's text, by the name the teacher knows it by, for places within it.
struct SourceText {
    QString file;
    QString text;
};

// Where a finding is: a line and a column counted in characters from 1, with the line as it
// stands; line 0 is the file as a whole.
struct Place {
    QString file;
    int line = 0;
    int column = 0;
    QString lineText = {};

    bool operator==(const Place&) const = default;
};

// The place of line `line`, column `column` of `source`.
Place placeIn(const SourceText& source, int line, int column);
// The place of character `offset` (counted from 0) of `source`.
Place placeAt(const SourceText& source, qsizetype offset);
// The whole file.
Place wholeFile(const QString& file);

struct Finding {
    Severity severity = Severity::Fault;
    // The finding's code, e.g. "J01"; the teachers' guide explains each one.
    QString code;
    Place place;
    Words what;  // what is wrong and what to do

    bool operator==(const Finding&) const = default;
};
using Findings = std::vector<Finding>;

Finding fault(QString code, Place place, Words what);
Finding warning(QString code, Place place, Words what);

bool hasFaults(const Findings& findings);
int countOf(const Findings& findings, Severity severity);

// Control characters as \xNN, so that a text quoted in a report cannot break its lines.
QString escaped(QStringView text);

// A finding as the terminal and the window show it:
//   lessons/v1-l1.json:12:17: 错误 J03: …
//       "answers": [“垂直”],
//                   ^
// Control characters of the file's name and line are shown escaped, so that a file cannot
// add lines of its own to the report; the mark stands under the place in a terminal, wide
// characters counted twice.
QString describe(const Finding& finding, Language language);
QString describe(const Findings& findings, Language language);

}  // namespace lz::course
