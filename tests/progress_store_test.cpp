#include "progress/Progress.h"
#include "support/DataFolder.h"
#include "support/Links.h"
#include "support/Warnings.h"
#include "support/Wine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

using lz::platform::DriveFolder;
using lz::progress::ProgressFile;
using lz::progress::ProgressStore;

namespace {

class Store : public testing::Test {
protected:
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    lz::test::DataFolder dir;
    DriveFolder drive{dir.path()};
    ProgressStore store{drive};
};

TEST_F(Store, keepsTextsAsGb18030) {
    const QString text = u"构造上册，当前已经过了 3关😀Ａ　\r\n"_s;
    ASSERT_TRUE(store.write(ProgressFile::Volume1Level, text));
    EXPECT_EQ(store.read(ProgressFile::Volume1Level), text);
    // Two bytes a Chinese character, four for 😀 (94 39 FC 36), as the earlier version wrote.
    const char bytes[] =
        "\xb9\xb9\xd4\xec\xc9\xcf\xb2\xe1\xa3\xac\xb5\xb1\xc7\xb0\xd2\xd1\xbe\xad\xb9\xfd"
        "\xc1\xcb 3\xb9\xd8\x94\x39\xfc\x36\xa3\xc1\xa1\xa1\r\n";
    EXPECT_EQ(dir.bytes(u"测试.txt"_s), QByteArray(bytes, sizeof bytes - 1));
}

TEST_F(Store, aMissingFileIsTheEmptyText) {
    EXPECT_FALSE(store.exists(ProgressFile::Volume1Level));
    EXPECT_EQ(store.read(ProgressFile::Volume1Level), QString());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Store, aWriteOverALongerFileLeavesExactlyTheNewBytes) {
    ASSERT_TRUE(store.write(ProgressFile::BankFlag, u"1314"_s));
    ASSERT_TRUE(store.write(ProgressFile::BankFlag, u"3"_s));
    EXPECT_EQ(dir.bytes(u"测试2.txt"_s), QByteArray("3"));
    EXPECT_EQ(entries(), QStringList{u"测试2.txt"_s});
}

TEST_F(Store, aZeroByteEndsTheText) {
    dir.put(u"测试.txt"_s, QByteArray("12\0 34", 6));
    EXPECT_EQ(store.read(ProgressFile::Volume1Level), u"12"_s);
}

TEST_F(Store, aWriteCreatesAMissingDataFolder) {
    const DriveFolder nested(dir.filePath(u"a/b"_s));
    const ProgressStore nestedStore(nested);
    ASSERT_TRUE(nestedStore.write(ProgressFile::Volume1Level, u"0"_s));
    EXPECT_EQ(nestedStore.read(ProgressFile::Volume1Level), u"0"_s);
}

TEST_F(Store, aFolderInPlaceOfTheFileReadsEmptyAndIsNotReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"测试.txt"_s));
    EXPECT_EQ(store.read(ProgressFile::Volume1Level), QString());
    EXPECT_FALSE(store.write(ProgressFile::Volume1Level, u"0"_s));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"测试.txt"_s)).isDir());
}

#ifndef _WIN32  // Linux's file size limit stands for a full disk
// A write that fails half-way (here: the file-size limit, as on a full disk) leaves the
// old content whole.
TEST_F(Store, aFailedWriteKeepsTheOldContent) {
    const QString old = u"累计完成的题目ll12ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s;
    ASSERT_TRUE(store.write(ProgressFile::BankStats, old));
    const QString longer = old + QString(4000, QLatin1Char('x'));
    QProcess writer;
    writer.start(QStringLiteral(STORE_WRITER), {dir.path(), u"once"_s, longer, u"100"_s});
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 3) << "the write should have failed";
    EXPECT_EQ(store.read(ProgressFile::BankStats), old);
    const QString said = QString::fromUtf8(writer.readAllStandardError());
    EXPECT_TRUE(said.contains(u"/测试3.txt cannot be saved ("_s)) << said.toStdString();

    writer.start(QStringLiteral(STORE_WRITER), {dir.path(), u"once"_s, longer, u"1000000"_s});
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(store.read(ProgressFile::BankStats), longer);
}
#endif

const auto& kFiles = lz::progress::kProgressFiles;

// The texts a writer of the given characters may leave: file i holds `size` times character i.
QStringList wholeContents(int size, const QStringList& characterSets, int file) {
    QStringList contents;
    for (const QString& characters : characterSets) {
        contents << QString(size, characters[file]);
    }
    return contents;
}

QProcess* startWriter(const QString& folder, int size, const QString& first,
                      const QString& second) {
    auto* writer = new QProcess;
    writer->start(QStringLiteral(STORE_WRITER),
                  {folder, u"loop"_s, QString::number(size), first, second});
    return writer;
}

// Whether the writer has written its first round. Wine starts a process slowly, the more so
// beside other tests, so it is given longer there.
bool startedWriting(QProcess& writer) {
    return writer.waitForReadyRead(lz::test::underWine() ? 120000 : 30000);
}

// A process killed at random moments while it writes the five progress files, 1,000 times
// (100 under Wine, where each start takes a third of a second or more): every file holds its
// old or its new content, never a mix or nothing.
TEST_F(Store, aKilledWriterLeavesEveryFileWhole) {
    const int size = 30000;
    const QString first = u"甲乙丙丁戊"_s, second = u"子丑寅卯辰"_s;
    for (int file = 0; file < 5; ++file) {
        ASSERT_TRUE(store.write(kFiles[file], QString(size, first[file])));
    }
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    const int rounds = lz::test::underWine() ? 100 : 1000;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<QProcess> writer(startWriter(dir.path(), size, second, first));
        ASSERT_TRUE(startedWriting(*writer)) << "the writer did not start writing";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        writer->kill();
        ASSERT_TRUE(writer->waitForFinished(30000));
        for (int file = 0; file < 5; ++file) {
            const QString now = store.read(kFiles[file]);
            ASSERT_TRUE(wholeContents(size, {first, second}, file).contains(now))
                << "round " << round << ", file " << file << ": " << now.size() << " characters";
        }
    }
}

// Two copies writing the same files at once: each file holds one whole content.
TEST_F(Store, twoWritersAtOnceLeaveEveryFileWhole) {
    const int size = 30000;  // 60,000 bytes of two-byte characters: under the read limit
    const QStringList sets{u"甲乙丙丁戊"_s, u"子丑寅卯辰"_s, u"ABCDE"_s, u"vwxyz"_s};
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<QProcess> one(startWriter(dir.path(), size, sets[0], sets[1]));
        std::unique_ptr<QProcess> two(startWriter(dir.path(), size, sets[2], sets[3]));
        ASSERT_TRUE(startedWriting(*one));
        ASSERT_TRUE(startedWriting(*two));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        one->kill();
        two->kill();
        ASSERT_TRUE(one->waitForFinished(30000));
        ASSERT_TRUE(two->waitForFinished(30000));
        for (int file = 0; file < 5; ++file) {
            ASSERT_TRUE(wholeContents(size, sets, file).contains(store.read(kFiles[file])))
                << "round " << round << ", file " << file;
        }
    }
}

// A progress file that is a link out of the data folder is neither read nor written.
TEST_F(Store, aLinkOutOfTheFolderIsNeitherReadNorWritten) {
    if (!lz::test::symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(u"secret.txt"_s);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1314");
    }
    ASSERT_TRUE(lz::test::symbolicLink(target, dir.filePath(u"测试.txt"_s)));
    EXPECT_EQ(store.read(ProgressFile::Volume1Level), QString());
    EXPECT_FALSE(store.exists(ProgressFile::Volume1Level));
    EXPECT_FALSE(store.write(ProgressFile::Volume1Level, u"0"_s));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1314"));
}

TEST_F(Store, aLinkInsideTheFolderIsFollowed) {
    if (!lz::test::symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    ASSERT_TRUE(store.write(ProgressFile::BankFlag, u"3"_s));
    ASSERT_TRUE(lz::test::symbolicLink(dir.filePath(u"测试2.txt"_s), dir.filePath(u"测试4.txt"_s)));
    EXPECT_EQ(store.read(lz::progress::ProgressFile::Coins), u"3"_s);
}

using lz::test::Warnings;

// A write that fails, and a file that is skipped, are each reported once, naming the file
// and the reason.
TEST_F(Store, failedWritesAndSkippedFilesAreReportedOnce) {
    if (!lz::test::symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"测试.txt"_s));
    QTemporaryDir outside;
    ASSERT_TRUE(lz::test::symbolicLink(QDir(outside.path()).filePath(u"x"_s),
                                       dir.filePath(u"测试1.txt"_s)));
    const Warnings warnings;
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(store.write(ProgressFile::Volume1Level, u"0"_s));
        EXPECT_EQ(store.read(ProgressFile::Volume1Level), QString());
        EXPECT_FALSE(store.write(lz::progress::ProgressFile::Volume2Level, u"0"_s));
    }
    ASSERT_EQ(Warnings::lines().size(), 2) << Warnings::lines().join('\n').toStdString();
    EXPECT_TRUE(Warnings::lines()[0].contains(u"/测试.txt "_s));
    EXPECT_TRUE(Warnings::lines()[0].contains(u"is not a regular file"_s));
    EXPECT_TRUE(Warnings::lines()[1].contains(u"/测试1.txt "_s));
    EXPECT_TRUE(Warnings::lines()[1].contains(u"leads out of the data folder"_s));
}

// Large files are read as their first part, without reading the rest.
TEST_F(Store, readsAtMostTheFirst64KiB) {
    dir.put(u"测试4.txt"_s, "25" + QByteArray(100000, ' '));
    const QString text = store.read(lz::progress::ProgressFile::Coins);
    EXPECT_EQ(text.size(), 64 * 1024);
    EXPECT_TRUE(text.startsWith(u"25 "_s));
}

// What a save interrupted by a crash leaves next to a progress file goes once it is a minute
// old; a younger one may be another copy's save in progress, and other files stay.
TEST_F(Store, removesTheLeftoversOfInterruptedSavesOlderThanAMinute) {
    const QDateTime old = QDateTime::currentDateTime().addSecs(-61);
    const QStringList oldLeftovers{u"测试3.txt.jldahc"_s, u"测试.txt.PvPwos"_s,
                                   u"测试4.txt.A1b2C3"_s};
    const QStringList kept{u"测试3.txt"_s,        u"测试2.txt.Fresh1"_s, u"测试3.txt.toolong7"_s,
                           u"测试3.txt.bak"_s,    u"notes.txt.abcdef"_s, u"测试5.txt.abcdef"_s,
                           u"测试3.txt.abc-de"_s, u"测试3.txt.abc试de"_s};
    for (const QString& name : oldLeftovers + kept) {
        dir.put(name, "x");
        if (name != u"测试2.txt.Fresh1"_s) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    store.removeInterruptedSaves();
    QStringList expected = kept;
    expected.sort();
    QStringList now = entries();
    now.sort();
    EXPECT_EQ(now, expected);
}

}  // namespace
