/*
 * Carries out the wallet's operations through one shared path: each public operation hands change
 * a step that edits the holdings, and change takes the lock, reads both files, adds what is
 * carried, applies the step, then writes the coin file before the record. The carried amounts live
 * in the caller's Carried, which every Wallet built on it shares, and after each attempt they are
 * set to what the student has beyond what the files hold.
 */
#include "bank/Wallet.h"
#include "text/Text.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace lz::bank {

using progress::ProgressFile;

namespace {

Coins coinsOf(qint64 balance) {
    return {QString::number(balance), balance};
}

// The record rebuilt from its counts, as it is written.
Statistics rebuilt(const Statistics& statistics) {
    // A round trip through the written form, so that record, cardsText and tail match the counts
    // that will be written.
    return readStatistics(recordOf(statistics));
}

// a - b, held at the ends of the 64-bit range.
qint64 difference(qint64 a, qint64 b) {
    qint64 result = 0;
    if (qSubOverflow(a, b, &result)) {
        // a - b overflows upward only when b is negative, so the sign of b picks the end.
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return result;
}

}  // namespace

Coins Wallet::fileCoins() const {
    const QString text = store_.read(ProgressFile::Coins);
    return {text, text::textToInt64(text)};
}

Holdings Wallet::files() const {
    return {fileCoins(), readStatistics(store_.read(ProgressFile::BankStats))};
}

Holdings Wallet::withCarried(Holdings holdings) const {
    if (carried_.coins != 0) {
        holdings.coins = coinsOf(added(holdings.coins.balance, carried_.coins));
    }
    if (carried_.completed != 0 || carried_.cards != 0) {
        holdings.statistics.completed = added(holdings.statistics.completed, carried_.completed);
        holdings.statistics.cards = added(holdings.statistics.cards, carried_.cards);
        // Rebuilt only when statistics are carried, so otherwise the record text stays exactly as
        // read.
        holdings.statistics = rebuilt(holdings.statistics);
    }
    return holdings;
}

Coins Wallet::coins() const {
    return withCarried({fileCoins(), {}}).coins;
}

Statistics Wallet::statistics() const {
    return withCarried({{}, readStatistics(store_.read(ProgressFile::BankStats))}).statistics;
}

template <typename Change>
WalletAnswer Wallet::change(Change change, Keep keep, int lockWaitMs) const {
    const auto lock = store_.lock(lockWaitMs);
    const Holdings saved = files();
    const Holdings before = withCarried(saved);
    Holdings after = before;
    if (const Outcome outcome = change(after); outcome != Outcome::Done) {
        return {outcome, before};
    }
    after.statistics = rebuilt(after.statistics);
    // Compared with the files, not with before: carried coins count as a change, so any operation
    // that gets saved also saves them.
    const bool coinsChange = after.coins.balance != saved.coins.balance;
    if (coinsChange) {
        after.coins = coinsOf(after.coins.balance);
    }
    // What the files hold as the writes go on; what the student has beyond it is carried.
    Holdings written = saved;
    const bool wasCarrying = !carried_.empty();
    const auto carry = [&] {
        carried_ = {difference(after.coins.balance, written.coins.balance),
                    difference(after.statistics.completed, written.statistics.completed),
                    difference(after.statistics.cards, written.statistics.cards)};
        // startedCarrying is true only when nothing was carried before this call.
        return WalletAnswer{Outcome::Kept, after, !wasCarrying};
    };
    if (!lock) {
        return keep == Keep::Yes ? carry() : WalletAnswer{Outcome::Busy, before};
    }
    if (coinsChange) {
        if (!store_.write(ProgressFile::Coins, after.coins.text)) {
            return keep == Keep::Yes ? carry() : WalletAnswer{Outcome::NotSaved, before};
        }
        // Moved forward only once the coin write succeeds, so a later failure carries just the
        // unsaved part: a reward from 5 coins whose record write fails carries 0 coins and 1
        // completed.
        written.coins = after.coins;
    }
    if (!store_.write(ProgressFile::BankStats, after.statistics.record)) {
        // Coins paid for a card that cannot be saved go back; when even that fails, the
        // card is carried, so that the price is never paid for nothing.
        if (keep == Keep::No &&
            (!coinsChange || store_.write(ProgressFile::Coins, saved.coins.text))) {
            return {Outcome::NotSaved, before};
        }
        return carry();
    }
    // Both files now hold everything, so nothing is left to carry.
    carried_ = {};
    return {Outcome::Done, after};
}

WalletAnswer Wallet::reward() const {
    return change(
        [](Holdings& holdings) {
            holdings.coins.balance = plusOne(holdings.coins.balance);
            holdings.statistics.completed = plusOne(holdings.statistics.completed);
            return Outcome::Done;
        },
        Keep::Yes);
}

WalletAnswer Wallet::buyCard() const {
    return change(
        [](Holdings& holdings) {
            if (holdings.coins.balance < kCardPrice) {
                return Outcome::NotEnoughCoins;
            }
            // Checked above, so the balance stays at 0 or more.
            holdings.coins.balance -= kCardPrice;
            // A count below 0 (left by an earlier version) would swallow the card just paid
            // for.
            holdings.statistics.cards = plusOne(std::max<qint64>(holdings.statistics.cards, 0));
            return Outcome::Done;
        },
        Keep::No);
}

WalletAnswer Wallet::useCard(bool started) const {
    return change(
        [started](Holdings& holdings) {
            qint64& cards = holdings.statistics.cards;
            // Checked in this order: a student with no cards is told so even before the first
            // question.
            if (cards < 0) {
                return Outcome::NegativeCards;
            }
            if (cards == 0) {
                return Outcome::NoCards;
            }
            if (!started) {
                return Outcome::NotStarted;
            }
            --cards;
            return Outcome::Done;
        },
        Keep::No);
}

WalletAnswer Wallet::setCompleted(qint64 completed) const {
    return change(
        [completed](Holdings& holdings) {
            holdings.statistics.completed = completed;
            return Outcome::Done;
        },
        Keep::No);
}

WalletAnswer Wallet::saveCarried(int lockWaitMs) const {
    if (carried_.empty()) {
        return {Outcome::Done, files()};
    }
    // The step changes nothing, yet the carried amounts make after differ from the files, so the
    // writes still happen; with the default wait of 0 a held lock returns Kept and leaves the
    // carry as it was.
    return change([](Holdings&) { return Outcome::Done; }, Keep::Yes, lockWaitMs);
}

}  // namespace lz::bank
