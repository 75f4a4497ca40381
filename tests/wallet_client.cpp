// Buys help cards in a process of its own, for the wallet's tests with several copies of the
// program, with crashes and with failures that only the system can cause.
//   wallet_client FOLDER        prints "ready", waits for a line on standard input, then buys
//                               cards until the coins run out and prints how many it bought;
//                               exit status 3 when the lock could not be had for half a minute
//   wallet_client FOLDER once   buys one card and prints the outcome's number and what is
//                               carried: "OUTCOME COINS COMPLETED CARDS"
#include "bank/Wallet.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    const bool once = argc == 3 && std::strcmp(argv[2], "once") == 0;
    if (argc != 2 && !once) {
        return 2;
    }
    const lz::platform::DriveFolder drive(QString::fromUtf8(argv[1]));
    const lz::progress::ProgressStore store(drive);
    lz::bank::Carried carried;
    const lz::bank::Wallet wallet(store, carried);
    if (once) {
        const lz::bank::Outcome outcome = wallet.buyCard().outcome;
        std::printf("%d %lld %lld %lld\n", int(outcome), static_cast<long long>(carried.coins),
                    static_cast<long long>(carried.completed),
                    static_cast<long long>(carried.cards));
        return 0;
    }
    std::puts("ready");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    int bought = 0;
    // A purchase that finds the lock taken changes nothing and may be tried again; the other
    // copy, buying as fast as it can, may win the lock many times.
    for (int unsaved = 0; unsaved < 300;) {
        switch (wallet.buyCard().outcome) {
            case lz::bank::Outcome::Done:
                ++bought;
                unsaved = 0;
                break;
            case lz::bank::Outcome::NotEnoughCoins:
                std::printf("%d\n", bought);
                return 0;
            case lz::bank::Outcome::Busy:
                ++unsaved;
                break;
            default:
                return 4;
        }
    }
    return 3;
}
