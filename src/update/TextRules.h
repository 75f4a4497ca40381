#pragma once

#include <QString>
#include <QStringView>

namespace lz::update {

// The text between the first start marker at or after `from` (1-based; 0 is the beginning)
// and the first end marker after it; empty when either is missing. "#引号" in a marker
// stands for a double quote. With ignoreCase, ASCII letters match regardless of case;
// otherwise characters must be equal. Markers are only found where a character begins.
QString textBetween(QStringView text, QString start, QString end, qsizetype from = 0,
                    bool ignoreCase = false);

// The longest leading decimal number (blanks, sign, digits, point, exponent) after
// full-width forms become ASCII; 0 when there is none.
float textToNumber(QStringView text);

// The shortest text of the number with at most six significant digits: 3.7 gives "3.7".
QString numberToText(float number);

}  // namespace lz::update
