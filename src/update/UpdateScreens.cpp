/*
 * Defines the three update screens as classes that each give a catalogue layout and bind their
 * events; screenOf turns each class into a screen definition. Once created, the gate screen
 * downloads and parses the update page into an UpdateState. By the outcome, it then warns of an
 * unread page, marks the program up to date, or moves on to the notice screen. The notice screen
 * offers the update, and the content screen lists the page's notes and opens the download address.
 * Each class holds the state by reference, so the gate must fill it before the other two show it.
 */
#include "update/UpdateScreens.h"

#include "screens/Catalogue.h"
#include "text/Text.h"
#include "ui/Toolkit.h"
#include "update/UpdateControls.h"

using namespace Qt::StringLiterals;

namespace lz::update {

using ui::ColourRole;
using ui::goTo;
using ui::Screen;

namespace {

// Gives only the shared start of the text: the notice screen adds its question and the content
// screen adds a full stop.
QString versionsText(const UpdateState& state) {
    return u"当前软件版本号："_s + text::numberToText(state.currentVersion) +
           u"，本软件最新版本号："_s + text::numberToText(state.latestVersion);
}

}  // namespace

// check() reads the state right after this call, so it relies on the download and parse having
// finished by the time whileBusy returns.
void checkForUpdate(Screen& self, UpdateState& state, platform::Web& web, const QString& address) {
    self.toolkit().whileBusy([&] { downloadAndParse(state, web, address); });
}

namespace {

// Checks the update page as the program starts and says what it found.
class UpdateGate {
public:
    // The state is held by reference and not copied, so it must outlive the screen; the notice and
    // content screens read what this screen writes into it.
    UpdateGate(UpdateState& state, platform::Web& web, QString address)
        : state_(state), web_(web), address_(std::move(address)) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(screens::UpdateGate,
                                        {
                                            {gate::kVerdict, {0, 40, 384, 56}},
                                            {gate::kEnter, {131, 168, 112, 48}, u"进入主软件"_s},
                                        });
    }
    // check runs when the screen is created, and kEnter leads to the main menu whatever check
    // found.
    void bind(ui::Bindings<UpdateGate>& on) {
        on.created(&UpdateGate::check).clicked(gate::kEnter, goTo(screens::MainMenu));
    }

private:
    void check(Screen& self) {
        checkForUpdate(self, state_, web_, address_);
        // PageNotRead both pops up a message and leaves the reason in the label. OtherVersion
        // leaves this screen's label unset and moves on.
        switch (outcome(state_)) {
            case Outcome::PageNotRead:
                self.toolkit().showMessage(u"请检测你的网络情况！"_s);
                self.setCaption(gate::kVerdict, u"无法读取官网版本号，请检测网络！"_s);
                break;
            case Outcome::UpToDate:
                self.setColour(gate::kVerdict, ColourRole::Text, ui::colours::kGreen);
                self.setColour(gate::kVerdict, ColourRole::Background, ui::colours::kRed);
                self.setColour(gate::kVerdict, ColourRole::Border, ui::colours::kOrange);
                // The 21 leading spaces set the sentence further along its line in the label.
                self.setCaption(gate::kVerdict,
                                QString(21, QLatin1Char(' ')) + u"已经是最新版本的软件了"_s);
                break;
            case Outcome::OtherVersion:
                // goTo gives an action, which is called here at once on this screen, as a click
                // would call it.
                goTo(screens::UpdateNotice)(self);
                break;
        }
    }

    UpdateState& state_;
    platform::Web& web_;
    const QString address_;
};

// Offers the newer version.
class UpdateNotice {
public:
    explicit UpdateNotice(const UpdateState& state) : state_(state) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(screens::UpdateNotice,
                                        {
                                            {notice::kVersions, {0, 0, 376, 24}, u"标签"_s},
                                            {notice::kUpdate, {88, 168, 56, 32}, u"前往更新"_s},
                                            {notice::kEnter, {224, 168, 64, 32}, u"进入软件"_s},
                                        });
    }
    void bind(ui::Bindings<UpdateNotice>& on) {
        on.created(&UpdateNotice::showVersions)
            .clicked(notice::kUpdate, goTo(screens::UpdateContent))
            .clicked(notice::kEnter, goTo(screens::MainMenu));
    }

private:
    // Runs on creation: the versions are shown in red, followed by the question of whether to
    // update.
    void showVersions(Screen& self) const {
        self.setColour(notice::kVersions, ColourRole::Text, ui::colours::kRed);
        self.setCaption(notice::kVersions, versionsText(state_) + u"，是否要进行更新?"_s);
    }

    const UpdateState& state_;
};

// Shows what the newer version brings and opens its address in the browser.
class UpdateContent {
public:
    UpdateContent(const UpdateState& state, platform::Launcher& launcher)
        : state_(state), launcher_(launcher) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(
            screens::UpdateContent,
            {
                {content::kVersions, {0, 0, 520, 32}},
                {content::kNotes, {0, 80, 528, 120}, u"标签"_s, 11},
                {content::kAddress, {0, 200, 520, 56}, QString(), 0, true, u"更新地址"_s},
                {content::kBack, {200, 328, 80, 32}, u"返回主菜单"_s},
            });
    }
    void bind(ui::Bindings<UpdateContent>& on) {
        on.created(&UpdateContent::showNotes).clicked(content::kBack, goTo(screens::MainMenu));
    }

private:
    // With equal versions, only the notes label changes: the address box stays empty and nothing
    // opens in the browser.
    void showNotes(Screen& self) const {
        self.setCaption(content::kVersions, versionsText(state_) + u"。"_s);
        if (state_.currentVersion == state_.latestVersion) {
            self.setCaption(content::kNotes, u"该软件已经是最新版本了！"_s);
            return;
        }
        QString notes = u"更新内容"_s;
        // Each of the seven notes is the page text between a numbered pair of markers. Note 3, for
        // example, lies between "这里是文件头3" and "这里是文件尾3". Each note goes on a new line after
        // "更新内容".
        for (int note = 1; note <= 7; ++note) {
            notes += u"\r\n"_s + pageField(state_.page, u"这里是文件头%1"_s.arg(note),
                                           u"这里是文件尾%1"_s.arg(note));
        }
        // The address has its own pair of markers. It fills the edit box, where it can be copied,
        // and is also opened in the browser at once.
        const QString address = pageField(state_.page, u"这里是更新头"_s, u"这里是更新尾"_s);
        self.setCaption(content::kNotes, notes + u"\r\n更新地址为:"_s);
        self.setText(content::kAddress, address);
        platform::openInBrowser(launcher_, address);
    }

    const UpdateState& state_;
    platform::Launcher& launcher_;
};

}  // namespace

// The three factories must be given the same UpdateState, or the notice and content screens show a
// state that the gate never filled.
ui::ScreenDefinition updateGateScreen(UpdateState& state, platform::Web& web,
                                      const QString& address) {
    return ui::screenOf<UpdateGate>(state, web, address);
}

ui::ScreenDefinition updateNoticeScreen(const UpdateState& state) {
    return ui::screenOf<UpdateNotice>(state);
}

ui::ScreenDefinition updateContentScreen(const UpdateState& state, platform::Launcher& launcher) {
    return ui::screenOf<UpdateContent>(state, launcher);
}

}  // namespace lz::update
