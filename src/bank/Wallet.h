#pragma once

#include "bank/Statistics.h"
#include "progress/Progress.h"

namespace lz::bank {

inline constexpr qint64 kCardPrice = 10;

// The coin file (D:\测试4.txt) as it reads.
struct Coins {
    QString text;  // shown as it stands
    qint64 balance = 0;
};

// The coins and the statistics record together.
struct Holdings {
    Coins coins;
    Statistics statistics;
};

enum class Outcome {
    Done,
    NotEnoughCoins,  // a purchase with fewer coins than a card costs
    NoCards,         // a card use with none
    NegativeCards,   // a card use with a count below 0, which does nothing
    NotStarted,      // a card use before the first question
    NotSaved,        // the files could not be locked or written: nothing changed
};

struct WalletAnswer {
    Outcome outcome;
    Holdings holdings;  // what the files hold after the operation
};

// The random bank's coins and help cards. Each operation reads what the files hold at that
// moment and writes its result at once, under the data folder's lock, so that neither
// quick clicks nor a second copy of the program can spend what is no longer there. The
// program's own operations never make the coins or the card count negative.
//
// The coin file is always written before the record, and put back when the record cannot
// be written: a crash between the two writes of a purchase costs the student the price
// without the card, and never gives a card that was not paid for.
class Wallet {
public:
    explicit Wallet(const progress::ProgressStore& store) : store_(store) {}

    Coins coins() const;
    Statistics statistics() const;

    // One coin and one completed question for a rewarded answer.
    WalletAnswer reward() const;
    // A help card for kCardPrice coins.
    WalletAnswer buyCard() const;
    // Spends one help card; only during a run (`started`).
    WalletAnswer useCard(bool started) const;
    // The developer view's completed count.
    WalletAnswer setCompleted(qint64 completed) const;

private:
    template <typename Change>
    WalletAnswer change(Change change) const;

    const progress::ProgressStore& store_;
};

}  // namespace lz::bank
