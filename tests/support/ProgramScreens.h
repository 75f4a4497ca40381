#pragma once

#include "app/Program.h"
#include "screens/Catalogue.h"
#include "support/Fakes.h"
#include "support/QtWindows.h"
#include "ui/qt/QtBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace lz::test {

// Every screen of the program, by its id.
inline std::vector<ui::ScreenId> allScreens() {
    std::vector<ui::ScreenId> ids;
    for (const screens::CatalogueEntry& entry : screens::catalogue()) {
        ids.push_back(entry.id);
    }
    return ids;
}

// A screen id as a test's name.
inline std::string screenTestName(const testing::TestParamInfo<ui::ScreenId>& info) {
    QString name = info.param;
    return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

// The program's screens, built by the Qt backend without their handlers.
class ProgramScreens : public testing::Test {
protected:
    QTemporaryDir data;
    FakeWeb web;
    FakeLauncher launcher;
    QueueRandom random;
    app::Program program{app::Settings{data.path(), {}, "春风化雨", "愿", "1", "2"}, web, launcher,
                         random};
    ui::qt::QtBackend backend;
    NoEvents events;
};

}  // namespace lz::test
