// The random bank's statistics record: reading its fields, and the record rebuilt from them.
//
// Input: the bytes of the record file (GB18030, read up to the first zero byte, as the
// progress store reads it). The same bytes also give a record of the default shape: the
// input split at '|' into four pieces, each kept as its digits with a leading '-' when the
// piece starts with one, fill the completed count, the djdj and lqcs counters and the
// help-card count.

#include "FuzzSupport.h"

#include "bank/Statistics.h"
#include "text/Text.h"

#include <QByteArrayList>
#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using namespace lz::bank;

// A field as the record format defines it: after the first start marker, up to the first
// end marker after it; empty when either is missing.
QString fieldOf(const QString& record, const QString& start, const QString& end) {
    const qsizetype at = record.indexOf(start);
    if (at < 0) {
        return {};
    }
    const qsizetype fieldEnd = record.indexOf(end, at + start.size());
    return fieldEnd < 0 ? QString() : record.mid(at + start.size(), fieldEnd - at - start.size());
}

bool hasDefaultShape(const QString& record) {
    static const QRegularExpression shape(
        u"\\A累计完成的题目ll-?[0-9]*ll这里是题目数djdj-?[0-9]*jdjdlqcs-?[0-9]*"
        "cslqdtk-?[0-9]*sycs\\z"_s);
    return shape.match(record).hasMatch();
}

void checkRecord(const QString& record) {
    using lz::text::textToInt64;
    const Statistics read = readStatistics(record);
    FUZZ_CHECK(read.record == record);
    FUZZ_CHECK(read.cardsText == fieldOf(record, u"dtk"_s, u"sycs"_s));
    FUZZ_CHECK(read.tail == fieldOf(record, u"ll这里"_s, u"sycs"_s));
    FUZZ_CHECK(read.completed == textToInt64(fieldOf(record, u"ll"_s, u"ll"_s)));
    FUZZ_CHECK(read.djdj == textToInt64(fieldOf(record, u"djdj"_s, u"jdjd"_s)));
    FUZZ_CHECK(read.lqcs == textToInt64(fieldOf(record, u"lqcs"_s, u"cslq"_s)));
    FUZZ_CHECK(read.cards == textToInt64(read.cardsText));

    // Whatever the record held, it is whole once rewritten and keeps every count.
    const QString rebuilt = recordOf(read);
    FUZZ_CHECK(hasDefaultShape(rebuilt));
    const Statistics again = readStatistics(rebuilt);
    FUZZ_CHECK(again.completed == read.completed && again.djdj == read.djdj &&
               again.lqcs == read.lqcs && again.cards == read.cards);
    FUZZ_CHECK(recordOf(again) == rebuilt);

    // A reward and a card: each count goes up by one and never wraps; the others stay.
    Statistics changed = again;
    changed.completed = plusOne(changed.completed);
    changed.cards = plusOne(changed.cards);
    const Statistics afterBoth = readStatistics(recordOf(changed));
    for (const auto& [before, after] :
         {std::pair{read.completed, afterBoth.completed}, std::pair{read.cards, afterBoth.cards}}) {
        const qint64 top = std::numeric_limits<qint64>::max();
        FUZZ_CHECK(after == (before == top ? top : before + 1));
    }
    FUZZ_CHECK(afterBoth.djdj == read.djdj && afterBoth.lqcs == read.lqcs);

    // A record in the shape the program writes, with plain numbers, is written back unchanged.
    const bool plainNumbers =
        fieldOf(record, u"ll"_s, u"ll"_s) == QString::number(read.completed) &&
        fieldOf(record, u"djdj"_s, u"jdjd"_s) == QString::number(read.djdj) &&
        fieldOf(record, u"lqcs"_s, u"cslq"_s) == QString::number(read.lqcs) &&
        read.cardsText == QString::number(read.cards);
    if (hasDefaultShape(record) && plainNumbers) {
        FUZZ_CHECK(rebuilt == record);
    }
}

QString decimalPiece(const QByteArray& piece) {
    QString digits;
    if (piece.startsWith('-')) {
        digits += QLatin1Char('-');
    }
    for (const char c : piece) {
        if (c >= '0' && c <= '9') {
            digits += QLatin1Char(c);
        }
    }
    return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lz::fuzz::bytesOf(data, size);
    checkRecord(lz::fuzz::fromGb18030(bytes));

    const QByteArrayList pieces = bytes.split('|');
    const auto piece = [&](qsizetype i) {
        return decimalPiece(i < pieces.size() ? pieces[i] : QByteArray());
    };
    const QString shaped = u"累计完成的题目ll"_s + piece(0) + u"ll这里是题目数djdj"_s + piece(1) +
                           u"jdjdlqcs"_s + piece(2) + u"cslqdtk"_s + piece(3) + u"sycs"_s;
    FUZZ_CHECK(hasDefaultShape(shaped));
    checkRecord(shaped);
    return 0;
}
