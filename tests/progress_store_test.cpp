#include "progress/Progress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using lz::platform::DriveFolder;
using lz::progress::kBankFlagFile;
using lz::progress::kBankStatsFile;
using lz::progress::kVolume1LevelFile;
using lz::progress::ProgressStore;

namespace {

class Store : public testing::Test {
protected:
    QByteArray bytesOf(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void putBytes(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    DriveFolder drive{dir.path()};
    ProgressStore store{drive};
};

TEST_F(Store, keepsTextsAsGb18030) {
    const QString text = QStringLiteral("构造上册，当前已经过了 3关😀Ａ　\r\n");
    ASSERT_TRUE(store.write(kVolume1LevelFile, text));
    EXPECT_EQ(store.read(kVolume1LevelFile), text);
    EXPECT_EQ(bytesOf(QStringLiteral("测试.txt")), QStringEncoder("GB18030").encode(text));
}

TEST_F(Store, aMissingFileIsTheEmptyText) {
    EXPECT_FALSE(store.exists(kVolume1LevelFile));
    EXPECT_EQ(store.read(kVolume1LevelFile), QString());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Store, aWriteOverALongerFileLeavesExactlyTheNewBytes) {
    ASSERT_TRUE(store.write(kBankFlagFile, QStringLiteral("1314")));
    ASSERT_TRUE(store.write(kBankFlagFile, QStringLiteral("3")));
    EXPECT_EQ(bytesOf(QStringLiteral("测试2.txt")), QByteArray("3"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("测试2.txt")});
}

TEST_F(Store, upperAndLowerDriveLettersNameTheSameFile) {
    ASSERT_TRUE(store.write(QStringLiteral("d:\\测试2.txt"), QStringLiteral("3")));
    EXPECT_TRUE(store.exists(QStringLiteral("D:\\测试2.txt")));
    EXPECT_EQ(store.read(QStringLiteral("D:\\测试2.txt")), QStringLiteral("3"));
    ASSERT_TRUE(store.write(QStringLiteral("D:\\测试2.txt"), QStringLiteral("0")));
    EXPECT_EQ(store.read(QStringLiteral("d:\\测试2.txt")), QStringLiteral("0"));
    EXPECT_EQ(entries().size(), 1);
}

TEST_F(Store, aZeroByteEndsTheText) {
    putBytes(QStringLiteral("测试.txt"), QByteArray("12\0 34", 6));
    EXPECT_EQ(store.read(kVolume1LevelFile), QStringLiteral("12"));
}

TEST_F(Store, pathsOutsideTheDriveNameNoFile) {
    const QStringList paths{QStringLiteral("C:\\测试.txt"),
                            QStringLiteral("D:\\..\\x.txt"),
                            QStringLiteral("D:\\sub\\x.txt"),
                            QStringLiteral("D:\\a/b.txt"),
                            QStringLiteral("D:\\.."),
                            QStringLiteral("测试.txt"),
                            QStringLiteral("D:\\")};
    for (const QString& path : paths) {
        EXPECT_FALSE(store.write(path, QStringLiteral("x"))) << path.toStdString();
        EXPECT_FALSE(store.exists(path)) << path.toStdString();
        EXPECT_EQ(store.read(path), QString()) << path.toStdString();
    }
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("../x.txt"))));
}

TEST_F(Store, aWriteCreatesAMissingDataFolder) {
    const DriveFolder nested(dir.filePath(QStringLiteral("a/b")));
    const ProgressStore nestedStore(nested);
    ASSERT_TRUE(nestedStore.write(kVolume1LevelFile, QStringLiteral("0")));
    EXPECT_EQ(nestedStore.read(kVolume1LevelFile), QStringLiteral("0"));
}

TEST_F(Store, aFolderInPlaceOfTheFileReadsEmptyAndIsNotReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("测试.txt")));
    EXPECT_EQ(store.read(kVolume1LevelFile), QString());
    EXPECT_FALSE(store.write(kVolume1LevelFile, QStringLiteral("0")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("测试.txt"))).isDir());
}

// A write that fails half-way (here: the file-size limit, as on a full disk) leaves the
// old content whole.
TEST_F(Store, aFailedWriteKeepsTheOldContent) {
    const QString old =
        QStringLiteral("累计完成的题目ll12ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs");
    ASSERT_TRUE(store.write(kBankStatsFile, old));
    const QString longer = old + QString(4000, QLatin1Char('x'));
    QProcess writer;
    writer.start(QStringLiteral(STORE_WRITER),
                 {dir.path(), QStringLiteral("once"), longer, QStringLiteral("100")});
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 3) << "the write should have failed";
    EXPECT_EQ(store.read(kBankStatsFile), old);

    writer.start(QStringLiteral(STORE_WRITER),
                 {dir.path(), QStringLiteral("once"), longer, QStringLiteral("1000000")});
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(store.read(kBankStatsFile), longer);
}

// A process killed at a random moment of its writes leaves the old or the new content,
// never a mix or nothing.
TEST_F(Store, aKilledWriterLeavesOneWholeContent) {
    const QString first = QString(300000, QChar(u'乙'));
    const QString second = QString(200000, QChar(u'甲'));
    ASSERT_TRUE(store.write(kBankStatsFile, first));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    for (int round = 0; round < 25; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER),
                     {dir.path(), QStringLiteral("loop"), QStringLiteral("200000"),
                      QStringLiteral("300000")});
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the writer did not start writing";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        const QString now = store.read(kBankStatsFile);
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << ": " << now.size() << " characters";
    }
}

}  // namespace
