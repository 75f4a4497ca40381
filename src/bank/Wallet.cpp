#include "bank/Wallet.h"
#include "text/Text.h"

#include <algorithm>

namespace lz::bank {

using progress::kBankStatsFile;
using progress::kCoinFile;

Coins Wallet::coins() const {
    Coins coins;
    coins.text = store_.read(kCoinFile);
    coins.balance = text::textToInt64(coins.text);
    return coins;
}

Statistics Wallet::statistics() const {
    return readStatistics(store_.read(kBankStatsFile));
}

template <typename Change>
WalletAnswer Wallet::change(Change change) const {
    const auto lock = store_.lock();
    const Holdings before{coins(), statistics()};
    Holdings after = before;
    if (const Outcome outcome = change(after); outcome != Outcome::Done) {
        return {outcome, before};
    }
    if (!lock) {
        return {Outcome::NotSaved, before};
    }
    const bool coinsChanged = after.coins.balance != before.coins.balance;
    if (coinsChanged) {
        after.coins.text = QString::number(after.coins.balance);
        if (!store_.write(kCoinFile, after.coins.text)) {
            return {Outcome::NotSaved, before};
        }
    }
    const QString record = recordOf(after.statistics);
    if (!store_.write(kBankStatsFile, record)) {
        if (coinsChanged) {
            store_.write(kCoinFile, before.coins.text);
        }
        return {Outcome::NotSaved, before};
    }
    after.statistics = readStatistics(record);
    return {Outcome::Done, after};
}

WalletAnswer Wallet::reward() const {
    return change([](Holdings& holdings) {
        holdings.coins.balance = plusOne(holdings.coins.balance);
        holdings.statistics.completed = plusOne(holdings.statistics.completed);
        return Outcome::Done;
    });
}

WalletAnswer Wallet::buyCard() const {
    return change([](Holdings& holdings) {
        if (holdings.coins.balance < kCardPrice) {
            return Outcome::NotEnoughCoins;
        }
        holdings.coins.balance -= kCardPrice;
        // A count below 0 (left by an earlier version) would swallow the card just paid for.
        holdings.statistics.cards = plusOne(std::max<qint64>(holdings.statistics.cards, 0));
        return Outcome::Done;
    });
}

WalletAnswer Wallet::useCard(bool started) const {
    return change([started](Holdings& holdings) {
        qint64& cards = holdings.statistics.cards;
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
    });
}

WalletAnswer Wallet::setCompleted(qint64 completed) const {
    return change([completed](Holdings& holdings) {
        holdings.statistics.completed = completed;
        return Outcome::Done;
    });
}

}  // namespace lz::bank
