#pragma once

#include <QByteArray>
#include <QString>

// GB18030, the encoding of the progress files and the bank, each system its own way (posix/
// through Qt's converter, which ICU gives; windows/ through the system's code page 54936, as
// Qt for Windows has no converter of its own for it).
namespace lz::platform {

struct Gb18030Text {
    QString text;
    bool valid = true;  // false when some bytes were not GB18030 (shown as U+FFFD)
};

Gb18030Text decodeGb18030(const QByteArray& bytes);
QByteArray encodeGb18030(const QString& text);

}  // namespace lz::platform
