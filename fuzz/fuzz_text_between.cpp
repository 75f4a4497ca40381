// textBetween against a plain search built on std::u16string_view::find.
//
// Input: text 0xFF start marker 0xFF end marker 0xFF options. The parts are UTF-8 (0xFF
// never occurs in UTF-8); a missing part is empty. Options: 'i' turns on ignoreCase, 'u'
// reads the three texts as UTF-16LE code units instead (lone surrogates included), and a
// decimal number, with an optional '-', is the from position (saturating at the ends of
// the qsizetype range).

#include "FuzzSupport.h"

#include "text/Text.h"

#include <QByteArrayList>

#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

using lz::fuzz::ExactText;

struct Options {
    bool ignoreCase = false;
    bool utf16 = false;
    qsizetype from = 0;
};

Options readOptions(const QByteArray& bytes) {
    Options options;
    bool negative = false;
    qsizetype magnitude = 0;
    for (const char c : bytes) {
        if (c == 'i') {
            options.ignoreCase = true;
        } else if (c == 'u') {
            options.utf16 = true;
        } else if (c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            constexpr qsizetype kMax = std::numeric_limits<qsizetype>::max();
            magnitude = magnitude > (kMax - (c - '0')) / 10 ? kMax : magnitude * 10 + (c - '0');
        }
    }
    options.from = negative ? -magnitude : magnitude;
    return options;
}

QString decode(const QByteArray& bytes, bool utf16) {
    if (!utf16) {
        return QString::fromUtf8(bytes);
    }
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        text.append(QChar(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8)));
    }
    return text;
}

QString asciiLower(QString text) {
    for (QChar& c : text) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') {
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
        }
    }
    return text;
}

std::u16string_view units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The first place at or after `from` where `needle` begins a character; -1 for none.
qsizetype firstAt(std::u16string_view text, std::u16string_view needle, qsizetype from) {
    if (from < 0 || from > qsizetype(text.size())) {
        return -1;
    }
    for (std::size_t at = std::size_t(from);;) {
        at = text.find(needle, at);
        if (at == std::u16string_view::npos) {
            return -1;
        }
        if (at == 0 || at >= text.size() || !QChar::isLowSurrogate(text[at]) ||
            !QChar::isHighSurrogate(text[at - 1])) {
            return qsizetype(at);
        }
        ++at;
    }
}

// What textBetween must give.
QString expected(const QString& text, QString start, QString end, qsizetype from, bool ignoreCase) {
    start.replace(u"#引号"_s, u"\""_s);
    end.replace(u"#引号"_s, u"\""_s);
    const QString haystack = ignoreCase ? asciiLower(text) : text;
    const QString startMarker = ignoreCase ? asciiLower(start) : start;
    const QString endMarker = ignoreCase ? asciiLower(end) : end;
    const qsizetype at = firstAt(units(haystack), units(startMarker), from > 0 ? from - 1 : 0);
    if (at < 0) {
        return {};
    }
    const qsizetype fieldStart = at + startMarker.size();
    const qsizetype fieldEnd = firstAt(units(haystack), units(endMarker), fieldStart);
    if (fieldEnd < 0) {
        return {};
    }
    return text.mid(fieldStart, fieldEnd - fieldStart);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayList parts = lz::fuzz::bytesOf(data, size).split('\xff');
    const auto part = [&](qsizetype i) { return i < parts.size() ? parts[i] : QByteArray(); };
    const Options options = readOptions(part(3));
    const QString text = decode(part(0), options.utf16);
    const QString start = decode(part(1), options.utf16);
    const QString end = decode(part(2), options.utf16);

    // The text in a buffer of its exact size: a read past its end is a fault.
    const ExactText exact(text);
    const QString result =
        lz::text::textBetween(exact.view(), start, end, options.from, options.ignoreCase);
    FUZZ_CHECK(result == expected(text, start, end, options.from, options.ignoreCase));
    return 0;
}
