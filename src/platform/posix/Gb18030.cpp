/*
 * Converts between GB18030 bytes and text through Qt's named converter; decoding records any
 * invalid bytes in valid, and encoding reports nothing.
 */
#include "platform/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace lz::platform {

Gb18030Text decodeGb18030(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    Gb18030Text decoded{decoder.decode(bytes)};
    decoded.valid = !decoder.hasError();
    return decoded;
}

QByteArray encodeGb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

}  // namespace lz::platform
