/*
 * Converts between GB18030 bytes and Qt text through the Windows code page calls. Each direction
 * calls the converter twice: once with no buffer to learn the length, then again to fill a string
 * of exactly that size. decodeGb18030 tries a strict conversion and falls back to a lenient one.
 */
#include "platform/Gb18030.h"

#include <windows.h>

namespace lz::platform {

namespace {

constexpr UINT kGb18030 = 54936;

QString decode(const QByteArray& bytes, DWORD flags) {
    const int length =
        MultiByteToWideChar(kGb18030, flags, bytes.constData(), int(bytes.size()), nullptr, 0);
    // A failed strict conversion also lands here, and the empty result is what tells decodeGb18030
    // to retry leniently.
    if (length <= 0) {
        return {};
    }
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(kGb18030, flags, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}

}  // namespace

Gb18030Text decodeGb18030(const QByteArray& bytes) {
    // Returned early, since an empty strict result would otherwise be read as invalid bytes.
    if (bytes.isEmpty()) {
        return {};
    }
    // Strictly first; bytes that are not GB18030 fail it, and are then read with U+FFFD.
    if (QString strict = decode(bytes, MB_ERR_INVALID_CHARS); !strict.isEmpty()) {
        return {std::move(strict)};
    }
    return {decode(bytes, 0), false};
}

QByteArray encodeGb18030(const QString& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length =
        WideCharToMultiByte(kGb18030, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    // Text the converter rejects gives empty bytes.
    if (length <= 0) {
        return {};
    }
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(kGb18030, 0, wide, int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

}  // namespace lz::platform
