// textBetween against a plain search built on std::u16string_view::find.
//
// Input: text 0xFF start marker 0xFF end marker 0xFF options. The parts are UTF-8 (0xFF
// never occurs in UTF-8); a missing part is empty. Options: 'u' reads the three texts as
// UTF-16LE code units instead (lone surrogates included).

#include "FuzzSupport.h"

#include "text/Text.h"

#include <QByteArrayList>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

using lz::fuzz::ExactText;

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
QString expected(const QString& text, QString start, QString end) {
    start.replace(u"#引号"_s, u"\""_s);
    end.replace(u"#引号"_s, u"\""_s);
    const qsizetype at = firstAt(units(text), units(start), 0);
    if (at < 0) {
        return {};
    }
    const qsizetype fieldStart = at + start.size();
    const qsizetype fieldEnd = firstAt(units(text), units(end), fieldStart);
    if (fieldEnd < 0) {
        return {};
    }
    return text.mid(fieldStart, fieldEnd - fieldStart);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayList parts = lz::fuzz::bytesOf(data, size).split('\xff');
    const auto part = [&](qsizetype i) { return i < parts.size() ? parts[i] : QByteArray(); };
    const bool utf16 = part(3).contains('u');
    const QString text = decode(part(0), utf16);
    const QString start = decode(part(1), utf16);
    const QString end = decode(part(2), utf16);

    // The text in a buffer of its exact size: a read past its end is a fault.
    const ExactText exact(text);
    const QString result = lz::text::textBetween(exact.view(), start, end);
    FUZZ_CHECK(result == expected(text, start, end));
    return 0;
}
