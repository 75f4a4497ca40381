#pragma once

#include <QByteArray>
#include <QString>

// GB18030, the encoding of the progress files and the bank, read and written by the program
// itself, so that every system reads them alike: exactly as Qt reads it through ICU on Linux
// (the tables come from there: devtools/gb18030_tables), which Qt for Windows cannot.
namespace lz::text {

struct Gb18030Text {
    QString text;
    bool valid = true;  // false when some bytes were not GB18030 (each read as U+FFFD)
};

// Bytes that are not GB18030 are read as U+FFFD; an unfinished code at the very end is
// left out, as ICU leaves it.
Gb18030Text decodeGb18030(const QByteArray& bytes);

// A lone surrogate, which has no GB18030 code, is written as 0x1A, as ICU writes it; the
// first half of a pair at the very end is left out.
QByteArray encodeGb18030(const QString& text);

namespace gb18030 {

// The four-byte codes of the Basic Multilingual Plane come from a table, those beyond it
// follow from their place.
inline constexpr int kFourByteBmpCodes = 39420;  // 0x81308130 to 0x8431A439

// The four-byte code at a place in the order of all four-byte codes.
QByteArray fourByteCode(int index);

}  // namespace gb18030

}  // namespace lz::text
