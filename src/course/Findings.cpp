/*
 * Builds findings about course files and turns them into report text. A place comes either from a
 * line and column or from a character offset, and it keeps the text of its line for quoting.
 * describe() joins the location, the severity word, the code and the message in the chosen
 * language, then quotes the line with a caret under the column. Control characters in file names
 * and in quoted lines are escaped, so they cannot start lines of their own in the report.
 */
#include "course/Findings.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lz::course {

QString escaped(QStringView text) {
    QString shown;
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) {
            // Each control character becomes four visible characters, e.g. a tab becomes \x09;
            // quoteWithMark pads by that same width.
            shown += u"\\x%1"_s.arg(character.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += character;
        }
    }
    return shown;
}

namespace {

// Whether a terminal gives the character two columns: the CJK ranges and the full-width
// forms.
bool wide(char32_t c) {
    // Covers the Hangul Jamo, CJK and Hangul syllable ranges, CJK compatibility ideographs and
    // forms, the full-width forms, and the supplementary ideograph planes.
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

// The quoted line and the mark under its column: a wide character is stepped over with two
// blanks, a control character (shown as \xNN) with four.
QString quoteWithMark(const QString& line, int column) {
    QString quote = escaped(line);
    QString mark;
    // Counting UCS-4 code points lets a character outside the BMP count once, the same way placeAt
    // counts columns.
    const QList<uint> characters = line.toUcs4();
    // Pads one step for each character before the column: column 3 pads for the first two
    // characters. A column past the end of the line stops padding at the line's last character.
    for (qsizetype i = 0; i + 1 < column && i < characters.size(); ++i) {
        const char32_t c = characters[i];
        mark += c < 0x20 || c == 0x7f ? u"    "_s : wide(c) ? u"  "_s : u" "_s;
    }
    // Both lines are indented four spaces, so the caret stays aligned under the quote.
    return u"    "_s + quote + u"\n    "_s + mark + u"^\n"_s;
}

}  // namespace

Place placeIn(const SourceText& source, int line, int column) {
    const QStringView text(source.text);
    qsizetype start = 0;
    for (int n = 1; n < line && start >= 0; ++n) {
        start = text.indexOf(u'\n', start);
        start = start < 0 ? -1 : start + 1;
    }
    if (line < 1 || start < 0) {
        return wholeFile(source.file);
    }
    qsizetype end = text.indexOf(u'\n', start);
    end = end < 0 ? text.size() : end;
    QStringView lineText = text.mid(start, end - start);
    // Drops the carriage return of a CRLF line, so the quote shows no control character at its
    // end.
    if (lineText.endsWith(u'\r')) {
        lineText.chop(1);
    }
    // A column below 1 is raised to 1.
    return Place{source.file, line, std::max(column, 1), lineText.toString()};
}

Place placeAt(const SourceText& source, qsizetype offset) {
    const QStringView before = QStringView(source.text).left(std::max<qsizetype>(offset, 0));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    const int line = int(before.count(u'\n')) + 1;
    // Columns count characters, a character beyond the BMP once.
    const int column = int(before.mid(lineStart).toUcs4().size()) + 1;
    return placeIn(source, line, column);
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

bool hasFaults(const Findings& findings) {
    return countOf(findings, Severity::Fault) > 0;
}

int countOf(const Findings& findings, Severity severity) {
    return int(std::count_if(findings.begin(), findings.end(),
                             [&](const Finding& finding) { return finding.severity == severity; }));
}

QString describe(const Finding& finding, Language language) {
    const bool chinese = language == Language::Chinese;
    const QString kind = finding.severity == Severity::Fault ? (chinese ? u"错误"_s : u"fault"_s)
                                                             : (chinese ? u"警告"_s : u"warning"_s);
    QString where = escaped(finding.place.file);
    if (finding.place.line > 0) {
        where += u":%1:%2"_s.arg(finding.place.line).arg(finding.place.column);
    }
    // Gives e.g. "lessons/v1-l1.json:12:17: 错误 J03: …", with the file name already escaped.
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

}  // namespace lz::course
