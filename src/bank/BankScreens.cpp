#include "bank/BankScreens.h"

#include "bank/BankText.h"
#include "bank/Statistics.h"
#include "bank/Wallet.h"
#include "text/Text.h"
#include "ui/Screens.h"
#include "ui/Toolkit.h"

namespace lz::bank {

using ui::ControlKind;
using ui::Event;
using ui::Screen;

namespace {

// Holds the answer check silent until the next question sets it back to a second.
constexpr int kSilentMs = 276447232;

const QStringList kDeveloperSet{
    QStringLiteral("编辑框1"),  QStringLiteral("标签6"),    QStringLiteral("标签2"),
    QStringLiteral("编辑框4"),  QStringLiteral("标签7"),    QStringLiteral("标签9"),
    QStringLiteral("标签12"),   QStringLiteral("标签13"),   QStringLiteral("标签14"),
    QStringLiteral("编辑框5"),  QStringLiteral("编辑框10"), QStringLiteral("编辑框11"),
    QStringLiteral("编辑框12"), QStringLiteral("编辑框13"), QStringLiteral("编辑框14"),
    QStringLiteral("按钮3")};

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
        control("标签1", label, {0, 0, 1064, 64}, QStringLiteral("请设置题目的题数"), 21),
        control("编辑框2", box, {0, 80, 1056, 56}, QString(), 20, true, "答案输入框"),
        control("标签5", label, {0, 136, 80, 48}, QStringLiteral("设置题数")),
        control("编辑框3", box, {80, 136, 136, 48}, QString(), 29, true, "题数"),
        control("按钮1", button, {0, 184, 216, 48}, QStringLiteral("开始游戏")),
        control("标签8", label, {0, 232, 216, 40}, QStringLiteral("你还没有完成任何题目")),
        control("标签15", label, {216, 136, 237, 56}, QStringLiteral("当前没有帮助卡")),
        control("按钮4", button, {496, 416, 80, 40}, QStringLiteral("使用帮助卡")),
        control("标签16", label, {616, 136, 240, 40}, QStringLiteral("当前金币")),
        control("标签3", label, {856, 136, 104, 48}, QStringLiteral("当前剩余题目：")),
        control("标签10", label, {960, 136, 96, 48}, QStringLiteral("0"), 21),
        control("标签4", label, {856, 184, 104, 64}, QStringLiteral("当前题目编号为：")),
        control("标签11", label, {960, 184, 96, 64}, QStringLiteral("0"), 21),
        control("按钮5", button, {0, 608, 120, 56}, QStringLiteral("商店")),
        control("按钮2", button, {864, 600, 192, 64}, QStringLiteral("返回主菜单")),
        control("编辑框1", box, {856, 248, 200, 96}, QString(), 0, false),
        control("标签6", label, {856, 344, 56, 200},
                QStringLiteral("\r\n\r\n本\r\n题\r\n答\r\n案\r\n池"), 24, false),
        control("标签2", label, {912, 344, 144, 200}, QStringLiteral("还没有选择题目"), 14, false),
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
        control("标签14", label, {0, 528, 160, 80}, QStringLiteral("标签"), 0, false),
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
        self.setPeriod(QStringLiteral("时钟4"), 500);
        self.setPeriod(QStringLiteral("时钟3"), 500);
        state_.bankText = loadBankText();
        state_.started = false;
        for (const QString& control : kDeveloperSet) {
            self.setVisible(control, false);
        }
        self.setText(QStringLiteral("编辑框1"), state_.bankText);
        self.setFocus(QStringLiteral("编辑框3"));
    }

    void start(Screen& self) {
        state_.remaining = text::textToInt(self.text(QStringLiteral("编辑框3")));
        if (state_.remaining == 0) {
            self.toolkit().showMessage(QStringLiteral("请输入正确的次数"), QStringLiteral("提示"));
            return;
        }
        draw(self);
        self.setCaption(QStringLiteral("标签10"), QString::number(state_.remaining));
        self.setPeriod(QStringLiteral("时钟1"), 1000);
        for (const char* control : {"按钮1", "标签5", "编辑框3"}) {
            self.setVisible(QString::fromUtf8(control), false);
        }
        self.setFocus(QStringLiteral("编辑框2"));
        state_.started = true;
    }

    void check(Screen& self) const {
        if (!state_.pool.contains(self.text(QStringLiteral("编辑框2")))) {
            return;
        }
        self.setCaption(QStringLiteral("标签1"), QStringLiteral("下一题"));
        self.setText(QStringLiteral("编辑框2"), QString());
        self.setPeriod(QStringLiteral("时钟1"), kSilentMs);
        self.setPeriod(QStringLiteral("时钟2"), 100);
    }

    void nextQuestion(Screen& self) {
        if (state_.remaining < 1) {
            self.setPeriod(QStringLiteral("时钟2"), 0);
            self.toolkit().showMessage(QStringLiteral("完成了综合题"), QStringLiteral("恭喜"));
            for (const char* control : {"按钮1", "标签5", "编辑框3", "标签8"}) {
                self.setVisible(QString::fromUtf8(control), true);
            }
            self.setFocus(QStringLiteral("编辑框3"));
            return;
        }
        reward(self);
        self.toolkit().pause(1000);
        --state_.remaining;
        draw(self);
        self.setPeriod(QStringLiteral("时钟1"), 1000);
        self.setVisible(QStringLiteral("按钮1"), false);
        self.setPeriod(QStringLiteral("时钟2"), 0);
        self.setCaption(QStringLiteral("标签10"), QString::number(state_.remaining));
    }

    void developerCodes(Screen& self) const {
        const QString typed = self.text(QStringLiteral("编辑框2"));
        const bool on = typed == settings_.developerOnCode;
        if (!on && typed != settings_.developerOffCode) {
            return;
        }
        for (const QString& control : kDeveloperSet) {
            self.setVisible(control, on);
        }
        self.setText(QStringLiteral("编辑框2"), QString());
        self.toolkit().showMessage(
            on ? QStringLiteral("开发者模式已开启") : QStringLiteral("成功关闭开发者模式"),
            QStringLiteral("提示"));
    }

    void refreshStatistics(Screen& self) {
        self.setText(QStringLiteral("编辑框14"), state_.coinText);
        showStatistics(self, Wallet(store_).statistics());
    }

    void refreshCoins(Screen& self) { showCoins(self, Wallet(store_).coins()); }

    void useHelpCard(Screen& self) {
        const WalletAnswer answer = Wallet(store_).useCard(state_.started);
        showStatistics(self, answer.holdings.statistics);
        const QString title = QStringLiteral("提示");
        switch (answer.outcome) {
            case Outcome::Done:
                break;
            case Outcome::NoCards:
                self.toolkit().showMessage(QStringLiteral("你还没有获得帮助卡哦！"), title);
                return;
            case Outcome::NotStarted:
                self.toolkit().showMessage(QStringLiteral("你还没有开始答题无法使用帮助卡！"),
                                           title);
                return;
            case Outcome::NotSaved:
                self.toolkit().showMessage(
                    QStringLiteral("使用帮助卡失败！帮助卡无法保存，请稍后再试。"), title);
                return;
            case Outcome::NegativeCards:  // a count below 0 does nothing
            case Outcome::NotEnoughCoins:
                return;
        }
        const QString slot1 = state_.pool.value(0);
        self.toolkit().showMessage(QStringLiteral("使用帮助卡成功！\r\n本题序号为：") +
                                       QString::number(state_.current) +
                                       QStringLiteral("\r\n本题答案为：") + slot1 +
                                       QStringLiteral("\r\n已经帮助你打到答题区，删除1即可。"),
                                   title);
        self.setText(QStringLiteral("编辑框2"), slot1 + QStringLiteral("1"));
        self.setFocus(QStringLiteral("编辑框2"));
    }

    void writeCompleted(Screen& self) {
        const qint64 completed = text::textToInt64(self.text(QStringLiteral("编辑框10")));
        showStatistics(self, Wallet(store_).setCompleted(completed).holdings.statistics);
    }

private:
    void draw(Screen& self) {
        state_.current = random_.between(1, kQuestionCount);
        state_.pool = answerPool(state_.bankText, state_.current);
        self.setCaption(QStringLiteral("标签11"), QString::number(state_.current));
        self.setCaption(QStringLiteral("标签2"), poolPanelText(state_.pool));
        self.setCaption(QStringLiteral("标签1"), promptOf(state_.bankText, state_.current));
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
        self.setText(QStringLiteral("编辑框14"), coins.text);
        self.setCaption(QStringLiteral("标签16"),
                        QStringLiteral("剩余金币数：") + coins.text + QStringLiteral(" $"));
    }

    // Every field is shown from the record as read, never from a copy in a control.
    static void showStatistics(Screen& self, const Statistics& statistics) {
        self.setText(QStringLiteral("编辑框4"), statistics.record);
        self.setCaption(QStringLiteral("标签14"), statistics.tail);
        self.setText(QStringLiteral("编辑框10"), QString::number(plusOne(statistics.completed)));
        self.setText(QStringLiteral("编辑框11"), QString::number(statistics.djdj));
        self.setText(QStringLiteral("编辑框12"), QString::number(statistics.lqcs));
        self.setText(QStringLiteral("编辑框13"), statistics.cardsText);
        self.setCaption(QStringLiteral("标签7"), QString::number(statistics.djdj));
        self.setCaption(QStringLiteral("标签9"), QString::number(statistics.lqcs));
        self.setCaption(QStringLiteral("标签12"), QString::number(statistics.cards));
        if (statistics.cards >= 0) {  // a negative count leaves the button as it is
            self.setVisible(QStringLiteral("按钮4"), statistics.cards > 0);
        }
        self.setCaption(QStringLiteral("标签15"),
                        statistics.cards > 0 ? QStringLiteral("当前剩余：") + statistics.cardsText +
                                                   QStringLiteral("张帮助卡。")
                                             : QStringLiteral("当前没有帮助卡"));
        if (const auto title = titleFor(statistics.completed)) {
            self.setCaption(QStringLiteral("标签8"), *title);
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
    screen.on(QStringLiteral("按钮1"), Event::Clicked,
              [drill](Screen& self) { drill->start(self); });
    screen.on(QStringLiteral("时钟1"), Event::Tick, [drill](Screen& self) { drill->check(self); });
    screen.on(QStringLiteral("时钟2"), Event::Tick,
              [drill](Screen& self) { drill->nextQuestion(self); });
    screen.on(QStringLiteral("时钟3"), Event::Tick,
              [drill](Screen& self) { drill->refreshStatistics(self); });
    screen.on(QStringLiteral("时钟4"), Event::Tick,
              [drill](Screen& self) { drill->refreshCoins(self); });
    screen.on(QStringLiteral("编辑框2"), Event::TextChanged,
              [drill](Screen& self) { drill->developerCodes(self); });
    screen.on(QStringLiteral("按钮4"), Event::Clicked,
              [drill](Screen& self) { drill->useHelpCard(self); });
    screen.on(QStringLiteral("按钮3"), Event::Clicked,
              [drill](Screen& self) { drill->writeCompleted(self); });
    screen.on(QStringLiteral("按钮2"), Event::Clicked, ui::goTo(ui::screens::MainMenu));
    screen.on(QStringLiteral("按钮5"), Event::Clicked,
              [](Screen& self) { self.toolkit().open(ui::screens::Shop, ui::Wait::Yes); });
    return screen;
}

ui::ScreenDefinition shopScreen(BankState& state, const progress::ProgressStore& store) {
    ui::ScreenDefinition screen{ui::catalogueLayout(ui::screens::Shop), {}};
    screen.layout.controls = {
        {QStringLiteral("标签1"), ControlKind::Label, {0, 0, 96, 40}, QStringLiteral("当前金币")},
        {QStringLiteral("标签2"), ControlKind::Label, {136, 112, 40, 24}, QStringLiteral(" 10 $")},
        {QStringLiteral("按钮1"),
         ControlKind::Button,
         {112, 144, 88, 24},
         QStringLiteral("购买帮助卡")},
        {QStringLiteral("时钟1"), ControlKind::Timer, {}, QString()},
    };
    screen.onCreated([](Screen& self) { self.setPeriod(QStringLiteral("时钟1"), 500); });
    const auto showBalance = [&state](Screen& self) {
        self.setCaption(QStringLiteral("标签1"),
                        QStringLiteral("剩余金币数：") + state.coinText + QStringLiteral(" $"));
    };
    screen.on(QStringLiteral("时钟1"), Event::Tick, showBalance);
    screen.on(QStringLiteral("按钮1"), Event::Clicked, [&state, &store, showBalance](Screen& self) {
        const WalletAnswer answer = Wallet(store).buyCard();
        state.coinText = answer.holdings.coins.text;
        showBalance(self);
        QString message = QStringLiteral("购买成功！");
        if (answer.outcome == Outcome::NotEnoughCoins) {
            message = QStringLiteral("购买失败！你没有足够的金币！");
        } else if (answer.outcome == Outcome::NotSaved) {
            message = QStringLiteral("购买失败！金币和帮助卡无法保存，请稍后再试。");
        }
        self.toolkit().showMessage(message, QStringLiteral("提示"));
    });
    return screen;
}

}  // namespace lz::bank
