/*
 * Plays a lesson headlessly, as a student who answers every question rightly, and turns each point
 * where that play stalls into a finding. Play owns a temporary folder, a progress store inside it
 * and a headless backend, and its toolkit builds the real lesson screen for the lesson's own id.
 * run opens the screen and queues turn(1). turn checks the view through canAnswer and queues
 * answerRightly. follow then closes message boxes and lets the virtual clock run once, before
 * judge either ends the play with a finding or queues turn(number + 1). Every callback calls step,
 * so the shared steps_ counter bounds the whole play, and TooLong unwinds out of the event loops.
 */
#include "lessons/LessonPlay.h"

#include "lessons/LessonScreen.h"
#include "platform/DriveFolder.h"
#include "progress/Progress.h"
#include "screens/Catalogue.h"
#include "ui/Toolkit.h"

#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace lz::lessons {

using findings::Words;
using ui::headless::ControlState;
using ui::headless::HeadlessBackend;

namespace {

// The student reads the screen for a while before each question; timers tick meanwhile.
constexpr int kReadingMs = 1000;
// Far above what any lesson needs: a question takes a handful of steps. As a step lets at
// most kReadingMs pass, this bounds the virtual time too.
constexpr int kStepsPerQuestion = 40;

// Thrown when the play runs past its bound, to leave the event loops at once.
struct TooLong {};

// A question with something to answer: grid cells, or an answer other than the empty box.
// The built-in lessons end with questions that only fill their trios, answered by the empty
// box; a picture question may have no prompt of its own.
bool wantsAnswer(const Question& question) {
    // Cells count even without any answers. An answers list made only of empty strings counts as
    // nothing to answer: for example answers [""] with no cells gives false.
    return !question.cells.empty() ||
           (question.answers &&
            std::any_of(question.answers->begin(), question.answers->end(),
                        [](const QString& answer) { return !answer.isEmpty(); }));
}

// A question that asks something: a prompt and something to answer.
bool asksSomething(const Question& question) {
    // The prompt must be present and non-empty. Only finished uses this, so later questions that
    // merely fill their trios draw no P08 warning.
    return question.prompt && !question.prompt->isEmpty() && wantsAnswer(question);
}

// "after the right answer to question n-1", or "when the lesson opens" for question 1.
Words before(int number) {
    // Question 1 has no earlier question, so the phrase names the lesson's opening instead.
    if (number == 1) {
        return {u"打开本课时"_s, u"when the lesson opens"_s};
    }
    // For example, number 3 gives "after the right answer to question 2".
    return {u"答对第 %1 题后"_s.arg(number - 1),
            u"after the right answer to question %1"_s.arg(number - 1)};
}

// What to change so that question `number` comes on view.
Words showAdvice(int number) {
    // Question 1 is put on view by the screen's creation, not by any then step, so the advice
    // points at the trio counts.
    if (number == 1) {
        return {u"请检查 trios 中 labels、boxes 和 buttons 的数目"_s,
                u"check the numbers of labels, boxes and buttons in trios"_s};
    }
    // For example, number 4 names question 3's then, which must show question 4.
    return {
        u"请检查第 %1 题的 then：它应显示第 %2 题（\"next\"，或 {\"show\": [\"@trio:%2\"]} "
        "加 {\"prompt\": %2}），且不再隐藏它"_s.arg(number - 1)
            .arg(number),
        u"check question %1's then: it should show question %2 (\"next\", or "
        "{\"show\": [\"@trio:%2\"]} with {\"prompt\": %2}) and not hide it again"_s.arg(number - 1)
            .arg(number)};
}

// One play of one lesson. Members are built in declaration order, and that order is needed: drive_
// uses folder_, store_ uses drive_, and toolkit_'s factory reads levels_ and store_. The factory
// only runs once the screen opens, after the constructor body has set levels_.
class Play {
public:
    Play(const Lesson& lesson, const findings::SourceText& source)
        : lesson_(lesson),
          source_(source),
          screen_(screens::lessonScreen(lesson.volume, lesson.lesson)),
          lastQuestion_(lastToAnswer(lesson)) {
        // A student who has passed the lessons before this one: finishing it writes the level.
        levels_.volume1 = levels_.volume2 = lesson.lesson - 1;
    }

    findings::Findings run();

private:
    // The last question with something to answer: the lesson must be finished after it.
    static int lastToAnswer(const Lesson& lesson);
    findings::Place placeOf(int number) const;
    void step();
    const ControlState* control(const QString& name) const;
    bool usable(const QString& name) const;
    bool anyAnswerBoxOnView() const;
    bool questionOnView(int number) const;
    // Checks the view at question `number`'s turn; false when the student cannot answer.
    bool canAnswer(int number);
    // Question `number` has no answer box or confirm button of its own: trios has too few.
    findings::Finding missing(int number, const Words& kind, const QString& key, int count) const;
    void turn(int number);
    // After the confirm button: closes the message boxes, lets the student read the screen,
    // then judges what the answer did.
    void follow(int number, size_t firstMessage, bool read);
    void judge(int number, size_t firstMessage);
    void finished(int number);
    void add(findings::Finding finding) { findings_.push_back(std::move(finding)); }
    // A fault at question `number` whose words name no other number than its own (%1).
    void faultAt(const QString& code, int number, const QString& zh, const QString& en) {
        add(findings::fault(code, placeOf(number), {zh.arg(number), en.arg(number)}));
    }

    // These are references: the Lesson and source must outlive the Play. playLesson keeps this
    // true by running a temporary Play within one expression.
    const Lesson& lesson_;
    const findings::SourceText& source_;
    const ui::ScreenId screen_;
    // Any question number at or past this one that ends without the lesson finishing is a P01.
    const int lastQuestion_;
    // QTemporaryDir removes its folder by default when it is destroyed, so each play starts with
    // an empty progress store.
    QTemporaryDir folder_;
    platform::DriveFolder drive_{folder_.path()};
    progress::ProgressStore store_{drive_};
    progress::Levels levels_;
    HeadlessBackend ui_;
    // Only screen_ gets the lesson screen. Other ids, such as the main menu the lesson closes or
    // returns to, get their plain catalogue layouts so those calls can work headlessly.
    ui::Toolkit toolkit_{ui_, [this](const ui::ScreenId& id) {
                             return id == screen_
                                        ? lessonScreen(lesson_, levels_, store_)
                                        : ui::ScreenDefinition{screens::catalogueLayout(id)};
                         }};
    // Counted across the whole play, never reset per question.
    int steps_ = 0;
    findings::Findings findings_;
};

// Scans backwards from the last question. With five questions where only 4 and 5 have nothing to
// answer, the result is 3. If no question wants an answer, the result is the last question.
int Play::lastToAnswer(const Lesson& lesson) {
    for (int number = int(lesson.questions.size()); number >= 1; --number) {
        if (wantsAnswer(*lesson.question(number))) {
            return number;
        }
    }
    return int(lesson.questions.size());
}

// Unknown places, and numbers with no question, fall back to the whole file.
findings::Place Play::placeOf(int number) const {
    const Question* question = lesson_.question(number);
    return question && question->line > 0
               ? findings::placeIn(source_, question->line, question->column)
               : findings::wholeFile(source_.file);
}

void Play::step() {
    // The bound is 40 × (questions + 1): with 10 questions that is 440, so the 441st step throws.
    // The pre-increment leaves steps_ one above the bound, which is why run reports steps_ - 1.
    if (++steps_ > kStepsPerQuestion * (int(lesson_.questions.size()) + 1)) {
        throw TooLong{};
    }
}

// Returns null both when the screen's window is not open and when no control has this name.
// Callers treat null as not usable and not on view.
const ControlState* Play::control(const QString& name) const {
    const ui::headless::HeadlessWindow* window = ui_.window(screen_);
    if (!window) {
        return nullptr;
    }
    const auto it = window->controls().find(name);
    return it == window->controls().end() ? nullptr : &it->second;
}

bool Play::usable(const QString& name) const {
    const ControlState* state = control(name);
    return state && state->visible && !state->disabled;
}

// Any usable trio box or extra edit box will do; it need not be the question's own.
bool Play::anyAnswerBoxOnView() const {
    for (int trio = 1; trio <= lesson_.boxes; ++trio) {
        if (usable(box(trio).name())) {
            return true;
        }
    }
    return std::any_of(lesson_.controls.begin(), lesson_.controls.end(),
                       [this](const ExtraControl& extra) {
                           return extra.kind == ui::ControlKind::EditBox && usable(extra.name);
                       });
}

// Its prompt in its label, or a picture that asks it.
bool Play::questionOnView(int number) const {
    // Only numbers up to labels have a label. A label that is visible but has an empty caption
    // does not count as a shown question.
    if (number <= lesson_.labels) {
        const ControlState* prompt = control(label(number).name());
        if (prompt && prompt->visible && !prompt->caption.isEmpty()) {
            return true;
        }
    }
    // Any visible picture counts for any question number, not only a picture tied to that
    // question.
    return std::any_of(lesson_.pictures.begin(), lesson_.pictures.end(),
                       [this](const Picture& picture) {
                           const ControlState* state = control(picture.name.name());
                           return state && state->visible;
                       });
}

// The checks run in a fixed order: missing trio members (P04), then no answer box at all (P06),
// then the first own control that is hidden, then whether the question is shown. Only one finding
// comes out of each call.
bool Play::canAnswer(int number) {
    const Question& question = *lesson_.question(number);
    const Words after = before(number);
    const Words advice = showAdvice(number);
    // The step that led here is at fault: it stands at the question answered before.
    const findings::Place stepPlace = placeOf(std::max(number - 1, 1));
    const Words answerBox{u"答案输入框"_s, u"answer box"_s};
    const Words confirmButton{u"确认按钮"_s, u"confirm button"_s};
    // A grid question is answered in its cells, so only a question without cells needs its own
    // trio box.
    if (question.cells.empty() && number > lesson_.boxes) {
        add(missing(number, answerBox, u"boxes"_s, lesson_.boxes));
        return false;
    }
    // Every question needs its own confirm button, grid or not, because answerRightly clicks
    // button(number).
    if (number > lesson_.buttons) {
        add(missing(number, confirmButton, u"buttons"_s, lesson_.buttons));
        return false;
    }
    if (!anyAnswerBoxOnView()) {
        add(findings::fault(
            u"P06"_s, stepPlace,
            {u"%1画面上没有任何答案输入框，学生无法继续。%2。"_s.arg(after.zh, advice.zh),
             u"%1, no answer box is on view, so the student cannot go on; %2"_s.arg(after.en,
                                                                                    advice.en)}));
        return false;
    }
    // The first of its own controls that the student cannot use.
    std::optional<std::pair<Words, QString>> hidden;
    for (const Cell& cell : question.cells) {
        // The !hidden guard keeps the first unusable cell; later ones are not recorded.
        if (!hidden && !usable(cell.box.name())) {
            hidden.emplace(Words{u"表格格子"_s, u"grid cell"_s}, cell.box.name());
        }
    }
    if (!hidden && question.cells.empty() && !usable(box(number).name())) {
        hidden.emplace(answerBox, box(number).name());
    }
    if (!hidden && !usable(button(number).name())) {
        hidden.emplace(confirmButton, button(number).name());
    }
    if (!questionOnView(number)) {
        const ControlState* prompt =
            number <= lesson_.labels ? control(label(number).name()) : nullptr;
        // The label is on view but blank only because the prompt is empty. The student can still
        // answer, so play goes on with a P07 at the question itself instead of a P06.
        if (!hidden && prompt && prompt->visible && question.prompt.value_or(QString()).isEmpty()) {
            faultAt(
                u"P07"_s, number,
                u"第 %1 题的题目（prompt）是空的，学生看到的是一道空白的题。请在 prompt 里写出题目。"_s,
                u"question %1 has an empty prompt, so the student sees a blank question; "
                "write the question in its prompt"_s);
            return true;
        }
        add(findings::fault(
            u"P06"_s, stepPlace,
            {u"%1第 %2 题没有显示出来，学生不知道要答什么。%3。"_s.arg(after.zh).arg(number).arg(
                 advice.zh),
             u"%1, question %2 is not shown, so the student does not know what to answer; %3"_s
                 .arg(after.en)
                 .arg(number)
                 .arg(advice.en)}));
        // With its controls usable, the play still goes on past an unshown question. When a
        // control is hidden as well, only this P06 is reported and the play stops here.
        return !hidden;
    }
    if (hidden) {
        const auto& [kind, name] = *hidden;
        // The question is shown but one of its own controls is not usable, so the fault stands at
        // the question itself rather than at the step before it.
        add(findings::fault(
            u"P04"_s, placeOf(number),
            {u"轮到第 %1 题时，它的%2 %3 不在画面上（被隐藏或停用），学生无法作答。%4。"_s
                 .arg(number)
                 .arg(kind.zh, name, advice.zh),
             u"at question %1's turn its %2 %3 is not on view (hidden or disabled), so the "
             "student cannot answer; %4"_s.arg(number)
                 .arg(kind.en, name, advice.en)}));
        return false;
    }
    return true;
}

findings::Finding Play::missing(int number, const Words& kind, const QString& key,
                                int count) const {
    // For example, number 3 with boxes 2 reads "trios.boxes is only 2; make it at least 3".
    return findings::fault(
        u"P04"_s, placeOf(number),
        {u"第 %1 题没有自己的%2：trios 的 %3 只有 %4 个。请把 %3 改为至少 %1。"_s.arg(number)
             .arg(kind.zh, key)
             .arg(count),
         u"question %1 has no %2 of its own: trios.%3 is only %4; make it at least %1"_s.arg(number)
             .arg(kind.en, key)
             .arg(count)});
}

void Play::turn(int number) {
    step();
    if (!canAnswer(number)) {
        return;
    }
    // answerRightly needs an accepted answer, so the play stops before it; on the screen, confirm
    // likewise returns without doing anything.
    if (!lesson_.question(number)->checks()) {
        faultAt(u"P03"_s, number,
                u"第 %1 题没有正确答案（\"answers\": "
                u"null）：学生按确认按钮没有反应，到这里就走不下去了。"
                "请在 answers 里写出正确答案，如 [\"答案\"]。"_s,
                u"question %1 has no accepted answer (\"answers\": null): 确认 does nothing and "
                "the student is stuck here; list its right answers, e.g. [\"答案\"]"_s);
        return;
    }
    // The message count is taken before answering, so judge only looks at messages raised by this
    // answer.
    const size_t firstMessage = ui_.messages().size();
    answerRightly(ui_, screen_, lesson_, number);
    // follow is queued on the script after the typing and the click.
    ui_.check([this, number, firstMessage] { follow(number, firstMessage, false); });
}

// Each open message box is dismissed in its own step and comes back here with read false. Then the
// clock advances once, and the call comes back with read true. If the reading time opened a new
// box, the call goes round again. For example, a tip box followed by a completion box takes
// dismiss, dismiss, advance, then judge.
void Play::follow(int number, size_t firstMessage, bool read) {
    step();
    if (!ui_.openMessages().empty()) {
        ui_.dismiss().check([this, number, firstMessage] { follow(number, firstMessage, false); });
    } else if (!read) {
        ui_.advance(kReadingMs).check([this, number, firstMessage] {
            follow(number, firstMessage, true);
        });
    } else {
        judge(number, firstMessage);
    }
}

// Outcomes are tried in order: rejected answer (P05), level written (finished), completion message
// without a level (P02), last question (P01), and otherwise the next turn.
void Play::judge(int number, size_t firstMessage) {
    const Question& question = *lesson_.question(number);
    const std::vector<ui::headless::Message>& messages = ui_.messages();
    const auto shown = [&](const QString& text, const QString& title) {
        return std::any_of(messages.begin() + qsizetype(firstMessage), messages.end(),
                           [&](const ui::headless::Message& message) {
                               return message.text == text && message.title == title;
                           });
    };
    // A tip with the wrong message's text and no title looks exactly like a rejection, so seeing
    // it cannot be taken as one.
    const bool tipLikeWrong =
        question.tip && question.tip->text == question.wrong && !question.tip->title;
    // Only the latest message is compared: the wrong text under the default title.
    if (messages.size() > firstMessage && messages.back().text == question.wrong &&
        messages.back().title == ui::kDefaultMessageTitle && !tipLikeWrong) {
        faultAt(u"P05"_s, number,
                u"第 %1 题不接受它自己的正确答案：学生答对了却看到回答错误的提示。"
                "请检查这道题的 answers 和 cells（同一个格子不能有两个答案）。"_s,
                u"question %1 does not accept its own right answer: the student answers rightly "
                "and is told it is wrong; check its answers and cells (one cell cannot have two "
                "answers)"_s);
        return;
    }
    const Completion& completion = lesson_.completion;
    const progress::ProgressFile levelFile = lesson_.volume == 1
                                                 ? progress::ProgressFile::Volume1Level
                                                 : progress::ProgressFile::Volume2Level;
    // The constructor set the level one below this lesson, so a finishing lesson is expected to
    // write levelText here.
    if (store_.exists(levelFile) && store_.read(levelFile) == completion.levelText) {
        // No further turn is queued after this, so the play ends with the lesson complete.
        finished(number);
    } else if (shown(completion.message.text,
                     completion.message.title.value_or(ui::kDefaultMessageTitle))) {
        faultAt(u"P02"_s, number,
                u"答对第 %1 题后显示了完成提示，却没有记下学生的级别，下一课不会打开。"
                "请删去 completion 里的 threshold 和 levelText，由程序按本课的位置决定。"_s,
                u"after the right answer to question %1 the completion message shows but the "
                "student's level is not saved, so the next lesson stays locked; remove threshold "
                "and levelText from completion and the program sets them by the lesson's place"_s);
    } else if (number >= lastQuestion_) {
        faultAt(u"P01"_s, number,
                u"答对第 %1 题（最后一题）后本课没有结束：学生的级别不会更新，下一课也不会打开。"
                "请在这道题的 then 里加上 \"complete\"。"_s,
                u"after the right answer to question %1, the last one, the lesson does not "
                "finish: the student's level is not saved and the next lesson stays locked; add "
                "\"complete\" to this question's then"_s);
    } else {
        // The next turn goes on the script, so it runs after everything this answer triggered.
        ui_.check([this, number] { turn(number + 1); });
    }
}

// Each later question that asks something gets a warning at its own place.
void Play::finished(int number) {
    for (int later = number + 1; later <= int(lesson_.questions.size()); ++later) {
        if (asksSomething(*lesson_.question(later))) {
            add(findings::warning(
                u"P08"_s, placeOf(later),
                {u"第 %1 题在本课完成（答对第 %2 题）之后，学生不会再去答它。请把 \"complete\" "
                 "移到最后一题的 then 里，或删去这道题。"_s.arg(later)
                     .arg(number),
                 u"question %1 comes after the lesson is finished (by question %2), so no "
                 "student will answer it; move \"complete\" to the last question's then, or "
                 "remove this question"_s.arg(later)
                     .arg(number)}));
        }
    }
}

findings::Findings Play::run() {
    const auto couldNotPlay = [this](const Words& why) {
        add(findings::fault(u"P09"_s, findings::wholeFile(source_.file),
                            {u"程序没能把本课从头答到尾（%1），请检查各题的 then。"_s.arg(why.zh),
                             u"the lesson could not be played through (%1); check the questions' "
                             "then"_s.arg(why.en)}));
    };
    // Without the folder there is no progress store, so the lesson is not played at all.
    if (!folder_.isValid()) {
        couldNotPlay({u"无法建立存放答题进度的文件夹：%1"_s.arg(folder_.errorString()),
                      u"no temporary folder: %1"_s.arg(folder_.errorString())});
        return findings_;
    }
    try {
        // turn(1) is queued only after the screen is opened, so the screen's creation has already
        // put question 1 on view.
        toolkit_.open(screen_, ui::Wait::No);
        ui_.check([this] { turn(1); });
        toolkit_.run();
    } catch (const TooLong&) {
        // For example, with a bound of 440 this reads "not over after 440 steps".
        couldNotPlay({u"走了 %1 步仍未结束"_s.arg(steps_ - 1),
                      u"not over after %1 steps"_s.arg(steps_ - 1)});
    } catch (const ui::headless::ScriptError& error) {
        // On one line: the report's lines are its own.
        const QString what = QString::fromStdString(error.what()).simplified();
        couldNotPlay({what, what});
    }
    return findings_;
}

}  // namespace

findings::Findings playLesson(const Lesson& lesson, const findings::SourceText& source) {
    // The temporary Play lives until the end of this full expression, which covers the whole of
    // run.
    return Play(lesson, source).run();
}

void answerRightly(HeadlessBackend& ui, const ui::ScreenId& screen, const Lesson& lesson,
                   int number) {
    const Question& question = *lesson.question(number);
    // A grid question types only into its cells. Otherwise the first accepted answer goes into
    // box(number), so answers must be non-empty.
    if (question.cells.empty()) {
        ui.type(screen, box(number), question.answers->front());
    }
    for (const Cell& cell : question.cells) {
        ui.type(screen, cell.box, cell.answer);
    }
    // The click is queued after the typing, so confirm reads the typed text.
    ui.click(screen, button(number));
}

}  // namespace lz::lessons
