#pragma once

#include "bank/Statistics.h"
#include "progress/Progress.h"

namespace lz::bank {

inline constexpr qint64 kCardPrice = 10;

// How long a change waits for the data folder's lock that another copy of the program holds:
// a copy holds it for a few milliseconds, so a longer hold is not waited out with the
// window frozen.
inline constexpr int kLockWaitMs = 100;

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

// What the student has earned (or paid for) that could not be saved yet: added to what the
// files hold, shown with it, and saved with the next change that can be saved.
struct Carried {
    qint64 coins = 0;
    qint64 completed = 0;
    qint64 cards = 0;

    bool empty() const { return coins == 0 && completed == 0 && cards == 0; }
};

enum class Outcome {
    Done,
    NotEnoughCoins,  // a purchase with fewer coins than a card costs
    NoCards,         // a card use with none
    NegativeCards,   // a card use with a count below 0, which does nothing
    NotStarted,      // a card use before the first question
    Busy,            // another program held the data folder's lock: nothing changed
    NotSaved,        // the files could not be written: nothing changed
    Kept,            // done, but not all of it could be saved: the rest is carried to the next save
};

struct WalletAnswer {
    Outcome outcome;
    Holdings holdings;  // what the student has after the operation: the files and the carried
    bool startedCarrying = false;  // this operation began carrying what could not be saved
};

// The random bank's coins and help cards. Each operation reads what the files hold at that
// moment and writes its result at once, under the data folder's lock, so that neither
// quick clicks nor a second copy of the program can spend what is no longer there. The
// program's own operations never make the coins or the card count negative.
//
// The coin file is always written before the record, and put back when the record cannot
// be written: a crash between the two writes of a purchase costs the student the price
// without the card, and never gives a card that was not paid for. A reward that cannot be
// saved, or a paid card whose coins cannot be put back, is never dropped: it is carried.
class Wallet {
public:
    Wallet(const progress::ProgressStore& store, Carried& carried)
        : store_(store), carried_(carried) {}

    // What the files hold with what is carried.
    Coins coins() const;
    Statistics statistics() const;

    // One coin and one completed question for a rewarded answer; kept when it cannot be saved.
    WalletAnswer reward() const;
    // A help card for kCardPrice coins.
    WalletAnswer buyCard() const;
    // Spends one help card; only during a run (`started`).
    WalletAnswer useCard(bool started) const;
    // The developer view's completed count.
    WalletAnswer setCompleted(qint64 completed) const;
    // Saves what is carried, without waiting for a lock held elsewhere; Done when nothing is
    // carried any more, Kept while it still is.
    WalletAnswer saveCarried(int lockWaitMs = 0) const;

private:
    enum class Keep { Yes, No };
    Coins fileCoins() const;
    Holdings files() const;
    Holdings withCarried(Holdings holdings) const;
    template <typename Change>
    WalletAnswer change(Change change, Keep keep, int lockWaitMs = kLockWaitMs) const;

    const progress::ProgressStore& store_;
    Carried& carried_;
};

}  // namespace lz::bank
