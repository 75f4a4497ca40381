#pragma once

#include <QString>

#include <optional>

namespace lz::bank {

// The random bank's statistics record (the file D:\测试3.txt), as its fields read.
struct Statistics {
    QString record;     // the whole text as read
    QString cardsText;  // the help-card field as it stands, for the displays
    QString tail;  // from the completed count's end to the record's end, for the developer view
    qint64 completed = 0;
    qint64 djdj = 0;
    qint64 lqcs = 0;
    qint64 cards = 0;
};

// The fields of a record, each found between its markers; a field that cannot be found, or
// holds no number, counts as 0.
Statistics readStatistics(const QString& record);

// The whole record rebuilt from the four counts, so that a record whose markers were lost
// or damaged is whole again after its next write.
QString recordOf(const Statistics& statistics);

// n + by, held at the ends of the 64-bit range instead of wrapping.
qint64 added(qint64 n, qint64 by);
inline qint64 plusOne(qint64 n) {
    return added(n, 1);
}

// The title for a number of completed questions; none for 0 or less, which leaves the
// label as it was.
std::optional<QString> titleFor(qint64 completed);

}  // namespace lz::bank
