#pragma once

#include "course/Course.h"
#include "findings/Findings.h"
#include "ui/Layout.h"
#include "ui/Prompt.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace lz::lessons {

// A message box's text and title; no title means the untitled box.
struct Message {
    std::optional<QString> title;
    QString text;
};

struct TypoHint {
    QStringList texts;
    QString message;
};

struct Cell {
    ui::EditBoxName box;
    QString answer;
};

// What a show or hide step acts on: one control, trio k (its prompt label, answer box and
// confirm button, those it has), every trio, or every answer box.
struct TrioControls {
    int trio = 0;
};
struct AllTrios {};
struct AllBoxes {};
using Target = std::variant<ui::Showable, TrioControls, AllTrios, AllBoxes>;

// The things a right answer can do after its tip, each resolved by the loader to the
// controls it acts on.
namespace steps {
// Hides this question's trio and shows the next one with its prompt.
struct Next {};
struct SetVisible {
    std::vector<Target> targets;
    bool visible = true;
};
// Sets trio k's prompt label to question k's prompt.
struct Prompt {
    int trio = 0;
};
struct Caption {
    ui::Captioned control;
    QString text;
};
// The completion message, then the level or the repeat message.
struct Complete {};
struct StartCycle {};
}  // namespace steps

using Step = std::variant<steps::Next, steps::SetVisible, steps::Prompt, steps::Caption,
                          steps::Complete, steps::StartCycle>;

struct Question {
    std::optional<QString> prompt;       // none: the label keeps its empty caption
    std::vector<ui::TextRun> blanks;     // the prompt's blanks, where the answer goes
    std::optional<QStringList> answers;  // none: the confirm button does nothing
    QString wrong;
    std::optional<Message> tip;
    std::optional<TypoHint> typoHint;
    std::vector<Cell> cells;  // a grid question checks these instead of its own box
    std::vector<Step> then;
    // Where the question stands in its file (line and column from 1; 0 when not known), for
    // the check's findings.
    int line = 0;
    int column = 0;

    bool checks() const { return answers.has_value() || !cells.empty(); }
    // The prompt with its blanks; none where no prompt is set.
    std::optional<ui::Prompt> shownPrompt() const {
        return prompt ? std::optional(ui::Prompt{*prompt, blanks}) : std::nullopt;
    }
};

struct ExtraControl {
    QString name;
    ui::ControlKind kind;
    QRect place;
    QString caption;
    bool visible = true;
};

struct Picture {
    ui::PictureName name;
    QRect place;
    ui::PictureFile image;  // where the file its "image" names is
    QString description;    // what it shows, for screen readers
    // Where its "image" stands in the file (line and column from 1), for the check's findings.
    int line = 0;
    int column = 0;
};

struct HintButton {
    ui::ButtonName button;
    QString caption;
    QRect place;
    Message message;
};

// The view-answer countdown: the button shows the answer picture and counts the box down
// from `start` by `step` every tick; once the number falls below `least`, the question
// picture, the button and an empty box come back.
struct Countdown {
    enum class ButtonWhileCounting { Disabled, Hidden };

    ui::ButtonName button;
    QString caption;
    QRect place;
    ui::TimerName timer;
    ui::EditBoxName box;
    ButtonWhileCounting buttonWhileCounting = ButtonWhileCounting::Disabled;
    int start = 0;
    int step = 0;
    int least = 0;
    ui::PictureName questionPicture;
    ui::PictureName answerPicture;
};

struct Completion {
    int threshold = 0;
    QString levelText;
    Message message;
    Message repeat;
};

struct CaptionCycle {
    ui::TimerName timer;
    ui::LabelName label;
    int period = 0;
    int counter = 0;
    QStringList lines;
};

struct Lesson {
    QString file;  // where it was loaded from, for messages
    int volume = 0;
    int lesson = 0;
    int labels = 0;   // prompt labels 标签1..
    int boxes = 0;    // answer boxes 编辑框1..
    int buttons = 0;  // confirm buttons 按钮1..
    bool lastTrioWithoutButton = false;
    QRect labelPlace, boxPlace, buttonPlace;
    std::map<QString, QRect> placeExceptions;
    ui::ButtonName returnButton;
    std::vector<ExtraControl> controls;
    std::vector<Picture> pictures;
    std::optional<HintButton> hint;
    std::optional<Countdown> countdown;
    Completion completion;
    std::optional<CaptionCycle> captionCycle;
    std::vector<Question> questions;  // question k at index k - 1

    int trioCount() const { return std::max(labels, boxes); }
    const Question* question(int number) const {
        return number >= 1 && number <= int(questions.size()) ? &questions[number - 1] : nullptr;
    }
};

// A built-in lesson file that cannot be used, with its findings as the window shows them.
class LessonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text a lesson file may hold (a prompt, an answer, a message, a caption).
inline constexpr qsizetype kMostTextCharacters = 2000;
// The shortest period of a caption cycle.
inline constexpr int kLeastCyclePeriodMs = 100;

// What reading a lesson file gives: the lesson when the file has no fault, and what was
// found in it (faults and warnings, in the file's order) either way.
struct LessonRead {
    std::optional<Lesson> lesson;
    findings::Findings findings;
};

// Where the picture a lesson names (e.g. "pictures/v1-l4-question.jpg") is, or nothing when
// there is no such picture. The names it is asked for are sound: see isPictureName.
using PictureResolver = std::function<std::optional<ui::PictureFile>(const QString& name)>;
// The program's own pictures, the only ones a built-in lesson sees.
std::optional<ui::PictureFile> builtInPicture(const QString& name);
// Whether `name` can name a picture: "pictures/" and a file name of its own ending in .jpg,
// .jpeg or .png, nothing that could lead out of that folder.
bool isPictureName(const QString& name);

// Reads and checks a lesson file; `shownAs` names it in the findings and in the lesson.
// `expected`, when given, is the lesson the file's name says it is. `resolve` finds the
// pictures it names.
LessonRead readLesson(const QByteArray& bytes, const QString& shownAs,
                      std::optional<course::LessonNumber> expected, const PictureResolver& resolve);

// The lesson shipped with the program (":/lessons/v<volume>-l<lesson>.json").
Lesson loadLesson(int volume, int lesson);

// The controls of trio k: its prompt label, its answer box and its confirm button.
ui::LabelName label(int trio);
ui::EditBoxName box(int trio);
ui::ButtonName button(int trio);

}  // namespace lz::lessons
