#pragma once

#include "bank/BankText.h"
#include "bank/Wallet.h"
#include "platform/Random.h"
#include "progress/Progress.h"
#include "ui/Layout.h"

#include <QStringList>

namespace lz::bank {

// What the random bank keeps while the program runs: the drill, the coin file's text as
// last read, and what has been earned but could not be saved yet.
struct BankState {
    Bank bank;
    bool started = false;
    int remaining = 0;
    int current = 0;
    QStringList pool;

    QString coinText;
    Carried carried;
};

struct BankSettings {
    QString developerOnCode;
    QString developerOffCode;
    // The built-in bank unless a teacher's course folder has another.
    Bank bank = builtInBank();
};

// The random drill: questions drawn from the bank, answers taken without a confirm
// button, coins, statistics, help cards, and the developer view.
ui::ScreenDefinition randomBankScreen(BankState& state, const progress::ProgressStore& store,
                                      platform::Random& random, const BankSettings& settings);

// Sells help cards for coins; opened over the random bank, which waits for it.
ui::ScreenDefinition shopScreen(BankState& state, const progress::ProgressStore& store);

// The last try to save what is carried, as the program ends; what still cannot be saved is
// named on standard error.
void saveCarriedAtEnd(BankState& state, const progress::ProgressStore& store);

}  // namespace lz::bank
