// textToInt and textToNumber on any text, against the C library's strtoll and strtod, and
// the round trips through the texts that the program writes.
//
// Input: any bytes, read once as UTF-8 and once as GB18030 (as the progress files are).
// The first four bytes also give a 32-bit integer and a float for the round trips.

#include "FuzzSupport.h"

#include "progress/Progress.h"
#include "text/Text.h"

#include <QByteArray>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <locale.h>

using namespace Qt::StringLiterals;

namespace {

using lz::text::numberToText;
using lz::text::textToInt;
using lz::text::textToInt64;
using lz::text::textToNumber;

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// The text with full-width ASCII forms and the ideographic space made ASCII, as bytes for
// the C library; every other character that is not ASCII becomes '?', which no number
// rule reads.
QByteArray asciiBytes(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            bytes.append(char(u - 0xFF01 + 0x21));
        } else if (u == 0x3000) {
            bytes.append(' ');
        } else if (u == 0) {
            bytes.append('?');  // keeps the C string going; not part of any number
        } else {
            bytes.append(u < 0x80 ? char(u) : '?');
        }
    }
    return bytes;
}

// The text with its ASCII letters, digits and signs in their full-width forms and its
// spaces as ideographic spaces.
QString fullWidth(const QString& text) {
    QString wide = text;
    for (QChar& c : wide) {
        const char16_t u = c.unicode();
        if (u >= 0x21 && u <= 0x7E) {
            c = QChar(char16_t(u - 0x21 + 0xFF01));
        } else if (u == ' ') {
            c = QChar(char16_t(0x3000));
        }
    }
    return wide;
}

bool sameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

void checkText(const QString& text) {
    const QByteArray ascii = asciiBytes(text);

    // textToInt reads what strtoll reads, saturated to the 32-bit range.
    const int integer = textToInt(text);
    const long long wide = strtoll_l(ascii.constData(), nullptr, 10, cLocale());
    const long long clamped = std::clamp<long long>(wide, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
    FUZZ_CHECK(integer == clamped);
    // textToInt64 reads exactly what strtoll reads, saturated at the 64-bit ends as strtoll is.
    FUZZ_CHECK(textToInt64(text) == wide);

    // textToNumber reads the decimal number that strtod reads, stored as a float; strtod's
    // hexadecimal, infinity and NaN forms are no numbers for it.
    const float number = textToNumber(text);
    FUZZ_CHECK(!std::isnan(number));
    char* stop = nullptr;
    const double reference = strtod_l(ascii.constData(), &stop, cLocale());
    const QByteArray consumed(ascii.constData(), stop - ascii.constData());
    const bool decimal = consumed.indexOf('x') < 0 && consumed.indexOf('X') < 0 &&
                         consumed.indexOf('n') < 0 && consumed.indexOf('N') < 0 &&
                         consumed.indexOf('i') < 0 && consumed.indexOf('I') < 0;
    if (decimal) {
        // IEEE conversion: past the float range it rounds to the largest float or infinity.
        FUZZ_CHECK(sameFloat(number, static_cast<float>(reference)));
    } else {
        // "0x1p3" reads as its leading 0, "inf" and "nan" as no number.
        FUZZ_CHECK(number == 0.0f);
    }

    // A character that cannot continue a number changes neither value.
    const QString longer = text + u"x"_s;
    FUZZ_CHECK(textToInt(longer) == integer);
    FUZZ_CHECK(sameFloat(textToNumber(longer), number));

    // Full-width forms read as their ASCII counterparts.
    if (ascii.indexOf('?') < 0) {
        const QString plain = QString::fromLatin1(ascii);
        FUZZ_CHECK(textToInt(fullWidth(plain)) == integer);
        FUZZ_CHECK(sameFloat(textToNumber(fullWidth(plain)), number));
    }
}

void checkRoundTrips(const std::uint8_t* data, std::size_t size) {
    std::uint8_t raw[4] = {};
    std::memcpy(raw, data, std::min<std::size_t>(size, 4));

    std::int32_t value;
    std::memcpy(&value, raw, 4);
    const QString decimalText = QString::number(value);
    FUZZ_CHECK(textToInt(decimalText) == value);
    FUZZ_CHECK(textToInt(u" \t"_s + decimalText + u"ll"_s) == value);
    FUZZ_CHECK(textToInt(QChar(char16_t(0x3000)) + fullWidth(decimalText)) == value);
    // One past either end saturates.
    if (value == std::numeric_limits<int>::max()) {
        FUZZ_CHECK(textToInt(QString::number(qint64(value) + 1)) == value);
    }
    if (value == std::numeric_limits<int>::min()) {
        FUZZ_CHECK(textToInt(QString::number(qint64(value) - 1)) == value);
    }

    float number;
    std::memcpy(&number, raw, 4);
    if (!std::isfinite(number)) {
        return;
    }
    // The text of a number has at most six significant digits and reads back as a float
    // within that precision whose text is the same.
    const QString text = numberToText(number);
    const float back = textToNumber(text);
    FUZZ_CHECK(numberToText(back) == text);
    FUZZ_CHECK(std::fabs(back - number) <=
               std::fabs(number) * 1e-5f + std::numeric_limits<float>::denorm_min());
    qsizetype significant = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('e')) {
            break;
        }
        if (c.isDigit() && !(leading && c == QLatin1Char('0'))) {
            leading = false;
            ++significant;
        }
    }
    FUZZ_CHECK(significant <= 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lz::fuzz::bytesOf(data, size);
    checkText(QString::fromUtf8(bytes));
    checkText(lz::fuzz::fromGb18030(bytes));
    checkRoundTrips(data, size);
    return 0;
}
