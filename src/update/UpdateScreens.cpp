#include "update/UpdateScreens.h"

#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

using namespace Qt::StringLiterals;

namespace lz::update {

using ui::ColourRole;
using ui::ControlKind;
using ui::Event;
using ui::goTo;
using ui::Screen;

namespace {

QString versionsText(const UpdateState& state) {
    return u"当前软件版本号："_s + text::numberToText(state.currentVersion) +
           u"，本软件最新版本号："_s + text::numberToText(state.latestVersion);
}

}  // namespace

ui::ScreenDefinition updateGateScreen(UpdateState& state, platform::Web& web,
                                      const QString& address) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateGate), {}};
    screen.layout.controls = {
        {u"标签1"_s, ControlKind::Label, {0, 40, 384, 56}, QString()},
        {u"按钮1"_s, ControlKind::Button, {131, 168, 112, 48}, u"进入主软件"_s},
    };
    screen.onCreated([&state, &web, address](Screen& self) {
        downloadAndParse(state, web, address);
        switch (outcome(state)) {
            case Outcome::PageNotRead:
                self.toolkit().showMessage(u"请检测你的网络情况！"_s);
                self.setCaption(u"标签1"_s, u"无法读取官网版本号，请检测网络！"_s);
                break;
            case Outcome::UpToDate:
                self.setColour(u"标签1"_s, ColourRole::Text, 65280);
                self.setColour(u"标签1"_s, ColourRole::Background, 255);
                self.setColour(u"标签1"_s, ColourRole::Border, 33023);
                self.setCaption(u"标签1"_s,
                                QString(21, QLatin1Char(' ')) + u"已经是最新版本的软件了"_s);
                break;
            case Outcome::OtherVersion:
                goTo(ui::screens::UpdateNotice)(self);
                break;
        }
    });
    screen.on(u"按钮1"_s, Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition updateNoticeScreen(const UpdateState& state) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateNotice), {}};
    screen.layout.controls = {
        {u"标签1"_s, ControlKind::Label, {0, 0, 376, 24}, u"标签"_s},
        {u"按钮1"_s, ControlKind::Button, {88, 168, 56, 32}, u"前往更新"_s},
        {u"按钮2"_s, ControlKind::Button, {224, 168, 64, 32}, u"进入软件"_s},
    };
    screen.onCreated([&state](Screen& self) {
        self.setColour(u"标签1"_s, ColourRole::Text, 255);
        self.setCaption(u"标签1"_s, versionsText(state) + u"，是否要进行更新?"_s);
    });
    screen.on(u"按钮1"_s, Event::Clicked, goTo(ui::screens::UpdateContent));
    screen.on(u"按钮2"_s, Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition updateContentScreen(const UpdateState& state, platform::Launcher& launcher) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateContent), {}};
    screen.layout.controls = {
        {u"标签2"_s, ControlKind::Label, {0, 0, 520, 32}, QString()},
        {u"标签1"_s, ControlKind::Label, {0, 80, 528, 120}, u"标签"_s, 11},
        {u"编辑框1"_s, ControlKind::EditBox, {0, 200, 520, 56}, QString(), 0, true, u"更新地址"_s},
        {u"按钮1"_s, ControlKind::Button, {200, 328, 80, 32}, u"返回主菜单"_s},
    };
    screen.onCreated([&state, &launcher](Screen& self) {
        self.setCaption(u"标签2"_s, versionsText(state) + u"。"_s);
        if (state.currentVersion == state.latestVersion) {
            self.setCaption(u"标签1"_s, u"该软件已经是最新版本了！"_s);
            return;
        }
        QString notes = u"更新内容"_s;
        for (int note = 1; note <= 7; ++note) {
            notes += u"\r\n"_s + pageField(state.page, u"这里是文件头%1"_s.arg(note),
                                           u"这里是文件尾%1"_s.arg(note));
        }
        const QString address = pageField(state.page, u"这里是更新头"_s, u"这里是更新尾"_s);
        self.setCaption(u"标签1"_s, notes + u"\r\n更新地址为:"_s);
        self.setText(u"编辑框1"_s, address);
        platform::openInBrowser(launcher, address);
    });
    screen.on(u"按钮1"_s, Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

}  // namespace lz::update
