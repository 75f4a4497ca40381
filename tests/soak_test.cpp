// A long random-bank session on the headless backend: 10,000 rewarded answers with help
// cards bought and used in between. The coins and the statistics record must account for
// every one of them, and memory must not grow.
#include "bank/BankControls.h"
#include "bank/BankScreens.h"
#include "bank/BankText.h"
#include "bank/Statistics.h"
#include "screens/Catalogue.h"
#include "support/Fakes.h"
#include "support/Memory.h"
#include "text/Text.h"
#include "ui/Toolkit.h"
#include "ui/headless/HeadlessBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

TEST(Soak, tenThousandRewardsWithCardsBoughtAndUsedAllAddUp) {
    constexpr int kRewards = 10000;
    constexpr int kShopEvery = 100;
    // A folder in memory where there is one, so that the many synced writes stay quick.
    QTemporaryDir data(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/lunzhou-soak-XXXXXX"_s
                                                    : QString());
    platform::DriveFolder drive(data.path());
    progress::ProgressStore store(drive);
    store.write(progress::ProgressFile::BankStats, bank::recordOf(bank::Statistics{}));
    const bank::Bank builtIn = bank::builtInBank();
    test::QueueRandom random;
    bank::BankState state;
    ui::headless::HeadlessBackend ui;
    ui::Toolkit toolkit(ui, [&](const ui::ScreenId& id) {
        return id == screens::Shop
                   ? bank::shopScreen(state, store)
                   : bank::randomBankScreen(state, store, random, {"802147390", "413029"});
    });
    const QString screen = screens::RandomBank;

    int purchases = 0;
    long residentEarly = 0;
    ui.type(screen, bank::drill::kCount, QString::number(kRewards))
        .click(screen, bank::drill::kStart);
    for (int question = 0; question <= kRewards; ++question) {
        const int number = 1 + question % builtIn.questionCount;
        random.values.push_back(number);
        const QString answer = bank::slotOf(builtIn.text, number, 1);
        if (question > 0 && question % kShopEvery == 0) {
            // Buy a card, then spend it on this question: it fills in the answer plus a "1".
            ui.click(screen, bank::drill::kShop)
                .click(screens::Shop, bank::shop::kBuy)
                .dismiss()
                .closeWindow(screens::Shop);
            ++purchases;
            ui.advance(500)
                .click(screen, bank::drill::kUseCard)
                .dismiss()
                .check([&ui, screen, answer] {
                    ASSERT_EQ(ui.control(screen, bank::drill::kAnswer).text, answer + u"1"_s);
                });
        }
        ui.type(screen, bank::drill::kAnswer, answer).advance(1000).advance(100);
        if (question == 1000) {
            ui.check([&residentEarly] { residentEarly = test::residentKiB(); });
        }
    }
    ui.expectMessage("完成了综合题", "恭喜");
    toolkit.open(screen, ui::Wait::No);
    toolkit.run();
    ASSERT_TRUE(ui.scriptDone());

    const bank::Statistics statistics =
        bank::readStatistics(store.read(progress::ProgressFile::BankStats));
    EXPECT_EQ(statistics.completed, kRewards) << "no reward lost";
    EXPECT_EQ(statistics.cards, 0) << "every bought card was spent, no free card";
    EXPECT_EQ(text::textToInt(store.read(progress::ProgressFile::Coins)),
              kRewards - 10 * purchases);
    EXPECT_EQ(statistics.djdj, 0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer holds freed memory back on purpose; it finds leaks
                              // itself
    EXPECT_LT(test::residentKiB() - residentEarly, 4 * 1024) << "memory grew over the session";
#endif
}

}  // namespace
