#include "tools/ToolScreens.h"

#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

namespace lz::tools {

using ui::ColourRole;
using ui::ControlKind;
using ui::Event;
using ui::goTo;
using ui::Screen;

ui::ScreenDefinition hiddenHintScreen() {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::HiddenHint), {}};
    screen.layout.controls = {
        {QStringLiteral("标签1"),
         ControlKind::Label,
         {0, 0, 376, 48},
         QStringLiteral("现在按一下更新内容似乎会有什么变化呢")},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {63, 168, 97, 48},
         QStringLiteral("关闭当前窗口")},
    };
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [](Screen& self) { self.close(); });
    return screen;
}

namespace {

// One volume's confirm button of the level editor.
struct VolumeEdit {
    QString box;
    int largest;  // this value writes "1314"; above it is refused
    QString file;
    bool refreshesBoxes;
};

void confirmLevel(Screen& self, const VolumeEdit& edit, progress::Levels& levels,
                  const progress::ProgressStore& store) {
    const QString typed = self.text(edit.box);
    const int level = text::textToInt(typed);
    if (level > edit.largest) {
        self.toolkit().showMessage(QStringLiteral("你输入的关卡数太大了为：") + typed +
                                   QStringLiteral("，请重新输入！"));
    } else if (level == edit.largest) {
        store.write(edit.file, QStringLiteral("1314"));
        self.toolkit().showMessage(
            QStringLiteral("修改完成！你修改的关卡数为：%1").arg(edit.largest),
            QStringLiteral("修改完成"));
    } else {
        self.toolkit().showMessage(QStringLiteral("修改完成！你修改的关卡数为：") + typed,
                                   QStringLiteral("修改完成"));
        store.write(edit.file, typed);
        levels.volume1Text = store.read(progress::kVolume1LevelFile);
        levels.volume2Text = store.read(progress::kVolume2LevelFile);
    }
    if (edit.refreshesBoxes) {
        self.setText(QStringLiteral("编辑框1"), levels.volume1Text);
        self.setText(QStringLiteral("编辑框2"), levels.volume2Text);
    }
}

}  // namespace

ui::ScreenDefinition levelEditorScreen(progress::Levels& levels,
                                       const progress::ProgressStore& store,
                                       platform::Random& random) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::LevelEditor), {}};
    screen.layout.controls = {
        {QStringLiteral("标签3"), ControlKind::Label, {0, 0, 568, 40}, QString()},
        {QStringLiteral("标签1"),
         ControlKind::Label,
         {0, 40, 88, 40},
         QStringLiteral("构造上关卡")},
        {QStringLiteral("编辑框1"),
         ControlKind::EditBox,
         {88, 40, 480, 40},
         QString(),
         0,
         true,
         QStringLiteral("构造上关卡")},
        {QStringLiteral("标签4"), ControlKind::Label, {0, 80, 568, 40}, QString()},
        {QStringLiteral("标签2"),
         ControlKind::Label,
         {0, 120, 88, 40},
         QStringLiteral("构造下关卡")},
        {QStringLiteral("编辑框2"),
         ControlKind::EditBox,
         {88, 120, 480, 40},
         QString(),
         0,
         true,
         QStringLiteral("构造下关卡")},
        // Declared before the buttons, which stand inside its area and above it.
        {QStringLiteral("标签5"),
         ControlKind::Label,
         {0, 160, 568, 160},
         QString(95, QLatin1Char('_'))},
        {QStringLiteral("按钮3"),
         ControlKind::Button,
         {103, 264, 88, 48},
         QStringLiteral("返回主菜单")},
        {QStringLiteral("按钮4"),
         ControlKind::Button,
         {360, 264, 80, 48},
         QStringLiteral("确认修改\r\n(上册)")},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {440, 264, 80, 48},
         QStringLiteral("确认修改\r\n(下册)")},
        {QStringLiteral("时钟1"), ControlKind::Timer, {}, QString()},
    };
    screen.onCreated([&levels](Screen& self) {
        self.setPeriod(QStringLiteral("时钟1"), 800);
        self.setText(QStringLiteral("编辑框1"), levels.volume1Text);
        self.setText(QStringLiteral("编辑框2"), levels.volume2Text);
    });
    screen.on(QStringLiteral("时钟1"), Event::Tick, [&levels, &store, &random](Screen& self) {
        self.setCaption(QStringLiteral("标签3"),
                        QStringLiteral("构造上册，当前已经过了") + levels.volume1Text +
                            QStringLiteral("关编辑框内的关卡为你当前的关卡，输入0~7的整数,"
                                           "点击确让修改即可完成修改"));
        self.setCaption(QStringLiteral("标签4"),
                        QStringLiteral("构造下册，当前已经过了") + levels.volume2Text +
                            QStringLiteral("关编辑框内的关卡为你当前的关卡，输入0~5的整数,"
                                           "点击确让修改即可完成修改"));
        for (const QString& label : {QStringLiteral("标签3"), QStringLiteral("标签4")}) {
            const int red = random.between(125, 130);
            const int green = random.between(5, 8);
            const int blue = random.between(120, 138);
            self.setColour(label, ColourRole::Text, ui::rgb(red, green, blue));
        }
        levels.volume1Text = store.read(progress::kVolume1LevelFile);
        levels.volume2Text = store.read(progress::kVolume2LevelFile);
    });
    const VolumeEdit volume1{QStringLiteral("编辑框1"), 7, progress::kVolume1LevelFile, true};
    const VolumeEdit volume2{QStringLiteral("编辑框2"), 5, progress::kVolume2LevelFile, false};
    screen.on(QStringLiteral("按钮4"), Event::Clicked, [&levels, &store, volume1](Screen& self) {
        confirmLevel(self, volume1, levels, store);
    });
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [&levels, &store, volume2](Screen& self) {
        confirmLevel(self, volume2, levels, store);
    });
    screen.on(QStringLiteral("按钮3"), Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition reloadScreen() {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::ReloadScreen), {}};
    screen.layout.controls = {
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {112, 168, 160, 56},
         QStringLiteral("注入数据")},
    };
    screen.onCreated([](Screen& self) {
        self.toolkit().showMessage(QStringLiteral("点击返回主菜单完成注入"),
                                   QStringLiteral("提示"));
    });
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [](Screen& self) {
        self.toolkit().open(ui::screens::MainMenu, ui::Wait::No);
        self.toolkit().showMessage(QStringLiteral("注入完成！"), QStringLiteral("提示"));
        self.close();
    });
    return screen;
}

ui::ScreenDefinition resetConfirmScreen(const progress::ProgressStore& store) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::ResetConfirm), {}};
    screen.layout.controls = {
        {QStringLiteral("按钮1"), ControlKind::Button, {16, 160, 88, 24}, QStringLiteral("确认")},
        {QStringLiteral("按钮2"), ControlKind::Button, {136, 160, 88, 24}, QStringLiteral("取消")},
    };
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [&store](Screen& self) {
        store.write(progress::kVolume1LevelFile, QStringLiteral("0"));
        store.write(progress::kVolume2LevelFile, QStringLiteral("0"));
        self.toolkit().open(ui::screens::MainMenu, ui::Wait::No);
        self.close();
        self.toolkit().showMessage(QStringLiteral("游戏重置完成！"), QStringLiteral("提示"));
    });
    screen.on(QStringLiteral("按钮2"), Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

}  // namespace lz::tools
