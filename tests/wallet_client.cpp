// Buys help cards in a process of its own, for the wallet's tests with several copies of the
// program and with crashes.
//   wallet_client FOLDER   prints "ready", waits for a line on standard input, then buys
//                          cards until the coins run out and prints how many it bought;
//                          exit status 3 when purchases could not be saved for half a minute
#include "bank/Wallet.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        return 2;
    }
    const lz::platform::DriveFolder drive(QString::fromUtf8(argv[1]));
    const lz::progress::ProgressStore store(drive);
    const lz::bank::Wallet wallet(store);
    std::puts("ready");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    int bought = 0;
    // A purchase that finds the lock taken for a whole second changes nothing and may be
    // tried again; the other copy, buying as fast as it can, may win the lock many times.
    for (int unsaved = 0; unsaved < 30;) {
        switch (wallet.buyCard().outcome) {
            case lz::bank::Outcome::Done:
                ++bought;
                unsaved = 0;
                break;
            case lz::bank::Outcome::NotEnoughCoins:
                std::printf("%d\n", bought);
                return 0;
            case lz::bank::Outcome::NotSaved:
                ++unsaved;
                break;
            default:
                return 4;
        }
    }
    return 3;
}
