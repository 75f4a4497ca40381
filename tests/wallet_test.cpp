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

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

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
        return QFile::exists(path) ? data.text(name) : kNone;
    }

    test::DataFolder data;
    platform::DriveFolder drive{data.path()};
    progress::ProgressStore store{drive};
    bank::Carried carried;
    bank::Wallet wallet{store, carried};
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

// Another copy holds the lock: an operation gives up at once, without freezing the window,
// and changes nothing.
TEST_F(Wallet, aLockHeldElsewhereIsNotWaitedOut) {
    put(u"测试4.txt"_s, u"10"_s);
    put(u"测试3.txt"_s, record(0, 0, 0, 0));
    const platform::DriveFolder other(data.path());
    const auto held = other.lock(0);
    ASSERT_TRUE(held);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::Busy);
    // Seconds, not the lock's wait: a bound that catches waiting it out, never a busy machine.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(wallet.useCard(true).outcome, Outcome::NoCards) << "what needs no write is told";
    EXPECT_EQ(file(u"测试4.txt"_s), u"10"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 0, 0, 0));
    EXPECT_TRUE(carried.empty());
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
    EXPECT_TRUE(carried.empty());
}

// A reward that cannot be saved is kept, shown with what the files hold, and saved with the
// next save that succeeds; the student is told when the carrying begins, not at every answer.
struct CarryCase {
    const char* name;
    const char* obstacle;  // "lock": another copy holds it; else the file a folder replaces
    QString coinsAfter;
    QString statsAfter;
};

void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.name;
}

class Carrying : public WalletFiles, public testing::TestWithParam<CarryCase> {};

TEST_P(Carrying, keepsRewardsUntilTheyCanBeSaved) {
    const CarryCase& c = GetParam();
    const QString obstacle = QString::fromUtf8(c.obstacle);
    put(u"测试4.txt"_s, u"10"_s);
    put(u"测试3.txt"_s, record(5, 7, 0, 2));
    const platform::DriveFolder other(data.path());
    std::unique_ptr<platform::FolderLock> held;
    if (obstacle == u"lock"_s) {
        held = other.lock(0);
        ASSERT_TRUE(held);
    } else {
        QFile::remove(data.filePath(obstacle));
        ASSERT_TRUE(QDir(data.path()).mkdir(obstacle));
    }
    const bank::WalletAnswer first = wallet.reward();
    EXPECT_EQ(first.outcome, Outcome::Kept);
    EXPECT_TRUE(first.startedCarrying);
    const bank::WalletAnswer second = wallet.reward();
    EXPECT_EQ(second.outcome, Outcome::Kept);
    EXPECT_FALSE(second.startedCarrying) << "the student is told once";
    // What the student sees holds both rewards, whatever the files hold.
    const qint64 coinsBefore = obstacle == u"测试4.txt"_s ? 0 : 10;
    const qint64 completedBefore = obstacle == u"测试3.txt"_s ? 0 : 5;
    EXPECT_EQ(second.holdings.coins.balance, coinsBefore + 2);
    EXPECT_EQ(wallet.coins().balance, coinsBefore + 2);
    EXPECT_EQ(wallet.coins().text, QString::number(coinsBefore + 2));
    EXPECT_EQ(wallet.statistics().completed, completedBefore + 2);
    EXPECT_EQ(second.holdings.statistics.completed, completedBefore + 2);
    EXPECT_EQ(wallet.saveCarried().outcome, Outcome::Kept) << "still in the way";

    held.reset();
    if (obstacle != u"lock"_s) {
        ASSERT_TRUE(QDir(data.filePath(obstacle)).removeRecursively());
    }
    const bank::WalletAnswer saved = wallet.saveCarried();
    EXPECT_EQ(saved.outcome, Outcome::Done);
    EXPECT_TRUE(carried.empty());
    EXPECT_EQ(file(u"测试4.txt"_s), c.coinsAfter);
    EXPECT_EQ(file(u"测试3.txt"_s), c.statsAfter);
    EXPECT_EQ(wallet.reward().outcome, Outcome::Done) << "and the next reward is saved as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, Carrying,
    testing::Values(CarryCase{"lockHeldElsewhere", "lock", u"12"_s, record(7, 7, 0, 2)},
                    // The coins were saved; the record's part is carried.
                    CarryCase{"recordUnwritable", "测试3.txt", u"12"_s, record(2, 0, 0, 0)},
                    CarryCase{"coinsUnwritable", "测试4.txt", u"2"_s, record(7, 7, 0, 2)}),
    [](const testing::TestParamInfo<CarryCase>& info) { return info.param.name; });

// A card use and a purchase count what is carried: a kept coin pays, and a saved purchase
// takes the carried coins with it.
TEST_F(Wallet, operationsCountWhatIsCarried) {
    put(u"测试4.txt"_s, u"9"_s);
    put(u"测试3.txt"_s, record(0, 7, 0, 0));
    carried = {1, 1, 0};
    EXPECT_EQ(wallet.coins().balance, 10);
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::Done);
    EXPECT_TRUE(carried.empty());
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(1, 7, 0, 1));
    EXPECT_EQ(wallet.saveCarried().outcome, Outcome::Done) << "nothing carried: nothing to do";
}

#ifndef _WIN32
// Linux's own: FIFOs, file modes, another user, and faults injected with strace.

// The lock file cannot be used: a lock in the runtime folder, keyed by the data folder, takes
// its place, and still keeps two copies apart; what stands in the lock's place is left alone.
class UnusableLock : public WalletFiles, public testing::TestWithParam<const char*> {
protected:
    UnusableLock() { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    ~UnusableLock() override { qunsetenv("XDG_RUNTIME_DIR"); }
    QTemporaryDir runtime;
};

TEST_P(UnusableLock, givesWayToALockInTheRuntimeFolder) {
    const QString kind = QString::fromUtf8(GetParam());
    const QString lockPath = data.filePath(u".lunzhou.lock"_s);
    const QByteArray lockName = QFile::encodeName(lockPath);
    if (kind == u"folder"_s) {
        ASSERT_TRUE(QDir().mkdir(lockPath));
    } else if (kind == u"fifo"_s) {
        ASSERT_EQ(::mkfifo(lockName.constData(), 0644), 0);
    } else if (kind == u"outwardLink"_s) {
        ASSERT_TRUE(QFile::link(runtime.filePath(u"elsewhere"_s), lockPath));
    } else if (kind == u"danglingLink"_s) {
        ASSERT_TRUE(QFile::link(data.filePath(u"gone"_s), lockPath));
    }
    put(u"测试4.txt"_s, u"20"_s);
    put(u"测试3.txt"_s, record(0, 7, 0, 0));
    const platform::DriveFolder other(data.path());
    auto held = other.lock(0);
    ASSERT_TRUE(held);
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::Busy) << "both copies use the same lock";
    held.reset();
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::Done);
    EXPECT_EQ(wallet.buyCard().outcome, Outcome::Done);
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 2));
    const QFileInfo left(lockPath);
    EXPECT_EQ(left.isDir(), kind == u"folder"_s);
    EXPECT_EQ(left.isSymLink(), kind.endsWith(u"Link"_s));
    EXPECT_FALSE(QFile::exists(runtime.filePath(u"elsewhere"_s))) << "no link is followed";
    EXPECT_EQ(QDir(runtime.path()).entryList({u"lunzhou-*.lock"_s}, QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableLock,
                         testing::Values("folder", "fifo", "outwardLink", "danglingLink"));

// A lock file the user may not write (left by a run as root): it is locked for reading, so
// that every copy still meets at the same lock.
TEST_F(Wallet, aLockFileThatMayNotBeWrittenIsLockedForReading) {
    put(u"测试4.txt"_s, u"10"_s);
    put(u"测试3.txt"_s, record(0, 7, 0, 0));
    const QString lockPath = data.filePath(u".lunzhou.lock"_s);
    put(u".lunzhou.lock"_s, QString());
    ASSERT_EQ(::chmod(QFile::encodeName(lockPath).constData(), 0444), 0);
    // As root, the client runs as "nobody", for whom the file is not writable.
    QStringList command{QStringLiteral(WALLET_CLIENT), data.path(), u"once"_s};
    if (::geteuid() == 0) {
        command =
            QStringList{u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} +
            command;
        for (const QString& name : {u"测试4.txt"_s, u"测试3.txt"_s}) {
            ASSERT_EQ(::chmod(QFile::encodeName(data.filePath(name)).constData(), 0666), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0777), 0);
    }
    const auto buyOnce = [&command] {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"XDG_RUNTIME_DIR"_s);
        client.setProcessEnvironment(environment);
        client.start(command.front(), command.mid(1));
        EXPECT_TRUE(client.waitForFinished(60000));
        const QString err = QString::fromUtf8(client.readAllStandardError());
        EXPECT_FALSE(err.contains(u"lock"_s)) << err.toStdString();
        return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
    };
    {
        const auto held = store.lock(0);
        ASSERT_TRUE(held);
        EXPECT_EQ(buyOnce(), u"%1 0 0 0"_s.arg(int(Outcome::Busy))) << "the same lock";
    }
    EXPECT_EQ(buyOnce(), u"%1 0 0 0"_s.arg(int(Outcome::Done)));
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 1));
}

// What only the system can do to a copy of the program, done to wallet_client under strace:
// a file system without locks, and a disk that fails the record's save and the coins'
// put-back after the coins were taken.
class SystemFaults : public Wallet {
protected:
    struct Run {
        QString out;
        QString err;
    };
    Run underStrace(const QStringList& faults) {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // The leak check cannot run under a tracer; the other tests check for leaks.
        environment.insert(u"ASAN_OPTIONS"_s,
                           environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
        client.setProcessEnvironment(environment);
        client.start(u"strace"_s,
                     QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s} + faults +
                         QStringList{QStringLiteral(WALLET_CLIENT), data.path(), u"once"_s});
        EXPECT_TRUE(client.waitForFinished(60000));
        return {QString::fromUtf8(client.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(client.readAllStandardError())};
    }
    void SetUp() override {
        QProcess probe;
        probe.start(u"strace"_s, {u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"true"_s});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
            GTEST_SKIP() << "strace cannot trace here: " << probe.readAllStandardError().data();
        }
        put(u"测试4.txt"_s, u"10"_s);
        put(u"测试3.txt"_s, record(0, 7, 0, 0));
    }
    QTemporaryDir runtime;
};

TEST_F(SystemFaults, aFileSystemWithoutLocksStillSaves) {
    // Only the folder's own lock fails: the runtime folder's takes its place.
    Run run = underStrace({u"-e"_s, u"inject=flock:error=ENOLCK:when=1"_s});
    EXPECT_EQ(run.out, u"%1 0 0 0"_s.arg(int(Outcome::Done)));
    EXPECT_TRUE(run.err.contains(u"is used instead"_s)) << run.err.toStdString();
    // No lock at all: the purchase goes on unlocked and says so.
    put(u"测试4.txt"_s, u"10"_s);
    run = underStrace({u"-e"_s, u"inject=flock:error=ENOLCK"_s});
    EXPECT_EQ(run.out, u"%1 0 0 0"_s.arg(int(Outcome::Done)));
    EXPECT_TRUE(run.err.contains(u"cannot be locked"_s)) << run.err.toStdString();
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 2));
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
}

// The coins are written; the record's replacement and the coins' put-back both fail. The
// price stays paid, so the card is carried to the next save instead of being lost.
TEST_F(SystemFaults, aPaidCardThatCannotBeSavedIsCarried) {
    // The client renames three times: the coins, the record, the coins put back.
    const Run run = underStrace({u"-e"_s, u"inject=rename:error=EIO:when=2+"_s});
    EXPECT_EQ(run.out, u"%1 0 0 1"_s.arg(int(Outcome::Kept))) << run.err.toStdString();
    EXPECT_EQ(file(u"测试4.txt"_s), u"0"_s);
    EXPECT_EQ(file(u"测试3.txt"_s), record(0, 7, 0, 0));
}

#endif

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
