#include "text/Text.h"

#include "text/Gb18030.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace lz::text {

namespace {

// Whether a place is inside a character: between the halves of a surrogate pair.
bool insideCharacter(QStringView text, qsizetype at) {
    return at > 0 && at < text.size() && text[at].isLowSurrogate() &&
           text[at - 1].isHighSurrogate();
}

// The first place at or after `from` where the marker stands, not inside a character; -1
// when it stands nowhere.
qsizetype find(QStringView text, QStringView marker, qsizetype from) {
    for (qsizetype at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1)) {
        if (!insideCharacter(text, at)) {
            return at;
        }
    }
    return -1;
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

struct SignedStart {
    qsizetype digits;  // where the number's digits begin
    bool negative;
};

// Past the leading blanks and one sign, as strtoll and strtod read a number.
SignedStart signedStart(const QString& ascii) {
    qsizetype i = 0;
    while (i < ascii.size() && isBlank(ascii[i])) {
        ++i;
    }
    const bool signed_ =
        i < ascii.size() && (ascii[i] == QLatin1Char('+') || ascii[i] == QLatin1Char('-'));
    return {signed_ ? i + 1 : i, signed_ && ascii[i] == QLatin1Char('-')};
}

}  // namespace

QString textBetween(QStringView text, QString start, QString end) {
    static const QString kQuoteName = u"#引号"_s;
    start.replace(kQuoteName, u"\""_s);
    end.replace(kQuoteName, u"\""_s);
    const qsizetype at = find(text, start, 0);
    if (at < 0) {
        return {};
    }
    const qsizetype fieldStart = at + start.size();
    const qsizetype fieldEnd = find(text, end, fieldStart);
    if (fieldEnd < 0) {
        return {};
    }
    return text.sliced(fieldStart, fieldEnd - fieldStart).toString();
}

float textToNumber(QStringView text) {
    const QString ascii = asciiForms(text);
    auto [i, negative] = signedStart(ascii);
    const qsizetype begin = i;
    // Where the first significant digit stands, as a power of ten before the exponent; it
    // tells a number too large for a double from one too small.
    qint64 magnitude = 0;
    bool significant = false;
    qsizetype digits = 0;
    for (; i < ascii.size() && isDigit(ascii[i]); ++i) {
        significant = significant || ascii[i] != QLatin1Char('0');
        magnitude += significant ? 1 : 0;
        ++digits;
    }
    if (i < ascii.size() && ascii[i] == QLatin1Char('.')) {
        ++i;
        for (; i < ascii.size() && isDigit(ascii[i]); ++i) {
            magnitude -= significant ? 0 : 1;
            significant = significant || ascii[i] != QLatin1Char('0');
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0f;
    }
    if (i < ascii.size() && (ascii[i] == QLatin1Char('e') || ascii[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        const bool negativeExponent = j < ascii.size() && ascii[j] == QLatin1Char('-');
        if (j < ascii.size() && (ascii[j] == QLatin1Char('+') || negativeExponent)) {
            ++j;
        }
        if (j < ascii.size() && isDigit(ascii[j])) {
            // Far beyond any double either way, and far from overflowing the sum.
            const qint64 exponent = std::min<qint64>(textToInt64(ascii.sliced(j)), 1 << 30);
            magnitude += negativeExponent ? -exponent : exponent;
            while (j < ascii.size() && isDigit(ascii[j])) {
                ++j;
            }
            i = j;
        }
    }
    // from_chars reads exactly the decimal number checked above, in no locale.
    const QByteArray number = ascii.sliced(begin, i - begin).toLatin1();
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    value = negative ? -value : value;
    constexpr float kMax = std::numeric_limits<float>::max();
    if (std::fabs(value) > kMax) {
        // Past the float range the conversion rounds to the largest float or to infinity.
        const bool infinite = std::fabs(value) >= 0x1.ffffffp127;
        return std::copysign(infinite ? std::numeric_limits<float>::infinity() : kMax,
                             static_cast<float>(negative ? -1 : 1));
    }
    return static_cast<float>(value);
}

QString numberToText(float number) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString asciiForms(QStringView text) {
    QString ascii = text.toString();
    for (QChar& c : ascii) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
            c = QChar(c.unicode() - 0xFF01 + 0x21);
        } else if (c.unicode() == 0x3000) {
            c = QLatin1Char(' ');
        }
    }
    return ascii;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || (c.unicode() >= '\t' && c.unicode() <= '\r');
}

qint64 textToInt64(QStringView text) {
    const QString ascii = asciiForms(text);
    auto [i, negative] = signedStart(ascii);
    // The magnitude in unsigned arithmetic, so that the negative end (one more than the
    // positive one) is reachable.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < ascii.size() && isDigit(ascii[i]); ++i) {
        const unsigned digit = ascii[i].unicode() - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? qint64(0 - value) : qint64(value);
}

int textToInt(QStringView text) {
    return int(std::clamp<qint64>(textToInt64(text), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QString fromGb18030(const QByteArray& bytes) {
    return decodeGb18030(bytes).text;
}

QByteArray toGb18030(const QString& text) {
    return encodeGb18030(text);
}

}  // namespace lz::text
