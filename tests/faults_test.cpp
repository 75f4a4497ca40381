// The program with broken progress files and folders: no crash, the behaviour of unreadable
// and unwritable files, and nothing written outside the data folder.
#include "support/AppHarness.h"
#include "ui/Screens.h"

#include <QDirIterator>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace lz;
namespace screens = ui::screens;

namespace {

const QStringList kNames{"测试.txt", "测试1.txt", "测试2.txt", "测试3.txt", "测试4.txt"};

// Opens the main menu, then the level editor and the random bank, as a student would.
void visitScreens(ui::headless::HeadlessBackend& ui, ui::Toolkit& toolkit, bool expectFirstUse) {
    if (expectFirstUse) {
        ui.expectMessage("第一次使用本软件哦！好好学习。");
    }
    ui.type(screens::MainMenu, "编辑框1", "愿25春季2各位学员考试都能顺利地通过")
        .click(screens::MainMenu, "按钮17")
        .advance(1600)
        .click(screens::LevelEditor, "按钮3");
    if (expectFirstUse) {
        ui.expectMessage("第一次使用本软件哦！好好学习。");
    }
    ui.check([&toolkit] { EXPECT_TRUE(toolkit.isOpen(screens::MainMenu)); });
}

// Every file below a folder with its bytes, to see that nothing changed.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[it.filePath()] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

TEST(Faults, tenMegabytesOfRandomBytesInEveryFile) {
    test::AppHarness app;
    QRandomGenerator random(7);
    for (const QString& name : kNames) {
        QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        app.put(name, bytes);
    }
    const auto before = snapshot(app.data.path());
    visitScreens(app.ui, app.toolkit, false);
    app.ui.check([&app] {
        // The files exist, so nothing rewrites them; random bytes read as level 0.
        EXPECT_TRUE(app.ui.control(screens::MainMenu, "按钮1").visible);
    });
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
        EXPECT_EQ(app.ui.control(screens::MainMenu, "标签4").caption,
                  QStringLiteral("构造上册你还没有闯关哦！快去闯关吧！"));
    });
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    for (const QString& name : kNames) {
        EXPECT_TRUE(QFileInfo(app.data.filePath(name)).isDir()) << name.toStdString();
    }
}

TEST(Faults, linksOutOfTheFolderAreNeitherReadNorWritten) {
    test::AppHarness app;
    QTemporaryDir outside;
    for (const QString& name : kNames) {
        QFile file(QDir(outside.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1314");
        ASSERT_TRUE(QFile::link(file.fileName(), app.data.filePath(name)));
    }
    const auto before = snapshot(outside.path());
    visitScreens(app.ui, app.toolkit, true);
    app.ui.check([&app] {
        EXPECT_FALSE(app.ui.control(screens::MainMenu, "按钮2").visible)
            << "the outside 1314 is not read";
    });
    app.run(screens::MainMenu);
    EXPECT_TRUE(app.ui.scriptDone());
    EXPECT_EQ(snapshot(outside.path()), before);
}

TEST(Faults, aFileWhereTheDataFolderShouldBe) {
    test::AppHarness outer;
    outer.put("data", "not a folder");
    app::Program program(test::AppHarness::settingsFor(outer.data.filePath("data")), outer.web,
                         outer.launcher, outer.random);
    ui::Toolkit toolkit(
        outer.ui, [&program](const ui::ScreenId& id) { return app::defineScreen(program, id); });
    visitScreens(outer.ui, toolkit, true);
    toolkit.open(screens::MainMenu, ui::Wait::No);
    toolkit.run();
    EXPECT_TRUE(outer.ui.scriptDone());
    EXPECT_EQ(outer.bytes("data"), "not a folder");
}

// A folder the program may not write: run as a user without the right to it (as root, in a
// child process that gives up its rights).
TEST(Faults, aReadOnlyDataFolder) {
    QTemporaryDir data;
    ASSERT_TRUE(QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther |
                                                       QFile::ReadGroup | QFile::ExeGroup));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        bool ok = false;
        try {
            test::AppHarness app;
            app::Program program(test::AppHarness::settingsFor(data.path()), app.web, app.launcher,
                                 app.random);
            ui::Toolkit toolkit(app.ui, [&program](const ui::ScreenId& id) {
                return app::defineScreen(program, id);
            });
            app.ui.expectMessage("第一次使用本软件哦！好好学习。").closeWindow(screens::MainMenu);
            toolkit.open(screens::MainMenu, ui::Wait::No);
            toolkit.open(screens::MainMenu, ui::Wait::No);
            toolkit.run();
            ok = app.ui.scriptDone() && QDir(data.path()).isEmpty();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not give up the rights";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}

}  // namespace
