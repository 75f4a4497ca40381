/*
 * Places findings within a course file's text, then bounds and prints them. SourceText indexes
 * line starts and the second units of surrogate pairs once, so placeIn and placeAt can turn a line
 * and column, or a character offset, into a Place by binary search. windowed then quotes at most
 * kQuotedAround characters on each side of the place. FileFindings keeps up to kMostListed
 * findings per file and folds the rest into one F11 finding, whose counts countOf and hasFaults
 * read back. describe prints each finding with its escaped line and a caret under the column,
 * measured in terminal columns.
 */
#include "findings/Findings.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lz::findings {

// Each unit below 0x20, or equal to 0x7f, becomes four characters: a tab becomes \x09. Every other
// unit, surrogates included, is copied as it stands.
QString escaped(QStringView text) {
    QString shown;
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) {
            shown += u"\\x%1"_s.arg(character.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += character;
        }
    }
    return shown;
}

SourceText::SourceText(QString file, QString text) : file(std::move(file)), text(std::move(text)) {
    const QStringView all(this->text);
    starts_.push_back(0);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == all.size() || all[i + 1] != u'\n'))) {
            starts_.push_back(i + 1);
        } else if (c.isLowSurrogate() && i > 0 && all[i - 1].isHighSurrogate()) {
            seconds_.push_back(i);
        }
    }
}

// The line runs up to the next line's start, or to the text's end for the last line, and its CR
// LF, LF or lone CR is chopped.
QStringView SourceText::line(qsizetype i) const {
    const qsizetype start = lineStart(i);
    const qsizetype next = i + 1 < lineCount() ? lineStart(i + 1) : text.size();
    QStringView line = QStringView(text).sliced(start, next - start);
    if (line.endsWith(u"\r\n")) {
        line.chop(2);
    } else if (line.endsWith(u'\n') || line.endsWith(u'\r')) {
        line.chop(1);
    }
    return line;
}

// upper_bound finds the first start past offset; the line before it is the last one starting at or
// before offset. starts_[0] is 0, so every offset of 0 or more gives a line.
qsizetype SourceText::lineOf(qsizetype offset) const {
    return qsizetype(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) -
           1;
}

// Counts the recorded second units in [from, to) and takes them off the span: from 0 to 3 over
// "a😀" gives 3 - 1 = 2.
qsizetype SourceText::charactersBetween(qsizetype from, qsizetype to) const {
    const auto first = std::lower_bound(seconds_.begin(), seconds_.end(), from);
    const auto last = std::lower_bound(first, seconds_.end(), to);
    return to - from - qsizetype(last - first);
}

namespace {

// Whether a terminal gives the character two columns: the CJK ranges and the full-width
// forms.
bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

// Whether the quote of a place at `column` is cut before it.
bool cutBefore(int column) {
    return column - 1 > kQuotedAround;
}

// The place at `column` of line `i` of `source`, which stands at `at` in its text: the line
// quoted by the characters around it.
Place windowed(const SourceText& source, qsizetype i, qsizetype at, int column) {
    const QStringView line = source.line(i);
    const qsizetype start = source.lineStart(i);
    const qsizetype end = start + line.size();
    const QStringView text(source.text);
    // One step over a character, a pair of surrogates being one.
    const auto back = [&](qsizetype from) {
        return from - (from - 2 >= start && text[from - 1].isLowSurrogate() &&
                               text[from - 2].isHighSurrogate()
                           ? 2
                           : 1);
    };
    const auto forth = [&](qsizetype from) {
        return from +
               (from + 1 < end && text[from].isHighSurrogate() && text[from + 1].isLowSurrogate()
                    ? 2
                    : 1);
    };
    // The window starts at the place, or at the line's end when the place lies past it. It steps
    // back at most kQuotedAround characters, stopping at the line's start, and forward up to
    // kQuotedAround + 1, so the character at the place is quoted too.
    qsizetype from = std::min(at, end);
    for (int n = 0; n < kQuotedAround && from > start; ++n) {
        from = back(from);
    }
    qsizetype to = std::min(at, end);
    for (int n = 0; n <= kQuotedAround && to < end; ++n) {
        to = forth(to);
    }
    QString quoted = text.sliced(from, to - from).toString();
    // The leading ellipsis depends on the column, not on `from`. quoteWithMark counts it as the
    // one column it takes.
    if (cutBefore(column)) {
        quoted.prepend(u'…');
    }
    // `to` stopped short of the line's end, so characters after the window are cut.
    if (to < end) {
        quoted.append(u'…');
    }
    return Place{source.file, int(i) + 1, column, quoted};
}

// The quoted line and the mark under its column: a wide character is stepped over with two
// blanks, a control character (shown as \xNN) with four.
QString quoteWithMark(const QString& line, int column) {
    QString mark;
    const QList<uint> characters = line.toUcs4();
    // With the front cut, the quote holds the ellipsis and kQuotedAround characters before the
    // place; otherwise it holds all column - 1 characters before it. So column 100 gives 61 steps
    // and column 5 gives 4.
    const qsizetype before = cutBefore(column) ? 1 + kQuotedAround : column - 1;
    for (qsizetype i = 0; i < before && i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // Widths follow how escaped and a terminal show each character: \xNN takes four columns, a
        // wide character two, any other one.
        mark += c < 0x20 || c == 0x7f ? u"    "_s : wide(c) ? u"  "_s : u" "_s;
    }
    return u"    "_s + escaped(line) + u"\n    "_s + mark + u"^\n"_s;
}

// A finding that carries these counts stands for unlisted findings rather than for itself.
bool countsUnlisted(const Finding& finding) {
    return finding.moreFaults + finding.moreWarnings > 0;
}

}  // namespace

Place placeIn(const SourceText& source, int line, int column) {
    // A line outside the text stands for the whole file, which describe prints with no line or
    // caret.
    if (line < 1 || line > source.lineCount()) {
        return wholeFile(source.file);
    }
    column = std::max(column, 1);
    const qsizetype i = line - 1;
    const qsizetype start = source.lineStart(i);
    // The last place with at most column - 1 characters before it: never between the two
    // units of a character beyond the BMP, and the line's end for a column past it.
    qsizetype low = start;
    qsizetype high = start + source.line(i).size();
    // Binary search over offsets: charactersBetween grows with the offset, and taking the upper
    // middle keeps the loop moving when low and high are one apart. On "a😀b" with column 3,
    // offsets 2 and 3 both have two characters before them, so the search ends at 3, the b, and
    // not inside the pair.
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (source.charactersBetween(start, middle) <= column - 1) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return windowed(source, i, low, column);
}

Place placeAt(const SourceText& source, qsizetype offset) {
    // An offset outside the text is clamped, so an offset of text.size() lands at the end of the
    // last line.
    offset = std::clamp<qsizetype>(offset, 0, source.text.size());
    const qsizetype i = source.lineOf(offset);
    // Columns count characters, a character beyond the BMP once.
    return windowed(source, i, offset,
                    int(source.charactersBetween(source.lineStart(i), offset)) + 1);
}

Place wholeFile(const QString& file) {
    return Place{file};
}

Finding fault(QString code, Place place, Words what) {
    return Finding{Severity::Fault, std::move(code), std::move(place), std::move(what)};
}

Finding warning(QString code, Place place, Words what) {
    return Finding{Severity::Warning, std::move(code), std::move(place), std::move(what)};
}

// This goes through countOf, so a fault counted only inside an F11 finding still counts.
bool hasFaults(const Findings& findings) {
    return countOf(findings, Severity::Fault) > 0;
}

int countOf(const Findings& findings, Severity severity) {
    int count = 0;
    for (const Finding& finding : findings) {
        // An unlisted-count finding adds its tally for the asked severity instead of one for
        // itself. With moreFaults 3 and moreWarnings 2, it adds 3 to faults and 2 to warnings,
        // whatever its own severity.
        if (countsUnlisted(finding)) {
            count += severity == Severity::Fault ? finding.moreFaults : finding.moreWarnings;
        } else {
            count += finding.severity == severity ? 1 : 0;
        }
    }
    return count;
}

void FileFindings::add(Finding finding) {
    // A finding that already stands for unlisted ones, as when listed findings are bounded again,
    // merges into this file's counts and is not kept. Its faults still make hasFaults true.
    if (countsUnlisted(finding)) {
        faults_ += finding.moreFaults;
        moreFaults_ += finding.moreFaults;
        moreWarnings_ += finding.moreWarnings;
        return;
    }
    // Not listed: the finding is a warning and the list is full, or it is a fault and the full
    // list holds no warning to give up.
    if (!lists(finding.severity)) {
        count(finding.severity);
        return;
    }
    // A full list reaches this point only when lists() saw a warning in it, so find_if finds one.
    // next(...).base() turns the reverse iterator into the forward one for that same warning, the
    // latest one kept.
    if (qsizetype(kept_.size()) >= kMostListed) {
        // A fault takes the place of the last warning.
        const auto warning = std::find_if(kept_.rbegin(), kept_.rend(), [](const Finding& kept) {
            return kept.severity == Severity::Warning;
        });
        kept_.erase(std::next(warning).base());
        ++moreWarnings_;
    }
    faults_ += finding.severity == Severity::Fault ? 1 : 0;
    kept_.push_back(std::move(finding));
}

bool FileFindings::lists(Severity severity) const {
    // A list with room takes anything. A full list takes only a fault, and only while it still
    // holds a warning to replace, so kept_ never grows past kMostListed and faults keep their
    // places.
    return qsizetype(kept_.size()) < kMostListed ||
           (severity == Severity::Fault &&
            std::any_of(kept_.begin(), kept_.end(),
                        [](const Finding& kept) { return kept.severity == Severity::Warning; }));
}

void FileFindings::count(Severity severity) {
    if (severity == Severity::Fault) {
        ++faults_;
        ++moreFaults_;
    } else {
        ++moreWarnings_;
    }
}

Findings FileFindings::listed() const {
    Findings listed = kept_;
    std::stable_sort(listed.begin(), listed.end(), [](const Finding& a, const Finding& b) {
        return std::pair(a.place.line, a.place.column) < std::pair(b.place.line, b.place.column);
    });
    // The counting finding goes last and is a fault as soon as one unlisted finding is one, so
    // hasFaults over the listed findings matches the file's. Its counts let countOf report the
    // true totals.
    if (moreFaults_ + moreWarnings_ > 0) {
        const int more = moreFaults_ + moreWarnings_;
        Finding unlisted{
            moreFaults_ > 0 ? Severity::Fault : Severity::Warning,
            u"F11"_s,
            wholeFile(file_),
            {u"还有 %1 处问题没有列出（错误 %2 个，警告 %3 个）：请先改正上面这些，再检查一次"_s
                 .arg(more)
                 .arg(moreFaults_)
                 .arg(moreWarnings_),
             u"and %1 more findings not listed (%2 faults, %3 warnings): mend those above and "
             "check again"_s.arg(more)
                 .arg(moreFaults_)
                 .arg(moreWarnings_)},
            moreFaults_,
            moreWarnings_};
        listed.push_back(std::move(unlisted));
    }
    return listed;
}

// Adding each finding again through FileFindings applies the same limit and order; an F11 already
// among them merges its counts.
Findings bounded(const Findings& findings, const QString& file) {
    FileFindings bound(file);
    for (const Finding& finding : findings) {
        bound.add(finding);
    }
    return bound.listed();
}

QString describe(const Finding& finding, Language language) {
    const bool chinese = language == Language::Chinese;
    const QString kind = finding.severity == Severity::Fault ? (chinese ? u"错误"_s : u"fault"_s)
                                                             : (chinese ? u"警告"_s : u"warning"_s);
    QString where = escaped(finding.place.file);
    if (finding.place.line > 0) {
        where += u":%1:%2"_s.arg(finding.place.line).arg(finding.place.column);
    }
    QString shown = u"%1: %2 %3: %4\n"_s.arg(where, kind, finding.code, finding.what.in(language));
    if (finding.place.line > 0) {
        shown += quoteWithMark(finding.place.lineText, finding.place.column);
    }
    return shown;
}

QString describe(const Findings& findings, Language language) {
    QString shown;
    for (const Finding& finding : findings) {
        shown += describe(finding, language);
    }
    return shown;
}

}  // namespace lz::findings
