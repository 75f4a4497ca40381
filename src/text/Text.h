#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace lz::text {

// The text between the first start marker and the first end marker after it; empty when
// either is missing. "#引号" in a marker stands for a double quote. Characters must be
// equal; markers are only found where a character begins.
QString textBetween(QStringView text, QString start, QString end);

// The longest leading decimal number (blanks, sign, digits, point, exponent) after
// full-width forms become ASCII; 0 when there is none.
float textToNumber(QStringView text);

// The shortest text of the number with at most six significant digits: 3.7 gives "3.7".
QString numberToText(float number);

// Full-width forms of ASCII characters become ASCII, the ideographic space a blank.
QString asciiForms(QStringView text);

// The blanks that may stand before a number: space, tab, line breaks, vertical tab, form feed.
bool isBlank(QChar c);

// The leading decimal integer of a text after asciiForms: optional blanks, an optional
// sign, digits. 0 when there are none; saturates at the ends of the 64-bit range.
qint64 textToInt64(QStringView text);

// textToInt64 saturated at the ends of the 32-bit range, for the levels and the counters of
// the screens.
int textToInt(QStringView text);

// The texts of the progress files and the bank, GB18030 on disk; the conversion is exact
// for every character, so texts compare byte for byte.
QString fromGb18030(const QByteArray& bytes);
QByteArray toGb18030(const QString& text);

}  // namespace lz::text
