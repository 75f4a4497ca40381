// The screen flow on the headless backend, with small screens of the tests' own.
#include "ui/Toolkit.h"
#include "ui/Prompt.h"
#include "ui/headless/HeadlessBackend.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

using namespace lz::ui;
using lz::ui::headless::HeadlessBackend;
using lz::ui::headless::ScriptError;

namespace {

// Every button sits on the top row at x, 80 by 30, and gets its name again as the third field.
// With the default x of 0, buttons on different screens share one spot, so a click meant for one
// screen's button can land on another's. Two buttons on one screen need x apart: 100 clears the
// first one's 0 to 80.
ControlDef button(const QString& name, int x = 0) {
    return {ButtonName(name), {x, 0, 80, 30}, name};
}
ControlDef label(const QString& name) {
    return {LabelName(name), {0, 40, 200, 30}};
}
// Every box takes the same rectangle at y 80, so two boxes on one screen overlap. The scripts
// reach them by name, not by position.
ControlDef box(const QString& name) {
    return {EditBoxName(name), {0, 80, 200, 30}};
}
// A timer carries only its name. The tests give it a period through setPeriod, mostly in the
// created handler.
ControlDef timer(const QString& name) {
    return {TimerName(name)};
}

// Each Flow test fills definitions through screen() and queues steps on the headless backend ui.
// It then opens its first screen with toolkit.open and calls toolkit.run, which plays the queued
// steps. events collects the lines that handlers log, for comparison at the end.
class Flow : public testing::Test {
protected:
    // Each screen: a title, a size, and handlers added by the test.
    ScreenDefinition& screen(const ScreenId& id, std::vector<ControlDef> controls) {
        // operator[] adds an empty definition for a new id. Only the layout is assigned, so a
        // second call for the same id keeps any handlers already added. The title is the id plus "
        // title", and the size is 300 by 200.
        ScreenDefinition& definition = definitions[id];
        definition.layout =
            ScreenLayout{id + u" title"_s, {300, 200}, QString(), std::move(controls)};
        // std::map keeps references valid across later inserts, so the chained onCreated,
        // onClicked and onTick calls land in the stored definition.
        return definition;
    }
    void log(const QString& entry) { events.push_back(entry); }
    // Reads the caption the backend holds for a label on a shown screen.
    QString caption(const ScreenId& id, const QString& label) const {
        return ui.control(id, LabelName(label)).caption;
    }

    // Members are built in declaration order. The backend and the definitions therefore exist
    // before the toolkit, which takes ui by reference, and they are destroyed after it.
    HeadlessBackend ui;
    std::map<ScreenId, ScreenDefinition> definitions;
    // The factory counts each creation and returns definitions.at(id) by value, since a lambda's
    // deduced return type drops the reference. Each created screen therefore works on a copy of
    // the definition as it stands at that moment. at throws std::out_of_range for an id that no
    // test defined.
    Toolkit toolkit{ui, [this](const ScreenId& id) {
                        ++created[id];
                        return definitions.at(id);
                    }};
    // Times the factory ran for each id. A count above one means the screen was built again rather
    // than raised.
    std::map<ScreenId, int> created;
    QStringList events;
};

TEST_F(Flow, aTransitionOpensTheTargetBeforeItsOwnScreenCloses) {
    // A's handler opens B without waiting and then closes A. The line it logs after close() shows
    // whether that close took effect at once.
    screen("A", {button("go")}).onClicked(ButtonName(u"go"_s), [this](Screen& self) {
        self.toolkit().open("B", Wait::No);
        self.close();
        log(u"A still open after close: %1"_s.arg(toolkit.isOpen("A")));
    });
    screen("B", {}).onCreated(
        [this](Screen&) { log(u"B created, A open: %1"_s.arg(toolkit.isOpen("A"))); });
    // The check runs after the click's handler has returned. By then A's close has been carried
    // out, and B is alone on view with its own title.
    ui.click("A", ButtonName(u"go"_s)).check([this] {
        EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"B"});
        EXPECT_EQ(ui.window("A"), nullptr);
        ASSERT_NE(ui.window("B"), nullptr);
        EXPECT_EQ(ui.window("B")->title(), u"B title"_s);
    });
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    // The order shows that open() ran B's created handler before returning to A's handler. A still
    // counted as open both then and right after its own close().
    EXPECT_EQ(events, (QStringList{"B created, A open: 1", "A still open after close: 1"}));
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, aCloseTakesEffectInsideAMessageBoxStartedAfterIt) {
    screen("A", {button("go")}).onClicked(ButtonName(u"go"_s), [](Screen& self) {
        self.toolkit().open("B", Wait::No);
        // The close is asked for before the message box starts. Yet the check inside the box sees
        // only B open, so the close is carried out while the message is on view, not after the
        // handler ends.
        self.close();
        self.toolkit().showMessage("both were on view");
    });
    screen("B", {});
    ui.click("A", ButtonName(u"go"_s))
        .check([this] {
            EXPECT_EQ(ui.openMessages().size(), 1u);
            EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"B"});
        })
        .expectMessage("both were on view", u"信息："_s);
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, aWaitingOpenSuspendsTheOpenerWhileOtherTimersKeepTicking) {
    int ticks = 0;
    screen("A", {button("wait"), label("after"), timer("flash")})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"flash"_s), 100); })
        .onTick(TimerName(u"flash"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"wait"_s), [this](Screen& self) {
            // A waiting open returns only when C closes. The log and caption lines below therefore
            // run only after the scripted close click on C.
            self.toolkit().open("C", Wait::Yes);
            log("wait returned");
            self.setCaption(LabelName(u"after"_s), "done");
        });
    screen("C", {button("close")}).onClicked(ButtonName(u"close"_s), [](Screen& self) {
        self.close();
    });
    ui.click("A", ButtonName(u"wait"_s))
        .check([this, &ticks] {
            // A takes no input while it waits on C; C itself does.
            EXPECT_TRUE(ui.window("A")->inputBlocked());
            EXPECT_FALSE(ui.window("C")->inputBlocked());
            EXPECT_TRUE(events.isEmpty());
            // Ticks are counted from here. With the 100 ms period set at creation, 1000 ms while A
            // is blocked must give 10 ticks, so a blocked screen's timer still fires.
            ticks = 0;
        })
        .advance(1000)
        .check([&ticks] { EXPECT_EQ(ticks, 10); })
        .click("C", ButtonName(u"close"_s))
        .check([this] {
            EXPECT_EQ(events, QStringList{"wait returned"});
            EXPECT_EQ(caption("A", "after"), u"done"_s);
            EXPECT_FALSE(ui.window("A")->inputBlocked());
        })
        .closeWindow("A");
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, theScreensBelowAWaitingOpenTakeNoInput) {
    screen("A", {button("wait"), button("other", 100)})
        .onClicked(ButtonName(u"wait"_s),
                   [](Screen& self) { self.toolkit().open("C", Wait::Yes); });
    screen("C", {});
    // The click on A's other button arrives while A is blocked under C. It is refused, so run
    // throws ScriptError.
    ui.click("A", ButtonName(u"wait"_s)).click("A", ButtonName(u"other"_s));
    toolkit.open("A", Wait::No);
    EXPECT_THROW(toolkit.run(), ScriptError);
}

TEST_F(Flow, theScreensBelowAWaitingOpenCannotBeClosed) {
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [](Screen& self) {
        self.toolkit().open("C", Wait::Yes);
    });
    screen("C", {});
    // A title-bar close of the blocked A is refused in the same way, and run throws.
    ui.click("A", ButtonName(u"wait"_s)).closeWindow("A");
    toolkit.open("A", Wait::No);
    EXPECT_THROW(toolkit.run(), ScriptError);
}

// A screen opened while a wait is on (here by the waited screen as it hands over) belongs
// to the level below once the wait ends, so the next waiting open blocks it.
TEST_F(Flow, aScreenOpenedDuringAWaitIsBlockedByTheNextOne) {
    // A waits on B, and B closes A as it is created. B's back button then opens C without waiting
    // and closes B, which ends A's wait while C is open.
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [](Screen& self) {
        self.toolkit().open("B", Wait::Yes);
    });
    screen("B", {button("back")})
        .onCreated([](Screen& self) { self.toolkit().close("A"); })
        .onClicked(ButtonName(u"back"_s), [](Screen& self) {
            self.toolkit().open("C", Wait::No);
            self.close();
        });
    screen("C", {button("wait"), button("other", 100)})
        .onClicked(ButtonName(u"wait"_s),
                   [](Screen& self) { self.toolkit().open("D", Wait::Yes); });
    screen("D", {button("close")}).onClicked(ButtonName(u"close"_s), [](Screen& self) {
        self.close();
    });
    ui.click("A", ButtonName(u"wait"_s))
        .click("B", ButtonName(u"back"_s))
        .check([this] {
            // C was opened during A's wait, but with that wait over nothing blocks it.
            EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"C"});
            EXPECT_FALSE(ui.window("C")->inputBlocked());
        })
        .click("C", ButtonName(u"wait"_s))
        .check([this] { EXPECT_TRUE(ui.window("C")->inputBlocked()); })
        .click("C", ButtonName(u"other"_s));
    toolkit.open("A", Wait::No);
    // The click on C's other button comes while C waits on D, so it is refused and run throws
    // ScriptError.
    EXPECT_THROW(toolkit.run(), ScriptError);
}

TEST_F(Flow, timersKeepTickingBehindAMessageBox) {
    int ticks = 0;
    screen("A", {button("say"), timer("t")})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"t"_s), 100); })
        .onTick(TimerName(u"t"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"say"_s),
                   [](Screen& self) { self.toolkit().showMessage("hi", "T"); });
    // The click opens the message box, and the steps up to expectMessage run with it on view.
    // ticks is reset at time 0, and 450 ms brings ticks at 100, 200, 300 and 400, so 4. After the
    // message is answered, 50 ms more reaches 500 and the fifth tick: the timer kept its phase
    // through the box.
    ui.click("A", ButtonName(u"say"_s))
        .check([&ticks] { ticks = 0; })
        .advance(450)
        .check([&ticks] { EXPECT_EQ(ticks, 4); })
        .expectMessage("hi", "T")
        .advance(50)
        .check([&ticks] { EXPECT_EQ(ticks, 5); });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

// The opener's screen closes while its handler still waits (as a lesson closes the main
// menu that opened it): its objects must live on until that handler returns, and what the
// handler does then must not reach a new copy of the screen.
TEST_F(Flow, aScreenClosedUnderItsWaitingHandlerOutlivesIt) {
    // A's handler waits on C. C closes A as it is created, and C's back button opens A again,
    // which builds a second A (created["A"] becomes 2) before closing C. The first handler then
    // resumes on the closed first A.
    screen("A", {button("wait"), label("after")})
        .onClicked(ButtonName(u"wait"_s), [this](Screen& self) {
            self.toolkit().open("C", Wait::Yes);
            // isOpen answers for the id, so it reports the new A and this logs 1.
            log(u"resumed, A open: %1"_s.arg(toolkit.isOpen("A")));
            // This aims at the closed copy. The check expects the new A's label to stay empty.
            self.setCaption(LabelName(u"after"_s), "old copy");
        });
    screen("C", {button("back")})
        .onCreated([](Screen& self) { self.toolkit().close("A"); })
        .onClicked(ButtonName(u"back"_s), [](Screen& self) {
            self.toolkit().open("A", Wait::No);
            self.close();
        });
    ui.click("A", ButtonName(u"wait"_s))
        .check([this] { EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"C"}); })
        .click("C", ButtonName(u"back"_s))
        .check([this] {
            EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"A"});
            EXPECT_EQ(caption("A", "after"), QString());
            EXPECT_EQ(created["A"], 2);
        })
        .closeWindow("A");
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_EQ(events, QStringList{"resumed, A open: 1"});
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, theTitleBarCloseOfTheOnlyScreenEndsTheRun) {
    int handled = 0;
    screen("A", {button("b")}).onClicked(ButtonName(u"b"_s), [&handled](Screen&) { ++handled; });
    // The title-bar close comes first and closes the only screen. run returns before the click is
    // played, so the click handler never runs.
    ui.closeWindow("A").click("A", ButtonName(u"b"_s));
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(ui.scriptDone()) << "the run ends with the last screen, whatever follows";
}

TEST_F(Flow, theTitleBarCloseOfAWaitedScreenResumesItsOpener) {
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [this](Screen& self) {
        self.toolkit().open("C", Wait::Yes);
        log("resumed");
    });
    screen("C", {});
    // A title-bar close of C ends A's wait as a close from a handler would. The handler logs
    // before the check, and A is left open alone.
    ui.click("A", ButtonName(u"wait"_s)).closeWindow("C").check([this] {
        EXPECT_EQ(events, QStringList{"resumed"});
        EXPECT_EQ(toolkit.openScreens(), std::vector<ScreenId>{"A"});
    });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, theTitleBarCloseOfAWaitedScreenWhoseOpenerClosedEndsTheRun) {
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [this](Screen& self) {
        self.toolkit().open("C", Wait::Yes);
        log("resumed");
    });
    // C closes A as it is created. When C's title bar then closes C, A's handler still resumes and
    // logs; after that no screen is left, and run returns 0.
    screen("C", {}).onCreated([](Screen& self) { self.toolkit().close("A"); });
    ui.click("A", ButtonName(u"wait"_s)).closeWindow("C");
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_EQ(events, QStringList{"resumed"});
}

TEST_F(Flow, theLastCloseByAHandlerEndsTheRun) {
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [](Screen& self) {
        self.toolkit().open("C", Wait::Yes);
    });
    screen("C", {button("close")}).onClicked(ButtonName(u"close"_s), [](Screen& self) {
        // Both closes come from this one handler. Once it returns, A's wait is over and no screen
        // is left, so run returns 0.
        self.toolkit().close("A");
        self.close();
    });
    ui.click("A", ButtonName(u"wait"_s)).click("C", ButtonName(u"close"_s));
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
}

TEST_F(Flow, anOpenScreenIsRaisedNotCreatedTwice) {
    int createdEvents = 0;
    // Opening A from its own handler while A is open raises the window once (raised() is 1)
    // instead of building it again. Both the created handler and the factory run once.
    screen("A", {button("again")})
        .onCreated([&createdEvents](Screen&) { ++createdEvents; })
        .onClicked(ButtonName(u"again"_s),
                   [](Screen& self) { self.toolkit().open("A", Wait::No); });
    ui.click("A", ButtonName(u"again"_s)).check([this] {
        EXPECT_EQ(ui.window("A")->raised(), 1);
        EXPECT_EQ(toolkit.openScreens().size(), 1u);
    });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_EQ(createdEvents, 1);
    EXPECT_EQ(created["A"], 1);
}

TEST_F(Flow, theCreatedHandlerRunsBeforeTheScreenShows) {
    screen("A", {label("l")}).onCreated([this](Screen& self) {
        // During the created handler the backend has no window for A yet, so the log reads 0. The
        // caption set here is already in place at the first check, once A is shown.
        log(u"shown during created: %1"_s.arg(ui.window("A") != nullptr));
        self.setCaption(LabelName(u"l"_s), "set");
    });
    ui.check([this] { EXPECT_EQ(caption("A", "l"), u"set"_s); });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_EQ(events, QStringList{"shown during created: 0"});
}

TEST_F(Flow, timerPeriodsStartStopAndKeepTheirPhase) {
    int ticks = 0;
    // Timer t ticks every 100 ms, starting from its creation at time 0.
    screen("A", {button("same"), button("stop", 100), button("negative", 200), timer("t")})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"t"_s), 100); })
        .onTick(TimerName(u"t"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"same"_s),
                   [](Screen& self) { self.setPeriod(TimerName(u"t"_s), 100); })
        .onClicked(ButtonName(u"stop"_s),
                   [](Screen& self) { self.setPeriod(TimerName(u"t"_s), 0); })
        .onClicked(ButtonName(u"negative"_s), [](Screen& self) {
            self.setPeriod(TimerName(u"t"_s), 100);
            self.setPeriod(TimerName(u"t"_s), -5);
        });
    // Setting 100 again at 50 ms does not restart the count. The tick still comes at 100, giving 1
    // at the check, where a restart would have moved it to 150. Period 0 stops the timer and stays
    // stored as 0. A negative period, even set right after 100, also leaves the timer silent, as
    // ticks stays 1 over 1000 ms.
    ui.advance(50)
        .click("A", ButtonName(u"same"_s))  // setting the period it runs with changes nothing
        .advance(50)
        .check([&ticks] { EXPECT_EQ(ticks, 1); })
        .click("A", ButtonName(u"stop"_s))
        .advance(1000)
        .check([&] {
            EXPECT_EQ(ticks, 1);
            EXPECT_EQ(ui.control("A", TimerName(u"t"_s)).period, 0);
        })
        .click("A", ButtonName(u"negative"_s))
        .advance(1000)
        .check([&ticks] { EXPECT_EQ(ticks, 1); });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, ticksThatFallDueDuringAPauseAreNotMadeUp) {
    int ticks = 0;
    screen("A", {button("pause"), timer("t")})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"t"_s), 100); })
        .onTick(TimerName(u"t"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"pause"_s), [](Screen& self) { self.toolkit().pause(1000); });
    // pause(1000) moves the backend clock to 1000 inside the handler. Of the ten ticks due
    // meanwhile, only one is delivered afterwards. The next comes at 1100: 99 ms later ticks is
    // still 1, and one more ms makes it 2.
    ui.click("A", ButtonName(u"pause"_s))
        .check([&] {
            EXPECT_EQ(ticks, 1) << "the overdue timer fires once when events flow again";
            EXPECT_EQ(ui.now(), 1000);
        })
        .advance(99)
        .check([&ticks] { EXPECT_EQ(ticks, 1); })
        .advance(1)
        .check([&ticks] { EXPECT_EQ(ticks, 2); });
    toolkit.open("A", Wait::No);
    toolkit.run();
    // The single pause is recorded with its length, 1000.
    EXPECT_EQ(ui.pauses(), std::vector<int>{1000});
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, textChangesComeFromTypingAndFromTheProgram) {
    // Typing into "in" fires its handler, which copies the text to "mirror". That setText fires
    // mirror's handler too, so each typing step logs two lines. The "same" button sets "in" to the
    // text it already has, and the expected log has no line for it, so an unchanged text raises no
    // change.
    screen("A", {box("in"), box("mirror"), button("same")})
        .onTextChanged(EditBoxName(u"in"_s),
                       [this](Screen& self) {
                           log("in: " + self.text(EditBoxName(u"in"_s)));
                           self.setText(EditBoxName(u"mirror"_s), self.text(EditBoxName(u"in"_s)));
                       })
        .onTextChanged(
            EditBoxName(u"mirror"_s),
            [this](Screen& self) { log("mirror: " + self.text(EditBoxName(u"mirror"_s))); })
        .onClicked(ButtonName(u"same"_s), [](Screen& self) {
            self.setText(EditBoxName(u"in"_s), self.text(EditBoxName(u"in"_s)));
        });
    ui.type("A", EditBoxName(u"in"_s), "春风")
        .click("A", ButtonName(u"same"_s))
        .type("A", EditBoxName(u"in"_s), "春风化雨");
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_EQ(events,
              (QStringList{"in: 春风", "mirror: 春风", "in: 春风化雨", "mirror: 春风化雨"}));
}

TEST_F(Flow, aStudentCannotUseHiddenOrDisabledControls) {
    screen("A", {button("hidden"), box("off")}).onCreated([](Screen& self) {
        self.setVisible(ButtonName(u"hidden"_s), false);
        self.setDisabled(EditBoxName(u"off"_s), true);
    });
    // The unary plus turns each captureless lambda into a plain function pointer, so both have one
    // type and fit in the initializer list. Each step gets a fresh backend and toolkit, so each
    // script holds just one forbidden step. Clicking the button hidden at creation, or typing into
    // the box disabled at creation, must throw ScriptError.
    for (auto step : {+[](HeadlessBackend& ui) { ui.click("A", ButtonName(u"hidden"_s)); },
                      +[](HeadlessBackend& ui) { ui.type("A", EditBoxName(u"off"_s), "x"); }}) {
        HeadlessBackend fresh;
        // This factory leaves created alone but reads the same definitions as the fixture's.
        Toolkit tk(fresh, [this](const ScreenId& id) { return definitions.at(id); });
        step(fresh);
        tk.open("A", Wait::No);
        EXPECT_THROW(tk.run(), ScriptError);
    }
}

// The keyboard focus as Qt moves it with the backend's rules: a click into a box takes it,
// a click on a button does not; a hidden or disabled control leaves it to the window; keys
// go to whatever has it.
TEST_F(Flow, keysGoWhereTheFocusIs) {
    int pressed = 0;
    // Focus starts on "ok", and the space in "x y" presses it once. Typing into "b" moves the
    // focus there, and the click on "ok" does not take it, so "2 " is appended to b's "1". After
    // "b" is hidden, " 3" reaches no control. The focus button gives "a" the focus, so "4" lands
    // in "a", and Enter can then be pressed there.
    screen("A", {button("ok"), box("a"), box("b"), button("hide", 100), button("focus", 200)})
        .onClicked(ButtonName(u"ok"_s), [&pressed](Screen&) { ++pressed; })
        .onClicked(ButtonName(u"hide"_s),
                   [](Screen& self) { self.setVisible(EditBoxName(u"b"_s), false); })
        .onClicked(ButtonName(u"focus"_s), [](Screen& self) {
            self.setFocus(EditBoxName(u"a"_s));
            self.setDisabled(EditBoxName(u"b"_s), true);  // not focused: the focus stays in a
        });
    ui.check([this] { EXPECT_EQ(ui.window("A")->focus(), u"ok"_s); })
        .keys("A", "x y")
        .check([&] {
            EXPECT_EQ(pressed, 1) << "the first control in the chain has the focus at first";
        })
        .type("A", EditBoxName(u"b"_s), "1")
        .click("A", ButtonName(u"ok"_s))
        .keys("A", "2 ")
        .check([&] {
            EXPECT_EQ(pressed, 2);
            EXPECT_EQ(ui.control("A", EditBoxName(u"b"_s)).text, u"12 "_s);
        })
        .click("A", ButtonName(u"hide"_s))
        .keys("A", " 3")
        .check([&] {
            EXPECT_EQ(ui.window("A")->focus(), QString());
            EXPECT_EQ(pressed, 2) << "keys with no control focused go nowhere";
            EXPECT_EQ(ui.control("A", EditBoxName(u"a"_s)).text, QString());
        })
        .click("A", ButtonName(u"focus"_s))
        .keys("A", "4")
        .check([this] { EXPECT_EQ(ui.control("A", EditBoxName(u"a"_s)).text, u"4"_s); })
        .pressEnter("A", EditBoxName(u"a"_s));
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, enterInABoxWithoutTheFocusIsNotPossible) {
    screen("A", {box("a"), box("b")});
    // Typing into "a" gives "a" the focus, so an Enter in "b" is refused and run throws
    // ScriptError.
    ui.type("A", EditBoxName(u"a"_s), "1").pressEnter("A", EditBoxName(u"b"_s));
    toolkit.open("A", Wait::No);
    EXPECT_THROW(toolkit.run(), ScriptError);
}

// A check of the update page waits inside a handler. Meanwhile no screen takes input and no
// timer reaches its handler, and the program shows that it is busy; afterwards each screen
// takes input as before (one under a waiting open stays blocked), and the timers go on.
TEST_F(Flow, whileBusyNoScreenTakesInputOrTicks) {
    int ticks = 0;
    // Reads a window's input-blocked flag as 0 or 1 for the log lines.
    auto blocked = [this](const ScreenId& id) { return int(ui.window(id)->inputBlocked()); };
    screen("A", {button("open"), timer("t")})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"t"_s), 100); })
        .onTick(TimerName(u"t"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"open"_s),
                   [](Screen& self) { self.toolkit().open("B", Wait::Yes); });
    // Inside whileBusy both screens are blocked, and 1000 ms of elapsed time reaches no tick
    // handler. Afterwards B takes input again, while A stays blocked under its waiting open of B.
    screen("B", {button("check")}).onClicked(ButtonName(u"check"_s), [&](Screen& self) {
        self.toolkit().whileBusy([&] {
            log(u"busy %1, A blocked %2, B blocked %3"_s.arg(int(ui.busy()))
                    .arg(blocked("A"))
                    .arg(blocked("B")));
            const int before = ticks;
            ui.elapse(1000);
            log(u"ticks while busy: %1"_s.arg(ticks - before));
        });
        log(u"busy %1, A blocked %2, B blocked %3"_s.arg(int(ui.busy()))
                .arg(blocked("A"))
                .arg(blocked("B")));
    });
    // ticks is still 0 after the busy second, so no overdue tick is delivered when the wait ends.
    // The next 100 ms brings one.
    ui.click("A", ButtonName(u"open"_s))
        .click("B", ButtonName(u"check"_s))
        .check([&ticks] { EXPECT_EQ(ticks, 0); })
        .advance(100)
        .check([&ticks] { EXPECT_EQ(ticks, 1) << "the timer goes on after the wait"; })
        .closeWindow("B")
        .closeWindow("A");
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_EQ(events, (QStringList{"busy 1, A blocked 1, B blocked 1", "ticks while busy: 0",
                                   "busy 0, A blocked 1, B blocked 0"}));
    EXPECT_TRUE(ui.scriptDone());
}

TEST_F(Flow, aControlThatDoesNotFitThePropertyIsAFault) {
    // Created handlers run inside open, so a fault there throws from open itself. Here the label
    // named "missing" does not exist on A.
    screen("A", {button("b"), label("l")}).onCreated([](Screen& self) {
        self.setCaption(LabelName(u"missing"_s), "x");
    });
    EXPECT_THROW(toolkit.open("A", Wait::No), ScriptError);
    // On B the name "l" belongs to a label, so addressing it as an edit box is also a fault.
    screen("B", {label("l")}).onCreated([](Screen& self) {
        self.setText(EditBoxName(u"l"_s), "x");
    });
    EXPECT_THROW(toolkit.open("B", Wait::No), ScriptError);
}

TEST_F(Flow, aControlDescribedByWhatIsNoLabelOrPictureOnItsScreenIsAFault) {
    // The box is described by a label and a picture on its own screen, which is accepted.
    screen("A", {label("l"),
                 {PictureName(u"p"_s), {}, PictureFile{}, true, u"图"_s},
                 box("b").describedBy(LabelName(u"l"_s)).describedBy(PictureName(u"p"_s))});
    EXPECT_NO_THROW(toolkit.open("A", Wait::No));
    // B's box names a label that does not exist. C's box names "b2", which is an edit box reached
    // through a LabelName. Both make open throw.
    for (const auto& [id, describer] : {std::pair{"B", u"missing"_s}, std::pair{"C", u"b2"_s}}) {
        screen(id, {label("l"), box("b2"), box("b").describedBy(LabelName(describer))});
        EXPECT_THROW(toolkit.open(id, Wait::No), ScriptError) << id;
    }
}

TEST_F(Flow, aScriptThatEndsInsideAMessageBoxIsAFault) {
    // The created handler shows a message and no scripted step answers it, so open throws
    // ScriptError.
    screen("A", {}).onCreated([](Screen& self) { self.toolkit().showMessage("stuck"); });
    EXPECT_THROW(toolkit.open("A", Wait::No), ScriptError);
}

}  // namespace

// A waiting screen stays above the screen it blocks: a click there brings it forward and
// flashes it, and runs none of the blocked screen's handlers.
TEST_F(Flow, aClickOnABlockedScreenBringsTheWaitingOneForward) {
    // W opens waiting, on top, with A as its transient parent.
    screen("A", {button("wait"), button("other", 100)})
        .onClicked(ButtonName(u"wait"_s), [](Screen& self) { self.toolkit().open("W", Wait::Yes); })
        .onClicked(ButtonName(u"other"_s), [this](Screen&) { log(u"other"_s); });
    screen("W", {button("close")}).onClicked(ButtonName(u"close"_s), [](Screen& self) {
        self.close();
    });
    // A click on A's window while W waits keeps W on top and active, and alerts it once. W's close
    // button shares the spot of A's wait button, so the second click of the double click would
    // open W again; it is dropped, W is built only once, and A becomes active. With W gone, a
    // click on A alerts nothing, and no handler logs.
    ui.click("A", ButtonName(u"wait"_s))
        .check([this] {
            EXPECT_EQ(ui.window("W")->transientParent(), ui.window("A"));
            EXPECT_EQ(ui.topWindow(), ui.window("W"));
        })
        .clickWindow("A")
        .check([this] {
            EXPECT_EQ(ui.topWindow(), ui.window("W"))
                << "the blocked screen covers the waiting one";
            EXPECT_EQ(ui.activeWindow(), ui.window("W"));
            EXPECT_EQ(ui.window("W")->alerts(), 1);
        })
        .doubleClick("W", ButtonName(u"close"_s))  // the second click falls on A's "wait"
        .check([this] {
            EXPECT_EQ(ui.window("W"), nullptr);
            EXPECT_EQ(created["W"], 1) << "the second click opened it again";
            EXPECT_EQ(ui.activeWindow(), ui.window("A"));
        })
        .clickWindow("A")
        .check([this] {
            EXPECT_EQ(ui.window("A")->alerts(), 0) << "nothing waits above it any more";
            EXPECT_TRUE(events.isEmpty());
        });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

// Volume 1 lessons 1 and 2 close the main menu that waits for them: the waiting screen then
// stands on its own.
TEST_F(Flow, aWaitingScreenWhoseOpenerClosesStandsOnItsOwn) {
    screen("A", {button("wait")}).onClicked(ButtonName(u"wait"_s), [](Screen& self) {
        self.toolkit().open("W", Wait::Yes);
    });
    // W closes A as it is created, so W has no transient parent and is active. Closing W by its
    // title bar then closes the last screen.
    screen("W", {}).onCreated([](Screen& self) { self.toolkit().close("A"); });
    ui.click("A", ButtonName(u"wait"_s)).check([this] {
        ASSERT_NE(ui.window("W"), nullptr);
        EXPECT_EQ(ui.window("W")->transientParent(), nullptr);
        EXPECT_EQ(ui.activeWindow(), ui.window("W"));
    });
    ui.closeWindow("W");
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

// The second click of a double click, the second Space or Enter of a double press, or an
// Enter held down, falls on whatever the first one put on view; each reaches no handler.
TEST_F(Flow, inputAimedAtAnEarlierViewIsDropped) {
    int nextClicks = 0;
    int answers = 0;
    screen("A", {button("go")}).onClicked(ButtonName(u"go"_s), goTo("B"));
    // B gives its answer box the focus at creation.
    screen("B", {button("next"), box("answer")})
        .onCreated([](Screen& self) { self.setFocus(EditBoxName(u"answer"_s)); })
        .onClicked(ButtonName(u"next"_s), [&nextClicks](Screen&) { ++nextClicks; })
        .onSubmitted(EditBoxName(u"answer"_s), [&answers](Screen& self) {
            ++answers;
            self.toolkit().settleInput();  // the next question is on view
        });
    // The second click lands where A's go button was, on B's "next", and is dropped. Of "1\n\n\n",
    // the "1" is typed and the first Enter submits. After the handler's settleInput, the repeated
    // Enters are dropped and answers stays 1.
    ui.doubleClick("A", ButtonName(u"go"_s))
        .check([&] {
            ASSERT_NE(ui.window("B"), nullptr);
            EXPECT_EQ(nextClicks, 0) << "the second click pressed the new screen's button";
        })
        .keys("B", "1\n\n\n")
        .check([&] { EXPECT_EQ(answers, 1) << "the repeated Enter answered the next question"; })
        .pressEnter("B", EditBoxName(u"answer"_s))
        .click("B", ButtonName(u"next"_s))
        .check([&] {
            EXPECT_EQ(answers, 2) << "a deliberate Enter is taken";
            EXPECT_EQ(nextClicks, 1) << "a deliberate click is taken";
        });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

// Enter presses the focused button, as Space does.
TEST_F(Flow, enterPressesTheFocusedButton) {
    // "ok" is the only control, so it has the focus, and a single Enter presses it once.
    int pressed = 0;
    screen("A", {button("ok")}).onClicked(ButtonName(u"ok"_s), [&pressed](Screen&) { ++pressed; });
    ui.keys("A", "\n").check([&] { EXPECT_EQ(pressed, 1); });
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

namespace {

// One prompt case: the text as shown, the blank runs expected in it, and the spoken form with each
// blank replaced.
struct BlankCase {
    const char* name;
    QString text;
    // Each run is a start index and a length in QChar units. For example, "   的作用是" gives {0, 3}.
    std::vector<TextRun> blanks;
    QString spoken;
};

TEST(Prompt, namesTheBlanksOfAFillInPromptAndNothingElse) {
    // QChar 0x3000 is the full-width space. Two of them make a blank where two plain spaces do
    // not.
    const QString u3000(QChar(0x3000));
    // In the first case, 要 is index 0, seven spaces fill 1 to 7 ({1, 7}), five characters fill 8
    // to 12, and ten spaces start at 13 ({13, 10}). The spaces before the page reference are
    // padding, not a blank. Across the cases, three plain spaces make a blank and two do not, and
    // runs that end the text or a line are left out.
    const std::vector<BlankCase> cases{
        {"blanks between words, a page reference after the padding",
         u"要       于螺栓或者          于螺母头      课本P2:呆扳手 1）"_s,
         {{1, 7}, {13, 10}},
         u"要（空）于螺栓或者（空）于螺母头      课本P2:呆扳手 1）"_s},
        {"a blank that starts the prompt", u"   的作用是"_s, {{0, 3}}, u"（空）的作用是"_s},
        {"two spaces are no blank", u"填入空格内  点火顺序"_s, {}, u"填入空格内  点火顺序"_s},
        {"blanks that end the text or a line pad it",
         u"汽油。   \r\n二   "_s,
         {},
         u"汽油。   \r\n二   "_s},
        {"a blank on a later line",
         u"第一行\r\n之间   。"_s,
         {{7, 3}},
         u"第一行\r\n之间（空）。"_s},
        {"underscores, two or more", u"阻力有______。P_1"_s, {{3, 6}}, u"阻力有（空）。P_1"_s},
        {"full-width spaces count twice",
         u"一"_s + u3000 + u"二"_s + u3000 + u3000 + u"三"_s,
         {{3, 2}},
         u"一"_s + u3000 + u"二（空）三"_s},
        {"a mixed run", u"是 _ 的"_s, {{1, 3}}, u"是（空）的"_s},
        {"each book's page reference, with P or without",
         u"组成。    绿本P25 x   课本173 y   概论P75"_s,
         {},
         u"组成。    绿本P25 x   课本173 y   概论P75"_s},
        {"a book named without a page is no reference",
         u"是   课本内容"_s,
         {{1, 3}},
         u"是（空）课本内容"_s},
    };
    // In the later-line case, \r and \n take indexes 3 and 4, so the run after 之间 starts at 7.
    for (const BlankCase& c : cases) {
        const Prompt prompt = promptOf(c.text);
        EXPECT_EQ(prompt.blanks, c.blanks) << c.name;
        EXPECT_EQ(prompt.spoken(), c.spoken) << c.name;
        EXPECT_EQ(prompt.text, c.text) << c.name << ": the shown text stays as it is";
    }
}

TEST_F(Flow, aDescriptionIsWhatItsDescribersSayWhileTheyAreOnView) {
    // The label's caption is set from promptOf's result. The caption keeps the text as written,
    // while the box's description uses the spoken form with the blank replaced.
    const LabelName prompt(u"l"_s);
    const PictureName picture(u"p"_s);
    // A's picture and B's differ only in the fourth field. With false, the description is the
    // label's alone; with true, the picture's text follows on a new line.
    screen("A", {label("l"),
                 {picture, {0, 0, 10, 10}, PictureFile{u":/p.png"_s}, false, u"两把扳手"_s},
                 box("b").describedBy(prompt).describedBy(picture)})
        .onCreated([&](Screen& self) { self.setCaption(prompt, promptOf(u"要   于螺母"_s)); });
    ui.check([&] {
          EXPECT_EQ(caption("A", u"l"_s), u"要   于螺母"_s);
          EXPECT_EQ(ui.window("A")->description(u"b"_s), u"要（空）于螺母"_s);
      }).closeWindow("A");
    // The fixture's backend and toolkit serve two runs in turn. B's steps are queued only after
    // the first run has used up A's script.
    toolkit.open("A", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
    screen("B", {label("l"),
                 {picture, {0, 0, 10, 10}, PictureFile{u":/p.png"_s}, true, u"两把扳手"_s},
                 box("b").describedBy(prompt).describedBy(picture)})
        .onCreated([&](Screen& self) { self.setCaption(prompt, u"看图"_s); });
    ui.check([&] {
          EXPECT_EQ(ui.window("B")->description(u"b"_s), u"看图\n两把扳手"_s);
      }).closeWindow("B");
    toolkit.open("B", Wait::No);
    toolkit.run();
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
