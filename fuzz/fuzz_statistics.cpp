// The random bank's statistics record: reading its fields, and the two rewrites read back.
//
// Input: the bytes of the record file (GB18030, read up to the first zero byte, as the
// progress store reads it). The same bytes also give a record of the default shape: the
// input split at '|' into four pieces, each kept as its digits with a leading '-' when the
// piece starts with one, fill the completed count, the djdj and lqcs counters and the
// help-card count.

#include "FuzzSupport.h"

#include "bank/Statistics.h"

#include <QByteArrayList>
#include <QRegularExpression>

#include <limits>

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
    return fieldEnd < 0 ? QString()
                        : record.mid(at + start.size(), fieldEnd - at - start.size());
}

bool hasDefaultShape(const QString& record) {
    static const QRegularExpression shape(QStringLiteral(
        "\\A累计完成的题目ll-?[0-9]*ll这里是题目数djdj-?[0-9]*jdjdlqcs-?[0-9]*cslqdtk-?[0-9]*sycs\\z"));
    return shape.match(record).hasMatch();
}

int saturated(qint64 n) {
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void checkRecord(const QString& record) {
    const Statistics read = readStatistics(record);
    FUZZ_CHECK(read.completedText == fieldOf(record, QStringLiteral("ll"), QStringLiteral("ll")));
    FUZZ_CHECK(read.djdj == fieldOf(record, QStringLiteral("djdj"), QStringLiteral("jdjd")));
    FUZZ_CHECK(read.lqcs == fieldOf(record, QStringLiteral("lqcs"), QStringLiteral("cslq")));
    FUZZ_CHECK(read.cardsText == fieldOf(record, QStringLiteral("dtk"), QStringLiteral("sycs")));
    FUZZ_CHECK(read.tail == fieldOf(record, QStringLiteral("ll这里"), QStringLiteral("sycs")));
    FUZZ_CHECK(read.head == fieldOf(record, QStringLiteral("累计"), QStringLiteral("dtk")));
    const bool shaped = hasDefaultShape(record);

    // A reward: the completed count goes up by one, whatever the record held.
    const QString next = plusOne(read.completed);
    FUZZ_CHECK(next == QString::number(qint64(read.completed) + 1));
    const QString rewarded = withCompleted(read, next);
    const Statistics afterReward = readStatistics(rewarded);
    FUZZ_CHECK(afterReward.completedText == next);
    FUZZ_CHECK(afterReward.completed == saturated(qint64(read.completed) + 1));

    // A help card bought and one used.
    for (const qint64 cards : {qint64(read.cards) + 1, qint64(read.cards) - 1}) {
        const QString count = QString::number(cards);
        const QString rewritten = withCards(read, count);
        const Statistics afterCards = readStatistics(rewritten);
        FUZZ_CHECK(afterCards.cardsText == count);
        FUZZ_CHECK(afterCards.cards == saturated(cards));
        if (shaped) {
            FUZZ_CHECK(hasDefaultShape(rewritten));
            FUZZ_CHECK(afterCards.completedText == read.completedText);
            FUZZ_CHECK(afterCards.djdj == read.djdj);
            FUZZ_CHECK(afterCards.lqcs == read.lqcs);
        }
    }

    if (shaped) {
        FUZZ_CHECK(hasDefaultShape(rewarded));
        FUZZ_CHECK(afterReward.djdj == read.djdj);
        FUZZ_CHECK(afterReward.lqcs == read.lqcs);
        FUZZ_CHECK(afterReward.cardsText == read.cardsText);
        // A reward and then a card, each from the record the other left.
        const QString both = withCards(afterReward, plusOne(afterReward.cards));
        const Statistics afterBoth = readStatistics(both);
        FUZZ_CHECK(hasDefaultShape(both));
        FUZZ_CHECK(afterBoth.completedText == next);
        FUZZ_CHECK(afterBoth.cardsText == plusOne(read.cards));
        FUZZ_CHECK(afterBoth.djdj == read.djdj);
        FUZZ_CHECK(afterBoth.lqcs == read.lqcs);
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
    const QString shaped = QStringLiteral("累计完成的题目ll") + piece(0) +
                           QStringLiteral("ll这里是题目数djdj") + piece(1) +
                           QStringLiteral("jdjdlqcs") + piece(2) + QStringLiteral("cslqdtk") +
                           piece(3) + QStringLiteral("sycs");
    FUZZ_CHECK(hasDefaultShape(shaped));
    checkRecord(shaped);
    return 0;
}
