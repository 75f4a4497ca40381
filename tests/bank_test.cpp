// The random bank: the shipped bank text, the drill, the statistics, the help cards and the
// shop, on the headless backend.
#include "bank/BankControls.h"
#include "bank/BankScreens.h"
#include "bank/BankText.h"
#include "bank/Statistics.h"
#include "screens/Catalogue.h"
#include "support/Banks.h"
#include "support/DataFolder.h"
#include "support/Fakes.h"
#include "support/Warnings.h"
#include "text/Text.h"
#include "ui/Toolkit.h"
#include "ui/headless/HeadlessBackend.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;
using bank::answerPool;
using bank::promptOf;
using bank::slotOf;

namespace {

// Screen ids the toolkit factory in play() tells apart: the bank and the shop get their real
// screens, any other id falls back to the catalogue layout.
const QString kBank = screens::RandomBank;
const QString kShop = screens::Shop;

// Where each question's block stands in the bank text: [begin, end).
std::vector<std::pair<qsizetype, qsizetype>> blocks(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    const QStringList lines = text.split(u"\r\n"_s);
    // Each line's length plus 2 counts the "\r\n" that split() removed, so `at` stays an offset
    // into the unsplit text.
    qsizetype at = lines[0].size() + 2;  // after the header line
    for (int number = 1; number <= 51; ++number) {
        const qsizetype begin = at;
        for (int line = 0; line < 8; ++line) {
            at += lines[1 + (number - 1) * 9 + line].size() + 2;
        }
        ranges.emplace_back(begin, at);
        // The empty line has no characters of its own; only its CRLF is skipped.
        at += 2;  // the empty line between blocks
    }
    return ranges;
}

// Checks the layout the lookups depend on: every one of the 51 questions has a CRLF-ended prompt
// and a non-empty single-line answer in each slot. Every marker of a question first appears inside
// that question's own block.
TEST(BankText, keepsWhatTheLookupsRelyOn) {
    const QString text = bank::builtInBank().text;
    ASSERT_TRUE(text.startsWith(u"累计完成的题目ll1ll这里是题目数。\r\n"_s));
    ASSERT_TRUE(text.endsWith(u"\r\n"_s));
    const auto ranges = blocks(text);
    for (int number = 1; number <= 51; ++number) {
        SCOPED_TRACE(number);
        const QString n = QString::number(number);
        EXPECT_TRUE(promptOf(text, number).endsWith(u"\r\n"_s));
        // The markers are "<n>图" for the prompt and "图" repeated slot times before n for each
        // slot, e.g. "图图9" for slot 2 of question 9. They must not occur earlier in the text, or
        // indexOf would find a neighbour's.
        QStringList markers{n + u"图"_s};
        for (int slot = 1; slot <= bank::kSlotCount; ++slot) {
            const QString answer = slotOf(text, number, slot);
            EXPECT_FALSE(answer.isEmpty());
            EXPECT_FALSE(answer.contains(QLatin1Char('\r')) || answer.contains(QLatin1Char('\n')) ||
                         answer.contains(u"图"_s));
            markers.push_back(u"图"_s.repeated(slot) + n);
        }
        // Slot 1 is the answer a help card shows, so it must be a real answer and never the
        // placeholder.
        EXPECT_NE(slotOf(text, number, 1), bank::kPlaceholder);
        for (const QString& marker : markers) {
            const qsizetype first = text.indexOf(marker);
            EXPECT_TRUE(first >= ranges[number - 1].first && first < ranges[number - 1].second)
                << marker.toStdString() << " first stands at " << first;
        }
        // Only questions 1 and 51 keep the placeholder somewhere in their pool.
        EXPECT_EQ(answerPool(text, number).contains(bank::kPlaceholder),
                  number == 1 || number == 51);
    }
    // Numbers just outside 1..51 find nothing: an empty prompt and a pool of seven empty strings,
    // not a failure.
    for (int missing : {0, 52}) {
        EXPECT_EQ(promptOf(text, missing), QString());
        EXPECT_EQ(answerPool(text, missing), QStringList(7, QString()));
    }
}

// Fixed values from the shipped bank that later drill tests type as answers: 300 for question 9
// and 250 for question 12.
TEST(BankText, spotChecks) {
    const QString text = bank::builtInBank().text;
    EXPECT_EQ(slotOf(text, 9, 1), u"300"_s);
    EXPECT_EQ(slotOf(text, 12, 3), u"250"_s);
    EXPECT_EQ(slotOf(text, 29, 1), u"180"_s);
    EXPECT_EQ(promptOf(text, 29), u"四冲程发动机完成一个行程曲轴转      °。 \r\n"_s);
    // Question 36's pool holds seven orderings; slots 6 and 7 are the same text.
    EXPECT_EQ(answerPool(text, 36),
              (QStringList{"顶置 中置 下置", "顶置 下置 中置", "下置 中置 顶置", "下置 顶置 中置",
                           "中置 下置 顶置", "中置 顶置 下置", "中置 顶置 下置"}));
    // The panel numbers the entries it lists from 1 and leaves slot 2 out, so the six remaining
    // entries become 1 to 6, duplicates included.
    EXPECT_EQ(bank::poolPanelText(answerPool(text, 36)),

              u"1顶置 中置 下置\r\n2下置 中置 顶置\r\n3下置 顶置 中置\r\n4中置 下置 顶置\r\n"
              "5中置 顶置 下置\r\n6中置 顶置 下置"_s)
        << "slot 2 is not listed";
}

// One rung of the title ladder: a completed count and the full title text expected for it.
struct TitleCase {
    qint64 completed;
    const char* title;  // nullptr: the label keeps its text
};

// Lets gtest name each parameter by its count instead of dumping the struct's bytes.
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.completed;
}

class TitleLadder : public testing::TestWithParam<TitleCase> {};

// titleFor yields nothing for counts of zero or below; then the label's current text is kept.
TEST_P(TitleLadder, namesTheLevelAndWhatIsLeft) {
    const auto title = bank::titleFor(GetParam().completed);
    if (GetParam().title) {
        ASSERT_TRUE(title.has_value());
        EXPECT_EQ(*title, QString::fromUtf8(GetParam().title));
    } else {
        EXPECT_FALSE(title.has_value());
    }
}

// The thresholds follow from the remainders. 5 needs 95 more to reach 100, 450 needs 50 to reach
// 500, and 800 needs 200 to reach 1000. From 1000 up there is no next level. 3000000000 exceeds 32
// bits and checks the qint64 path.
INSTANTIATE_TEST_SUITE_P(
    Ladder, TitleLadder,
    testing::Values(
        TitleCase{0, nullptr}, TitleCase{-4, nullptr},
        TitleCase{1, "你累计完成了1道题目。达成初出茅庐。\r\n距离下一个等级还需要答对99道题目。"},
        TitleCase{5, "你累计完成了5道题目。达成初出茅庐。\r\n距离下一个等级还需要答对95道题目。"},
        TitleCase{99, "你累计完成了99道题目。达成初出茅庐。\r\n距离下一个等级还需要答对1道题目。"},
        TitleCase{100,
                  "你累计完成了100道题目。达成渐入佳境。\r\n距离下一个等级还需要答对100道题目。"},
        TitleCase{450, "你累计完成了450道题目。达成修仙。\r\n距离下一个等级还需要答对50道题目。"},
        TitleCase{
            800,
            "你累计完成了800道题目。达成几乎接近神了。\r\n距离下一个等级还需要答对200道题目。"},
        TitleCase{999,
                  "你累计完成了999道题目。达成几乎接近神了。\r\n距离下一个等级还需要答对1道题目。"},
        TitleCase{1000, "你累计完成了1000道题目。达成登峰造极。\r\n你已经达到最高等级了！"},
        TitleCase{3000000000,
                  "你累计完成了3000000000道题目。达成登峰造极。\r\n你已经达到最高等级了！"}));

// Fixture for the bank screen on the headless backend. Each test queues scripted steps on `ui` and
// then calls play(), which runs them against fresh screens.
class Drill : public testing::Test {
protected:
    void SetUp() override {
        // The default record: completed count 0, djdj 7, and a card count of 0 in the dtk…sycs
        // field.
        put("测试3.txt", u"累计完成的题目ll0ll这里是题目数djdj7jdjdlqcs0cslqdtk0sycs"_s);
    }
    void put(const QString& name, const QString& text) { data.putText(name, text); }
    QString file(const QString& name) const { return data.text(name); }
    // Builds the toolkit with a factory that creates each screen on demand, opens the bank without
    // waiting and runs the queued script. scriptDone fails the test if any queued step was never
    // reached.
    void play() {
        ui::Toolkit toolkit(ui, [this](const ui::ScreenId& id) {
            if (id == kBank) {
                // The two strings are the developer show and hide codes, as the developer-code
                // test types them. bankInUse is read here, so a test may replace it before play().
                return bank::randomBankScreen(state, store, random,
                                              {"802147390", "413029", bankInUse});
            }
            if (id == kShop) {
                return bank::shopScreen(state, store);
            }
            return ui::ScreenDefinition{screens::catalogueLayout(id)};
        });
        toolkit.open(kBank, ui::Wait::No);
        toolkit.run();
        EXPECT_TRUE(ui.scriptDone());
    }
    template <typename Name>
    const ui::headless::ControlState& control(const Name& name) const {
        return ui.control(kBank, name);
    }
    // Returns the backend so a test can chain further steps after typing a count and clicking
    // start.
    ui::headless::HeadlessBackend& startRun(const QString& count) {
        return ui.type(kBank, bank::drill::kCount, count).click(kBank, bank::drill::kStart);
    }

    // The declaration order matters: drive is built from data's path and store from drive, and
    // members initialise in this order.
    test::DataFolder data;
    platform::DriveFolder drive{data.path()};
    progress::ProgressStore store{drive};
    // Each queued value is the next question number the drill draws.
    test::QueueRandom random;
    bank::BankState state;
    bank::Bank bankInUse = bank::builtInBank();
    ui::headless::HeadlessBackend ui;
};

// A count of 1 means one rewarded question plus one more. The answer is accepted at the 1000 ms
// check, the next-question step follows 100 ms later with a 1000 ms pause, and only the first
// right answer writes a coin to 测试4.txt and a completed question to 测试3.txt.
TEST_F(Drill, aRunOfOneAsksTwoQuestionsAndRewardsTheFirst) {
    random.values = {9, 12};
    startRun("1")
        .check([this] {
            EXPECT_EQ(control(bank::drill::kPrompt).caption,
                      u"指针式扭力扳手的规格通常为0——     N·M \r\n"_s);
            EXPECT_EQ(control(bank::drill::kNumber).caption, u"9"_s);
            EXPECT_EQ(control(bank::drill::kRemaining).caption, u"1"_s);
            EXPECT_FALSE(control(bank::drill::kStart).visible);
            EXPECT_FALSE(control(bank::drill::kCount).visible);
        })
        .type(kBank, bank::drill::kAnswer, "三百")  // slot 3: any slot is taken
        .advance(999)
        .check([this] { EXPECT_EQ(control(bank::drill::kAnswer).text, u"三百"_s); })
        .advance(1)
        .check([this] {
            EXPECT_EQ(control(bank::drill::kPrompt).caption, u"下一题"_s);
            EXPECT_EQ(control(bank::drill::kAnswer).text, QString());
        })
        .advance(100)  // the next-question step, with its one-second pause
        .check([this] {
            EXPECT_EQ(ui.pauses(), std::vector<int>{1000});
            EXPECT_EQ(file("测试4.txt"), u"1"_s);
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).completed, 1);
            EXPECT_EQ(control(bank::drill::kNumber).caption, u"12"_s);
            EXPECT_EQ(control(bank::drill::kRemaining).caption, u"0"_s);
            EXPECT_EQ(control(bank::drill::kPrompt).caption,
                      u"正常的燃油系统压力应该不低于      kPa。\r\n"_s);
        })
        .type(kBank, bank::drill::kAnswer, "250")
        .advance(1000)
        .advance(100)
        .expectMessage("完成了综合题", "恭喜")
        .check([this] {
            // The second right answer ends the run with a message, but coins and completed count
            // stay at 1.
            EXPECT_EQ(file("测试4.txt"), u"1"_s) << "the last answer earns nothing";
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).completed, 1);
            EXPECT_TRUE(control(bank::drill::kStart).visible);
            EXPECT_TRUE(control(bank::drill::kCount).visible);
            EXPECT_EQ(control(bank::drill::kPrompt).caption, u"下一题"_s);
        })
        .type(kBank, bank::drill::kCount, "1")  // a second run
        .click(kBank, bank::drill::kStart)
        .check([this] { EXPECT_EQ(control(bank::drill::kNumber).caption, u"1"_s); });
    play();
}

// A negative count gives one question, and it earns nothing. 测试4.txt is never written, so it reads
// as empty rather than "0".
TEST_F(Drill, aNegativeCountAsksOneQuestionWithoutReward) {
    random.values = {13};
    startRun("-3")
        .type(kBank, bank::drill::kAnswer, "0.01")
        .advance(1100)
        .expectMessage("完成了综合题", "恭喜")
        .check([this] {
            EXPECT_EQ(file("测试4.txt"), QString());
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).completed, 0);
        });
    play();
}

// Each refused count leaves the start button visible and the answer check timer stopped, shown by
// its period of 0.
TEST_F(Drill, aCountOfNothingIsRefused) {
    for (const char* count : {"0", "", "abc"}) {
        startRun(count).expectMessage("请输入正确的次数", "提示").check([this] {
            EXPECT_TRUE(control(bank::drill::kStart).visible);
            EXPECT_EQ(control(bank::drill::kCheck).period, 0);
        });
    }
    play();
}

// Only exact text is taken: a partial number, a trailing or leading space, full-width digits or an
// empty box all leave question 9 on screen with no message, even after three seconds of checks.
TEST_F(Drill, wrongAnswersAreNeverTakenOrReported) {
    random.values = {9};
    startRun("2");
    for (const char* typed : {"30", "300 ", "３００", "", " 300"}) {
        ui.type(kBank, bank::drill::kAnswer, typed).advance(3000).check([this, typed] {
            EXPECT_EQ(control(bank::drill::kAnswer).text, QString::fromUtf8(typed));
            EXPECT_EQ(control(bank::drill::kNumber).caption, u"9"_s);
            EXPECT_TRUE(ui.openMessages().empty());
        });
    }
    play();
}

// A wrong answer is not reported on view, but a screen reader tells a student who presses Enter
// on it; the right answer is told as the banner says it.
TEST_F(Drill, aScreenReaderHearsTheBlanksAWrongAnswerOnEnterAndTheRightOne) {
    random.values = {1, 2};
    // Collects every announcement so far, in order, so each check sees the whole history.
    const auto told = [this] {
        QStringList texts;
        for (const ui::headless::Announcement& announcement : ui.announcements()) {
            texts << announcement.text;
        }
        return texts;
    };
    // Enter before any run has started announces nothing.
    ui.type(kBank, bank::drill::kAnswer, "垂直").pressEnter(kBank, bank::drill::kAnswer).check([&] {
        EXPECT_EQ(told(), QStringList()) << "no question is on yet";
    });
    startRun("1")
        .check([this] {
            // The screen reader description replaces each run of blank spaces in the prompt with
            // （空）, while the visible caption keeps the spaces.
            EXPECT_EQ(ui.window(kBank)->description(bank::drill::kAnswer.name()),
                      u"使用呆扳手时呆扳手要（空）于螺栓杆身或者（空）于螺母头\r\n"_s);
            EXPECT_EQ(control(bank::drill::kPrompt).caption,
                      u"使用呆扳手时呆扳手要       于螺栓杆身或者          于螺母头\r\n"_s);
        })
        .type(kBank, bank::drill::kAnswer, "垂直")
        .pressEnter(kBank, bank::drill::kAnswer)
        .advance(2000)
        .check([&] {
            // The wrong answer is announced once on Enter and never shown as a message box.
            EXPECT_EQ(told(), QStringList{u"答案不对"_s});
            EXPECT_TRUE(ui.openMessages().empty());
        })
        .type(kBank, bank::drill::kAnswer, "垂直 平行")
        .pressEnter(kBank, bank::drill::kAnswer)
        .check([&] { EXPECT_EQ(told(), QStringList{u"答案不对"_s}) << "a right answer on Enter"; })
        .advance(1000)
        .check([&] {
            EXPECT_EQ(told(), (QStringList{u"答案不对"_s, u"下一题"_s}));
        })
        .closeWindow(kBank);
    play();
}

// While a question is on, typing the first code shows the developer controls and clears the box;
// typing the second hides them again.
TEST_F(Drill, theDeveloperCodesShowAndHideTheDeveloperSetDuringAQuestion) {
    random.values = {36};
    startRun("1")
        .type(kBank, bank::drill::kAnswer, "802147390")
        .expectMessage("开发者模式已开启", "提示")
        .check([this] {
            EXPECT_EQ(control(bank::drill::kAnswer).text, QString());
            for (const ui::Showable& shown : std::initializer_list<ui::Showable>{
                     bank::drill::kBankText, bank::drill::kPoolName, bank::drill::kPool,
                     bank::drill::kCoins, bank::drill::kWriteCompleted}) {
                EXPECT_TRUE(control(shown).visible) << shown.name().toStdString();
            }
            // The pool panel shows question 36's list, which leaves slot 2 out.
            EXPECT_TRUE(control(bank::drill::kPool).caption.startsWith(u"1顶置 中置 下置\r\n2"_s));
        })
        .type(kBank, bank::drill::kAnswer, "顶置 下置 中置")  // slot 2, not listed but taken
        .advance(1000)
        .check([this] { EXPECT_EQ(control(bank::drill::kPrompt).caption, u"下一题"_s); })
        .type(kBank, bank::drill::kAnswer, "413029")
        .expectMessage("成功关闭开发者模式", "提示")
        .check([this] { EXPECT_FALSE(control(bank::drill::kBankText).visible); });
    play();
}

// Before the first refresh at 500 ms turns anything up: no cards, no title, and a coins line with
// no number in it.
TEST_F(Drill, theFreshScreenShowsNoCardsAndNoTitle) {
    ui.advance(500).check([this] {
        EXPECT_EQ(control(bank::drill::kCardsLine).caption, u"当前没有帮助卡"_s);
        EXPECT_FALSE(control(bank::drill::kUseCard).visible);
        EXPECT_EQ(control(bank::drill::kTitle).caption, u"你还没有完成任何题目"_s);
        EXPECT_EQ(control(bank::drill::kCoinsLine).caption, u"剩余金币数： $"_s);
    });
    play();
}

// The title label is refreshed from 测试3.txt: 5 completed gives 95 left to reach the next level.
TEST_F(Drill, theTitleFollowsTheCompletedCount) {
    put("测试3.txt", u"累计完成的题目ll5ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs"_s);
    ui.advance(500).check([this] {
        EXPECT_EQ(control(bank::drill::kTitle).caption,

                  u"你累计完成了5道题目。达成初出茅庐。\r\n距离下一个等级还需要答对95道题目。"_s);
    });
    play();
}

// The record starts with one card in the dtk…sycs field. Clicking before a run is refused with a
// message and spends nothing.
TEST_F(Drill, aHelpCardShowsSlotOneAndFillsTheBoxWithATrailingOne) {
    put("测试3.txt", u"累计完成的题目ll0ll这里是题目数djdj7jdjdlqcs0cslqdtk1sycs"_s);
    random.values = {9};
    ui.advance(500)
        .check([this] {
            EXPECT_TRUE(control(bank::drill::kUseCard).visible);
            EXPECT_EQ(control(bank::drill::kCardsLine).caption, u"当前剩余：1张帮助卡。"_s);
        })
        .click(kBank, bank::drill::kUseCard)
        .expectMessage("你还没有开始答题无法使用帮助卡！", "提示");
    // Using the card shows slot 1 of question 9 and fills the box with it plus a trailing "1",
    // which the student must delete. The card is taken off the record at once.
    startRun("1")
        .click(kBank, bank::drill::kUseCard)
        .expectMessage(
            "使用帮助卡成功！\r\n本题序号为：9\r\n本题答案为：300\r\n已经帮助你打到答题区，删除1即"
            "可。",
            "提示")
        .check([this] {
            EXPECT_EQ(control(bank::drill::kAnswer).text, u"3001"_s);
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).cards, 0);
        })
        .advance(1000)
        .check([this] {
            // "3001" is not an answer, so the 1000 ms check leaves question 9 on.
            EXPECT_EQ(control(bank::drill::kNumber).caption, u"9"_s) << "3001 is not taken";
        })
        .type(kBank, bank::drill::kAnswer, "300")
        .advance(1000)
        .check([this] {
            EXPECT_EQ(control(bank::drill::kPrompt).caption, u"下一题"_s);
            // After the card is spent, the cards line and the hidden button follow the record.
            EXPECT_EQ(control(bank::drill::kCardsLine).caption, u"当前没有帮助卡"_s);
            EXPECT_FALSE(control(bank::drill::kUseCard).visible);
        });
    play();
}

// The button is visible before the first refresh has read the card count; the click itself reads
// the record and finds none.
TEST_F(Drill, withoutCardsTheCardButtonSaysSo) {
    put("测试3.txt", u"累计完成的题目ll0ll这里是题目数djdj7jdjdlqcs0cslqdtk0sycs"_s);
    ui.check([this] {
          EXPECT_TRUE(control(bank::drill::kUseCard).visible) << "shown until the first refresh";
      })
        .click(kBank, bank::drill::kUseCard)
        .expectMessage("你还没有获得帮助卡哦！", "提示");
    play();
}

// Enter in the count box starts the run, as 开始游戏 does.
TEST_F(Drill, enterInTheCountBoxStartsTheRun) {
    random.values = {9};
    ui.type(kBank, bank::drill::kCount, "1")
        .pressEnter(kBank, bank::drill::kCount)
        .check([this] {
            EXPECT_FALSE(control(bank::drill::kStart).visible);
            EXPECT_EQ(control(bank::drill::kNumber).caption, u"9"_s);
            EXPECT_EQ(ui.window(kBank)->focus(), bank::drill::kAnswer.name());
        })
        .closeWindow(kBank);
    play();
}

// The shop stays above the bank it blocks: a click on the bank brings it forward.
TEST_F(Drill, aClickOnTheBankBringsTheShopForward) {
    ui.click(kBank, bank::drill::kShop)
        .clickWindow(kBank)
        .check([this] {
            EXPECT_EQ(ui.topWindow(), ui.window(kShop));
            EXPECT_EQ(ui.activeWindow(), ui.window(kShop));
            EXPECT_EQ(ui.window(kShop)->alerts(), 1);
        })
        .closeWindow(kShop)
        .check([this] { EXPECT_EQ(ui.activeWindow(), ui.window(kBank)); })
        .closeWindow(kBank);
    play();
}

// A teacher's bank is asked whole, whatever its size: its last question is drawn when the
// random source gives that number, and never one above it.
class TeachersBank : public Drill, public testing::WithParamInterface<int> {};

// Builds a bank of the given size from generated text encoded as GB18030, as a file would hold it,
// and uses it instead of the shipped bank.
TEST_P(TeachersBank, theDrillDrawsFromAllItsQuestions) {
    const int questions = GetParam();
    const bank::BankRead read =
        bank::readBank(text::toGb18030(test::generatedBank(questions)), u"bank.txt"_s);
    ASSERT_TRUE(read.bank.has_value());
    bankInUse = *read.bank;
    const QString last = QString::number(questions);
    const auto showsTheLast = [this, last] {
        EXPECT_EQ(control(bank::drill::kNumber).caption, last);
        EXPECT_EQ(control(bank::drill::kPrompt).caption, u"第"_s + last + u"题\r\n"_s);
    };
    // The first value draws the last question. The second value, one above the bank's size, is
    // consumed by the next draw, yet the last question stays on screen.
    random.values = {questions, questions + 1};
    startRun("1")
        .check(showsTheLast)
        .type(kBank, bank::drill::kAnswer, u"答"_s + last + u"号3式"_s)
        .advance(1100)
        .check([this, showsTheLast] {
            EXPECT_TRUE(random.values.empty()) << "the answer was taken and another drawn";
            EXPECT_EQ(control(bank::drill::kRemaining).caption, u"0"_s);
            showsTheLast();
        });
    play();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TeachersBank, testing::Values(30, 60));

// One purchase: coins in 测试4.txt before, whether the purchase goes through, and the coins after.
struct PurchaseCase {
    const char* coins;
    bool bought;
    const char* coinsAfter;
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.coins << " coins";
}

class Purchase : public Drill, public testing::WithParamInterface<PurchaseCase> {};

// A card costs ten coins: 10 becomes 0, 25 becomes 15, and 9 is refused and unchanged. The djdj
// field of the record stays 7 in every case.
TEST_P(Purchase, costsTenCoins) {
    const PurchaseCase& c = GetParam();
    put("测试4.txt", QString::fromUtf8(c.coins));
    ui.advance(500).click(kBank, bank::drill::kShop).advance(500).check([this, &c] {
        EXPECT_EQ(ui.control(kShop, bank::shop::kCoinsLine).caption,
                  u"剩余金币数："_s + QString::fromUtf8(c.coins) + u" $"_s);
        // The shop blocks input to the bank while it is open, and closing it lifts the block.
        EXPECT_TRUE(ui.window(kBank)->inputBlocked());
    });
    ui.click(kShop, bank::shop::kBuy);
    if (c.bought) {
        ui.expectMessage("购买成功！", "提示");
    } else {
        ui.expectMessage("购买失败！你没有足够的金币！", "提示");
    }
    ui.check([this, &c] {
          EXPECT_EQ(file("测试4.txt"), QString::fromUtf8(c.coinsAfter));
          const bank::Statistics statistics = bank::readStatistics(file("测试3.txt"));
          EXPECT_EQ(statistics.cards, c.bought ? 1 : 0);
          EXPECT_EQ(statistics.djdj, 7);
      })
        .closeWindow(kShop)
        .check([this] { EXPECT_FALSE(ui.window(kBank)->inputBlocked()); });
    play();
}

INSTANTIATE_TEST_SUITE_P(Coins, Purchase,
                         testing::Values(PurchaseCase{"10", true, "0"},
                                         PurchaseCase{"9", false, "9"},
                                         PurchaseCase{"25", true, "15"}));

// Two writes of the record between the same two refreshes both land: each starts from the
// record as it stands at that moment.
TEST_F(Drill, aCardUseAndARewardWithinHalfASecondBothLand) {
    put("测试3.txt", u"累计完成的题目ll5ll这里是题目数djdj7jdjdlqcs0cslqdtk2sycs"_s);
    random.values = {9, 12};
    ui.advance(600);  // the refreshes fall at 500, 1000, 1500, ...; the answer check at 1600
    startRun("2")
        .advance(950)  // 1550: just after a refresh
        .click(kBank, bank::drill::kUseCard)
        .dismiss()
        .type(kBank, bank::drill::kAnswer, "300")
        .advance(150)  // the check at 1600 and the reward at 1700, before the next refresh
        .check([this] {
            const bank::Statistics statistics = bank::readStatistics(file("测试3.txt"));
            EXPECT_EQ(statistics.completed, 6);
            EXPECT_EQ(statistics.cards, 1);
            EXPECT_EQ(statistics.djdj, 7);
        });
    play();
}

// The count box has the keyboard focus when the bank opens, the answer box once a run
// starts, and the count box again when the run is over.
TEST_F(Drill, theFocusFollowsTheRun) {
    random.values = {13};
    // keys() types into whichever control has the focus. "-3" goes to the count box, "0.01" to the
    // answer box after start, and "2" after the run is appended to the count box's kept "-3".
    ui.keys(kBank, "-3")  // a run of one question without reward
        .click(kBank, bank::drill::kStart)
        .keys(kBank, "0.01")
        .check([this] { EXPECT_EQ(control(bank::drill::kAnswer).text, u"0.01"_s); })
        .advance(1100)
        .expectMessage("完成了综合题", "恭喜")
        .keys(kBank, "2")
        .check([this] { EXPECT_EQ(control(bank::drill::kCount).text, u"-32"_s); });
    play();
}

// A second purchase straight after the first, before any refresh, decides on the coins
// the file holds now.
TEST_F(Drill, aSecondPurchaseWithinOneRefreshFindsTheCoinsSpent) {
    put("测试4.txt", u"10"_s);
    ui.advance(500)
        .click(kBank, bank::drill::kShop)
        .advance(500)
        .click(kShop, bank::shop::kBuy)
        .expectMessage("购买成功！", "提示")
        .check([this] {
            EXPECT_EQ(ui.control(kShop, bank::shop::kCoinsLine).caption, u"剩余金币数：0 $"_s);
        })
        .click(kShop, bank::shop::kBuy)
        .expectMessage("购买失败！你没有足够的金币！", "提示")
        .click(kShop, bank::shop::kBuy)
        .expectMessage("购买失败！你没有足够的金币！", "提示")
        .check([this] {
            EXPECT_EQ(file("测试4.txt"), u"0"_s);
            EXPECT_EQ(file("测试3.txt"),
                      u"累计完成的题目ll0ll这里是题目数djdj7jdjdlqcs0cslqdtk1sycs"_s);
        })
        .closeWindow(kShop)
        .advance(500)
        .check([this] {
            EXPECT_EQ(control(bank::drill::kCardsLine).caption, u"当前剩余：1张帮助卡。"_s);
            EXPECT_EQ(control(bank::drill::kCoinsLine).caption, u"剩余金币数：0 $"_s);
        });
    play();
}

// After the last card is used its button goes at once, and a use from a view up to half a
// second old (here another copy of the program spent the card meanwhile) finds no card.
TEST_F(Drill, aSecondCardUseWithinOneRefreshFindsTheCardSpent) {
    // One card in the record and two questions drawn.
    put("测试3.txt", u"累计完成的题目ll0ll这里是题目数djdj7jdjdlqcs0cslqdtk1sycs"_s);
    random.values = {9, 12};
    ui.advance(500);
    startRun("2")
        .click(kBank, bank::drill::kUseCard)
        .dismiss()
        .check([this] {
            // The card's use hides its button at once and leaves the focus in the answer box.
            EXPECT_EQ(control(bank::drill::kAnswer).text, u"3001"_s);
            EXPECT_EQ(ui.window(kBank)->focus(), bank::drill::kAnswer.name());
            EXPECT_FALSE(control(bank::drill::kUseCard).visible);
            EXPECT_EQ(control(bank::drill::kCardsLine).caption, u"当前没有帮助卡"_s);
        })
        .type(kBank, bank::drill::kAnswer, "300")
        .advance(1100)
        .check([this] {
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).cards, 0);
            // Writing the file directly stands for another copy of the program buying a card; the
            // next refresh shows the button again.
            put("测试3.txt", u"累计完成的题目ll1ll这里是题目数djdj7jdjdlqcs0cslqdtk1sycs"_s);
        })
        .advance(500)  // a refresh: the card bought meanwhile shows
        .check([this] {
            EXPECT_TRUE(control(bank::drill::kUseCard).visible);
            // The card is spent behind the screen's back before the click, so the click reads the
            // file and finds none. The box is cleared and the record is left as written.
            put("测试3.txt", u"累计完成的题目ll1ll这里是题目数djdj7jdjdlqcs0cslqdtk0sycs"_s);
        })
        .click(kBank, bank::drill::kUseCard)
        .expectMessage("你还没有获得帮助卡哦！", "提示")
        .check([this] {
            EXPECT_EQ(file("测试3.txt"),
                      u"累计完成的题目ll1ll这里是题目数djdj7jdjdlqcs0cslqdtk0sycs"_s);
            EXPECT_EQ(control(bank::drill::kAnswer).text, QString());
            EXPECT_FALSE(control(bank::drill::kUseCard).visible);
        });
    play();
}

// Another copy holds the data folder's lock: the rewards are kept and shown, the student is
// told once, and they are saved at the first refresh after the lock is free.
TEST_F(Drill, rewardsThatCannotBeSavedAreKeptAndSavedLater) {
    put("测试4.txt", u"5"_s);
    random.values = {9, 12, 13};
    // Holding the folder lock with lock(0) makes every save by the screen fail until `held` is
    // reset.
    std::unique_ptr<platform::FolderLock> held = platform::DriveFolder(data.path()).lock(0);
    ASSERT_TRUE(held);
    const test::Warnings warnings;
    // Three questions are drawn, so the two answers typed below both earn a reward.
    startRun("3")
        .type(kBank, bank::drill::kAnswer, "300")
        .advance(1100)
        .expectMessage(
            "金币和帮助卡暂时无法保存。你得到的金币和题数由程序记着，下一次保存成功"
            "时一起存入；在此之前请不要关闭程序。",
            "提示")
        .type(kBank, bank::drill::kAnswer, "250")
        .advance(1100)  // a second kept reward, and no second message
        .advance(400)
        .check([this] {
            // While the lock is held, the files keep their old values, but the screen shows 5 + 2
            // = 7 coins and 2 completed from what the state carries.
            EXPECT_EQ(file("测试4.txt"), u"5"_s);
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).completed, 0);
            EXPECT_EQ(control(bank::drill::kCoinsLine).caption, u"剩余金币数：7 $"_s);
            EXPECT_EQ(
                control(bank::drill::kTitle).caption,
                u"你累计完成了2道题目。达成初出茅庐。\r\n距离下一个等级还需要答对98道题目。"_s);
            // The warning is logged once, even though two rewards could not be saved.
            EXPECT_EQ(test::Warnings::lines().filter(u"cannot be saved now"_s).size(), 1);
        })
        .check([&held] { held.reset(); })
        .advance(500)
        .check([this] {
            EXPECT_EQ(file("测试4.txt"), u"7"_s);
            EXPECT_EQ(bank::readStatistics(file("测试3.txt")).completed, 2);
            EXPECT_TRUE(state.carried.empty());
            EXPECT_EQ(control(bank::drill::kCoinsLine).caption, u"剩余金币数：7 $"_s);
            EXPECT_EQ(test::Warnings::lines().filter(u"were kept are saved now"_s).size(), 1)
                << test::Warnings::lines().join(u'\n').toStdString();
        });
    play();
}

// A purchase that cannot be saved says why and that no coins were taken.
struct FailedPurchase {
    // Either "lock", or the name of a data file that is deleted and replaced by a folder of the
    // same name so it cannot be written.
    const char* obstacle;  // "lock": another copy holds it; else the file a folder replaces
    const char* message;
};

void PrintTo(const FailedPurchase& c, std::ostream* os) {
    *os << c.obstacle;
}

class PurchaseNotSaved : public Drill, public testing::WithParamInterface<FailedPurchase> {};

// Each obstacle gets its own message, and in both cases 测试4.txt keeps its 10 coins and nothing is
// carried for later.
TEST_P(PurchaseNotSaved, saysWhatHappenedToTheCoins) {
    const QString obstacle = QString::fromUtf8(GetParam().obstacle);
    put("测试4.txt", u"10"_s);
    std::unique_ptr<platform::FolderLock> held;
    if (obstacle == u"lock"_s) {
        held = platform::DriveFolder(data.path()).lock(0);
        ASSERT_TRUE(held);
    } else {
        // With 测试3.txt turned into a folder, the card cannot be written, and the purchase is
        // refused before any coins are taken.
        QFile::remove(data.filePath(obstacle));
        ASSERT_TRUE(QDir(data.path()).mkdir(obstacle));
    }
    ui.advance(500)
        .click(kBank, bank::drill::kShop)
        .click(kShop, bank::shop::kBuy)
        .expectMessage(GetParam().message, "提示")
        .check([this] {
            EXPECT_EQ(file("测试4.txt"), u"10"_s);
            EXPECT_EQ(ui.control(kShop, bank::shop::kCoinsLine).caption, u"剩余金币数：10 $"_s);
            EXPECT_TRUE(state.carried.empty());
        })
        .closeWindow(kShop);
    play();
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, PurchaseNotSaved,
    testing::Values(
        FailedPurchase{"lock",
                       "购买失败！数据文件夹正被另一个程序使用，请稍后再试。金币没有扣除。"},
        FailedPurchase{"测试3.txt", "购买失败！帮助卡无法保存，金币没有扣除。"}));

// As the program ends, what is still carried gets a last try; what cannot be saved is named.
TEST_F(Drill, whatIsCarriedAtTheEndIsSavedOrNamed) {
    put("测试4.txt", u"5"_s);
    const test::Warnings warnings;
    state.carried = {2, 2, 1};
    {
        // The lock lives only within this block, so the first save fails and the second, after it,
        // finds the folder free.
        const auto held = platform::DriveFolder(data.path()).lock(0);
        bank::saveCarriedAtEnd(state, store);
    }
    // The failed try leaves state.carried as it was, which is why the second call can still save
    // all three values.
    EXPECT_EQ(file("测试4.txt"), u"5"_s);
    EXPECT_EQ(
        test::Warnings::lines()
            .filter(
                u"2 coins, 2 completed questions and 1 help cards could not be saved and are lost"_s)
            .size(),
        1)
        << test::Warnings::lines().join(u'\n').toStdString();
    bank::saveCarriedAtEnd(state, store);
    // The second call adds 2 coins to 5, and writes the 2 completed and 1 card into the record.
    EXPECT_EQ(file("测试4.txt"), u"7"_s);
    EXPECT_EQ(file("测试3.txt"), u"累计完成的题目ll2ll这里是题目数djdj7jdjdlqcs0cslqdtk1sycs"_s);
    EXPECT_TRUE(state.carried.empty());
}

}  // namespace
