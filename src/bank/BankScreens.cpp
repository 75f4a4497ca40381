/*
 * Builds two screens over one shared BankState: the random-question drill and a shop that sells
 * help cards. A run starts when a count is entered; draw picks a question and its answer pool, the
 * kCheck timer polls the answer box each second, and a match hands over to the kNext timer, which
 * rewards, pauses and draws again until the count runs out. Coins, record and cards pass through a
 * Wallet built over the progress store; amounts it cannot save are carried in the state, retried
 * on each statistics tick and once more by saveCarriedAtEnd. The shop reads and writes the coin
 * text the drill keeps in that state.
 */
#include "bank/BankScreens.h"

#include "bank/BankControls.h"
#include "bank/BankText.h"
#include "bank/Statistics.h"
#include "bank/Wallet.h"
#include "screens/Catalogue.h"
#include "text/Text.h"
#include "ui/Toolkit.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace lz::bank {

using namespace drill;
using ui::Screen;

namespace {

// The developer view: hidden when the drill opens and shown or hidden together by the developer
// codes; kUseCard is not in it, so its visibility follows only the card count.
const std::vector<ui::Showable> kDeveloperSet{
    kBankText, kPoolName, kPool,      kRecord,  kDjdj,    kLqcs,     kCards, kSpare,
    kTail,     kSpareBox, kCompleted, kDjdjBox, kLqcsBox, kCardsBox, kCoins, kWriteCompleted};

// The student is told once, when the carrying begins, that what they earn is kept.
void tellCarried(Screen& self, const WalletAnswer& answer) {
    // Only the answer that starts the carrying has startedCarrying set, so later carried answers
    // stay silent.
    if (!answer.startedCarrying) {
        return;
    }
    qWarning().noquote()
        << u"lunzhou: coins and help cards cannot be saved now; what is earned is kept and saved with the next save that succeeds"_s;
    self.toolkit().showMessage(
        u"金币和帮助卡暂时无法保存。你得到的金币和题数由程序记着，下一次保存成功时一起存入；在此之前请不要关闭程序。"_s,
        u"提示"_s);
}

// The coin line of the bank and of the shop.
QString coinsLine(const QString& coinText) {
    // For example "12" gives "剩余金币数：12 $"; both the drill's coin line and the shop's use it.
    return u"剩余金币数："_s + coinText + u" $"_s;
}

// What the banner says between a right answer and the next question.
const QString kNextQuestion = u"下一题"_s;

const QString kSavedNow = u"lunzhou: the coins and help cards that were kept are saved now"_s;
// Appended to the failure messages of the card use and the purchase when the wallet answers Busy.
const QString kBusy = u"数据文件夹正被另一个程序使用，请稍后再试。"_s;

class Drill {
public:
    // The settings are taken by value and moved in, so the drill keeps its own copy for its whole
    // life.
    Drill(BankState& state, const progress::ProgressStore& store, platform::Random& random,
          BankSettings settings)
        : state_(state), store_(store), random_(random), settings_(std::move(settings)) {}

    ui::ScreenLayout layout() const {
        // kAnswer is described by kPrompt, so the question is read out with the answer box.
        return screens::catalogueLayout(
            screens::RandomBank,
            {
                {kPrompt, {0, 0, 1064, 64}, u"请设置题目的题数"_s, 21},
                ui::ControlDef{kAnswer, {0, 80, 1056, 56}, QString(), 20, true, u"答案输入框"_s}
                    .describedBy(kPrompt),
                {kCountName, {0, 136, 80, 48}, u"设置题数"_s},
                {kCount, {80, 136, 136, 48}, QString(), 29, true, u"题数"_s},
                {kStart, {0, 184, 216, 48}, u"开始游戏"_s},
                {kTitle, {0, 232, 216, 40}, u"你还没有完成任何题目"_s},
                {kCardsLine, {216, 136, 237, 56}, u"当前没有帮助卡"_s},
                {kUseCard, {496, 416, 80, 40}, u"使用帮助卡"_s},
                {kCoinsLine, {616, 136, 240, 40}, u"当前金币"_s},
                {kRemainingName, {856, 136, 104, 48}, u"当前剩余题目："_s},
                {kRemaining, {960, 136, 96, 48}, u"0"_s, 21},
                {kNumberName, {856, 184, 104, 64}, u"当前题目编号为："_s},
                {kNumber, {960, 184, 96, 64}, u"0"_s, 21},
                {kShop, {0, 608, 120, 56}, u"商店"_s},
                {kBack, {864, 600, 192, 64}, u"返回主菜单"_s},
                {kBankText, {856, 248, 200, 96}, QString(), 0, false},
                {kPoolName,
                 {856, 344, 56, 200},
                 u"\r\n\r\n本\r\n题\r\n答\r\n案\r\n池"_s,
                 24,
                 false},
                {kPool, {912, 344, 144, 200}, u"还没有选择题目"_s, 14, false},
                {kRecord, {216, 136, 224, 200}, QString(), 0, false},
                {kLqcs, {440, 176, 176, 40}, QString(), 0, false},
                {kCards, {440, 216, 176, 40}, QString(), 0, false},
                {kSpare, {440, 256, 176, 40}, QString(), 0, false},
                {kDjdj, {440, 296, 176, 40}, QString(), 0, false},
                {kSpareBox, {-8, 272, 224, 176}, QString(), 0, false},
                {kCompleted, {0, 448, 80, 40}, QString(), 0, false},
                {kDjdjBox, {80, 448, 80, 40}, QString(), 0, false},
                {kLqcsBox, {0, 488, 80, 40}, QString(), 0, false},
                {kCardsBox, {80, 488, 80, 40}, QString(), 0, false},
                {kCoins, {160, 448, 56, 160}, QString(), 0, false},
                {kTail, {0, 528, 160, 80}, u"标签"_s, 0, false},
                {kWriteCompleted, {408, 632, 80, 32}, QString(), 0, false, u"写入完成题数"_s},
                {kCheck},
                {kNext},
                {kStatisticsRefresh},
                {kCoinsRefresh},
            });
    }

    // The answer box carries two handlers: every edit is tested for the developer codes, and Enter
    // only announces wrong answers, because acceptance is left to the kCheck timer.
    void bind(ui::Bindings<Drill>& on) {
        // Enter in a box with a button beside it does what the button does.
        on.created(&Drill::opened)
            .clicked(kStart, &Drill::start)
            .submitted(kCount, &Drill::start)
            .tick(kCheck, &Drill::check)
            .tick(kNext, &Drill::nextQuestion)
            .tick(kStatisticsRefresh, &Drill::refreshStatistics)
            .tick(kCoinsRefresh, &Drill::refreshCoins)
            .textChanged(kAnswer, &Drill::developerCodes)
            .submitted(kAnswer, &Drill::answerEntered)
            .clicked(kUseCard, &Drill::useHelpCard)
            .clicked(kWriteCompleted, &Drill::writeCompleted)
            .submitted(kCompleted, &Drill::writeCompleted)
            .clicked(kBack, ui::goTo(screens::MainMenu))
            .clicked(kShop,
                     [](Screen& self) { self.toolkit().open(screens::Shop, ui::Wait::Yes); });
    }

private:
    // Both refresh timers start on opening, so coins and record show before any run. The bank is
    // copied from the settings, and started is cleared on each opening.
    void opened(Screen& self) {
        self.setPeriod(kCoinsRefresh, 500);
        self.setPeriod(kStatisticsRefresh, 500);
        state_.bank = settings_.bank;
        state_.started = false;
        for (const ui::Showable& control : kDeveloperSet) {
            self.setVisible(control, false);
        }
        self.setText(kBankText, state_.bank.text);
        self.setFocus(kCount);
    }

    void start(Screen& self) {
        // A count that parses to 0 is refused and nothing starts.
        state_.remaining = text::textToInt(self.text(kCount));
        if (state_.remaining == 0) {
            self.toolkit().showMessage(u"请输入正确的次数"_s, u"提示"_s);
            return;
        }
        // draw runs before kCheck is started, so the first tick already has a pool to compare
        // with.
        draw(self);
        self.setCaption(kRemaining, QString::number(state_.remaining));
        self.setPeriod(kCheck, 1000);
        for (const ui::Showable& control :
             std::initializer_list<ui::Showable>{kStart, kCountName, kCount}) {
            self.setVisible(control, false);
        }
        self.setFocus(kAnswer);
        state_.started = true;
    }

    // Polled every 1000 ms while a question is on. Stopping kCheck and clearing the box keep a
    // later tick from taking the same answer again before kNext has run.
    void check(Screen& self) {
        if (!state_.pool.contains(self.text(kAnswer))) {
            return;
        }
        asking_ = false;
        self.setCaption(kPrompt, kNextQuestion);
        self.announce(kNextQuestion);
        self.setText(kAnswer, QString());
        self.setPeriod(kCheck, 0);  // until the next question starts it again
        self.setPeriod(kNext, 100);
    }

    // kNext, started at 100 ms by check, stops itself on both paths, so it acts once for each
    // accepted answer. Once remaining has fallen below 1, the run ends with no reward and the
    // start controls come back.
    void nextQuestion(Screen& self) {
        if (state_.remaining < 1) {
            self.setPeriod(kNext, 0);
            self.toolkit().showMessage(u"完成了综合题"_s, u"恭喜"_s);
            for (const ui::Showable& control :
                 std::initializer_list<ui::Showable>{kStart, kCountName, kCount, kTitle}) {
                self.setVisible(control, true);
            }
            self.setFocus(kCount);
            return;
        }
        reward(self);
        // Keeps the "下一题" banner on view before draw replaces it.
        self.toolkit().pause(1000);
        --state_.remaining;
        draw(self);
        self.setPeriod(kCheck, 1000);
        self.setVisible(kStart, false);
        self.setPeriod(kNext, 0);
        self.setCaption(kRemaining, QString::number(state_.remaining));
    }

    // The check takes a right answer at its next tick and reports no wrong one on view; a
    // screen reader tells a student who presses Enter on a wrong answer that it is wrong.
    void answerEntered(Screen& self) const {
        if (asking_ && !state_.pool.contains(self.text(kAnswer))) {
            self.announce(u"答案不对"_s);
        }
    }

    // Runs on each edit, so a code acts as soon as it is fully typed, with no Enter. Clearing the
    // box keeps the code from staying in the answer field.
    void developerCodes(Screen& self) const {
        const QString typed = self.text(kAnswer);
        const bool on = typed == settings_.developerOnCode;
        if (!on && typed != settings_.developerOffCode) {
            return;
        }
        for (const ui::Showable& control : kDeveloperSet) {
            self.setVisible(control, on);
        }
        self.setText(kAnswer, QString());
        self.toolkit().showMessage(on ? u"开发者模式已开启"_s : u"成功关闭开发者模式"_s, u"提示"_s);
    }

    // Also saves what is carried, as soon as it can be.
    void refreshStatistics(Screen& self) {
        self.setText(kCoins, state_.coinText);
        if (!state_.carried.empty() && wallet().saveCarried().outcome == Outcome::Done) {
            qWarning().noquote() << kSavedNow;
            showCoins(self, wallet().coins());
        }
        showStatistics(self, wallet().statistics());
    }

    void refreshCoins(Screen& self) { showCoins(self, wallet().coins()); }

    // The wallet gets started so it can refuse a card before a run. The record is shown for every
    // outcome, failures included, and only Done and Kept go on to reveal the answer.
    void useHelpCard(Screen& self) {
        const WalletAnswer answer = wallet().useCard(state_.started);
        showStatistics(self, answer.holdings.statistics);
        const QString title = u"提示"_s;
        switch (answer.outcome) {
            case Outcome::Done:
                break;
            case Outcome::Kept:
                tellCarried(self, answer);
                break;
            case Outcome::NoCards:
                self.toolkit().showMessage(u"你还没有获得帮助卡哦！"_s, title);
                return;
            case Outcome::NotStarted:
                self.toolkit().showMessage(u"你还没有开始答题无法使用帮助卡！"_s, title);
                return;
            case Outcome::Busy:
                self.toolkit().showMessage(u"使用帮助卡失败！"_s + kBusy, title);
                return;
            case Outcome::NotSaved:
                self.toolkit().showMessage(u"使用帮助卡失败！帮助卡数无法保存，帮助卡没有用掉。"_s,
                                           title);
                return;
            case Outcome::NegativeCards:  // a count below 0 does nothing
            case Outcome::NotEnoughCoins:
                return;
        }
        // The first entry of the pool is the one revealed.
        const QString slot1 = state_.pool.value(0);
        self.toolkit().showMessage(u"使用帮助卡成功！\r\n本题序号为："_s +
                                       QString::number(state_.current) + u"\r\n本题答案为："_s +
                                       slot1 + u"\r\n已经帮助你打到答题区，删除1即可。"_s,
                                   title);
        // The trailing "1" keeps the box from holding slot1 itself until the student deletes it,
        // as the message tells them.
        self.setText(kAnswer, slot1 + u"1"_s);
        self.setFocus(kAnswer);
    }

    void writeCompleted(Screen& self) {
        // showStatistics fills kCompleted with plusOne of the completed count, so writing back an
        // unedited box stores that value.
        const qint64 completed = text::textToInt64(self.text(kCompleted));
        showStatistics(self, wallet().setCompleted(completed).holdings.statistics);
    }

    // Built afresh for each use over the shared store and the carried amounts in the state, so
    // every call starts from what the files hold at that moment.
    Wallet wallet() const { return Wallet(store_, state_.carried); }

    void draw(Screen& self) {
        // The question number is kept in state_.current, and the help-card message reads it from
        // there.
        state_.current = random_.between(1, state_.bank.questionCount);
        state_.pool = answerPool(state_.bank.text, state_.current);
        self.setCaption(kNumber, QString::number(state_.current));
        self.setCaption(kPool, poolPanelText(state_.pool));
        self.setCaption(kPrompt, drillPrompt(state_.bank.text, state_.current));
        // From here answerEntered may announce wrong answers; check clears this again on a match.
        asking_ = true;
    }

    // One coin and one completed question for a rewarded answer, each added to what the
    // files hold now.
    void reward(Screen& self) {
        // The coins and record come from the wallet's answer, not from the controls, so the
        // display follows what reward left in the files or in the carried amounts.
        const WalletAnswer answer = wallet().reward();
        showCoins(self, answer.holdings.coins);
        showStatistics(self, answer.holdings.statistics);
        tellCarried(self, answer);
    }

    void showCoins(Screen& self, const Coins& coins) {
        // Stored in the shared state as well, where the shop's balance line and the kCoins box
        // read it.
        state_.coinText = coins.text;
        self.setText(kCoins, coins.text);
        self.setCaption(kCoinsLine, coinsLine(coins.text));
    }

    // Every field is shown from the record as read, never from a copy in a control.
    static void showStatistics(Screen& self, const Statistics& statistics) {
        self.setText(kRecord, statistics.record);
        self.setCaption(kTail, statistics.tail);
        self.setText(kCompleted, QString::number(plusOne(statistics.completed)));
        self.setText(kDjdjBox, QString::number(statistics.djdj));
        self.setText(kLqcsBox, QString::number(statistics.lqcs));
        self.setText(kCardsBox, statistics.cardsText);
        self.setCaption(kDjdj, QString::number(statistics.djdj));
        self.setCaption(kLqcs, QString::number(statistics.lqcs));
        self.setCaption(kCards, QString::number(statistics.cards));
        if (statistics.cards >= 0) {  // a negative count leaves the button as it is
            // With 0 cards the button is hidden; with 3 it is shown.
            self.setVisible(kUseCard, statistics.cards > 0);
        }
        self.setCaption(kCardsLine, statistics.cards > 0
                                        ? u"当前剩余："_s + statistics.cardsText + u"张帮助卡。"_s
                                        : u"当前没有帮助卡"_s);
        // The title changes only when titleFor gives one, so a count with no title of its own
        // keeps the title already shown.
        if (const auto title = titleFor(statistics.completed)) {
            self.setCaption(kTitle, *title);
        }
    }

    // Shared with the shop, which reads and replaces coinText and carries through the same carried
    // amounts.
    BankState& state_;
    const progress::ProgressStore& store_;
    platform::Random& random_;
    const BankSettings settings_;
    // Starts false, so Enter before the first question announces nothing.
    bool asking_ = false;  // whether a question is on, waiting for its answer
};

// Sells help cards; opened over the random bank, which waits for it.
class Shop {
public:
    // Holds no coin count of its own; the balance comes from the shared state.
    Shop(BankState& state, const progress::ProgressStore& store) : state_(state), store_(store) {}

    ui::ScreenLayout layout() const {
        return screens::catalogueLayout(
            screens::Shop,
            {
                ui::ControlDef{shop::kCoinsLine, {0, 0, 96, 40}, u"当前金币"_s}.onOneLine(),
                {shop::kPrice, {136, 112, 40, 24}, u" 10 $"_s},
                {shop::kBuy, {112, 144, 88, 24}, u"购买帮助卡"_s},
                {shop::kRefresh, {}, QString()},
            });
    }
    // The balance is refreshed from state_.coinText every 500 ms rather than from the store, so it
    // shows what the drill last read or what the last purchase returned.
    void bind(ui::Bindings<Shop>& on) {
        on.created([](Shop&, Screen& self) { self.setPeriod(shop::kRefresh, 500); })
            .tick(shop::kRefresh, &Shop::showBalance)
            .clicked(shop::kBuy, &Shop::buy);
    }

private:
    void showBalance(Screen& self) const {
        self.setCaption(shop::kCoinsLine, coinsLine(state_.coinText));
    }

    // Any outcome other than the three failures named below, Kept included, reports success; Kept
    // then also goes through tellCarried. The new coin text is written to the shared state, so the
    // drill's kCoins box shows it at its next statistics tick.
    void buy(Screen& self) {
        const WalletAnswer answer = Wallet(store_, state_.carried).buyCard();
        state_.coinText = answer.holdings.coins.text;
        showBalance(self);
        QString message = u"购买成功！"_s;
        if (answer.outcome == Outcome::NotEnoughCoins) {
            message = u"购买失败！你没有足够的金币！"_s;
        } else if (answer.outcome == Outcome::Busy) {
            message = u"购买失败！"_s + kBusy + u"金币没有扣除。"_s;
        } else if (answer.outcome == Outcome::NotSaved) {
            message = u"购买失败！帮助卡无法保存，金币没有扣除。"_s;
        }
        self.toolkit().showMessage(message, u"提示"_s);
        tellCarried(self, answer);
    }

    BankState& state_;
    const progress::ProgressStore& store_;
};

}  // namespace

// The shop must be given the same state, or coin text and carried amounts would not pass between
// the two screens.
ui::ScreenDefinition randomBankScreen(BankState& state, const progress::ProgressStore& store,
                                      platform::Random& random, const BankSettings& settings) {
    return ui::screenOf<Drill>(state, store, random, settings);
}

ui::ScreenDefinition shopScreen(BankState& state, const progress::ProgressStore& store) {
    return ui::screenOf<Shop>(state, store);
}

// With nothing carried it returns at once. Otherwise it tries one save, passing 1000 where the
// statistics tick passes nothing, and when that fails it logs the carried coins, questions and
// cards as lost.
void saveCarriedAtEnd(BankState& state, const progress::ProgressStore& store) {
    if (state.carried.empty()) {
        return;
    }
    if (Wallet(store, state.carried).saveCarried(1000).outcome == Outcome::Done) {
        qWarning().noquote() << kSavedNow;
        return;
    }
    qWarning().noquote()
        << u"lunzhou: as the program ends, %1 coins, %2 completed questions and %3 help cards could not be saved and are lost"_s
               .arg(state.carried.coins)
               .arg(state.carried.completed)
               .arg(state.carried.cards);
}

}  // namespace lz::bank
