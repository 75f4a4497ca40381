#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What a check of a teacher's course files finds: each finding says where it is (file,
// line, column), what is wrong and what to do, in Chinese and in English. The window always
// speaks Chinese; a terminal speaks English only when its locale is not Chinese.
namespace lz::findings {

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

// A course file's text, by the name the teacher knows it by, for places within it. Its lines
// are found once, when it is made, so that placing a finding costs no pass over the text. A
// line ends at LF, at CR LF or at a lone CR (as old Mac editors write).
class SourceText {
public:
    SourceText(QString file, QString text);

    const QString file;
    const QString text;

    qsizetype lineCount() const { return qsizetype(starts_.size()); }
    // Line i, counted from 0: where it begins in the text, and its characters without the
    // line end.
    qsizetype lineStart(qsizetype i) const { return starts_[size_t(i)]; }
    QStringView line(qsizetype i) const;
    // The line, from 0, that holds character `offset` of the text (the last line past it).
    qsizetype lineOf(qsizetype offset) const;
    // How many characters stand from `from` up to `to`, a character beyond the BMP (two
    // UTF-16 units) counted once.
    qsizetype charactersBetween(qsizetype from, qsizetype to) const;

private:
    std::vector<qsizetype> starts_;   // of each line
    std::vector<qsizetype> seconds_;  // the second units of the characters beyond the BMP
};

// Where a finding is: a line and a column counted in characters from 1, with the line as it
// stands around the column; line 0 is the file as a whole. A long line is quoted by a window
// of kQuotedAround characters on each side of the column, "…" standing for what is cut, so
// that no finding grows with its line.
struct Place {
    QString file;
    int line = 0;
    int column = 0;
    QString lineText = {};

    bool operator==(const Place&) const = default;
};
inline constexpr int kQuotedAround = 60;

// The place of line `line`, column `column` (both from 1) of `source`.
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
    // The finding that stands for those of its file left unlisted counts them here; it is a
    // fault when one of them is.
    int moreFaults = 0;
    int moreWarnings = 0;

    bool operator==(const Finding&) const = default;
};
using Findings = std::vector<Finding>;

Finding fault(QString code, Place place, Words what);
Finding warning(QString code, Place place, Words what);

// Whether a fault is among the findings, listed or not.
bool hasFaults(const Findings& findings);
// How many findings of that severity there are, listed or not.
int countOf(const Findings& findings, Severity severity);

// A file lists at most this many findings: more would bury the first ones, and a file with a
// slip on every line would make a report (and a message box) without end.
inline constexpr int kMostListed = 20;

// The findings of one file as a check finds them. The first kMostListed are kept, faults
// before warnings (a fault found later takes the place of a warning); the others are only
// counted, and told in one finding at the end.
class FileFindings {
public:
    explicit FileFindings(QString file) : file_(std::move(file)) {}

    // Keeps or counts `finding`; one that counts findings left unlisted adds its counts.
    void add(Finding finding);
    // Keeps the finding of `severity` that `make` gives when it would be listed, and else
    // only counts it without making it: a file with thousands of slips costs no more than
    // counting them.
    template <typename Make>
    void add(Severity severity, const Make& make) {
        if (lists(severity)) {
            add(make());
        } else {
            count(severity);
        }
    }
    bool hasFaults() const { return faults_ > 0; }
    // The kept findings in the order of their places, then the count of the others.
    Findings listed() const;

private:
    // Whether a finding of `severity` found now is listed.
    bool lists(Severity severity) const;
    void count(Severity severity);

    QString file_;
    Findings kept_;
    int faults_ = 0;
    int moreFaults_ = 0;
    int moreWarnings_ = 0;
};

// `findings` of one file bounded as FileFindings bounds them.
Findings bounded(const Findings& findings, const QString& file);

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

}  // namespace lz::findings
