/*
 * Finds the blanks of a question's prompt and builds the spoken text that names each one. blanksOf
 * scans for runs of spaces, ideographic spaces and underscores, measures each run and looks at the
 * rest of its line, keeping the run only when it is wide enough and leads to text other than a
 * page reference. Prompt::spoken then puts "（空）" in place of each kept run.
 */
#include "ui/Prompt.h"

using namespace Qt::StringLiterals;

namespace lz::ui {

namespace {

bool isRunCharacter(QChar c) {
    return c == u' ' || c == QChar(0x3000) || c == u'_';
}

// Whether the rest of a line, after a run of blanks, is the reference to a book's page: the
// book, "P" or not, and the page's number.
bool isPageReference(QStringView rest) {
    for (const QStringView book : {u"课本", u"绿本", u"概论"}) {
        // Only the first matching book is checked. The page must start with a digit, so "课本P6：扳手"
        // counts while "绿本P" or a bare "课本" does not.
        if (rest.startsWith(book)) {
            QStringView page = rest.mid(book.size());
            if (page.startsWith(u'P') || page.startsWith(u'p')) {
                page = page.mid(1);
            }
            return !page.isEmpty() && page.front().isDigit();
        }
    }
    return false;
}

}  // namespace

std::vector<TextRun> blanksOf(const QString& text) {
    std::vector<TextRun> blanks;
    for (qsizetype at = 0; at < text.size();) {
        if (!isRunCharacter(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        int width = 0;
        int underscores = 0;
        for (; end < text.size() && isRunCharacter(text[end]); ++end) {
            width += text[end] == QChar(0x3000) ? 2 : 1;
            underscores += text[end] == u'_' ? 1 : 0;
        }
        qsizetype lineEnd = text.indexOf(u'\n', end);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        if (lineEnd > end && text[lineEnd - 1] == u'\r') {
            --lineEnd;
        }
        const QStringView rest = QStringView(text).mid(end, lineEnd - end);
        if ((width >= 3 || underscores >= 2) && !rest.isEmpty() && !isPageReference(rest)) {
            blanks.push_back({at, end - at});
        }
        at = end;
    }
    return blanks;
}

QString Prompt::spoken() const {
    QString said;
    qsizetype from = 0;
    for (const TextRun& blank : blanks) {
        said += QStringView(text).mid(from, blank.at - from);
        said += u"（空）"_s;
        from = blank.at + blank.length;
    }
    said += QStringView(text).mid(from);
    return said;
}

}  // namespace lz::ui
