#include "bank/BankScreens.h"

#include "bank/BankText.h"
#include "bank/Statistics.h"
#include "bank/Wallet.h"
#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

using namespace Qt::StringLiterals;

namespace lz::bank {

using ui::ControlKind;
using ui::Event;
using ui::Screen;

namespace {

// Holds the answer check silent until the next question sets it back to a second.
constexpr int kSilentMs = 276447232;

const QStringList kDeveloperSet{u"编辑框1"_s,  u"标签6"_s,    u"标签2"_s,    u"编辑框4"_s,
                                u"标签7"_s,    u"标签9"_s,    u"标签12"_s,   u"标签13"_s,
                                u"标签14"_s,   u"编辑框5"_s,  u"编辑框10"_s, u"编辑框11"_s,
                                u"编辑框12"_s, u"编辑框13"_s, u"编辑框14"_s, u"按钮3"_s};

ui::ScreenLayout randomBankLayout() {
    ui::ScreenLayout layout = ui::catalogueLayout(ui::screens::RandomBank);
    auto control = [](const char* name, ControlKind kind, QRect place, QString caption,
                      int fontPixels = 0, bool visible = true, const char* accessibleName = "") {
        return ui::ControlSpec{
            QString::fromUtf8(name),          kind, place, std::move(caption), fontPixels, visible,
            QString::fromUtf8(accessibleName)};
    };
    const auto label = ControlKind::Label;
    const auto box = ControlKind::EditBox;
    const auto button = ControlKind::Button;
    layout.controls = {
        control("标签1", label, {0, 0, 1064, 64}, u"请设置题目的题数"_s, 21),
        control("编辑框2", box, {0, 80, 1056, 56}, QString(), 20, true, "答案输入框"),
        control("标签5", label, {0, 136, 80, 48}, u"设置题数"_s),
        control("编辑框3", box, {80, 136, 136, 48}, QString(), 29, true, "题数"),
        control("按钮1", button, {0, 184, 216, 48}, u"开始游戏"_s),
        control("标签8", label, {0, 232, 216, 40}, u"你还没有完成任何题目"_s),
        control("标签15", label, {216, 136, 237, 56}, u"当前没有帮助卡"_s),
        control("按钮4", button, {496, 416, 80, 40}, u"使用帮助卡"_s),
        control("标签16", label, {616, 136, 240, 40}, u"当前金币"_s),
        control("标签3", label, {856, 136, 104, 48}, u"当前剩余题目："_s),
        control("标签10", label, {960, 136, 96, 48}, u"0"_s, 21),
        control("标签4", label, {856, 184, 104, 64}, u"当前题目编号为："_s),
        control("标签11", label, {960, 184, 96, 64}, u"0"_s, 21),
        control("按钮5", button, {0, 608, 120, 56}, u"商店"_s),
        control("按钮2", button, {864, 600, 192, 64}, u"返回主菜单"_s),
        control("编辑框1", box, {856, 248, 200, 96}, QString(), 0, false),
        control("标签6", label, {856, 344, 56, 200}, u"\r\n\r\n本\r\n题\r\n答\r\n案\r\n池"_s, 24,
                false),
        control("标签2", label, {912, 344, 144, 200}, u"还没有选择题目"_s, 14, false),
        control("编辑框4", box, {216, 136, 224, 200}, QString(), 0, false),
        control("标签9", label, {440, 176, 176, 40}, QString(), 0, false),
        control("标签12", label, {440, 216, 176, 40}, QString(), 0, false),
        control("标签13", label, {440, 256, 176, 40}, QString(), 0, false),
        control("标签7", label, {440, 296, 176, 40}, QString(), 0, false),
        control("编辑框5", box, {-8, 272, 224, 176}, QString(), 0, false),
        control("编辑框10", box, {0, 448, 80, 40}, QString(), 0, false),
        control("编辑框11", box, {80, 448, 80, 40}, QString(), 0, false),
        control("编辑框12", box, {0, 488, 80, 40}, QString(), 0, false),
        control("编辑框13", box, {80, 488, 80, 40}, QString(), 0, false),
        control("编辑框14", box, {160, 448, 56, 160}, QString(), 0, false),
        control("标签14", label, {0, 528, 160, 80}, u"标签"_s, 0, false),
        control("按钮3", button, {408, 632, 80, 32}, QString(), 0, false, "写入完成题数"),
        control("时钟1", ControlKind::Timer, {}, QString()),
        control("时钟2", ControlKind::Timer, {}, QString()),
        control("时钟3", ControlKind::Timer, {}, QString()),
        control("时钟4", ControlKind::Timer, {}, QString()),
    };
    return layout;
}

class Drill {
public:
    Drill(BankState& state, const progress::ProgressStore& store, platform::Random& random,
          BankSettings settings)
        : state_(state), store_(store), random_(random), settings_(std::move(settings)) {}

    void opened(Screen& self) {
        self.setPeriod(u"时钟4"_s, 500);
        self.setPeriod(u"时钟3"_s, 500);
        state_.bankText = loadBankText();
        state_.started = false;
        for (const QString& control : kDeveloperSet) {
            self.setVisible(control, false);
        }
        self.setText(u"编辑框1"_s, state_.bankText);
        self.setFocus(u"编辑框3"_s);
    }

    void start(Screen& self) {
        state_.remaining = text::textToInt(self.text(u"编辑框3"_s));
        if (state_.remaining == 0) {
            self.toolkit().showMessage(u"请输入正确的次数"_s, u"提示"_s);
            return;
        }
        draw(self);
        self.setCaption(u"标签10"_s, QString::number(state_.remaining));
        self.setPeriod(u"时钟1"_s, 1000);
        for (const char* control : {"按钮1", "标签5", "编辑框3"}) {
            self.setVisible(QString::fromUtf8(control), false);
        }
        self.setFocus(u"编辑框2"_s);
        state_.started = true;
    }

    void check(Screen& self) const {
        if (!state_.pool.contains(self.text(u"编辑框2"_s))) {
            return;
        }
        self.setCaption(u"标签1"_s, u"下一题"_s);
        self.setText(u"编辑框2"_s, QString());
        self.setPeriod(u"时钟1"_s, kSilentMs);
        self.setPeriod(u"时钟2"_s, 100);
    }

    void nextQuestion(Screen& self) {
        if (state_.remaining < 1) {
            self.setPeriod(u"时钟2"_s, 0);
            self.toolkit().showMessage(u"完成了综合题"_s, u"恭喜"_s);
            for (const char* control : {"按钮1", "标签5", "编辑框3", "标签8"}) {
                self.setVisible(QString::fromUtf8(control), true);
            }
            self.setFocus(u"编辑框3"_s);
            return;
        }
        reward(self);
        self.toolkit().pause(1000);
        --state_.remaining;
        draw(self);
        self.setPeriod(u"时钟1"_s, 1000);
        self.setVisible(u"按钮1"_s, false);
        self.setPeriod(u"时钟2"_s, 0);
        self.setCaption(u"标签10"_s, QString::number(state_.remaining));
    }

    void developerCodes(Screen& self) const {
        const QString typed = self.text(u"编辑框2"_s);
        const bool on = typed == settings_.developerOnCode;
        if (!on && typed != settings_.developerOffCode) {
            return;
        }
        for (const QString& control : kDeveloperSet) {
            self.setVisible(control, on);
        }
        self.setText(u"编辑框2"_s, QString());
        self.toolkit().showMessage(on ? u"开发者模式已开启"_s : u"成功关闭开发者模式"_s, u"提示"_s);
    }

    void refreshStatistics(Screen& self) {
        self.setText(u"编辑框14"_s, state_.coinText);
        showStatistics(self, Wallet(store_).statistics());
    }

    void refreshCoins(Screen& self) { showCoins(self, Wallet(store_).coins()); }

    void useHelpCard(Screen& self) {
        const WalletAnswer answer = Wallet(store_).useCard(state_.started);
        showStatistics(self, answer.holdings.statistics);
        const QString title = u"提示"_s;
        switch (answer.outcome) {
            case Outcome::Done:
                break;
            case Outcome::NoCards:
                self.toolkit().showMessage(u"你还没有获得帮助卡哦！"_s, title);
                return;
            case Outcome::NotStarted:
                self.toolkit().showMessage(u"你还没有开始答题无法使用帮助卡！"_s, title);
                return;
            case Outcome::NotSaved:
                self.toolkit().showMessage(u"使用帮助卡失败！帮助卡无法保存，请稍后再试。"_s,
                                           title);
                return;
            case Outcome::NegativeCards:  // a count below 0 does nothing
            case Outcome::NotEnoughCoins:
                return;
        }
        const QString slot1 = state_.pool.value(0);
        self.toolkit().showMessage(u"使用帮助卡成功！\r\n本题序号为："_s +
                                       QString::number(state_.current) + u"\r\n本题答案为："_s +
                                       slot1 + u"\r\n已经帮助你打到答题区，删除1即可。"_s,
                                   title);
        self.setText(u"编辑框2"_s, slot1 + u"1"_s);
        self.setFocus(u"编辑框2"_s);
    }

    void writeCompleted(Screen& self) {
        const qint64 completed = text::textToInt64(self.text(u"编辑框10"_s));
        showStatistics(self, Wallet(store_).setCompleted(completed).holdings.statistics);
    }

private:
    void draw(Screen& self) {
        state_.current = random_.between(1, kQuestionCount);
        state_.pool = answerPool(state_.bankText, state_.current);
        self.setCaption(u"标签11"_s, QString::number(state_.current));
        self.setCaption(u"标签2"_s, poolPanelText(state_.pool));
        self.setCaption(u"标签1"_s, promptOf(state_.bankText, state_.current));
    }

    // One coin and one completed question for a rewarded answer, each added to what the
    // files hold now.
    void reward(Screen& self) {
        const WalletAnswer answer = Wallet(store_).reward();
        showCoins(self, answer.holdings.coins);
        showStatistics(self, answer.holdings.statistics);
    }

    void showCoins(Screen& self, const Coins& coins) {
        state_.coinText = coins.text;
        self.setText(u"编辑框14"_s, coins.text);
        self.setCaption(u"标签16"_s, u"剩余金币数："_s + coins.text + u" $"_s);
    }

    // Every field is shown from the record as read, never from a copy in a control.
    static void showStatistics(Screen& self, const Statistics& statistics) {
        self.setText(u"编辑框4"_s, statistics.record);
        self.setCaption(u"标签14"_s, statistics.tail);
        self.setText(u"编辑框10"_s, QString::number(plusOne(statistics.completed)));
        self.setText(u"编辑框11"_s, QString::number(statistics.djdj));
        self.setText(u"编辑框12"_s, QString::number(statistics.lqcs));
        self.setText(u"编辑框13"_s, statistics.cardsText);
        self.setCaption(u"标签7"_s, QString::number(statistics.djdj));
        self.setCaption(u"标签9"_s, QString::number(statistics.lqcs));
        self.setCaption(u"标签12"_s, QString::number(statistics.cards));
        if (statistics.cards >= 0) {  // a negative count leaves the button as it is
            self.setVisible(u"按钮4"_s, statistics.cards > 0);
        }
        self.setCaption(u"标签15"_s, statistics.cards > 0
                                         ? u"当前剩余："_s + statistics.cardsText + u"张帮助卡。"_s
                                         : u"当前没有帮助卡"_s);
        if (const auto title = titleFor(statistics.completed)) {
            self.setCaption(u"标签8"_s, *title);
        }
    }

    BankState& state_;
    const progress::ProgressStore& store_;
    platform::Random& random_;
    const BankSettings settings_;
};

}  // namespace

ui::ScreenDefinition randomBankScreen(BankState& state, const progress::ProgressStore& store,
                                      platform::Random& random, const BankSettings& settings) {
    auto drill = std::make_shared<Drill>(state, store, random, settings);
    ui::ScreenDefinition screen{randomBankLayout(), {}};
    screen.onCreated([drill](Screen& self) { drill->opened(self); });
    screen.on(u"按钮1"_s, Event::Clicked, [drill](Screen& self) { drill->start(self); });
    screen.on(u"时钟1"_s, Event::Tick, [drill](Screen& self) { drill->check(self); });
    screen.on(u"时钟2"_s, Event::Tick, [drill](Screen& self) { drill->nextQuestion(self); });
    screen.on(u"时钟3"_s, Event::Tick, [drill](Screen& self) { drill->refreshStatistics(self); });
    screen.on(u"时钟4"_s, Event::Tick, [drill](Screen& self) { drill->refreshCoins(self); });
    screen.on(u"编辑框2"_s, Event::TextChanged,
              [drill](Screen& self) { drill->developerCodes(self); });
    screen.on(u"按钮4"_s, Event::Clicked, [drill](Screen& self) { drill->useHelpCard(self); });
    screen.on(u"按钮3"_s, Event::Clicked, [drill](Screen& self) { drill->writeCompleted(self); });
    screen.on(u"按钮2"_s, Event::Clicked, ui::goTo(ui::screens::MainMenu));
    screen.on(u"按钮5"_s, Event::Clicked,
              [](Screen& self) { self.toolkit().open(ui::screens::Shop, ui::Wait::Yes); });
    return screen;
}

ui::ScreenDefinition shopScreen(BankState& state, const progress::ProgressStore& store) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::Shop), {}};
    screen.layout.controls = {
        {u"标签1"_s, ControlKind::Label, {0, 0, 96, 40}, u"当前金币"_s},
        {u"标签2"_s, ControlKind::Label, {136, 112, 40, 24}, u" 10 $"_s},
        {u"按钮1"_s, ControlKind::Button, {112, 144, 88, 24}, u"购买帮助卡"_s},
        {u"时钟1"_s, ControlKind::Timer, {}, QString()},
    };
    screen.onCreated([](Screen& self) { self.setPeriod(u"时钟1"_s, 500); });
    const auto showBalance = [&state](Screen& self) {
        self.setCaption(u"标签1"_s, u"剩余金币数："_s + state.coinText + u" $"_s);
    };
    screen.on(u"时钟1"_s, Event::Tick, showBalance);
    screen.on(u"按钮1"_s, Event::Clicked, [&state, &store, showBalance](Screen& self) {
        const WalletAnswer answer = Wallet(store).buyCard();
        state.coinText = answer.holdings.coins.text;
        showBalance(self);
        QString message = u"购买成功！"_s;
        if (answer.outcome == Outcome::NotEnoughCoins) {
            message = u"购买失败！你没有足够的金币！"_s;
        } else if (answer.outcome == Outcome::NotSaved) {
            message = u"购买失败！金币和帮助卡无法保存，请稍后再试。"_s;
        }
        self.toolkit().showMessage(message, u"提示"_s);
    });
    return screen;
}

}  // namespace lz::bank
