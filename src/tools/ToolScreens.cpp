/*
 * Builds four tool screens: the hidden hint, the level editor, the reload screen and the reset
 * question. Each is a class whose layout() adds its controls to the catalogue's title and size,
 * and whose bind() ties handlers to controls. The functions at the end turn a class into a
 * ui::ScreenDefinition through ui::screenOf, passing on the constructor's arguments. The level
 * editor and the reset question write the progress store, and the level editor keeps the shared
 * progress::Levels texts in step with it by rereading both level files.
 */
#include "tools/ToolScreens.h"

#include "course/Course.h"
#include "screens/Catalogue.h"
#include "text/Text.h"
#include "tools/ToolControls.h"
#include "ui/Toolkit.h"

using namespace Qt::StringLiterals;

namespace lz::tools {

using ui::ColourRole;
using ui::goTo;
using ui::Screen;

namespace {

// The hint the code word brings up.
class HiddenHint {
public:
    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(
            screens::HiddenHint,
            {
                {hint::kHint, {0, 0, 376, 48}, u"现在按一下更新内容似乎会有什么变化呢"_s},
                {hint::kClose, {63, 168, 97, 48}, u"关闭当前窗口"_s},
            });
    }
    void bind(ui::Bindings<HiddenHint>& on) {
        // The close button is the only control bound; the label just shows its text.
        on.clicked(hint::kClose, [](Screen& self) { self.close(); });
    }
};

// One volume's confirm button of the level editor.
struct VolumeEdit {
    int volume;
    ui::EditBoxName box;
    progress::ProgressFile file;
    // Only volume 1's entry sets this, so only its confirm puts the stored texts back into both
    // boxes afterwards; after volume 2's confirm the boxes keep whatever they hold.
    bool refreshesBoxes;
};

// The two tables let one confirm() serve both buttons and both boxes' Enter key.
const VolumeEdit kVolume1Edit{1, editor::kVolume1Level, progress::ProgressFile::Volume1Level, true};
const VolumeEdit kVolume2Edit{2, editor::kVolume2Level, progress::ProgressFile::Volume2Level,
                              false};

// Sets a volume's level by hand.
class LevelEditor {
public:
    LevelEditor(progress::Levels& levels, const progress::ProgressStore& store,
                platform::Random& random)
        : levels_(levels), store_(store), random_(random) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(
            screens::LevelEditor,
            {
                {editor::kVolume1Help, {0, 0, 568, 40}},
                {editor::kVolume1Name, {0, 40, 88, 40}, u"构造上关卡"_s},
                {editor::kVolume1Level, {88, 40, 480, 40}, QString(), 0, true, u"构造上关卡"_s},
                {editor::kVolume2Help, {0, 80, 568, 40}},
                {editor::kVolume2Name, {0, 120, 88, 40}, u"构造下关卡"_s},
                {editor::kVolume2Level, {88, 120, 480, 40}, QString(), 0, true, u"构造下关卡"_s},
                // Declared before the buttons, which stand inside its area and above it.
                {editor::kRule, {0, 160, 568, 160}, QString(95, QLatin1Char('_'))},
                {editor::kBack, {103, 264, 88, 48}, u"返回主菜单"_s},
                {editor::kConfirmVolume1, {360, 264, 80, 48}, u"确认修改\r\n(上册)"_s},
                {editor::kConfirmVolume2, {440, 264, 80, 48}, u"确认修改\r\n(下册)"_s},
                {editor::kRefresh},
            });
    }
    void bind(ui::Bindings<LevelEditor>& on) {
        // Enter in a level box does what its confirm button does.
        const auto confirm1 = [](LevelEditor& editor, Screen& self) {
            editor.confirm(self, kVolume1Edit);
        };
        const auto confirm2 = [](LevelEditor& editor, Screen& self) {
            editor.confirm(self, kVolume2Edit);
        };
        on.created(&LevelEditor::opened)
            .tick(editor::kRefresh, &LevelEditor::refresh)
            .clicked(editor::kConfirmVolume1, confirm1)
            .submitted(kVolume1Edit.box, confirm1)
            .clicked(editor::kConfirmVolume2, confirm2)
            .submitted(kVolume2Edit.box, confirm2)
            .clicked(editor::kBack, goTo(screens::MainMenu));
    }

private:
    void opened(Screen& self) const {
        // The help labels have no caption in the layout and refresh() alone sets them, so they
        // stay empty until the first tick, 800 ms after opening.
        self.setPeriod(editor::kRefresh, 800);
        // The boxes start with the texts levels_ holds now; refresh() rereads levels_ but never
        // touches the boxes.
        self.setText(editor::kVolume1Level, levels_.volume1Text);
        self.setText(editor::kVolume2Level, levels_.volume2Text);
    }

    void refresh(Screen& self) {
        // The captions use levels_ as read at the previous tick, or as held at opening, because
        // readLevels() runs only after them; a change on disk shows one tick later.
        self.setCaption(editor::kVolume1Help, u"构造上册，当前已经过了"_s + levels_.volume1Text +
                                                  u"关编辑框内的关卡为你当前的关卡，输入0~7的整数,"
                                                  "点击确让修改即可完成修改"_s);
        self.setCaption(editor::kVolume2Help, u"构造下册，当前已经过了"_s + levels_.volume2Text +
                                                  u"关编辑框内的关卡为你当前的关卡，输入0~5的整数,"
                                                  "点击确让修改即可完成修改"_s);
        for (const ui::LabelName& label : {editor::kVolume1Help, editor::kVolume2Help}) {
            // A fresh colour is drawn for each label on each tick within these narrow ranges, so
            // the help text shifts between close shades.
            const int red = random_.between(125, 130);
            const int green = random_.between(5, 8);
            const int blue = random_.between(120, 138);
            self.setColour(label, ColourRole::Text, ui::Colour{red, green, blue});
        }
        readLevels();
    }

    void confirm(Screen& self, const VolumeEdit& edit) {
        // The typed text is kept as it is: textToInt reads full-width digits and gives 0 when none
        // lead, so "abc" is checked as 0, yet in the Write case the raw text, not the parsed
        // number, goes to the file.
        const QString typed = self.text(edit.box);
        switch (course::edit(edit.volume, text::textToInt(typed))) {
            // Nothing is written; the message quotes the text as typed.
            case course::Edit::TooLarge:
                self.toolkit().showMessage(u"你输入的关卡数太大了为："_s + typed +
                                           u"，请重新输入！"_s);
                break;
            case course::Edit::Finish:
                // The file gets course::kFinishedLevelText instead of the typed number, and the
                // message names course::lastEditableLevel(volume). levels_ is not reread here, so
                // it takes the new file at the next refresh tick.
                store_.write(edit.file, QString::fromUtf16(course::kFinishedLevelText));
                self.toolkit().showMessage(
                    u"修改完成！你修改的关卡数为：%1"_s.arg(course::lastEditableLevel(edit.volume)),
                    u"修改完成"_s);
                break;
            case course::Edit::Write:
                // The message comes before the write; levels_ is then reread so the boxes below
                // show the stored text at once.
                self.toolkit().showMessage(u"修改完成！你修改的关卡数为："_s + typed,
                                           u"修改完成"_s);
                store_.write(edit.file, typed);
                readLevels();
                break;
        }
        // After Write, levels_ holds the new file; after TooLarge or Finish, it holds what was
        // last read.
        if (edit.refreshesBoxes) {
            self.setText(editor::kVolume1Level, levels_.volume1Text);
            self.setText(editor::kVolume2Level, levels_.volume2Text);
        }
    }

    void readLevels() {
        // Both files are read each time, so levels_ follows whatever last wrote them.
        levels_.volume1Text = store_.read(progress::ProgressFile::Volume1Level);
        levels_.volume2Text = store_.read(progress::ProgressFile::Volume2Level);
    }

    // References to objects owned elsewhere, which must outlive every LevelEditor built from
    // levelEditorScreen.
    progress::Levels& levels_;
    const progress::ProgressStore& store_;
    platform::Random& random_;
};

// "Loads" the progress again: back to the main menu, which reads it.
class ReloadScreen {
public:
    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(screens::ReloadScreen,
                                        {
                                            {reload::kInject, {112, 168, 160, 56}, u"注入数据"_s},
                                        });
    }
    void bind(ui::Bindings<ReloadScreen>& on) {
        on.created([](ReloadScreen&, Screen& self) {
              // The hint appears as soon as the screen is created, before any click.
              self.toolkit().showMessage(u"点击返回主菜单完成注入"_s, u"提示"_s);
          }).clicked(reload::kInject, [](Screen& self) {
            // The main menu is opened without waiting for it, and this screen closes only after
            // the message box is dismissed.
            self.toolkit().open(screens::MainMenu, ui::Wait::No);
            self.toolkit().showMessage(u"注入完成！"_s, u"提示"_s);
            self.close();
        });
    }
};

// Sets both volumes back to 0 once confirmed.
class ResetConfirm {
public:
    explicit ResetConfirm(const progress::ProgressStore& store) : store_(store) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(screens::ResetConfirm,
                                        {
                                            {reset::kConfirm, {16, 160, 88, 24}, u"确认"_s},
                                            {reset::kCancel, {136, 160, 88, 24}, u"取消"_s},
                                        });
    }
    void bind(ui::Bindings<ResetConfirm>& on) {
        // Nothing is lost by a key pressed once too often: the focus starts on 取消.
        on.created([](ResetConfirm&, Screen& self) { self.setFocus(reset::kCancel); })
            .clicked(reset::kConfirm, &ResetConfirm::reset)
            .clicked(reset::kCancel, goTo(screens::MainMenu));
    }

private:
    void reset(Screen& self) const {
        // Both files hold "0" before the main menu opens, so the menu reads the reset levels; the
        // message comes after this screen has closed.
        store_.write(progress::ProgressFile::Volume1Level, u"0"_s);
        store_.write(progress::ProgressFile::Volume2Level, u"0"_s);
        self.toolkit().open(screens::MainMenu, ui::Wait::No);
        self.close();
        self.toolkit().showMessage(u"游戏重置完成！"_s, u"提示"_s);
    }

    const progress::ProgressStore& store_;
};

}  // namespace

ui::ScreenDefinition hiddenHintScreen() {
    return ui::screenOf<HiddenHint>();
}

ui::ScreenDefinition levelEditorScreen(progress::Levels& levels,
                                       const progress::ProgressStore& store,
                                       platform::Random& random) {
    // The screen holds levels, store and random by reference, so the caller's objects must outlive
    // it.
    return ui::screenOf<LevelEditor>(levels, store, random);
}

ui::ScreenDefinition reloadScreen() {
    return ui::screenOf<ReloadScreen>();
}

ui::ScreenDefinition resetConfirmScreen(const progress::ProgressStore& store) {
    return ui::screenOf<ResetConfirm>(store);
}

}  // namespace lz::tools
