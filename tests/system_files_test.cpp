// The data folder's promises that each system keeps its own way: names the system keeps for
// devices, what stands in a file's place, and where the progress files are kept by default.
#include "platform/DriveFolder.h"
#include "platform/Session.h"
#include "support/DataFolder.h"
#include "support/Links.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

using lz::platform::DriveFolder;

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

}  // namespace
