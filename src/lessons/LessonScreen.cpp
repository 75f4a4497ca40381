/*
 * Builds the lesson screen from a Lesson and runs it. layout places pictures, trios of label, box
 * and button, extra controls, the hint and countdown controls, and a return button. bind wires
 * clicks, Enter in edit boxes and timer ticks to Runner methods. confirm checks the typed answer
 * or the grid cells, and either shows the wrong message or runs the question's then steps in
 * order. It then settles input and moves the keyboard focus. Completion shows its message, then
 * writes the level text to the progress store or shows the repeat message. BrokenLesson is used
 * for a lesson file that cannot be used: it reports the problem and returns to the main menu.
 */
#include "lessons/LessonScreen.h"

#include "course/Course.h"
#include "screens/Catalogue.h"
#include "text/Text.h"
#include "ui/Toolkit.h"

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace lz::lessons {

using ui::ControlKind;
using ui::Screen;

namespace {

constexpr int kLabelPixels = 17;
constexpr int kBoxPixels = 20;
// The countdown's timer period while it counts.
constexpr int kCountdownTickMs = 900;

// Visits a variant with one lambda for each of its kinds.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// The deduction guide lets Overloaded{...} take lambdas without naming their types.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// One per open lesson screen. It holds its own copy of the lesson, but levels_ and store_ are
// references that must outlive the screen.
class Runner {
public:
    Runner(Lesson lesson, const progress::Levels& levels, const progress::ProgressStore& store)
        : lesson_(std::move(lesson)), levels_(levels), store_(store) {}

    ui::ScreenLayout layout() const;
    void bind(ui::Bindings<Runner>& on) const;

private:
    void created(Screen& self) const;
    void confirm(Screen& self, int number);
    void enter(Screen& self);
    void startCountdown(Screen& self) const;
    void countdownTick(Screen& self) const;
    void cycleTick(Screen& self);
    // The keyboard focus, after every action of the student's, to the answer box on view, or
    // once the lesson is complete to the button back to the main menu.
    void focusAnswerBox(Screen& self) const;

    // A named entry in placeExceptions overrides the shared place for that one control.
    QRect place(const QString& name, QRect usual) const {
        auto it = lesson_.placeExceptions.find(name);
        return it == lesson_.placeExceptions.end() ? usual : it->second;
    }
    // The controls a step's targets stand for.
    std::vector<ui::Showable> controlsOf(const std::vector<Target>& targets) const;
    std::vector<ui::Showable> trioControls(int trio) const;
    void setPrompt(Screen& self, int number) const;
    // The countdown's button: disabled or hidden while it counts, as the lesson has it.
    void setCountdownButton(Screen& self, bool counting) const;
    void next(Screen& self, int number) const;
    void complete(Screen& self) const;
    void message(Screen& self, const Message& message) const;

    // A copy, so the screen does not depend on how long the caller's Lesson lives.
    const Lesson lesson_;
    const progress::Levels& levels_;
    const progress::ProgressStore& store_;
    // StartCycle resets this, and cycleTick counts it down.
    int cycleCounter_ = 0;    // the caption cycle's count on this visit
    bool completed_ = false;  // whether the lesson was completed on this visit
};

ui::ScreenLayout Runner::layout() const {
    ui::ScreenLayout layout =
        screens::catalogueLayout(screens::lessonScreen(lesson_.volume, lesson_.lesson));
    layout.panelledLabels = true;
    auto& controls = layout.controls;
    // Later controls stand above earlier ones: pictures first, then the trios, the extra
    // controls and the buttons.
    for (const Picture& picture : lesson_.pictures) {
        controls.push_back(
            {picture.name, picture.place, picture.image, false, picture.description});
    }
    // Only the trio == 1 flag sets the first trio apart; later trios come on view through next and
    // SetVisible steps.
    for (int trio = 1; trio <= lesson_.trioCount(); ++trio) {
        if (trio <= lesson_.labels) {
            controls.push_back({label(trio), place(label(trio).name(), lesson_.labelPlace),
                                QString(), kLabelPixels, trio == 1});
        }
        if (trio <= lesson_.boxes) {
            controls.push_back({box(trio), place(box(trio).name(), lesson_.boxPlace), QString(),
                                kBoxPixels, trio == 1, u"答案输入框"_s});
            if (trio <= lesson_.labels) {
                // A box is described by its own label when its trio has one.
                controls.back().describedBy(label(trio));
            }
            // A picture is on view with the question that asks about it.
            for (const Picture& picture : lesson_.pictures) {
                // Every picture describes every box, not only the box of the question it belongs
                // to.
                controls.back().describedBy(picture.name);
            }
        }
    }
    for (int trio = 1; trio <= lesson_.buttons; ++trio) {
        controls.push_back({button(trio), place(button(trio).name(), lesson_.buttonPlace),
                            u"确认"_s, kLabelPixels, trio == 1});
    }
    for (const ExtraControl& control : lesson_.controls) {
        // Extra edit boxes get the box text size and the grid-cell description; other extra
        // controls get neither.
        controls.push_back(
            {control.name, control.kind, control.place, control.caption,
             control.kind == ControlKind::EditBox ? kBoxPixels : kLabelPixels, control.visible,
             control.kind == ControlKind::EditBox ? u"表格答案输入框"_s : QString()});
    }
    if (lesson_.hint) {
        controls.push_back(
            {lesson_.hint->button, lesson_.hint->place, lesson_.hint->caption, 0, false});
    }
    if (lesson_.countdown) {
        controls.push_back({lesson_.countdown->button, lesson_.countdown->place,
                            lesson_.countdown->caption, 0, false, u"查看答案"_s});
        controls.push_back({lesson_.countdown->timer});
    }
    if (lesson_.captionCycle) {
        controls.push_back({lesson_.captionCycle->timer});
    }
    // The return button has a fixed place; placeExceptions is not consulted for it.
    controls.push_back({lesson_.returnButton, {864, 480, 112, 56}, u"返回主菜单"_s, kLabelPixels});
    return layout;
}

// Opening closes the main menu, puts question 1's prompt in label 1 and sets the focus.
void Runner::created(Screen& self) const {
    self.toolkit().close(screens::MainMenu);
    setPrompt(self, 1);
    focusAnswerBox(self);
}

void Runner::setPrompt(Screen& self, int number) const {
    const Question* question = lesson_.question(number);
    // Nothing changes without a question, a shown prompt, or a label for that number.
    if (const auto prompt = question ? question->shownPrompt() : std::nullopt;
        prompt && number <= lesson_.labels) {
        self.setCaption(label(number), *prompt);
    }
}

// Only trio members that exist are listed. With labels 3, boxes 2 and buttons 3, trio 3 gives
// label 3 and button 3.
std::vector<ui::Showable> Runner::trioControls(int trio) const {
    std::vector<ui::Showable> controls;
    if (trio <= lesson_.labels) {
        controls.push_back(label(trio));
    }
    if (trio <= lesson_.boxes) {
        controls.push_back(box(trio));
    }
    if (trio <= lesson_.buttons) {
        controls.push_back(button(trio));
    }
    return controls;
}

// Targets expand in order, and duplicates are kept. AllTrios goes up to trioCount, AllBoxes only
// up to boxes.
std::vector<ui::Showable> Runner::controlsOf(const std::vector<Target>& targets) const {
    std::vector<ui::Showable> controls;
    const auto add = [&controls](const std::vector<ui::Showable>& more) {
        controls.insert(controls.end(), more.begin(), more.end());
    };
    for (const Target& target : targets) {
        std::visit(Overloaded{
                       [&](const ui::Showable& control) { controls.push_back(control); },
                       [&](const TrioControls& trio) { add(trioControls(trio.trio)); },
                       [&](const AllTrios&) {
                           for (int trio = 1; trio <= lesson_.trioCount(); ++trio) {
                               add(trioControls(trio));
                           }
                       },
                       [&](const AllBoxes&) {
                           for (int trio = 1; trio <= lesson_.boxes; ++trio) {
                               controls.push_back(box(trio));
                           }
                       },
                   },
                   target);
    }
    return controls;
}

// Hides this trio, shows the following one and sets its prompt. When lastTrioWithoutButton holds
// and the following trio is the last, this button stays on view and the last trio's button is not
// shown. With trioCount 5, for example, answering question 4 leaves button 4 on view.
void Runner::next(Screen& self, int number) const {
    const int following = number + 1;
    const bool underThisButton = lesson_.lastTrioWithoutButton && following == lesson_.trioCount();
    for (const ui::Showable& control : trioControls(number)) {
        if (!(underThisButton && control.name() == button(number).name())) {
            self.setVisible(control, false);
        }
    }
    // Past the last trio there is nothing to show and no prompt to set.
    if (following > lesson_.trioCount()) {
        return;
    }
    for (const ui::Showable& control : trioControls(following)) {
        if (!(underThisButton && control.name() == button(following).name())) {
            self.setVisible(control, true);
        }
    }
    setPrompt(self, following);
}

void Runner::message(Screen& self, const Message& message) const {
    if (message.title) {
        self.toolkit().showMessage(message.text, *message.title);
    } else {
        self.toolkit().showMessage(message.text);
    }
}

// The completion message always shows. Then, for the lesson's volume, completionWrites decides
// between showing the repeat message and writing levelText to the level file.
void Runner::complete(Screen& self) const {
    const Completion& completion = lesson_.completion;
    message(self, completion.message);
    const int level = lesson_.volume == 1 ? levels_.volume1 : levels_.volume2;
    if (!course::completionWrites(level, completion.threshold)) {
        message(self, completion.repeat);
    } else {
        store_.write(lesson_.volume == 1 ? progress::ProgressFile::Volume1Level
                                         : progress::ProgressFile::Volume2Level,
                     completion.levelText);
    }
}

void Runner::confirm(Screen& self, int number) {
    const Question* question = lesson_.question(number);
    // Without accepted answers, confirm does nothing: no message is shown and the focus does not
    // move.
    if (!question || !question->checks()) {
        return;
    }
    // A question past the box count reads an empty answer. Grid cells are read separately below.
    const QString answer = number <= lesson_.boxes ? self.text(box(number)) : QString();
    // The typo hint comes before the right-or-wrong check, so a wrong answer can show both boxes.
    if (question->typoHint && question->typoHint->texts.contains(answer)) {
        self.toolkit().showMessage(question->typoHint->message);
    }
    bool right = false;
    if (!question->cells.empty()) {
        // Every cell must match its answer exactly.
        right =
            std::all_of(question->cells.begin(), question->cells.end(),
                        [&self](const Cell& cell) { return self.text(cell.box) == cell.answer; });
    } else {
        // An exact match against the list. checks() passed, so answers is present.
        right = question->answers->contains(answer);
    }
    if (!right) {
        // In a grid the student goes on in the cell they were in.
        const auto cell =
            std::find_if(question->cells.begin(), question->cells.end(),
                         [&self](const Cell& cell) { return self.hasFocus(cell.box); });
        self.toolkit().showMessage(question->wrong);
        if (cell != question->cells.end()) {
            self.setFocus(cell->box);
        } else {
            focusAnswerBox(self);
        }
        return;
    }
    self.announce(u"回答正确"_s);
    if (question->tip) {
        message(self, *question->tip);
    }
    // Steps run in their listed order, so a later step can undo what an earlier one set.
    for (const Step& step : question->then) {
        std::visit(Overloaded{
                       [&](const steps::Next&) { next(self, number); },
                       [&](const steps::SetVisible& set) {
                           for (const ui::Showable& control : controlsOf(set.targets)) {
                               self.setVisible(control, set.visible);
                           }
                       },
                       [&](const steps::Prompt& prompt) { setPrompt(self, prompt.trio); },
                       [&](const steps::Caption& caption) {
                           self.setCaption(caption.control, caption.text);
                       },
                       [&](const steps::Complete&) {
                           complete(self);
                           // Set after complete, so the focusAnswerBox call at the end moves the
                           // focus to the return button.
                           completed_ = true;
                       },
                       [&](const steps::StartCycle&) {
                           // StartCycle reloads the counter and blanks the label; cycleTick fills
                           // it in later.
                           self.setPeriod(lesson_.captionCycle->timer,
                                          lesson_.captionCycle->period);
                           cycleCounter_ = lesson_.captionCycle->counter;
                           self.setCaption(lesson_.captionCycle->label, QString());
                       },
                   },
                   step);
    }
    // A second click or Enter meant for this answer must not answer the next question.
    self.toolkit().settleInput();
    focusAnswerBox(self);
}

// Enter in an answer box does what the confirm button on view does.
void Runner::enter(Screen& self) {
    // The first visible button in trio order is confirmed, using that button's trio number,
    // whichever box Enter was pressed in.
    for (int trio = 1; trio <= lesson_.buttons; ++trio) {
        if (self.isVisible(button(trio))) {
            confirm(self, trio);
            return;
        }
    }
}

void Runner::focusAnswerBox(Screen& self) const {
    if (completed_) {
        self.setFocus(lesson_.returnButton);
        return;
    }
    // Trio boxes are tried first, then extra edit boxes. If none is visible, the focus stays where
    // it was.
    for (int trio = 1; trio <= lesson_.boxes; ++trio) {
        if (self.isVisible(box(trio))) {
            self.setFocus(box(trio));
            return;
        }
    }
    for (const ExtraControl& control : lesson_.controls) {
        const ui::EditBoxName box(control.name);
        if (control.kind == ControlKind::EditBox && self.isVisible(box)) {
            self.setFocus(box);
            return;
        }
    }
}

void Runner::setCountdownButton(Screen& self, bool counting) const {
    const Countdown& countdown = *lesson_.countdown;
    if (countdown.buttonWhileCounting == Countdown::ButtonWhileCounting::Hidden) {
        self.setVisible(countdown.button, !counting);
    } else {
        self.setDisabled(countdown.button, counting);
    }
}

// While it counts, the answer picture replaces the question picture and the box is disabled,
// showing the start value.
void Runner::startCountdown(Screen& self) const {
    const Countdown& countdown = *lesson_.countdown;
    self.setVisible(countdown.answerPicture, true);
    self.setVisible(countdown.questionPicture, false);
    self.setText(countdown.box, QString::number(countdown.start));
    self.setDisabled(countdown.box, true);
    self.setPeriod(countdown.timer, kCountdownTickMs);
    setCountdownButton(self, true);
}

void Runner::countdownTick(Screen& self) const {
    const Countdown& countdown = *lesson_.countdown;
    // For example, start 10, step 3 and least 0 give 7, 4, 1, then −2. The fourth tick falls below
    // least and restores the question.
    self.setText(countdown.box,
                 QString::number(text::textToInt(self.text(countdown.box)) - countdown.step));
    if (text::textToInt(self.text(countdown.box)) >= countdown.least) {
        return;
    }
    setCountdownButton(self, false);
    self.setVisible(countdown.answerPicture, false);
    self.setVisible(countdown.questionPicture, true);
    self.setText(countdown.box, QString());
    self.setDisabled(countdown.box, false);
    self.setPeriod(countdown.timer, 0);
    focusAnswerBox(self);
}

void Runner::cycleTick(Screen& self) {
    const CaptionCycle& cycle = *lesson_.captionCycle;
    int& counter = cycleCounter_;
    --counter;
    if (counter >= 1 && counter < cycle.counter) {
        self.setCaption(cycle.label, cycle.lines.at(cycle.counter - 1 - counter));
    } else if (counter <= 0) {
        counter = cycle.counter;
    }
}

void Runner::bind(ui::Bindings<Runner>& on) const {
    on.created(&Runner::created);
    for (int trio = 1; trio <= lesson_.buttons; ++trio) {
        // Each button's handler captures its own trio number.
        on.clicked(button(trio),
                   [trio](Runner& runner, Screen& self) { runner.confirm(self, trio); });
    }
    for (int trio = 1; trio <= lesson_.boxes; ++trio) {
        // All boxes, and the extra edit boxes below, share enter, which picks the visible button.
        on.submitted(box(trio), &Runner::enter);
    }
    for (const ExtraControl& control : lesson_.controls) {
        if (control.kind == ControlKind::EditBox) {
            on.submitted(ui::EditBoxName(control.name), &Runner::enter);
        }
    }
    if (lesson_.hint) {
        on.clicked(lesson_.hint->button, [](Runner& runner, Screen& self) {
            const HintButton& hint = *runner.lesson_.hint;
            self.toolkit().showMessage(hint.message.text,
                                       hint.message.title.value_or(ui::kDefaultMessageTitle));
            runner.focusAnswerBox(self);
        });
    }
    if (lesson_.countdown) {
        on.clicked(lesson_.countdown->button, &Runner::startCountdown)
            .tick(lesson_.countdown->timer, &Runner::countdownTick);
    }
    if (lesson_.captionCycle) {
        on.tick(lesson_.captionCycle->timer, &Runner::cycleTick);
    }
    // The return button works even before the lesson is complete.
    on.clicked(lesson_.returnButton, ui::goTo(screens::MainMenu));
}

// A lesson whose file cannot be used: it says why and goes back to the main menu.
class BrokenLesson {
public:
    BrokenLesson(const ui::ScreenId& id, QString problem) : id_(id), problem_(std::move(problem)) {}

    ui::ScreenLayout layout() const { return screens::catalogueLayout(id_); }
    void bind(ui::Bindings<BrokenLesson>& on) const { on.created(&BrokenLesson::tell); }

private:
    void tell(Screen& self) const {
        // The main menu is closed first and reopened by goTo once the message has been shown.
        self.toolkit().close(screens::MainMenu);
        self.toolkit().showMessage(u"这一课的题目文件有误，暂时无法使用：\r\n"_s + problem_);
        ui::goTo(screens::MainMenu)(self);
    }

    const ui::ScreenId id_;
    const QString problem_;
};

}  // namespace

ui::ScreenDefinition lessonScreen(const Lesson& lesson, const progress::Levels& levels,
                                  const progress::ProgressStore& store) {
    return ui::screenOf<Runner>(lesson, levels, store);
}

ui::ScreenDefinition brokenLessonScreen(const ui::ScreenId& id, const QString& problem) {
    return ui::screenOf<BrokenLesson>(id, problem);
}

}  // namespace lz::lessons
