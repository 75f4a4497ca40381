#include "update/UpdateScreens.h"

#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

namespace lz::update {

using ui::ColourRole;
using ui::ControlKind;
using ui::Event;
using ui::goTo;
using ui::Screen;

namespace {

QString versionsText(const UpdateState& state) {
    return QStringLiteral("当前软件版本号：") + text::numberToText(state.currentVersion) +
           QStringLiteral("，本软件最新版本号：") + text::numberToText(state.latestVersion);
}

}  // namespace

ui::ScreenDefinition updateGateScreen(UpdateState& state, platform::Web& web,
                                      const QString& address) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateGate), {}};
    screen.layout.controls = {
        {QStringLiteral("标签1"), ControlKind::Label, {0, 40, 384, 56}, QString()},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {131, 168, 112, 48},
         QStringLiteral("进入主软件")},
    };
    screen.onCreated([&state, &web, address](Screen& self) {
        downloadAndParse(state, web, address);
        switch (outcome(state)) {
            case Outcome::PageNotRead:
                self.toolkit().showMessage(QStringLiteral("请检测你的网络情况！"));
                self.setCaption(QStringLiteral("标签1"),
                                QStringLiteral("无法读取官网版本号，请检测网络！"));
                break;
            case Outcome::UpToDate:
                self.setColour(QStringLiteral("标签1"), ColourRole::Text, 65280);
                self.setColour(QStringLiteral("标签1"), ColourRole::Background, 255);
                self.setColour(QStringLiteral("标签1"), ColourRole::Border, 33023);
                self.setCaption(
                    QStringLiteral("标签1"),
                    QString(21, QLatin1Char(' ')) + QStringLiteral("已经是最新版本的软件了"));
                break;
            case Outcome::OtherVersion:
                goTo(ui::screens::UpdateNotice)(self);
                break;
        }
    });
    screen.on(QStringLiteral("按钮1"), Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition updateNoticeScreen(const UpdateState& state) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateNotice), {}};
    screen.layout.controls = {
        {QStringLiteral("标签1"), ControlKind::Label, {0, 0, 376, 24}, QStringLiteral("标签")},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {88, 168, 56, 32},
         QStringLiteral("前往更新")},
        {QStringLiteral("按钮2"),
         ControlKind::Button,
         {224, 168, 64, 32},
         QStringLiteral("进入软件")},
    };
    screen.onCreated([&state](Screen& self) {
        self.setColour(QStringLiteral("标签1"), ColourRole::Text, 255);
        self.setCaption(QStringLiteral("标签1"),
                        versionsText(state) + QStringLiteral("，是否要进行更新?"));
    });
    screen.on(QStringLiteral("按钮1"), Event::Clicked, goTo(ui::screens::UpdateContent));
    screen.on(QStringLiteral("按钮2"), Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

ui::ScreenDefinition updateContentScreen(const UpdateState& state, platform::Launcher& launcher) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::UpdateContent), {}};
    screen.layout.controls = {
        {QStringLiteral("标签2"), ControlKind::Label, {0, 0, 520, 32}, QString()},
        {QStringLiteral("标签1"),
         ControlKind::Label,
         {0, 80, 528, 120},
         QStringLiteral("标签"),
         11},
        {QStringLiteral("编辑框1"),
         ControlKind::EditBox,
         {0, 200, 520, 56},
         QString(),
         0,
         true,
         QStringLiteral("更新地址")},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {200, 328, 80, 32},
         QStringLiteral("返回主菜单")},
    };
    screen.onCreated([&state, &launcher](Screen& self) {
        self.setCaption(QStringLiteral("标签2"), versionsText(state) + QStringLiteral("。"));
        if (state.currentVersion == state.latestVersion) {
            self.setCaption(QStringLiteral("标签1"), QStringLiteral("该软件已经是最新版本了！"));
            return;
        }
        QString notes = QStringLiteral("更新内容");
        for (int note = 1; note <= 7; ++note) {
            notes += QStringLiteral("\r\n") + pageField(state.page,
                                                        QStringLiteral("这里是文件头%1").arg(note),
                                                        QStringLiteral("这里是文件尾%1").arg(note));
        }
        const QString address =
            pageField(state.page, QStringLiteral("这里是更新头"), QStringLiteral("这里是更新尾"));
        self.setCaption(QStringLiteral("标签1"), notes + QStringLiteral("\r\n更新地址为:"));
        self.setText(QStringLiteral("编辑框1"), address);
        platform::openInBrowser(launcher, address);
    });
    screen.on(QStringLiteral("按钮1"), Event::Clicked, goTo(ui::screens::MainMenu));
    return screen;
}

}  // namespace lz::update
