// Writes the GB18030 tables of the program's own converter (text/Gb18030.cpp) as Linux's Qt
// reads GB18030 through ICU, so that every system reads and writes the progress files and the
// bank alike (Qt for Windows has no GB18030 converter):
//   gb18030_tables FILE
// FILE holds, as little-endian 16-bit units, the character of each two-byte code (leads
// 0x81-0xFE, trails 0x40-0x7E and 0x80-0xFE, in that order), then the character of each
// four-byte code of the Basic Multilingual Plane (0x81308130 to 0x8431A439, in order);
// U+FFFD where ICU reads none.
#include "text/Gb18030.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

char16_t icuCharacter(const QByteArray& code) {
    QStringDecoder decoder("GB18030");
    const QString text = decoder.decode(code);
    return !decoder.hasError() && text.size() == 1 ? text[0].unicode() : char16_t(0xFFFD);
}

void append(QByteArray& table, char16_t character) {
    table.append(char(character & 0xFF));
    table.append(char(character >> 8));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: gb18030_tables FILE\n", stderr);
        return 2;
    }
    QByteArray table;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F) {
                const char code[] = {char(lead), char(trail)};
                append(table, icuCharacter(QByteArray(code, 2)));
            }
        }
    }
    for (int index = 0; index < lz::text::gb18030::kFourByteBmpCodes; ++index) {
        append(table, icuCharacter(lz::text::gb18030::fourByteCode(index)));
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size() || !file.flush()) {
        std::fprintf(stderr, "gb18030_tables: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
