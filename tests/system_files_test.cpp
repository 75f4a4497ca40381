// The data folder's promises that each system keeps its own way: names the system keeps for
// devices, what stands in a file's place, and where the progress files are kept by default;
// and the file writer's: a file replaced whole or not at all, and nothing but a file replaced.
#include "platform/DriveFolder.h"
#include "platform/FileWriter.h"
#include "platform/Session.h"
#include "support/DataFolder.h"
#include "support/FullDisk.h"
#include "support/Links.h"
#include "support/Standing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using lz::platform::DriveFolder;
using lz::platform::FileWrite;
using lz::platform::writeFileWhole;
using lz::test::Standing;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// A name Windows keeps for a device opens that device in every folder: such a file is never
// read or written there. Elsewhere these are names like any other.
TEST(SystemFiles, namesKeptForDevicesAreNeitherReadNorWrittenOnWindows) {
    const struct {
        const char* name;
        bool device;  // on Windows
    } names[] = {
        {"CON", true},      {"nul", true},      {"nul.txt", true},   {"Com1", true},
        {"LPT9.log", true}, {"AUX .txt", true}, {"CONIN$", true},    {"COM\u00b9", true},
        {"CONSOLE", false}, {"COM10", false},   {"con2.txt", false}, {"测试.txt", false},
        {"NULL", false},
    };
    for (const auto& [name, device] : names) {
        SCOPED_TRACE(name);
        lz::test::DataFolder dir;
        const DriveFolder drive(dir.path());
        const bool refused = kWindows && device;
        const QString file = QString::fromUtf8(name);
        EXPECT_EQ(drive.write(file, "1314"), !refused);
        EXPECT_EQ(drive.read(file), refused ? QByteArray() : QByteArray("1314"));
        EXPECT_EQ(lz::platform::readRegularFile(dir.filePath(file), 100).problem.isEmpty(),
                  !refused);
        if (refused) {
            EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "nothing is written for a device";
        }
    }
}

TEST(SystemFiles, aFolderInAFilesPlaceIsNeitherReadNorReplaced) {
    lz::test::DataFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"测试.txt"_s));
    const DriveFolder drive(dir.path());
    EXPECT_EQ(drive.read(u"测试.txt"_s), QByteArray());
    EXPECT_FALSE(drive.write(u"测试.txt"_s, "3"));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"测试.txt"_s)).isDir());
    EXPECT_FALSE(lz::platform::readRegularFile(dir.filePath(u"测试.txt"_s), 100).problem.isEmpty());
}

#ifdef _WIN32
// A pipe with a server that never writes: reading it must neither wait nor take its bytes.
TEST(SystemFiles, aPipeIsNotReadAsAFile) {
    const QString name = u"\\\\.\\pipe\\lunzhou-test-%1"_s.arg(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name.utf16()),
                                           PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    QElapsedTimer clock;
    clock.start();
    const lz::platform::FileRead read = lz::platform::readRegularFile(name, 100);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_FALSE(read.problem.isEmpty());
    CloseHandle(server);
}

// The earlier version kept the progress files at the root of drive D:, and they carry on
// there when D: can be written (the Wine prefix of the tests maps D: to a folder).
TEST(SystemFiles, theDefaultDataFolderIsDriveDWhenItCanBeWritten) {
    ASSERT_TRUE(QFileInfo(u"D:/"_s).isDir()) << "the tests' Wine prefix maps D:";
    EXPECT_EQ(lz::platform::defaultDataFolder(), u"D:/"_s);
    const DriveFolder drive(lz::platform::defaultDataFolder());
    const QByteArray level = "\xb9\xb9 3";
    ASSERT_TRUE(drive.write(u"测试.txt"_s, level));
    QFile file(u"D:/测试.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), level);
    file.remove();
    // The account's own course folder, then the one every account of the computer reads.
    qputenv("ProgramData", "C:\\ProgramData");
    EXPECT_EQ(lz::platform::defaultCourseFolders(),
              (QStringList{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               u"/Lunzhou/course"_s,
                           u"C:/ProgramData/Lunzhou/course"_s}));
}
#else
// The link tests run wherever links can be made; on Linux they always can.
TEST(SystemFiles, linksCanBeMadeForTheLinkTests) {
    EXPECT_TRUE(lz::test::symbolicLinksWork());
}

TEST(SystemFiles, theDefaultFoldersAreTheUsersDataFolderThenTheSharedOnes) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(lz::platform::defaultDataFolder(), dataHome + u"/lunzhou"_s);
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const struct {
        const char* dataDirs;
        QStringList shared;
    } cases[] = {
        // Unset: the XDG defaults.
        {nullptr, {u"/usr/local/share/lunzhou/course"_s, u"/usr/share/lunzhou/course"_s}},
        // In their order; a relative entry and a repeated one are left out.
        {"/srv/room/:relative:/usr/share:/srv/room",
         {u"/srv/room/lunzhou/course"_s, u"/usr/share/lunzhou/course"_s}},
    };
    for (const auto& c : cases) {
        if (c.dataDirs) {
            qputenv("XDG_DATA_DIRS", c.dataDirs);
        } else {
            qunsetenv("XDG_DATA_DIRS");
        }
        EXPECT_EQ(lz::platform::defaultCourseFolders(),
                  QStringList{dataHome + u"/lunzhou/course"_s} + c.shared)
            << (c.dataDirs ? c.dataDirs : "unset");
    }
    qputenv("XDG_DATA_DIRS", dataDirs);
}
#endif

// The names in the folder: a write leaves no file of its own beside its target.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden |
                                  QDir::System);
}

TEST(FileWriter, writesTheBytesExactlyOverWhatWasThereOrAsANewFile) {
    const struct {
        const char* what;
        std::optional<QByteArray> old;
        QByteArray bytes;
    } cases[] = {
        {"a new file", std::nullopt, "\xb9\xb9 3"},
        {"over a longer file", QByteArray(5000, 'o'), "short"},
        {"over a shorter file", "short", QByteArray(300000, 'n')},
        {"nothing over a file", "old", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lz::test::DataFolder dir;
        if (c.old) {
            dir.put(u"文件.txt"_s, *c.old);
        }
        const FileWrite written = writeFileWhole(dir.filePath(u"文件.txt"_s), c.bytes);
        EXPECT_TRUE(written.written()) << written.reason.toStdString();
        EXPECT_EQ(dir.bytes(u"文件.txt"_s), c.bytes);
        EXPECT_EQ(namesIn(dir.path()), QStringList{u"文件.txt"_s});
    }
}

#ifndef _WIN32
// The new file is as readable as the one it replaces: a sheet a teacher shares stays shared.
TEST(FileWriter, theReplacedFileKeepsItsPermissions) {
    lz::test::DataFolder dir;
    const QString path = dir.filePath(u"sheet.pdf"_s);
    for (const mode_t mode : {0640, 0604}) {
        dir.put(u"sheet.pdf"_s, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(writeFileWhole(path, "new").written());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode);
    }
}
#endif

// Whatever stands in the file's place, other than a regular file, is refused and left exactly
// as it is: not replaced, not followed, not opened.
class StandingInThePlace : public testing::TestWithParam<Standing> {};

TEST_P(StandingInThePlace, isRefusedAndLeftAsItIs) {
    lz::test::DataFolder dir;
    const QString path = dir.filePath(u"sheet.pdf"_s);
    dir.put(u"linked.pdf"_s, "the file a link leads to");
    if (const QString why = makeStanding(GetParam(), path, dir.filePath(u"linked.pdf"_s));
        !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const QString before = lz::test::standingAt(path);
    const QStringList names = namesIn(dir.path());

    const FileWrite written = writeFileWhole(path, "%PDF-1.4");
    EXPECT_EQ(written.outcome, FileWrite::Outcome::NotRegular);
    EXPECT_EQ(written.reason, QString::fromLatin1(nameOf(GetParam())));
    EXPECT_EQ(lz::test::standingAt(path), before);
    EXPECT_EQ(dir.bytes(u"linked.pdf"_s), "the file a link leads to");
    EXPECT_EQ(namesIn(dir.path()), names);
}

std::string standingName(const testing::TestParamInfo<Standing>& info) {
    static const char* const kNames[] = {"folder", "link", "fifo", "device"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(FileWriter, StandingInThePlace,
                         testing::Values(Standing::Folder, Standing::Link, Standing::Fifo,
                                         Standing::Device),
                         standingName);

// A link inside the data folder is followed, as it is for reading: the file it leads to is
// replaced, and the link stays.
TEST(SystemFiles, aProgressFileWrittenThroughALinkInsideTheFolderReplacesWhatItLeadsTo) {
    lz::test::DataFolder dir;
    dir.put(u"测试2.txt"_s, "1");
    if (!lz::test::symbolicLinksWork() ||
        !lz::test::symbolicLink(dir.filePath(u"测试2.txt"_s), dir.filePath(u"测试4.txt"_s))) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    const DriveFolder drive(dir.path());
    ASSERT_TRUE(drive.write(u"测试4.txt"_s, "3"));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"测试4.txt"_s)).isSymLink());
    EXPECT_EQ(dir.bytes(u"测试2.txt"_s), "3");
    EXPECT_EQ(namesIn(dir.path()), (QStringList{u"测试2.txt"_s, u"测试4.txt"_s}));
}

#ifndef _WIN32
// Writes that fail for real: the old file stays whole, nothing of the new one is left, and the
// reason is the system's.
enum class Cause { FileSizeLimit, ReadOnlyFolder, FullDisk };

class FailedWrite : public testing::TestWithParam<Cause> {};

TEST_P(FailedWrite, leavesTheOldFileWholeAndSaysWhy) {
    QTemporaryDir dir;
    std::optional<lz::test::SmallDisk> disk;
    QString folder = dir.path();
    int error = 0;
    switch (GetParam()) {
        case Cause::FileSizeLimit:
            error = EFBIG;
            break;
        case Cause::ReadOnlyFolder:
            error = EACCES;
            if (::geteuid() == 0) {
                GTEST_SKIP() << "root may write into any folder";
            }
            break;
        case Cause::FullDisk:
            error = ENOSPC;
            disk.emplace();
            if (!disk->why().isEmpty()) {
                GTEST_SKIP() << disk->why().toStdString();
            }
            folder = disk->path();
            break;
    }
    const QString path = QDir(folder).filePath(u"答题纸.pdf"_s);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("the old sheet") == 13);
    old.close();
    const QByteArray bytes(2 * 1024 * 1024, 'n');

    FileWrite written;
    if (GetParam() == Cause::FileSizeLimit) {
        const lz::test::FileSizeLimit limit(64 * 1024);
        written = writeFileWhole(path, bytes);
    } else if (GetParam() == Cause::ReadOnlyFolder) {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        written = writeFileWhole(path, bytes);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        written = writeFileWhole(path, bytes);
    }

    EXPECT_EQ(written.outcome, FileWrite::Outcome::Failed);
    EXPECT_EQ(written.reason, QString::fromLocal8Bit(std::strerror(error)));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old sheet");
    EXPECT_EQ(namesIn(folder), QStringList{u"答题纸.pdf"_s});
}

std::string causeName(const testing::TestParamInfo<Cause>& info) {
    static const char* const kNames[] = {"fileSizeLimit", "readOnlyFolder", "fullDisk"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(FileWriter, FailedWrite,
                         testing::Values(Cause::FileSizeLimit, Cause::ReadOnlyFolder,
                                         Cause::FullDisk),
                         causeName);
#else
// A file another program holds open, without letting it be deleted, cannot be replaced: the
// rename fails, the file stays whole and the new one is removed.
TEST(FileWriter, aFileHeldOpenStaysWholeAndNothingIsLeftBesideIt) {
    lz::test::DataFolder dir;
    dir.put(u"sheet.pdf"_s, "the old sheet");
    const HANDLE held = CreateFileW(
        reinterpret_cast<const wchar_t*>(
            QDir::toNativeSeparators(dir.filePath(u"sheet.pdf"_s)).utf16()),
        GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const FileWrite written = writeFileWhole(dir.filePath(u"sheet.pdf"_s), "new");
    CloseHandle(held);
    EXPECT_EQ(written.outcome, FileWrite::Outcome::Failed);
    EXPECT_FALSE(written.reason.isEmpty());
    EXPECT_EQ(dir.bytes(u"sheet.pdf"_s), "the old sheet");
    EXPECT_EQ(namesIn(dir.path()), QStringList{u"sheet.pdf"_s});
}
#endif

}  // namespace
