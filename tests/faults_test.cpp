// The program with broken progress files and folders: no crash, the behaviour of unreadable
// and unwritable files, and nothing written outside the data folder.
#include "app/MainMenuControls.h"
#include "bank/BankControls.h"
#include "screens/Catalogue.h"
#include "support/AppHarness.h"
#include "support/Links.h"
#include "text/Text.h"
#include "tools/ToolControls.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// The five progress files, in the order OddFile::content and its checks use: index 0 holds the
// volume 1 level, 1 the volume 2 level, 2 what decides the random bank button, 3 the record read
// for the cards line and 4 the coins.
const QStringList kNames{"测试.txt", "测试1.txt", "测试2.txt", "测试3.txt", "测试4.txt"};

// Opens the main menu, then the level editor and the random bank, as a student would.
void visitScreens(ui::headless::HeadlessBackend& ui, ui::Toolkit& toolkit, bool expectFirstUse) {
    // An expected message must be queued before the step that raises it; callers pass true when
    // the progress data should count as absent.
    if (expectFirstUse) {
        ui.expectMessage("第一次使用本软件哦！好好学习。");
    }
    // The click after the advance is addressed to the level editor, so the code word and the notes
    // button must bring it up within the 1600 ms advanced.
    ui.type(screens::MainMenu, app::mainmenu::kCodeWord, "愿25春季2各位学员考试都能顺利地通过")
        .click(screens::MainMenu, app::mainmenu::kNotes)
        .advance(1600)
        .click(screens::LevelEditor, tools::editor::kBack);
    // Expected a second time, on the return from the level editor to the main menu.
    if (expectFirstUse) {
        ui.expectMessage("第一次使用本软件哦！好好学习。");
    }
    // Runs at this point in the script, so it sees the state after the level editor was closed.
    ui.check([&toolkit] { EXPECT_TRUE(toolkit.isOpen(screens::MainMenu)); });
}

// Every file below a folder with its bytes, to see that nothing changed.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    // Keyed by path, so two snapshots compare equal whatever order the iterator walks in.
    std::map<QString, QByteArray> files;
    // Hidden and System widen the walk to dot files and special files, which are exactly what
    // these tests leave in place.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An unreadable file gets a fixed marker, so it still counts as present and unchanged when
        // compared.
        files[it.filePath()] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

TEST(Faults, tenMegabytesOfRandomBytesInEveryFile) {
    test::AppHarness app;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (const QString& name : kNames) {
        // 10 MiB divides by 4, so fillRange overwrites every byte and the buffer need not be
        // zeroed first.
        QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        app.put(name, bytes);
    }
    const auto before = snapshot(app.data.path());
    visitScreens(app.ui, app.toolkit, false);
    app.ui.check([&app] {
        // The files exist, so nothing rewrites them; random bytes read as level 0.
        EXPECT_TRUE(app.ui.control(screens::MainMenu, app::mainmenu::lessonButton(1, 1)).visible);
    });
    // Plays the queued script from the main menu; scriptDone then confirms every step was reached.
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(snapshot(app.data.path()), before);
}

TEST(Faults, foldersWhereTheFilesShouldBe) {
    test::AppHarness app;
    for (const QString& name : kNames) {
        ASSERT_TRUE(QDir(app.data.path()).mkdir(name));
    }
    visitScreens(app.ui, app.toolkit, false);
    app.ui.check([&app] {
        EXPECT_EQ(app.ui.control(screens::MainMenu, app::mainmenu::kVolume1Level).caption,
                  u"构造上册你还没有闯关哦！快去闯关吧！"_s);
    });
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    // The program must leave the folders where they stand rather than removing them to write
    // files.
    for (const QString& name : kNames) {
        EXPECT_TRUE(QFileInfo(app.data.filePath(name)).isDir()) << name.toStdString();
    }
}

TEST(Faults, linksOutOfTheFolderAreNeitherReadNorWritten) {
    if (!test::symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    test::AppHarness app;
    QTemporaryDir outside;
    for (const QString& name : kNames) {
        QFile file(QDir(outside.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1314 is the finished level; were it read, lesson 1-2 would be offered, while at level 0
        // only lesson 1-1 is, so a hidden button shows the link was not followed.
        file.write("1314");
        ASSERT_TRUE(test::symbolicLink(file.fileName(), app.data.filePath(name)));
    }
    const auto before = snapshot(outside.path());
    // With the links not followed, no progress is found and the first-use message appears.
    visitScreens(app.ui, app.toolkit, true);
    app.ui.check([&app] {
        EXPECT_FALSE(app.ui.control(screens::MainMenu, app::mainmenu::lessonButton(1, 2)).visible)
            << "the outside 1314 is not read";
    });
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(snapshot(outside.path()), before);
}

TEST(Faults, aFileWhereTheDataFolderShouldBe) {
    test::AppHarness outer;
    // A regular file named data stands where the second harness expects its data folder.
    outer.put("data", "not a folder");
    test::AppHarness app(outer.data.filePath("data"));
    visitScreens(app.ui, app.toolkit, true);
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    // The program ran without replacing or rewriting that file.
    EXPECT_EQ(outer.bytes("data"), "not a folder");
}

#ifndef _WIN32
// A folder the program may not write: run as a user without the right to it (as root, in a
// child process that gives up its rights).
TEST(Faults, aReadOnlyDataFolder) {
    QTemporaryDir data;
    // Read and search rights for everyone but no write, so any file the program tried to create
    // would fail.
    ASSERT_TRUE(QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther |
                                                       QFile::ReadGroup | QFile::ExeGroup));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores these permission bits, so the child becomes user and group 65534; the group
        // goes first because after setuid the process could no longer change it. Exit code 3 marks
        // that this failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        bool ok = false;
        // Any exception becomes exit code 1 instead of unwinding through the forked copy of the
        // test runner.
        try {
            test::AppHarness app(data.path());
            app.ui.expectMessage("第一次使用本软件哦！好好学习。").closeWindow(screens::MainMenu);
            app.toolkit.open(screens::MainMenu, ui::Wait::No);
            app.run(screens::MainMenu);
            // Passes only if the script ran out and the program left no file behind.
            ok = app.ui.scriptDone() && QDir(data.path()).isEmpty();
        } catch (...) {
        }
        // _exit skips the child's destructors, so its copy of the QTemporaryDir does not delete
        // the folder the parent still checks.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal did not exit, and its status would say nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not give up the rights";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}
#endif

// Something other than a small regular file in the place of one progress file.
enum class Kind { Fifo, Folder, Socket, LinkOut, TenMegabytes, Sparse4GiB };

struct OddFileCase {
    int file;  // index into kNames
    Kind kind;
};

// Names each case as, for example, fifoAs2; the strings must stay in the order of the Kind enum.
void PrintTo(const OddFileCase& c, std::ostream* os) {
    static const char* kinds[] = {"fifo",    "folder",       "socket",
                                  "linkOut", "tenMegabytes", "sparse4GiB"};
    *os << kinds[int(c.kind)] << "As" << c.file;
}

class OddFile : public testing::TestWithParam<OddFileCase> {
protected:
    // A student who has passed 3 and 2 lessons, opened the bank, done 5 of its questions and
    // holds 2 cards and 25 coins.
    static QByteArray content(int file) {
        // Indexed by the position in kNames.
        const QByteArray contents[] = {
            "3", "2", "3",
            lz::text::toGb18030(u"累计完成的题目ll5ll这里是题目数djdj0jdjdlqcs0cslqdtk2sycs"_s),
            "25"};
        return contents[file];
    }

    void place(const QString& path, const QByteArray& bytes) {
        switch (GetParam().kind) {
            case Kind::Folder:
                ASSERT_TRUE(QDir().mkdir(path));
                break;
#ifndef _WIN32
            case Kind::Fifo:
                // Opening a FIFO for reading blocks until a writer comes, which is why the run is
                // timed below.
                ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
                break;
            case Kind::Socket: {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const QByteArray name = QFile::encodeName(path);
                // The path and its terminating zero must fit in sun_path; the zero-initialised
                // address supplies the terminator.
                ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
                std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
                const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
                // Binding creates the socket file; closing the socket afterwards leaves that file
                // in place.
                ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)),
                          0);
                ::close(socket);
                break;
            }
#else
            // everyOddFile never yields these kinds on Windows; FAIL also returns from place.
            case Kind::Fifo:
            case Kind::Socket:
                FAIL() << "Windows has no FIFO or socket files";
#endif
            case Kind::LinkOut: {
                // The target holds the real value, so reading through the link would reveal it.
                QFile target(QDir(outside.path()).filePath(u"target"_s));
                ASSERT_TRUE(target.open(QIODevice::WriteOnly));
                target.write(bytes);
                target.close();
                ASSERT_TRUE(test::symbolicLink(target.fileName(), path));
                break;
            }
            case Kind::TenMegabytes: {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // The real value first, then 10 MiB of filler.
                file.write(bytes + QByteArray(10 * 1024 * 1024, 'x'));
                break;
            }
            case Kind::Sparse4GiB: {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
                // Extended to 4 << 30 bytes without writing the rest, so the value stays at the
                // front.
                ASSERT_TRUE(file.resize(qint64(4) << 30));
                break;
            }
        }
    }

    // Whether the file's own value comes through: the large files are read as their first
    // part, which holds the value; the others read as the empty text.
    bool readable() const {
        return GetParam().kind == Kind::TenMegabytes || GetParam().kind == Kind::Sparse4GiB;
    }

    // Holds the link targets; its snapshot shows whether anything was written outside the data
    // folder.
    QTemporaryDir outside;
};

TEST_P(OddFile, neverHangsAndReadsAsDocumented) {
    if (GetParam().kind == Kind::LinkOut && !test::symbolicLinksWork()) {
        GTEST_SKIP() << "this system makes no symbolic links";
    }
    const int odd = GetParam().file;
    test::AppHarness app;
    for (int file = 0; file < 5; ++file) {
        if (file == odd) {
            place(app.data.filePath(kNames[file]), content(file));
        } else {
            app.put(kNames[file], content(file));
        }
    }
    const auto outsideBefore = snapshot(outside.path());
    // A linked level file is not read, so the program treats this as a first use.
    const bool levelLinkedOut = GetParam().kind == Kind::LinkOut && odd <= 1;
    if (levelLinkedOut) {
        app.ui.expectMessage("第一次使用本软件哦！好好学习。");
    }
    // The button follows file 2 alone: hidden only when that file is the odd one and reads as
    // empty.
    const bool bankOpen = odd != 2 || readable();
    app.ui.check([&] {
        // For example, a FIFO as file 0 reads as empty, so volume 1 is 0, while a 10 MiB file 0
        // still gives 3.
        EXPECT_EQ(app.program.levels.volume1, odd == 0 && !readable() ? 0 : 3);
        EXPECT_EQ(app.program.levels.volume2, odd == 1 && !readable() ? 0 : 2);
        EXPECT_EQ(app.ui.control(screens::MainMenu, app::mainmenu::kRandomBank).visible, bankOpen);
    });
    if (bankOpen) {
        app.ui.click(screens::MainMenu, app::mainmenu::kRandomBank).advance(1000).check([&] {
            const auto& bankCaption = [&](const ui::LabelName& label) {
                return app.ui.control(screens::RandomBank, label).caption;
            };
            EXPECT_EQ(bankCaption(bank::drill::kCardsLine),
                      odd == 3 && !readable() ? u"当前没有帮助卡"_s : u"当前剩余：2张帮助卡。"_s);
            EXPECT_TRUE(bankCaption(bank::drill::kCoinsLine)
                            .startsWith(odd == 4 && !readable() ? u"剩余金币数： $"_s
                                                                : u"剩余金币数：25"_s));
        });
    }
    QElapsedTimer clock;
    clock.start();
    app.run(screens::MainMenu);
    // Ten seconds is far above a normal run but ends a test whose read would otherwise wait on a
    // FIFO for ever.
    EXPECT_LT(clock.elapsed(), 10000) << "the window waited";  // on a FIFO, for ever
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(snapshot(outside.path()), outsideBefore) << "written outside the data folder";
    const QFileInfo after(app.data.filePath(kNames[odd]));
    // A link must remain a link; every other kind must still exist.
    EXPECT_TRUE(GetParam().kind == Kind::LinkOut ? after.isSymLink() : after.exists());
    // isFile follows links, so LinkOut counts as a file here along with the two large files.
    EXPECT_EQ(after.isFile(), GetParam().kind != Kind::Fifo && GetParam().kind != Kind::Folder &&
                                  GetParam().kind != Kind::Socket)
        << "what stood in the file's place is left as it was";
}

// Every kind against every one of the five files: 30 cases, or 20 on Windows.
std::vector<OddFileCase> everyOddFile() {
    std::vector<OddFileCase> cases;
#ifdef _WIN32
    const Kind kinds[] = {Kind::Folder, Kind::LinkOut, Kind::TenMegabytes, Kind::Sparse4GiB};
#else
    const Kind kinds[] = {Kind::Fifo,    Kind::Folder,       Kind::Socket,
                          Kind::LinkOut, Kind::TenMegabytes, Kind::Sparse4GiB};
#endif
    for (Kind kind : kinds) {
        for (int file = 0; file < 5; ++file) {
            cases.push_back({file, kind});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, OddFile, testing::ValuesIn(everyOddFile()));

}  // namespace
