#include "app/MainMenu.h"

#include "app/Program.h"
#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace lz::app {

using progress::kBankFlagFile;
using progress::kBankStatsFile;
using progress::kVolume1LevelFile;
using progress::kVolume2LevelFile;
using ui::ColourRole;
using ui::ControlKind;
using ui::Event;
using ui::goTo;
using ui::Screen;
using ui::Wait;

const QString kUpdateNotes =
    u"3.70版本更新内容：\r\n"
    "1.完成随机题库的机制\r\n"
    "2.完成随机题库50道题目的制作。（工程量有点大后续更新更多）\r\n"
    "\r\n"
    "3.60版本更新内容：\r\n"
    "1.完成构造上点火系统的拆装题目\r\n"
    "2.优化更新系统\r\n"
    "3.后续推出综合题目，敬请期待。\r\n"
    "\r\n"
    "3.50版本更新内容\r\n"
    "1.优化更新系统的读取，修复每次载入主菜单都会弹出更新窗口的BUG\r\n"
    "2.完成构造上润滑系统的拆装题目\r\n"
    "\r\n"
    "3.40版本更新内容：\r\n"
    "1.完成构造上冷却系统的拆装题目\r\n"
    "2.新增软件更新系统\r\n"
    "3.优化构造上部分章节的提示\r\n"
    "\r\n"
    "3.30版本更新内容：\r\n"
    "1.完成构造上燃油供给系统的题目\r\n"
    "\r\n"
    "3.20版本更新内容：\r\n"
    "1.完成构造上曲柄连杆机构的拆装题目\r\n"
    "2.修复构造下第一课离合器的拆装注入式BUG\r\n"
    "3.修改程序图标为法拉利车标，希望它能给大家带来好运。\r\n"
    "\r\n"
    "3.10版本更新内容：\r\n"
    "1.完成构造上配气机构的拆装题目\r\n"
    "2.优化未完成章节的互动显示\r\n"
    "\r\n"
    "3.00版本更新内容：\r\n"
    "1.完成构造下第六课转向系的拆装（题目很少没有什么可以出的）\r\n"
    "2.完成内置修改器的全部制作，输入口令可进入。\r\n"
    "3.构造下全部内容完成后续推出合集关卡\r\n"
    "\r\n"
    "2.90版本更新内容：\r\n"
    "1.完成构造下第五课行驶系的拆装题目\r\n"
    "2.修改公告提示机制\r\n"
    "3.优化：构造下第二三四五课的提示机制。\r\n"
    " \r\n"
    "2.80版本更新内容：\r\n"
    "1.完成构造下第四课制动系统的拆装题目\r\n"
    "2.优化判断题思路，新增判断题小提示框。\r\n"
    "3.新增关卡修改器，密码藏在问题里哦！！！\r\n"
    " \r\n"
    "2.70版本更新内容\r\n"
    "1.完成构造下第三课传动桥的拆装题目\r\n"
    "2.新增隐藏功能等你发现\r\n"
    "3.数据共享：全部版本的复习软件关数同步，不用担心更新后要重新做题啦！\r\n"
    "\r\n"
    "2.64版本更新内容\r\n"
    "1.完成构造下第二课变速器的拆装题目\r\n"
    "2.重复答题系统优化\r\n"
    "3.优化部分细节。\r\n"
    "\r\n"
    "2.50版本更新内容\r\n"
    "1.全面修改答题机制，把上下册分开\r\n"
    "2.完成构造下第一课离合器的拆装题目"_s;

namespace {

QString button(int number) {
    return u"按钮%1"_s.arg(number);
}

// The buttons of the lessons: volume 1's first, then volume 2's.
QString lessonButton(int volume, int lesson) {
    return button(volume == 1 ? lesson : ui::lessonCount(1) + lesson);
}

ui::ScreenLayout mainMenuLayout() {
    ui::ScreenLayout layout = ui::catalogueLayout(ui::screens::MainMenu);
    auto lessonControl = [](int number, QRect place, const char* caption) {
        return ui::ControlSpec{button(number), ControlKind::Button, place,
                               QString::fromUtf8(caption)};
    };
    layout.controls = {
        {u"标签2"_s,
         ControlKind::Label,
         {0, 0, 920, 40},
         u"答题规则：如果分开的答案中间请加空格 如问题为：汽车可分为___和___？ "
         "那么就在答案框内打：乘用车 商用车 "_s,
         // Small enough for the rule to end before the edit box that stands over the label.
         12},
        {u"编辑框1"_s, ControlKind::EditBox, {616, 0, 224, 40}, QString()},
        {button(17), ControlKind::Button, {840, 0, 88, 40}, u"更新内容"_s},
        {button(18), ControlKind::Button, {736, 40, 72, 32}, u"检测更新"_s},
        {u"标签7"_s, ControlKind::Label, {808, 40, 120, 32}, QString()},
        {u"标签1"_s, ControlKind::Label, {0, 56, 160, 48}, u"构造上册"_s},
        {u"标签4"_s, ControlKind::Label, {160, 56, 328, 48}, QString()},
        lessonControl(1, {0, 120, 120, 48}, "上 第一课 工量具和仪器的正确选用"),
        lessonControl(2, {160, 120, 120, 48}, "上 第二课 发动机的拆装"),
        lessonControl(3, {312, 120, 120, 48}, "上 第三课 配气机构的拆装"),
        lessonControl(4, {472, 120, 120, 48}, "上 第四课 曲柄连杆机构的拆装 "),
        lessonControl(5, {640, 120, 120, 48}, "上 第五课 供给系统的拆装"),
        lessonControl(6, {808, 120, 120, 48}, "上 第六课 冷却系统的拆装"),
        lessonControl(7, {0, 224, 120, 48}, "上 第七课 润滑系统的拆装"),
        lessonControl(8, {160, 224, 120, 48}, "上 第八课 点火系统的拆装"),
        {u"标签3"_s, ControlKind::Label, {0, 296, 160, 48}, u"构造下册"_s},
        {u"标签5"_s, ControlKind::Label, {160, 296, 336, 48}, QString()},
        {button(19), ControlKind::Button, {496, 296, 104, 48}, u"前往综合题区"_s},
        lessonControl(9, {0, 416, 128, 48}, "下 第一课 离合器的拆装"),
        lessonControl(10, {160, 416, 120, 48}, "下 第二课 变速器的拆装"),
        lessonControl(11, {312, 416, 120, 48}, "下 第三课 传动桥的拆装"),
        lessonControl(12, {472, 416, 120, 48}, "下 第四课 制动系统的拆装"),
        lessonControl(13, {632, 416, 120, 48}, "下 第五课 行驶系统的拆装 "),
        lessonControl(14, {808, 416, 120, 48}, "下 第六课 转向系统的拆装"),
        {u"标签6"_s,
         ControlKind::Label,
         {0, 472, 632, 48},
         u"圆规之所以能画圆是因为脚在走而心不变。\r\n"
         "有了梦想如何圆梦？确定自己的初心，踏出不断前进的步伐！！！"_s},
        {button(16), ControlKind::Button, {640, 480, 128, 40}, u"清空游戏数据从零开始"_s},
        {button(15), ControlKind::Button, {776, 480, 152, 40}, u"读取游戏进度"_s},
        {u"时钟1"_s, ControlKind::Timer, {}, QString()},
    };
    return layout;
}

QString progressText(int level, const QString& levelText, const QString& volume,
                     const QString& otherVolume) {
    if (level >= 1 && level <= 9) {
        return volume + u"，当前已经过了"_s + levelText + u"关"_s;
    }
    if (level >= 100) {
        return u"你已经完成了"_s + volume + u"全部的内容快去完成"_s + otherVolume + u"吧！"_s;
    }
    return volume + u"你还没有闯关哦！快去闯关吧！"_s;
}

void loadProgress(Screen& self, Program& program) {
    const progress::ProgressStore& store = program.store;
    progress::Levels& levels = program.levels;
    const bool volume1Exists = store.exists(kVolume1LevelFile);
    const bool volume2Exists = store.exists(kVolume2LevelFile);
    const bool flagExists = store.exists(kBankFlagFile);
    const bool statsExist = store.exists(kBankStatsFile);

    // A missing file gets its default; a file that exists is never overwritten here, so one
    // lost file does not take the progress of its neighbour with it.
    if (volume1Exists && volume2Exists) {
        levels.volume1Text = store.read(kVolume1LevelFile);
    } else {
        self.toolkit().showMessage(u"第一次使用本软件哦！好好学习。"_s);
        if (!volume1Exists) {
            store.write(kVolume1LevelFile, u"0"_s);
        }
        if (!volume2Exists) {
            store.write(kVolume2LevelFile, u"0"_s);
        }
        levels.volume1Text = volume1Exists ? store.read(kVolume1LevelFile) : QString();
    }
    if (!flagExists) {
        store.write(kBankFlagFile, u"0"_s);
    }
    if (!statsExist) {
        store.write(kBankStatsFile, progress::kDefaultStatsRecord);
    }
    levels.volume2Text = store.read(kVolume2LevelFile);
    levels.volume1 = text::textToInt(levels.volume1Text);
    levels.volume2 = text::textToInt(levels.volume2Text);
    levels.bankFlag = text::textToInt(store.read(u"d:\\测试2.txt"_s));
}

void showProgress(Screen& self, Program& program) {
    const progress::Levels& levels = program.levels;
    const QString volume1 = u"构造上册"_s;
    const QString volume2 = u"构造下册"_s;
    self.setVisible(button(19), levels.bankFlag != 0);
    self.setCaption(u"标签4"_s,
                    progressText(levels.volume1, levels.volume1Text, volume1, u"构造下"_s));
    self.setCaption(u"标签5"_s,
                    progressText(levels.volume2, levels.volume2Text, volume2, u"构造上"_s));
    if (levels.volume1 >= 100 && levels.volume2 >= 100 && levels.bankFlag == 0) {
        program.store.write(kBankFlagFile, u"3"_s);
        self.toolkit().showMessage(u"全部任务都完成了！开启刷题通道，永久存在"_s, u"提示"_s);
        const QString allDone = u"完成本软件全部学习内容，清空数据栏开启"_s;
        self.setCaption(u"标签5"_s, allDone);
        self.setCaption(u"标签4"_s, allDone);
    }
    // Lesson k of a volume is offered once lessons 1 to k-1 are passed.
    for (int lesson = 1; lesson <= ui::lessonCount(1); ++lesson) {
        self.setVisible(lessonButton(1, lesson), levels.volume1 >= lesson - 1);
    }
    for (int lesson = 1; lesson <= ui::lessonCount(2); ++lesson) {
        self.setVisible(lessonButton(2, lesson), levels.volume2 >= lesson - 1);
    }
    self.setVisible(button(16), levels.volume1 >= 8 && levels.volume2 >= 4);
}

QString versionLine(const update::UpdateState& state) {
    const QString current = u"当前版本"_s + text::numberToText(state.currentVersion);
    switch (update::outcome(state)) {
        case update::Outcome::PageNotRead:
            return QString();
        case update::Outcome::UpToDate:
            return current + u"\r\n已经是最新版本了！"_s;
        case update::Outcome::OtherVersion:
            break;
    }
    return current + u"\r\n官网最新版本："_s + text::numberToText(state.latestVersion);
}

}  // namespace

ui::ScreenDefinition mainMenuScreen(Program& program) {
    ui::ScreenDefinition screen{mainMenuLayout(), {}};
    auto flashCounter = std::make_shared<int>(100);

    screen.onCreated([&program, flashCounter](Screen& self) {
        update::downloadAndParse(program.update, program.web, program.settings.updatePageAddress);
        if (const QString line = versionLine(program.update); !line.isEmpty()) {
            self.setCaption(u"标签7"_s, line);
        }
        *flashCounter = 100;
        self.setPeriod(u"时钟1"_s, 100);
        loadProgress(self, program);
        showProgress(self, program);
    });

    screen.on(u"时钟1"_s, Event::Tick, [&program, flashCounter](Screen& self) {
        int& counter = *flashCounter;
        --counter;
        auto colour = [&program](int largest) {
            const int red = program.random.between(0, largest);
            const int green = program.random.between(0, largest);
            const int blue = program.random.between(0, largest);
            return ui::rgb(red, green, blue);
        };
        if (counter > 60) {
            self.setColour(u"标签2"_s, ColourRole::Text, colour(255));
            self.setColour(u"标签6"_s, ColourRole::Text, colour(255));
        } else if (counter >= 1 && counter <= 59) {
            self.setColour(u"标签6"_s, ColourRole::Text, colour(1));
            self.setColour(u"标签2"_s, ColourRole::Text, colour(1));
        } else if (counter == 0) {
            counter = 100;
        }
    });

    screen.on(u"编辑框1"_s, Event::TextChanged, [&program](Screen& self) {
        if (self.text(u"编辑框1"_s) != program.settings.editorCodeWord) {
            return;
        }
        self.toolkit().open(ui::screens::HiddenHint, Wait::Yes);
        self.setText(u"编辑框1"_s, program.settings.editorPhrase);
        self.setCaption(button(17), u"载入修改器"_s);
        self.setDisabled(u"编辑框1"_s, true);
    });

    screen.on(button(17), Event::Clicked, [&program](Screen& self) {
        if (self.text(u"编辑框1"_s) == program.settings.editorPhrase) {
            goTo(ui::screens::LevelEditor)(self);
        } else {
            self.toolkit().showMessage(kUpdateNotes, u"更新内容"_s);
        }
    });

    screen.on(button(18), Event::Clicked, [&program](Screen& self) {
        if (update::outcome(program.update) != update::Outcome::PageNotRead) {
            goTo(ui::screens::UpdateContent)(self);
            return;
        }
        self.toolkit().showMessage(u"未搜索到网络，请查看本地网络的连接情况！"_s, u"提示"_s);
        platform::openNetworkSettings(program.launcher);
    });

    screen.on(button(19), Event::Clicked, goTo(ui::screens::RandomBank));
    screen.on(button(15), Event::Clicked, goTo(ui::screens::ReloadScreen));
    screen.on(button(16), Event::Clicked, goTo(ui::screens::ResetConfirm));

    // Lessons 1 and 2 of volume 1 are opened with a waiting open; the lesson closes the
    // main menu itself, so the student sees no difference.
    // Volume 1 lessons 1 and 2 are opened waiting; every other lesson replaces the menu.
    for (int volume = 1; volume <= 2; ++volume) {
        for (int lesson = 1; lesson <= ui::lessonCount(volume); ++lesson) {
            const ui::ScreenId target = ui::lessonScreen(volume, lesson);
            if (volume == 1 && lesson <= 2) {
                screen.on(lessonButton(volume, lesson), Event::Clicked,
                          [target](Screen& self) { self.toolkit().open(target, Wait::Yes); });
            } else {
                screen.on(lessonButton(volume, lesson), Event::Clicked, goTo(target));
            }
        }
    }
    return screen;
}

}  // namespace lz::app
