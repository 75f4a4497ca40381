#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

// A PDF read back with poppler's tools (Debian package poppler-utils).
namespace lz::test {

using namespace Qt::StringLiterals;

inline bool popplerInstalled() {
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty();
}

// What the poppler tool `tool` prints with `arguments`.
inline QString popplerSays(const QString& tool, const QStringList& arguments) {
    QProcess run;
    run.start(QStandardPaths::findExecutable(tool), arguments);
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The text of each page of `pdf`, in order, laid out as it stands on the page.
inline QStringList pdfPages(const QString& pdf) {
    QStringList pages = popplerSays(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// A text without the breaks and indents of wrapped lines, which may fall within a text looked
// for, and without the spaces poppler reads into the gaps between characters.
inline QString squeezed(QString text) {
    return text.remove(QRegularExpression(u"\\s"_s));
}

}  // namespace lz::test

#define REQUIRE_POPPLER()                                                      \
    if (!lz::test::popplerInstalled()) {                                       \
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)"; \
    }
