#pragma once

// Helpers shared by the libFuzzer targets.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lz::fuzz {

// A property that must hold: when it does not, say which and abort so that libFuzzer
// reports the input.
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes as the progress store reads a file: up to the first zero byte, from GB18030.
inline QString fromGb18030(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    QStringDecoder decoder("GB18030");
    FUZZ_CHECK(decoder.isValid());
    return decoder.decode(zero >= 0 ? bytes.left(zero) : bytes);
}

// Whether the bytes are well-formed UTF-8.
inline bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A copy of a text in a buffer of exactly its size, with no terminator behind it, so that
// AddressSanitizer reports a read past the end of a view of it.
class ExactText {
public:
    explicit ExactText(QStringView text)
        : size_(text.size()), units_(new char16_t[std::size_t(size_)]) {
        std::copy(text.utf16(), text.utf16() + size_, units_.get());
    }
    QStringView view() const { return QStringView(units_.get(), size_); }

private:
    qsizetype size_;
    std::unique_ptr<char16_t[]> units_;
};

}  // namespace lz::fuzz
