/*
 * Tests the text rules the program reads numbers and page fields with, and its own GB18030 codec.
 * Each parameterised suite feeds a table of texts and expected results through one of textToInt,
 * textToInt64, textToNumber, numberToText or textBetween, and each case struct has a PrintTo so
 * that a failing case is shown as its text. The GB18030 tests check that known codes of each
 * length round-trip and that bytes outside GB18030 become replacement characters with valid set to
 * false. Off Windows, a last test compares decodeGb18030 and encodeGb18030 with Qt's GB18030 codec
 * over every one-byte and two-byte input and a sample of four-byte codes and characters.
 */
#include "progress/Progress.h"
#include "text/Gb18030.h"
#include "text/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using lz::text::numberToText;
using lz::text::textBetween;
using lz::text::textToInt;
using lz::text::textToInt64;
using lz::text::textToNumber;

namespace {

// The text is written as UTF-8 and decoded with fromUtf8 in the test, so full-width digits and the
// ideographic space can appear in the table as they are.
struct IntCase {
    const char* text;
    int value;
};

// gtest finds this overload through the case's namespace and prints the quoted text instead of the
// struct's raw bytes.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class TextToInt : public testing::TestWithParam<IntCase> {};

TEST_P(TextToInt, readsTheLeadingInteger) {
    EXPECT_EQ(textToInt(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The cases set the rule. Leading blanks are skipped, and the ideographic space counts as one.
// Full-width digits and signs read as ASCII ones, reading stops at the first non-digit, and no
// digits gives 0, so "- 5" and "0x10" give 0. A value beyond int clamps instead of wrapping:
// "2147483648" gives kMax and "-2147483649" gives kMin.
INSTANTIATE_TEST_SUITE_P(Cases, TextToInt,
                         testing::Values(IntCase{"1314", 1314}, IntCase{" 3", 3}, IntCase{"３", 3},
                                         IntCase{"3\r\n", 3}, IntCase{"3abc", 3}, IntCase{"abc", 0},
                                         IntCase{"", 0}, IntCase{"　3", 3}, IntCase{"\t\n 42", 42},
                                         IntCase{"-5", -5}, IntCase{"+7", 7}, IntCase{"－５", -5},
                                         IntCase{"１３１４", 1314}, IntCase{"- 5", 0},
                                         IntCase{"0x10", 0}, IntCase{"007", 7}, IntCase{"3 4", 3},
                                         IntCase{"2147483647", kMax}, IntCase{"2147483648", kMax},
                                         IntCase{"99999999999999999999999", kMax},
                                         IntCase{"-2147483648", kMin}, IntCase{"-2147483649", kMin},
                                         IntCase{"-99999999999999999999999", kMin}));

// The coins and the bank's counters: the same rule over 64 bits.
struct Int64Case {
    const char* text;
    qint64 value;
};

void PrintTo(const Int64Case& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class TextToInt64 : public testing::TestWithParam<Int64Case> {};

TEST_P(TextToInt64, readsTheLeadingIntegerOver64Bits) {
    EXPECT_EQ(textToInt64(QString::fromUtf8(GetParam().text)), GetParam().value);
}

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

// The first two cases lie just outside int, so they fail if the 64-bit reader narrows anywhere.
// The full-width case combines an ideographic space, full-width digits and trailing letters and
// gives 123456789012.
INSTANTIATE_TEST_SUITE_P(Cases, TextToInt64,
                         testing::Values(Int64Case{"2147483648", 2147483648},
                                         Int64Case{"-2147483649", -2147483649},
                                         Int64Case{"　１２３４５６７８９０１２ll", 123456789012},
                                         Int64Case{"abc", 0},
                                         Int64Case{"9223372036854775807", kMax64},
                                         Int64Case{"9223372036854775808", kMax64},
                                         Int64Case{"99999999999999999999999", kMax64},
                                         Int64Case{"-9223372036854775808", kMin64},
                                         Int64Case{"-9223372036854775809", kMin64},
                                         Int64Case{"-99999999999999999999999", kMin64}));

struct NumberCase {
    const char* text;
    float value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class TextToNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumber, readsTheLeadingDecimalNumberAsAFloat) {
    EXPECT_EQ(textToNumber(QString::fromUtf8(GetParam().text)), GetParam().value)
        << GetParam().text;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Reading stops at the first character that cannot continue a decimal number. So "3.7.1" gives
// 3.7, and an exponent with no digits is dropped: "1e" gives 1 and "2e-" gives 2. The words inf
// and nan and hex floats are not read and give 0. A value past float's range becomes infinity with
// its sign, and a value too small becomes 0. The exponent applies to the whole mantissa:
// "0.0000001e400" is 1e393 and gives infinity, while "100000e-330" is 1e-325 and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumber,
    testing::Values(NumberCase{"3.7", 3.7f}, NumberCase{"3.70", 3.7f}, NumberCase{" 3.7", 3.7f},
                    NumberCase{"３．７", 3.7f}, NumberCase{"　3.7", 3.7f},
                    NumberCase{"3.7.1", 3.7f}, NumberCase{"3.7abc", 3.7f}, NumberCase{"3.8", 3.8f},
                    NumberCase{"0", 0.0f}, NumberCase{"abc", 0.0f}, NumberCase{"", 0.0f},
                    NumberCase{".", 0.0f}, NumberCase{".5", 0.5f}, NumberCase{"-2.5", -2.5f},
                    NumberCase{"+4", 4.0f}, NumberCase{"1e3", 1000.0f}, NumberCase{"1E+2x", 100.0f},
                    NumberCase{"1e", 1.0f}, NumberCase{"2e-", 2.0f}, NumberCase{"inf", 0.0f},
                    NumberCase{"nan", 0.0f}, NumberCase{"0x1p3", 0.0f}, NumberCase{"1e39", kInf},
                    NumberCase{"-1e400", -kInf}, NumberCase{"1e-50", 0.0f},
                    NumberCase{"1e-400", 0.0f}, NumberCase{"-1e-400", 0.0f},
                    NumberCase{"0.0000001e400", kInf}, NumberCase{"100000e-330", 0.0f},
                    NumberCase{"1e99999999999999999999", kInf},
                    NumberCase{"3.4028235e38", std::numeric_limits<float>::max()}));

// A version read from a page must compare equal to the float literal the program holds, with no
// rounding difference from parsing, so an equality check between versions is meaningful.
TEST(TextToNumber, theVersionOnThePageEqualsTheProgramsOwnExactly) {
    const float current = 3.7f;
    EXPECT_EQ(textToNumber(u"3.7"), current);
    EXPECT_NE(textToNumber(u"3.7000001"), textToNumber(u"3.8"));
}

struct TextCase {
    float number;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.text;
}

class NumberToText : public testing::TestWithParam<TextCase> {};

TEST_P(NumberToText, showsAtMostSixSignificantDigits) {
    EXPECT_EQ(numberToText(GetParam().number), QString::fromLatin1(GetParam().text));
}

// At most six significant digits, trailing zeros dropped: 4.0f shows as "4" and 3.14159265f as
// "3.14159". Once seven digits would be needed before the point, the exponent form is used, so
// 1234567 shows as "1.23457e+06".
INSTANTIATE_TEST_SUITE_P(Cases, NumberToText,
                         testing::Values(TextCase{3.7f, "3.7"}, TextCase{3.8f, "3.8"},
                                         TextCase{4.0f, "4"}, TextCase{3.75f, "3.75"},
                                         TextCase{0.1f, "0.1"}, TextCase{-2.5f, "-2.5"},
                                         TextCase{3.14159265f, "3.14159"},
                                         TextCase{1234567.0f, "1.23457e+06"}, TextCase{0.0f, "0"}));

struct BetweenCase {
    const char* name;
    const char* text;
    const char* start;
    const char* end;
    const char* field;
};

void PrintTo(const BetweenCase& c, std::ostream* os) {
    *os << c.name;
}

class TextBetween : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetween, cutsTheField) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(textBetween(QString::fromUtf8(c.text), QString::fromUtf8(c.start),
                          QString::fromUtf8(c.end)),
              QString::fromUtf8(c.field))
        << c.name;
}

// The result is what lies after the first start marker, up to the first end marker found after it.
// It is empty when either marker is missing, when the end comes right after the start, or when the
// end comes only before the start. Matching is case-sensitive and line breaks are kept. In a
// marker, "#引号" matches a double quote character, alone or inside longer marker text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetween,
    testing::Values(BetweenCase{"version field", "页首最新版本号3.7这里这里111页尾", "最新版本号",
                                "这里这里111", "3.7"},
                    BetweenCase{"end right after start", "最新版本号这里这里111", "最新版本号",
                                "这里这里111", ""},
                    BetweenCase{"end only before start", "这里这里111 3.7 最新版本号", "最新版本号",
                                "这里这里111", ""},
                    BetweenCase{"no start", "3.7这里这里111", "最新版本号", "这里这里111", ""},
                    BetweenCase{"no end", "最新版本号3.7", "最新版本号", "这里这里111", ""},
                    BetweenCase{"first pair counts", "头1尾 头2尾", "头", "尾", "1"},
                    BetweenCase{"end searched after the start", "尾头x尾", "头", "尾", "x"},
                    BetweenCase{"quote name", "say \"hi\" now", "#引号", "#引号", "hi"},
                    BetweenCase{"quote name inside a marker", "a=\"v\";", "=#引号", "#引号;", "v"},
                    BetweenCase{"case kept", "<TAG>v</TAG>", "<tag>", "</tag>", ""},
                    BetweenCase{"line breaks kept", "头\r\n第一行\r\n尾", "头", "尾",
                                "\r\n第一行\r\n"},
                    BetweenCase{"empty text", "", "头", "尾", ""},
                    BetweenCase{"empty end marker at the end", "abc", "c", "", ""}));

// The search works on characters, not on encoded bytes. The ASSERT confirms the premise that the
// marker's bytes do occur at byte offset 1 in the text's GB18030 form, so the test fails loudly if
// the encoding ever changes.
TEST(TextBetween, doesNotFindAMarkerInsideTwoCharacters) {
    // In GB18030, 啊 is B0 A1 and “ is A1 B0: the bytes of "啊啊" hold “ across the two
    // characters. It must not be found there.
    const QString text = u"啊啊x中"_s;
    const QByteArray textBytes = lz::text::toGb18030(text);
    const QByteArray markerBytes = lz::text::toGb18030(u"“"_s);
    ASSERT_EQ(textBytes.indexOf(markerBytes), 1);
    EXPECT_EQ(textBetween(text, u"“"_s, u"中"_s), QString());
    EXPECT_EQ(textBetween(u"啊“x中"_s, u"“"_s, u"中"_s), u"x"_s);
}

// A lone low surrogate used as the start marker must not match the second half of a character
// outside the BMP.
TEST(TextBetween, doesNotFindAMarkerInsideASurrogatePair) {
    const QString face = u"😀"_s;  // D83D DE00
    const QString lowHalf(face[1]);
    EXPECT_EQ(textBetween(face + u"x尾"_s, lowHalf, u"尾"_s), QString());
}

}  // namespace

// GB18030 as the program reads and writes it on every system: known codes of each length,
// and bytes that are not GB18030.
TEST(Gb18030, readsAndWritesCodesOfEveryLength) {
    // One case of each code length, including a character outside the BMP. U+FFFD has a real
    // four-byte code of its own, so decoding it keeps valid true, and encoding must give back the
    // same bytes.
    const struct {
        const char* bytes;
        const char16_t* text;
    } codes[] = {
        {"3", u"3"},
        {"\xb9\xb9\xd4\xec", u"构造"},
        {"\xa3\xb3", u"３"},
        {"\x81\x30\x81\x30", u"\u0080"},
        {"\x84\x31\xa4\x37", u"\ufffd"},
        {"\x94\x39\xfc\x36", u"😀"},
        {"\xe3\x32\x9a\x35", u"\U0010FFFF"},
    };
    for (const auto& code : codes) {
        SCOPED_TRACE(code.bytes);
        const QByteArray bytes(code.bytes);
        const QString text = QString::fromUtf16(code.text);
        const lz::text::Gb18030Text decoded = lz::text::decodeGb18030(bytes);
        EXPECT_EQ(decoded.text, text);
        EXPECT_TRUE(decoded.valid);
        EXPECT_EQ(lz::text::encodeGb18030(text), bytes);
    }
}

// A lead byte followed by a byte that cannot trail it gives one replacement, and the following
// byte is then read on its own: "\x81\x20\x41" gives a replacement, a blank and A. An unfinished
// code at the end is dropped without clearing valid.
TEST(Gb18030, bytesThatAreNotGb18030AreReadAsReplacements) {
    const struct {
        const char* bytes;
        const char16_t* text;
        bool valid;
    } cases[] = {
        {"\x81\x20\x41", u"\ufffd A", false},  // a lead before a blank: the blank stays
        {"\x80", u"\ufffd", false},
        {"\xff", u"\ufffd", false},
        {"\x84\x31\xa5\x30", u"\ufffd", false},  // a four-byte code beyond every character
        {"a\x81", u"a", true},                   // unfinished at the end: left out
        {"a\x81\x30\x81", u"a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const lz::text::Gb18030Text decoded = lz::text::decodeGb18030(QByteArray(c.bytes));
        EXPECT_EQ(decoded.text, QString::fromUtf16(c.text));
        EXPECT_EQ(decoded.valid, c.valid);
    }
    // An unpaired surrogate cannot be encoded and is written as the single byte 0x1A, and the text
    // after it is still encoded.
    EXPECT_EQ(lz::text::encodeGb18030(QString(QChar(0xD800)) + u"a"_s), QByteArray("\x1a"
                                                                                   "a"));
}

#ifndef _WIN32
// Every code and every character as Qt reads and writes them through ICU on Linux, which the
// program's own tables were made from (devtools/gb18030_tables).
TEST(Gb18030, isExactlyWhatIcuMakesOfEveryCodeAndCharacter) {
    // The reference decoder counts any error Qt reports as invalid, to match the valid flag of
    // decodeGb18030.
    const auto icuDecode = [](const QByteArray& bytes) {
        QStringDecoder decoder("GB18030");
        lz::text::Gb18030Text decoded{decoder.decode(bytes)};
        decoded.valid = !decoder.hasError();
        return decoded;
    };
    int differences = 0;
    // Every mismatch is counted, but only the first few are reported, so a broken table does not
    // flood the output. The final check still sees the full count.
    const auto compare = [&](const QByteArray& bytes) {
        const lz::text::Gb18030Text ours = lz::text::decodeGb18030(bytes);
        const lz::text::Gb18030Text icu = icuDecode(bytes);
        if ((ours.text != icu.text || ours.valid != icu.valid) && ++differences <= 5) {
            ADD_FAILURE() << "decoding " << bytes.toHex().constData();
        }
    };
    // Each input ends in 'a', so a decoder that wrongly swallows or keeps the byte after a code
    // shows up as a text difference. This covers 256 single bytes and 65,536 pairs.
    for (int first = 0; first < 256; ++first) {
        compare(QByteArray(1, char(first)) + 'a');
        for (int second = 0; second < 256; ++second) {
            const char pair[] = {char(first), char(second), 'a'};
            compare(QByteArray(pair, 3));
        }
    }
    // Every four-byte index below 200,000 is checked. Above that, the step of 997 samples the
    // range up to 1,600,000 to keep the run short.
    for (int index = 0; index < 1'600'000; index += index < 200'000 ? 1 : 997) {
        compare(lz::text::gb18030::fourByteCode(index));
    }
    // Every BMP character is checked, then every 61st character above it. A fresh encoder for each
    // character keeps one character's state from affecting the next.
    for (char32_t character = 1; character < 0x110000; character += character < 0x10000 ? 1 : 61) {
        const QString text = QString::fromUcs4(&character, 1);
        QStringEncoder encoder("GB18030");
        const QByteArray icu = encoder.encode(text);
        if (lz::text::encodeGb18030(text) != icu && ++differences <= 10) {
            ADD_FAILURE() << "encoding U+" << std::hex << quint32(character);
        }
    }
    EXPECT_EQ(differences, 0);
}
#endif
