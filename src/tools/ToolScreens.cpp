#include "tools/ToolScreens.h"

#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

using namespace Qt::StringLiterals;

namespace lz::tools {

using ui::ColourRole;
using ui::ControlKind;
using ui::Event;
using ui::goTo;
using ui::Screen;

ui::ScreenDefinition hiddenHintScreen() {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::HiddenHint), {}};
    screen.layout.controls = {
        {u"标签1"_s,
         ControlKind::Label,
         {0, 0, 376, 48},
         u"现在按一下更新内容似乎会有什么变化呢"_s},
        {u"按钮1"_s, ControlKind::Button, {63, 168, 97, 48}, u"关闭当前窗口"_s},
    };
    screen.on(u"按钮1"_s, Event::Clicked, [](Screen& self) { self.close(); });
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
        self.toolkit().showMessage(u"你输入的关卡数太大了为："_s + typed + u"，请重新输入！"_s);
    } else if (level == edit.largest) {
        store.write(edit.file, u"1314"_s);
        self.toolkit().showMessage(u"修改完成！你修改的关卡数为：%1"_s.arg(edit.largest),
                                   u"修改完成"_s);
    } else {
        self.toolkit().showMessage(u"修改完成！你修改的关卡数为："_s + typed, u"修改完成"_s);
        store.write(edit.file, typed);
        levels.volume1Text = store.read(progress::kVolume1LevelFile);
        levels.volume2Text = store.read(progress::kVolume2LevelFile);
    }
    if (edit.refreshesBoxes) {
        self.setText(u"编辑框1"_s, levels.volume1Text);
        self.setText(u"编辑框2"_s, levels.volume2Text);
    }
}

}  // namespace

ui::ScreenDefinition levelEditorScreen(progress::Levels& levels,
                                       const progress::ProgressStore& store,
                                       platform::Random& random) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::LevelEditor), {}};
    screen.layout.controls = {
        {u"标签3"_s, ControlKind::Label, {0, 0, 568, 40}, QString()},
        {u"标签1"_s, ControlKind::Label, {0, 40, 88, 40}, u"构造上关卡"_s},
        {u"编辑框1"_s,
         ControlKind::EditBox,
         {88, 40, 480, 40},
         QString(),
         0,
         true,
         u"构造上关卡"_s},
        {u"标签4"_s, ControlKind::Label, {0, 80, 568, 40}, QString()},
        {u"标签2"_s, ControlKind::Label, {0, 120, 88, 40}, u"构造下关卡"_s},
        {u"编辑框2"_s,
         ControlKind::EditBox,
         {88, 120, 480, 40},
         QString(),
         0,
         true,
         u"构造下关卡"_s},
        // Declared before the buttons, which stand inside its area and above it.
        {u"标签5"_s, ControlKind::Label, {0, 160, 568, 160}, QString(95, QLatin1Char('_'))},
        {u"按钮3"_s, ControlKind::Button, {103, 264, 88, 48}, u"返回主菜单"_s},
        {u"按钮4"_s, ControlKind::Button, {360, 264, 80, 48}, u"确认修改\r\n(上册)"_s},
        {u"按钮1"_s, ControlKind::Button, {440, 264, 80, 48}, u"确认修改\r\n(下册)"_s},
        {u"时钟1"_s, ControlKind::Timer, {}, QString()},
    };
    screen.onCreated([&levels](Screen& self) {
        self.setPeriod(u"时钟1"_s, 800);
        self.setText(u"编辑框1"_s, levels.volume1Text);
        self.setText(u"编辑框2"_s, levels.volume2Text);
    });
    screen.on(u"时钟1"_s, Event::Tick, [&levels, &store, &random](Screen& self) {
        self.setCaption(u"标签3"_s, u"构造上册，当前已经过了"_s + levels.volume1Text +
                                        u"关编辑框内的关卡为你当前的关卡，输入0~7的整数,"
                                        "点击确让修改即可完成修改"_s);
        self.setCaption(u"标签4"_s, u"构造下册，当前已经过了"_s + levels.volume2Text +
                                        u"关编辑框内的关卡为你当前的关卡，输入0~5的整数,"
                                        "点击确让修改即可完成修改"_s);
        for (const QString& label : {u"标签3"_s, u"标签4"_s}) {
            const int red = random.between(125, 130);
            const int green = random.between(5, 8);
            const int blue = random.between(120, 138);
            self.setColour(label, ColourRole::Text, ui::rgb(red, green, blue));
        }
        levels.volume1Text = store.read(progress::kVolume1LevelFile);
        levels.volume2Text = store.read(progress::kVolume2LevelFile);
    });
    const VolumeEdit volume1{u"编辑框1"_s, 7, progress::kVolume1LevelFile, true};
    const VolumeEdit volume2{u"编辑框2"_s, 5, progress::kVolume2LevelFile, false};
    screen.on(u"按钮4"_s, Event::Clicked, [&levels, &store, volume1](Screen& self) {
        confirmLevel(self, volume1, levels, store);
    });
    screen.on(u"按钮1"_s, Event::Clicked, [&levels, &store, volume2](Screen& self) {
        confirmLevel(self, volume2, levels, store);
    });
    screen.on(u"按钮3"_s, Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition reloadScreen() {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::ReloadScreen), {}};
    screen.layout.controls = {
        {u"按钮1"_s, ControlKind::Button, {112, 168, 160, 56}, u"注入数据"_s},
    };
    screen.onCreated(
        [](Screen& self) { self.toolkit().showMessage(u"点击返回主菜单完成注入"_s, u"提示"_s); });
    screen.on(u"按钮1"_s, Event::Clicked, [](Screen& self) {
        self.toolkit().open(ui::screens::MainMenu, ui::Wait::No);
        self.toolkit().showMessage(u"注入完成！"_s, u"提示"_s);
        self.close();
    });
    return screen;
}

ui::ScreenDefinition resetConfirmScreen(const progress::ProgressStore& store) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::ResetConfirm), {}};
    screen.layout.controls = {
        {u"按钮1"_s, ControlKind::Button, {16, 160, 88, 24}, u"确认"_s},
        {u"按钮2"_s, ControlKind::Button, {136, 160, 88, 24}, u"取消"_s},
    };
    screen.on(u"按钮1"_s, Event::Clicked, [&store](Screen& self) {
        store.write(progress::kVolume1LevelFile, u"0"_s);
        store.write(progress::kVolume2LevelFile, u"0"_s);
        self.toolkit().open(ui::screens::MainMenu, ui::Wait::No);
        self.close();
        self.toolkit().showMessage(u"游戏重置完成！"_s, u"提示"_s);
    });
    screen.on(u"按钮2"_s, Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

}  // namespace lz::tools
