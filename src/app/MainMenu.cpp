/*
 * Builds the main menu screen from a fixed layout and a MainMenu class whose handlers the toolkit
 * calls through its bindings. When the screen is created, opened starts the update check and shows
 * the version line. It then starts the flash timer, reads the progress files into Program::levels,
 * writing defaults for any that are missing, and sets captions and lesson visibility from those
 * levels. All handlers share one Program for the store, levels, settings and random numbers. The
 * code word typed in the edit box switches the notes button over to the level editor.
 */
#include "app/MainMenu.h"

#include "app/MainMenuControls.h"
#include "app/Program.h"
#include "assets/Assets.h"
#include "bank/Statistics.h"
#include "course/Course.h"
#include "screens/Catalogue.h"
#include "text/Text.h"
#include "ui/Toolkit.h"
#include "update/UpdateScreens.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace lz::app {

using progress::ProgressFile;
using ui::ColourRole;
using ui::goTo;
using ui::Screen;
using ui::Wait;
using namespace mainmenu;

namespace {

// The rules and the motto flash: a tick every 100 ms counts down a cycle of 100 ticks; above
// 60 ticks left they take a random bright colour each tick, below 60 a random near-black
// one (each part 0 or 1), at 60 they stay as they are.
constexpr int kFlashTickMs = 100;
constexpr int kFlashCycleTicks = 100;
constexpr int kBrightTicksAbove = 60;
constexpr int kBrightest = 255;
constexpr int kDarkest = 1;

// A lesson's button: its caption is the lesson's title without "构造" and the angle
// brackets ("构造上 <第一课> …" shows as "上 第一课 …").
ui::ControlDef lessonControl(int volume, int lesson) {
    // Indexed by volume and then lesson, both from 1: volume 1 has eight places and volume 2 six.
    // A lesson past its row makes at() throw std::out_of_range.
    static const std::vector<QRect> places[course::kVolumes] = {
        {{0, 120, 120, 48},
         {160, 120, 120, 48},
         {312, 120, 120, 48},
         {472, 120, 120, 48},
         {640, 120, 120, 48},
         {808, 120, 120, 48},
         {0, 224, 120, 48},
         {160, 224, 120, 48}},
        {{0, 416, 128, 48},
         {160, 416, 120, 48},
         {312, 416, 120, 48},
         {472, 416, 120, 48},
         {632, 416, 120, 48},
         {808, 416, 120, 48}},
    };
    QString caption = course::lessonTitle(volume, lesson);
    caption.remove(0, 2).remove(u'<').remove(u'>');
    return {lessonButton(volume, lesson), places[volume - 1].at(lesson - 1), caption};
}

// Starts from the catalogue's layout for the main menu, then sets its controls here.
ui::ScreenLayout mainMenuLayout() {
    ui::ScreenLayout layout = screens::catalogueLayout(screens::MainMenu);
    auto& controls = layout.controls;
    auto addLessons = [&controls](int volume) {
        for (int lesson = 1; lesson <= course::lessonCount(volume); ++lesson) {
            controls.push_back(lessonControl(volume, lesson));
        }
    };
    // The assignment replaces any controls the catalogue layout held. The list is built in reading
    // order, with each volume's heading and level label placed before that volume's lesson
    // buttons.
    controls = {
        {kRules,
         {0, 0, 920, 40},
         u"答题规则：如果分开的答案中间请加空格 如问题为：汽车可分为___和___？ "
         "那么就在答案框内打：乘用车 商用车 "_s,
         // Small enough for the rule to end before the edit box that stands over the label.
         12},
        {kCodeWord, {616, 0, 224, 40}},
        {kNotes, {840, 0, 88, 40}, u"更新内容"_s},
        {kCheckUpdate, {736, 40, 72, 32}, u"检测更新"_s},
        {kVersionLine, {808, 40, 120, 32}},
        {kVolume1Heading, {0, 56, 160, 48}, u"构造上册"_s},
        {kVolume1Level, {160, 56, 328, 48}},
    };
    addLessons(1);
    controls.insert(controls.end(), {
                                        {kVolume2Heading, {0, 296, 160, 48}, u"构造下册"_s},
                                        {kVolume2Level, {160, 296, 336, 48}},
                                        {kRandomBank, {496, 296, 104, 48}, u"前往综合题区"_s},
                                    });
    addLessons(2);
    controls.insert(controls.end(),
                    {
                        {kMotto,
                         {0, 472, 632, 48},
                         u"圆规之所以能画圆是因为脚在走而心不变。\r\n"
                         "有了梦想如何圆梦？确定自己的初心，踏出不断前进的步伐！！！"_s},
                        {kReset, {640, 480, 128, 40}, u"清空游戏数据从零开始"_s},
                        {kReload, {776, 480, 152, 40}, u"读取游戏进度"_s},
                        {kFlash},
                    });
    return layout;
}

// Picks the caption by the level's standing. For a passing level with text "3" and volume "构造上册"
// it gives "构造上册，当前已经过了3关". NotStarted, and any standing the switch does not name, falls through
// to the closing return.
QString progressText(int level, const QString& levelText, const QString& volume,
                     const QString& otherVolume) {
    switch (course::standing(level)) {
        case course::Standing::Passing:
            return volume + u"，当前已经过了"_s + levelText + u"关"_s;
        case course::Standing::Done:
            return u"你已经完成了"_s + volume + u"全部的内容快去完成"_s + otherVolume + u"吧！"_s;
        case course::Standing::NotStarted:
            break;
    }
    return volume + u"你还没有闯关哦！快去闯关吧！"_s;
}

// Must run before showProgress, which reads the levels filled in here.
void loadProgress(Screen& self, Program& program) {
    const progress::ProgressStore& store = program.store;
    progress::Levels& levels = program.levels;
    const bool volume1Exists = store.exists(ProgressFile::Volume1Level);
    const bool volume2Exists = store.exists(ProgressFile::Volume2Level);
    const bool flagExists = store.exists(ProgressFile::BankFlag);
    const bool statsExist = store.exists(ProgressFile::BankStats);

    // A missing file gets its default; a file that exists is never overwritten here, so one
    // lost file does not take the progress of its neighbour with it.
    if (volume1Exists && volume2Exists) {
        levels.volume1Text = store.read(ProgressFile::Volume1Level);
    } else {
        self.toolkit().showMessage(u"第一次使用本软件哦！好好学习。"_s);
        if (!volume1Exists) {
            store.write(ProgressFile::Volume1Level, u"0"_s);
        }
        if (!volume2Exists) {
            store.write(ProgressFile::Volume2Level, u"0"_s);
        }
        // When volume 1's file was only just written, its text stays empty instead of being read
        // back.
        levels.volume1Text = volume1Exists ? store.read(ProgressFile::Volume1Level) : QString();
    }
    if (!flagExists) {
        store.write(ProgressFile::BankFlag, u"0"_s);
    }
    if (!statsExist) {
        store.write(ProgressFile::BankStats, bank::recordOf(bank::Statistics{}));
    }
    // Read after the defaults are written, so volume 2 always comes from the file, whether it was
    // old or new.
    levels.volume2Text = store.read(ProgressFile::Volume2Level);
    levels.volume1 = text::textToInt(levels.volume1Text);
    levels.volume2 = text::textToInt(levels.volume2Text);
    levels.bankFlag = text::textToInt(store.read(ProgressFile::BankFlag));
}

// Shows the random bank button when the bank flag is non-zero, then shows each level's caption.
// When the bank opens, it writes "3" to the flag file, shows a message and replaces both captions.
// Only the file changes there; levels.bankFlag keeps the value that loadProgress read.
void showProgress(Screen& self, Program& program) {
    const progress::Levels& levels = program.levels;
    const QString volume1 = u"构造上册"_s;
    const QString volume2 = u"构造下册"_s;
    self.setVisible(kRandomBank, levels.bankFlag != 0);
    self.setCaption(kVolume1Level,
                    progressText(levels.volume1, levels.volume1Text, volume1, u"构造下"_s));
    self.setCaption(kVolume2Level,
                    progressText(levels.volume2, levels.volume2Text, volume2, u"构造上"_s));
    if (course::bankOpens(levels.volume1, levels.volume2, levels.bankFlag)) {
        program.store.write(ProgressFile::BankFlag, u"3"_s);
        self.toolkit().showMessage(u"全部任务都完成了！开启刷题通道，永久存在"_s, u"提示"_s);
        const QString allDone = u"完成本软件全部学习内容，清空数据栏开启"_s;
        self.setCaption(kVolume2Level, allDone);
        self.setCaption(kVolume1Level, allDone);
    }
    // Each lesson button is visible only when its own volume's level offers it.
    for (const auto& [volume, lesson] : course::allLessons()) {
        const int level = volume == 1 ? levels.volume1 : levels.volume2;
        self.setVisible(lessonButton(volume, lesson), course::lessonOffered(level, lesson));
    }
    self.setVisible(kReset, course::resetOffered(levels.volume1, levels.volume2));
}

// An empty result means the update page was not read. opened then leaves the label's caption as it
// is.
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

// The main menu: the lessons on offer, the progress, the update check, the code word.
class MainMenu {
public:
    explicit MainMenu(Program& program) : program_(program) {}

    ui::ScreenLayout layout() const { return mainMenuLayout(); }

    // Handlers are bound by control name. A lesson button's number comes from lessonButton, so the
    // layout and these bindings name the same control.
    void bind(ui::Bindings<MainMenu>& on) const {
        on.created(&MainMenu::opened)
            .tick(kFlash, &MainMenu::flash)
            .textChanged(kCodeWord, &MainMenu::codeWordTyped)
            .clicked(kNotes, &MainMenu::notes)
            .clicked(kCheckUpdate, &MainMenu::checkUpdate)
            .clicked(kRandomBank, goTo(screens::RandomBank))
            .clicked(kReload, goTo(screens::ReloadScreen))
            .clicked(kReset, goTo(screens::ResetConfirm));
        // Lessons 1 and 2 of volume 1 are opened with a waiting open; the lesson closes the
        // main menu itself, so the student sees no difference. Every other lesson replaces it.
        for (const auto& [volume, lesson] : course::allLessons()) {
            const ui::ScreenId target = screens::lessonScreen(volume, lesson);
            if (volume == 1 && lesson <= 2) {
                on.clicked(lessonButton(volume, lesson),
                           [target](Screen& self) { self.toolkit().open(target, Wait::Yes); });
            } else {
                on.clicked(lessonButton(volume, lesson), goTo(target));
            }
        }
    }

private:
    // versionLine reads program_.update after checkForUpdate has been given it. The counter starts
    // at the top of the bright phase before the timer runs.
    void opened(Screen& self) {
        update::checkForUpdate(self, program_.update, program_.web,
                               program_.settings.updatePageAddress);
        if (const QString line = versionLine(program_.update); !line.isEmpty()) {
            self.setCaption(kVersionLine, line);
        }
        flashCounter_ = kFlashCycleTicks;
        self.setPeriod(kFlash, kFlashTickMs);
        loadProgress(self, program_);
        showProgress(self, program_);
    }

    // With a cycle of 100, the ticks that leave 99 to 61 give bright colours and 60 changes
    // nothing. The ticks that leave 59 to 1 give near-black colours. Reaching 0 only resets the
    // counter to 100, so the next tick leaves 99 and is bright again.
    void flash(Screen& self) {
        --flashCounter_;
        // Each channel is drawn on its own by between(0, largest).
        const auto colour = [this](int largest) {
            const int red = program_.random.between(0, largest);
            const int green = program_.random.between(0, largest);
            const int blue = program_.random.between(0, largest);
            return ui::Colour{red, green, blue};
        };
        if (flashCounter_ > kBrightTicksAbove) {
            self.setColour(kRules, ColourRole::Text, colour(kBrightest));
            self.setColour(kMotto, ColourRole::Text, colour(kBrightest));
        } else if (flashCounter_ >= 1 && flashCounter_ < kBrightTicksAbove) {
            self.setColour(kMotto, ColourRole::Text, colour(kDarkest));
            self.setColour(kRules, ColourRole::Text, colour(kDarkest));
        } else if (flashCounter_ == 0) {
            flashCounter_ = kFlashCycleTicks;
        }
    }

    // Runs on every change of the text, and only an exact match of the code word goes on. The
    // phrase written back is then what notes() looks for. Settings::problem requires the phrase to
    // differ from the code word, so a change notice caused by setText returns at the check.
    void codeWordTyped(Screen& self) const {
        if (self.text(kCodeWord) != program_.settings.editorCodeWord) {
            return;
        }
        self.toolkit().open(screens::HiddenHint, Wait::Yes);
        self.setText(kCodeWord, program_.settings.editorPhrase);
        self.setCaption(kNotes, u"载入修改器"_s);
        self.setDisabled(kCodeWord, true);
    }

    // The edit box holds the phrase only after codeWordTyped has put it there.
    void notes(Screen& self) const {
        if (self.text(kCodeWord) == program_.settings.editorPhrase) {
            goTo(screens::LevelEditor)(self);
        } else {
            self.toolkit().showMessage(updateNotes(), u"更新内容"_s);
        }
    }

    // Any outcome other than PageNotRead opens the update content. Otherwise the student is told
    // there is no network and the system's network settings are opened.
    void checkUpdate(Screen& self) const {
        if (update::outcome(program_.update) != update::Outcome::PageNotRead) {
            goTo(screens::UpdateContent)(self);
            return;
        }
        self.toolkit().showMessage(u"未搜索到网络，请查看本地网络的连接情况！"_s, u"提示"_s);
        platform::openNetworkSettings(program_.launcher);
    }

    Program& program_;
    // Ticks left in the current flash cycle; flash counts it down and resets it at 0.
    int flashCounter_ = kFlashCycleTicks;
};

}  // namespace

// Volume 2's buttons are numbered after all of volume 1's. With eight lessons in volume 1, volume
// 2 lesson 3 becomes 按钮11.
ui::ButtonName mainmenu::lessonButton(int volume, int lesson) {
    const int number = volume == 1 ? lesson : course::lessonCount(1) + lesson;
    return ui::ButtonName(u"按钮%1"_s.arg(number));
}

// The file is read once and kept for later calls. An unreadable file gives empty notes. One
// trailing LF is dropped, then each LF becomes CR LF, so "a\nb\n" becomes "a\r\nb".
QString updateNotes() {
    static const QString notes = [] {
        QFile file(assets::resource(u"notes/update-notes.txt"_s));
        QString text =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (text.endsWith(u'\n')) {
            text.chop(1);
        }
        return text.replace(u"\n"_s, u"\r\n"_s);
    }();
    return notes;
}

// The toolkit builds the screen from MainMenu's layout and bind, with program handed to its
// constructor.
ui::ScreenDefinition mainMenuScreen(Program& program) {
    return ui::screenOf<MainMenu>(program);
}

}  // namespace lz::app
