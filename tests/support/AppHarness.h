#pragma once

#include "app/Program.h"
#include "support/DataFolder.h"
#include "support/Fakes.h"
#include "ui/headless/HeadlessBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lz::test {

using namespace Qt::StringLiterals;

// The whole program on the headless backend, with a data folder of its own (or the one
// given), the built-in course (or a course folder) and fake web, launcher and random
// services.
struct AppHarness {
    AppHarness() : AppHarness(QString()) {}
    explicit AppHarness(const QString& dataFolder, const QString& courseFolder = {})
        : program(settingsFor(dataFolder.isEmpty() ? data.path() : dataFolder, courseFolder), web,
                  launcher, random) {}

    static app::Settings settingsFor(const QString& folder, const QString& courseFolder = {}) {
        app::Settings settings;
        settings.dataFolder = folder;
        settings.courseFolders = courseFolder.isEmpty() ? QStringList() : QStringList{courseFolder};
        settings.updatePageAddress = u"http://update.test/page"_s;
        settings.editorCodeWord = u"春风化雨"_s;
        settings.editorPhrase = u"愿25春季2各位学员考试都能顺利地通过"_s;
        settings.developerOnCode = u"802147390"_s;
        settings.developerOffCode = u"413029"_s;
        return settings;
    }

    // A progress file as raw bytes, e.g. put("测试.txt", "3").
    void put(const QString& name, const QByteArray& bytes) const { data.put(name, bytes); }
    QByteArray bytes(const QString& name) const { return data.bytes(name); }
    // The level files, the bank flag and the statistics record of a student, all present.
    void putProgress(const QByteArray& volume1, const QByteArray& volume2,
                     const QByteArray& flag = "0", const QByteArray& statistics = "x") {
        put("测试.txt", volume1);
        put("测试1.txt", volume2);
        put("测试2.txt", flag);
        put("测试3.txt", statistics);
    }
    // The update page that every download gets.
    void servePage(const QByteArray& page) { web.page = page; }

    // Opens a screen and runs the program until the script ends or no screen is left.
    void run(const ui::ScreenId& first) {
        toolkit.open(first, ui::Wait::No);
        toolkit.run();
    }

    DataFolder data;
    FakeWeb web;
    FakeLauncher launcher;
    CountingRandom random;
    app::Program program;
    ui::headless::HeadlessBackend ui;
    ui::Toolkit toolkit{ui,
                        [this](const ui::ScreenId& id) { return app::defineScreen(program, id); }};
};

}  // namespace lz::test
