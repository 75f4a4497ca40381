#include "text/Gb18030.h"

#include "assets/Assets.h"

#include <QResource>
#include <QtEndian>

#include <vector>

using namespace Qt::StringLiterals;

namespace lz::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kTrailsPerLead = 190;                         // 0x40-0x7E and 0x80-0xFE
constexpr int kTwoByteCodes = 126 * kTrailsPerLead;         // leads 0x81-0xFE
constexpr int kSupplementaryStart = (0x90 - 0x81) * 12600;  // the place of 0x90308130
constexpr int kSupplementaryCodes = 0x100000;

bool isLead(quint8 byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool isDigit(quint8 byte) {
    return byte >= 0x30 && byte <= 0x39;
}

bool isTwoByteTrail(quint8 byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The character of each two-byte code, then of each four-byte code of the BMP, read in place
// from the program's uncompressed resource: reading a progress file at start costs no table
// to be built.
class CodeTable {
public:
    CodeTable() : resource_(assets::resource(u"encoding/gb18030.bin"_s)) {
        if (resource_.size() != 2 * (kTwoByteCodes + gb18030::kFourByteBmpCodes) ||
            resource_.compressionAlgorithm() != QResource::NoCompression) {
            qFatal("lunzhou: the GB18030 tables are missing from the program");
        }
    }
    char16_t twoByte(int place) const { return unit(place); }
    char16_t fourByte(int place) const { return unit(kTwoByteCodes + place); }

private:
    char16_t unit(int at) const { return qFromLittleEndian<quint16>(resource_.data() + 2 * at); }
    QResource resource_;
};

const CodeTable& codeTable() {
    static const CodeTable table;
    return table;
}

// The code of each BMP character, built when the program first writes GB18030: a two-byte code
// as (lead << 8 | trail), a four-byte one as its place with kFourByte set; 0 for none.
constexpr quint32 kFourByte = 0x80000000;

const std::vector<quint32>& characterCodes() {
    static const std::vector<quint32> codes = [] {
        const CodeTable& table = codeTable();
        std::vector<quint32> built(0x10000, 0);
        for (int at = 0; at < kTwoByteCodes; ++at) {
            const char16_t character = table.twoByte(at);
            const int trail = at % kTrailsPerLead + 0x40;
            if (character != kReplacement && built[character] == 0) {
                built[character] = quint32(0x81 + at / kTrailsPerLead) << 8 |
                                   quint32(trail >= 0x7F ? trail + 1 : trail);
            }
        }
        for (int at = 0; at < gb18030::kFourByteBmpCodes; ++at) {
            const char16_t character = table.fourByte(at);
            if (character != kReplacement && built[character] == 0) {
                built[character] = kFourByte | quint32(at);
            }
        }
        // U+FFFD itself has a code, which the table cannot tell from "none".
        built[kReplacement] = kFourByte | quint32(gb18030::kFourByteBmpCodes - 3);
        return built;
    }();
    return codes;
}

}  // namespace

namespace gb18030 {

QByteArray fourByteCode(int index) {
    const char code[] = {char(0x81 + index / 12600), char(0x30 + index / 1260 % 10),
                         char(0x81 + index / 10 % 126), char(0x30 + index % 10)};
    return QByteArray(code, 4);
}

}  // namespace gb18030

Gb18030Text decodeGb18030(const QByteArray& bytes) {
    const CodeTable& table = codeTable();
    Gb18030Text decoded;
    decoded.text.reserve(bytes.size());
    const auto at = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const quint8 first = at(i);
        if (first < 0x80) {
            decoded.text.append(QChar(first));
            ++i;
            continue;
        }
        if (isLead(first) && i + 1 < size && isTwoByteTrail(at(i + 1))) {
            const quint8 trail = at(i + 1);
            const char16_t character = table.twoByte((first - 0x81) * kTrailsPerLead + trail -
                                                     (trail > 0x7F ? 0x41 : 0x40));
            decoded.valid = decoded.valid && character != kReplacement;
            decoded.text.append(QChar(character));
            i += 2;
            continue;
        }
        if (!isLead(first)) {  // 0x80 and 0xFF start no code
            decoded.text.append(QChar(kReplacement));
            decoded.valid = false;
            ++i;
            continue;
        }
        // A four-byte code: lead, digit, lead, digit. An unfinished one at the very end is
        // left out, as ICU leaves it.
        const qsizetype left = size - i;
        if (left == 1 || (isDigit(at(i + 1)) && (left == 2 || (isLead(at(i + 2)) && left == 3)))) {
            break;
        }
        if (isDigit(at(i + 1)) && isLead(at(i + 2)) && isDigit(at(i + 3))) {
            const int place = (first - 0x81) * 12600 + (at(i + 1) - 0x30) * 1260 +
                              (at(i + 2) - 0x81) * 10 + (at(i + 3) - 0x30);
            if (place < gb18030::kFourByteBmpCodes && table.fourByte(place) != kReplacement) {
                decoded.text.append(QChar(table.fourByte(place)));
            } else if (place == gb18030::kFourByteBmpCodes - 3) {
                decoded.text.append(QChar(kReplacement));  // U+FFFD's own code
            } else if (place >= kSupplementaryStart &&
                       place < kSupplementaryStart + kSupplementaryCodes) {
                decoded.text.append(
                    QChar::fromUcs4(char32_t(0x10000 + place - kSupplementaryStart)));
            } else {
                decoded.text.append(QChar(kReplacement));
                decoded.valid = false;
            }
            i += 4;
            continue;
        }
        // Not GB18030: the lead is read as U+FFFD, and the next byte starts afresh, unless
        // it is one that starts nothing (0xFF), which goes with the lead, as ICU reads it.
        decoded.text.append(QChar(kReplacement));
        decoded.valid = false;
        i += at(i + 1) == 0xFF ? 2 : 1;
    }
    return decoded;
}

QByteArray encodeGb18030(const QString& text) {
    const std::vector<quint32>& codes = characterCodes();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            const char32_t character = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            bytes.append(gb18030::fourByteCode(kSupplementaryStart + int(character - 0x10000)));
            ++i;
        } else if (QChar::isHighSurrogate(unit) && i + 1 == text.size()) {
            break;  // the first half of a pair, unfinished at the end: left out, as ICU does
        } else if (QChar::isSurrogate(unit)) {
            bytes.append('\x1A');
        } else if (const quint32 code = codes[unit]; code & kFourByte) {
            bytes.append(gb18030::fourByteCode(int(code & ~kFourByte)));
        } else if (code != 0) {
            bytes.append(char(code >> 8));
            bytes.append(char(code & 0xFF));
        } else {
            bytes.append('\x1A');
        }
    }
    return bytes;
}

}  // namespace lz::text
