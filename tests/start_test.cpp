// The start routine and the screen catalogue, played on the headless backend.
#include "app/Program.h"
#include "ui/Screens.h"
#include "ui/headless/HeadlessBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lz;
using ui::headless::HeadlessBackend;
namespace screens = ui::screens;

namespace {

class Start : public testing::Test {
  protected:
    QTemporaryDir data;
    platform::DriveFolder drive{data.path()};
    app::Program program{drive};
    HeadlessBackend ui;
    ui::Toolkit toolkit{ui,
                        [this](const ui::ScreenId& id) { return app::defineScreen(program, id); }};
};

TEST_F(Start, opensTheUpdateGateFirst) {
    ui.check([this] {
        ASSERT_NE(ui.window(screens::UpdateGate), nullptr);
        EXPECT_EQ(ui.window(screens::UpdateGate)->title(), QStringLiteral("软件更新本体"));
        EXPECT_EQ(ui.window(screens::UpdateGate)->size(), QSize(380, 250));
        const auto& button = ui.control(screens::UpdateGate, QStringLiteral("按钮1"));
        EXPECT_EQ(button.caption, QStringLiteral("进入主软件"));
        EXPECT_EQ(button.place, QRect(131, 168, 112, 48));
        EXPECT_EQ(ui.control(screens::UpdateGate, QStringLiteral("标签1")).place,
                  QRect(0, 40, 384, 56));
    });
    app::start(toolkit);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Start, enteringLeadsToTheMainMenuAndClosingItEndsTheProgram) {
    ui.click(screens::UpdateGate, QStringLiteral("按钮1"))
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ui::ScreenId>{screens::MainMenu});
            EXPECT_EQ(ui.window(screens::MainMenu)->title(), QStringLiteral("轮轴书院"));
        })
        .closeWindow(screens::MainMenu);
    EXPECT_EQ(app::start(toolkit), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Start, closingTheFirstScreenEndsTheProgram) {
    ui.closeWindow(screens::UpdateGate);
    EXPECT_EQ(app::start(toolkit), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
}

struct Entry {
    ui::ScreenId id;
    const char* title;
    QSize size;
};

TEST(Catalogue, namesEveryScreenWithItsTitleAndSize) {
    const std::vector<Entry> expected{
        {screens::UpdateGate, "软件更新本体", {380, 250}},
        {screens::UpdateNotice, "提示", {380, 250}},
        {screens::UpdateContent, "更新软件", {520, 389}},
        {screens::MainMenu, "轮轴书院", {932, 546}},
        {screens::RandomBank, "随机题库1.0版", {1060, 690}},
        {screens::Shop, "商店", {314, 215}},
        {screens::ReloadScreen, "数据注入器", {380, 250}},
        {screens::ResetConfirm, "你真的希望重置吗？", {253, 230}},
        {screens::LevelEditor, "内置关卡修改器", {572, 339}},
        {screens::HiddenHint, "隐藏窗口", {250, 250}},
        {ui::lessonScreen(1, 1), "构造上 <第一课> 工量具和仪器的正确选用", {979, 565}},
        {ui::lessonScreen(1, 4), "构造上 <第四课> 曲柄连杆机构的拆装 ", {979, 565}},
        {ui::lessonScreen(1, 8), "构造上 <第八课> 点火系统的拆装", {979, 565}},
        {ui::lessonScreen(2, 1), "构造下 <第一课> 离合器的拆装", {979, 565}},
        {ui::lessonScreen(2, 5), "构造下 <第五课> 行驶系统的拆装 ", {979, 565}},
        {ui::lessonScreen(2, 6), "构造下 <第六课> 转向系统的拆装", {979, 565}},
    };
    EXPECT_EQ(ui::catalogue().size(), 24u);
    for (const Entry& entry : expected) {
        const ui::ScreenLayout layout = ui::catalogueLayout(entry.id);
        EXPECT_EQ(layout.title, QString::fromUtf8(entry.title)) << entry.id.toStdString();
        EXPECT_EQ(layout.size, entry.size) << entry.id.toStdString();
    }
}

}  // namespace
