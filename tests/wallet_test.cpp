// The random bank's wallet: rewards, purchases and card uses on what the coin file and the
// statistics record hold, with quick repeats, damaged records, the ends of the number
// range, a second copy of the program and crashes.
#include "bank/Wallet.h"
#include "support/DataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

using namespace lz;
using bank::Outcome;

namespace {

// A record in the shape the program writes.
QString record(qint64 completed, qint64 djdj, qint64 lqcs, qint64 cards) {
    return u"累计完成的题目ll%1ll这里是题目数djdj%2jdjdlqcs%3cslqdtk%4sycs"_s.arg(completed)
        .arg(djdj)
        .arg(lqcs)
        .arg(cards);
}

enum class Step { Reward, Buy, Use, UseBeforeStart };

struct WalletCase {
    const char* name;
    QString coins;  // "<none>": no coin file
    QString stats;  // "<none>": no statistics file
    std::vector<std::pair<Step, Outcome>> steps;
    QString coinsAfter;
    QString statsAfter;
};

const QString kNone = u"<none>"_s;

void PrintTo(const WalletCase& c, std::ostream* os) {
    *os << c.name;
}

class WalletFiles {
protected:
    WalletFiles()
        : data(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/lunzhou-wallet-XXXXXX"_s
                                            : QDir::tempPath() + u"/lunzhou-wallet-XXXXXX"_s) {}

    void put(const QString& name, const QString& text) {
        if (text == kNone) {
            QFile::remove(data.filePath(name));
        } else {
            data.putText(name, text);
        }
    }
    QString file(const QString& name) const {
        const QString path = QDir(data.path()).filePath(name);
        return QFile::exists(path) ? store.read(u"D:\\"_s + name) : kNone;
    }

    test::DataFolder data;
    platform::DriveFolder drive{data.path()};
    progress::ProgressStore store{drive};
    bank::Wallet wallet{store};
};

class WalletModel : public WalletFiles, public testing::TestWithParam<WalletCase> {};

TEST_P(WalletModel, changesWhatTheFilesHoldNow) {
    const WalletCase& c = GetParam();
    put(u"测试4.txt"_s, c.coins);
    put(u"测试3.txt"_s, c.stats);
    for (const auto& [step, expected] : c.steps) {
        bank::WalletAnswer answer{Outcome::NotSaved, {}};
        switch (step) {
            case Step::Reward:
                answer = wallet.reward();
                break;
            case Step::Buy:
                answer = wallet.buyCard();
                break;
            case Step::Use:
                answer = wallet.useCard(true);
                break;
            case Step::UseBeforeStart:
                answer = wallet.useCard(false);
                break;
        }
        EXPECT_EQ(answer.outcome, expected);
        // What the screens are told is what the files now hold.
        EXPECT_EQ(answer.holdings.coins.text, wallet.coins().text);
        EXPECT_EQ(answer.holdings.statistics.record, wallet.statistics().record);
        EXPECT_EQ(answer.holdings.statistics.cards, wallet.statistics().cards);
    }
    EXPECT_EQ(file(u"测试4.txt"_s), c.coinsAfter);
    EXPECT_EQ(file(u"测试3.txt"_s), c.statsAfter);
    QStringList expected{u".lunzhou.lock"_s};
    if (c.statsAfter != kNone) {
        expected << u"测试3.txt"_s;
    }
    if (c.coinsAfter != kNone) {
        expected << u"测试4.txt"_s;
    }
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected)
        << "nothing else is left in the folder";
}

const qint64 kTop = std::numeric_limits<qint64>::max();

INSTANTIATE_TEST_SUITE_P(
    Operations, WalletModel,
    testing::Values(
        WalletCase{"purchaseAt9",
                   "9",
                   record(0, 7, 0, 0),
                   {{Step::Buy, Outcome::NotEnoughCoins}},
                   "9",
                   record(0, 7, 0, 0)},
        WalletCase{"purchaseAt10",
                   "10",
                   record(0, 7, 0, 0),
                   {{Step::Buy, Outcome::Done}},
                   "0",
                   record(0, 7, 0, 1)},
        WalletCase{"purchaseAt25",
                   "25",
                   record(4, 7, 0, 2),
                   {{Step::Buy, Outcome::Done}},
                   "15",
                   record(4, 7, 0, 3)},
        WalletCase{"twoPurchasesWith15",
                   "15",
                   record(0, 7, 0, 0),
                   {{Step::Buy, Outcome::Done}, {Step::Buy, Outcome::NotEnoughCoins}},
                   "5",
                   record(0, 7, 0, 1)},
        WalletCase{"twoPurchasesWith10",
                   "10",
                   record(0, 7, 0, 0),
                   {{Step::Buy, Outcome::Done}, {Step::Buy, Outcome::NotEnoughCoins}},
                   "0",
                   record(0, 7, 0, 1)},
        WalletCase{"purchaseWithFullWidthCoins",
                   "１２",
                   record(0, 0, 0, 0),
                   {{Step::Buy, Outcome::Done}},
                   "2",
                   record(0, 0, 0, 1)},
        WalletCase{"purchaseWithNegativeCoins",
                   "-5",
                   record(0, 0, 0, 0),
                   {{Step::Buy, Outcome::NotEnoughCoins}},
                   "-5",
                   record(0, 0, 0, 0)},
        WalletCase{"purchaseWithoutCoinFile",
                   kNone,
                   record(0, 0, 0, 0),
                   {{Step::Buy, Outcome::NotEnoughCoins}},
                   kNone,
                   record(0, 0, 0, 0)},
        // A count below 0, left by an earlier version, would otherwise swallow the paid card.
        WalletCase{"purchaseWithNegativeCards",
                   "10",
                   record(3, 7, 0, -1),
                   {{Step::Buy, Outcome::Done}},
                   "0",
                   record(3, 7, 0, 1)},
        WalletCase{"cardUseAt0",
                   "4",
                   record(3, 7, 0, 0),
                   {{Step::Use, Outcome::NoCards}},
                   "4",
                   record(3, 7, 0, 0)},
        WalletCase{"cardUseAt1",
                   "4",
                   record(3, 7, 0, 1),
                   {{Step::Use, Outcome::Done}},
                   "4",
                   record(3, 7, 0, 0)},
        WalletCase{"cardUseAt2",
                   "4",
                   record(3, 7, 0, 2),
                   {{Step::Use, Outcome::Done}},
                   "4",
                   record(3, 7, 0, 1)},
        WalletCase{"twoUsesWith1",
                   "4",
                   record(3, 7, 0, 1),
                   {{Step::Use, Outcome::Done}, {Step::Use, Outcome::NoCards}},
                   "4",
                   record(3, 7, 0, 0)},
        WalletCase{"useBeforeTheRunStarts",
                   "4",
                   record(3, 7, 0, 1),
                   {{Step::UseBeforeStart, Outcome::NotStarted}},
                   "4",
                   record(3, 7, 0, 1)},
        WalletCase{"useWithNegativeCards",
                   "4",
                   record(3, 7, 0, -2),
                   {{Step::Use, Outcome::NegativeCards}},
                   "4",
                   record(3, 7, 0, -2)},
        WalletCase{"noCardsBeforeTheRunStarts",
                   "4",
                   record(3, 7, 0, 0),
                   {{Step::UseBeforeStart, Outcome::NoCards}},
                   "4",
                   record(3, 7, 0, 0)},
        WalletCase{"rewardCarriesTheOtherFields",
                   "4",
                   record(12, 7, 3, 2),
                   {{Step::Reward, Outcome::Done}},
                   "5",
                   record(13, 7, 3, 2)},
        WalletCase{"rewardCreatesTheCoinFile",
                   kNone,
                   record(0, 0, 0, 0),
                   {{Step::Reward, Outcome::Done}},
                   "1",
                   record(1, 0, 0, 0)},
        WalletCase{"rewardThenPurchaseThenUse",
                   "9",
                   record(5, 7, 0, 0),
                   {{Step::Buy, Outcome::NotEnoughCoins},
                    {Step::Reward, Outcome::Done},
                    {Step::Buy, Outcome::Done},
                    {Step::Use, Outcome::Done}},
                   "0",
                   record(6, 7, 0, 0)},
        // A record that is gone or has lost markers is whole again after the next write,
        // with every field that could still be read.
        WalletCase{"rewardMendsAMissingRecord",
                   "4",
                   kNone,
                   {{Step::Reward, Outcome::Done}},
                   "5",
                   u"累计完成的题目ll1ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s},
        WalletCase{"rewardMendsLostMarkers",
                   "4",
                   u"累计完成的题目ll12ll这里是题目数djdj7jdjddtk2sycs"_s,
                   {{Step::Reward, Outcome::Done}},
                   "5",
                   u"累计完成的题目ll13ll这里是题目数djdj7jdjdlqcs0cslqdtk2sycs"_s},
        WalletCase{"purchaseMendsARecordCutShort",
                   "10",
                   u"累计完成的题目ll5ll"_s,
                   {{Step::Buy, Outcome::Done}},
                   "0",
                   u"累计完成的题目ll5ll这里是题目数djdj0jdjdlqcs0cslqdtk1sycs"_s},
        WalletCase{"unreadableCountersCountAsZero",
                   "4",
                   u"累计完成的题目llabcll这里是题目数djdjxjdjdlqcs3cslqdtk1sycs"_s,
                   {{Step::Use, Outcome::Done}},
                   "4",
                   u"累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs3cslqdtk0sycs"_s},
        // Coins and counts read and write with the same arithmetic: nothing lost past 32 bits,
        // nothing wraps at the top of 64 bits.
        WalletCase{"past32BitsBothWays",
                   "2147483647",
                   record(2147483647, 0, 0, 0),
                   {{Step::Reward, Outcome::Done}, {Step::Buy, Outcome::Done}},
                   "2147483638",
                   record(2147483648, 0, 0, 1)},
        WalletCase{"the64BitTopHolds",
                   QString::number(kTop),
                   record(kTop, 0, 0, 0),
                   {{Step::Reward, Outcome::Done}},
                   QString::number(kTop),
                   record(kTop, 0, 0, 0)},
        WalletCase{"pastThe64BitTopReadsAsTheTop",
                   "99999999999999999999",
                   record(0, 0, 0, 0),
                   {{Step::Buy, Outcome::Done}},
                   QString::number(kTop - 10),
                   record(0, 0, 0, 1)}),
    [](const testing::TestParamInfo<WalletCase>& info) { return info.param.name; });

class Wallet : public WalletFiles, public testing::Test {};

// Another copy holds the lock: the operation gives up after about a second and changes
// nothing.
TEST_F(Wallet, aLockHeldElsewhereFailsWithinASecondOrTwo) {
    put(u"测试4.txt"_s, u"10"_s);
    put(u"测试3.txt"_s, record(0, 0, 0, 0));
    const auto held = store.lock();
    ASSERT_TRUE(held);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::NotSaved);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(wallet.useCard(true).outcome, Outcome::NoCards) << "what needs no write is told";
    EXPECT_EQ(file(u"测试4.txt"_s), u"10"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 0, 0, 0));
}

// The record cannot be written (a folder stands in its place): the coins taken for the card
// are put back.
TEST_F(Wallet, aPurchaseWhoseCardCannotBeSavedKeepsTheCoins) {
    put(u"测试4.txt"_s, u"10"_s);
    ASSERT_TRUE(QDir(data.path()).mkdir(u"测试3.txt"_s));
    const bank::WalletAnswer answer = wallet.buyCard();
    EXPECT_EQ(answer.outcome, Outcome::NotSaved);
    EXPECT_EQ(answer.holdings.coins.balance, 10);
    EXPECT_EQ(file(u"测试4.txt"_s), u"10"_s);
}

// Copies of the program in processes of their own, each buying until the coins run out.
class Copies : public Wallet {
protected:
    std::unique_ptr<QProcess> startClient() {
        auto client = std::make_unique<QProcess>();
        client->start(QStringLiteral(WALLET_CLIENT), {data.path()});
        EXPECT_TRUE(client->waitForReadyRead(30000)) << "the client did not start";
        EXPECT_EQ(client->readLine().trimmed(), QByteArray("ready"));
        return client;
    }
    int finish(QProcess& client) {
        EXPECT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitCode(), 0) << "a purchase could not be saved";
        return client.readAllStandardOutput().trimmed().toInt();
    }
    // Starts two copies together and returns the cards that each bought.
    std::pair<int, int> buyTogether() {
        auto one = startClient();
        auto two = startClient();
        one->write("go\n");
        two->write("go\n");
        one->waitForBytesWritten(30000);
        two->waitForBytesWritten(30000);
        return {finish(*one), finish(*two)};
    }
};

TEST_F(Copies, twoCopiesBuyingFromTenCoinsGetOneCard) {
    for (int round = 0; round < 10; ++round) {
        put(u"测试4.txt"_s, u"10"_s);
        put(u"测试3.txt"_s, record(0, 7, 0, 0));
        const auto [one, two] = buyTogether();
        EXPECT_EQ(one + two, 1) << "round " << round;
        EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
        EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 1));
    }
}

// Long enough for the two to overlap for certain: without the lock, hundreds of cards are
// given twice.
TEST_F(Copies, twoCopiesSpendingTenThousandCoinsGetAThousandCards) {
    put(u"测试4.txt"_s, u"10000"_s);
    put(u"测试3.txt"_s, record(0, 7, 0, 0));
    const auto [one, two] = buyTogether();
    EXPECT_EQ(one + two, 1000);
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 1000));
}

// A copy killed at random moments while it buys: never a card that was not paid for, at most
// one purchase's coins lost, and the lock it leaves behind does not stop the next copy.
TEST_F(Copies, aCopyKilledDuringPurchasesNeverGetsAFreeCard) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    for (int round = 0; round < 200; ++round) {
        put(u"测试4.txt"_s, u"1000"_s);
        put(u"测试3.txt"_s, record(0, 7, 0, 0));
        auto client = startClient();
        client->write("go\n");
        client->waitForBytesWritten(30000);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        client->kill();
        ASSERT_TRUE(client->waitForFinished(30000));
        const bank::Statistics statistics = wallet.statistics();
        const qint64 paid = 1000 - wallet.coins().balance;
        ASSERT_EQ(statistics.record, record(0, 7, 0, statistics.cards)) << "round " << round;
        ASSERT_GE(paid, 10 * statistics.cards) << "round " << round << ": a card not paid for";
        ASSERT_LE(paid, 10 * statistics.cards + 10) << "round " << round;
    }
    const qint64 coinsBefore = wallet.coins().balance;
    const qint64 cardsBefore = wallet.statistics().cards;
    auto last = startClient();
    last->write("go\n");
    const int bought = finish(*last);
    EXPECT_EQ(wallet.coins().balance, coinsBefore - 10 * bought);
    EXPECT_LT(wallet.coins().balance, 10);
    EXPECT_EQ(wallet.statistics().cards, cardsBefore + bought);
}

}  // namespace
