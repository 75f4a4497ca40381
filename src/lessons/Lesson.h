#pragma once

#include "ui/Layout.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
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

// One thing a right answer does after its tip.
struct Step {
    enum class Kind { Next, Show, Hide, Prompt, Caption, Complete, StartCycle };
    Kind kind = Kind::Next;
    QStringList names;  // Show, Hide: control names, "@trio:k", "@trios", "@boxes"
    int trio = 0;       // Prompt
    QString label;      // Caption: a label or a button
    QString text;       // Caption
};

struct Question {
    std::optional<QString> prompt;       // none: the label keeps its empty caption
    std::optional<QStringList> answers;  // none: the confirm button does nothing
    QString wrong;
    std::optional<Message> tip;
    std::optional<TypoHint> typoHint;
    std::vector<Cell> cells;  // a grid question checks these instead of its own box
    std::vector<Step> then;

    bool checks() const { return answers.has_value() || !cells.empty(); }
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
    QString image;        // under the assets, e.g. "pictures/v1-l4-question.jpg"
    QString description;  // what it shows, for screen readers
};

struct HintButton {
    ui::ButtonName button;
    QString caption;
    QRect place;
    Message message;
};

struct Countdown {
    ui::ButtonName button;
    QString caption;
    QRect place;
    ui::TimerName timer;
    ui::EditBoxName box;
    int digits = 7;  // 7: 9999999, button disabled, restores below 0; 8: 99999999, hidden, at 0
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

// A lesson file that cannot be used; the message names the file and the entry.
class LessonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text a lesson file may hold (a prompt, an answer, a message, a caption).
inline constexpr qsizetype kMostTextCharacters = 2000;
// The shortest period of a caption cycle.
inline constexpr int kLeastCyclePeriodMs = 100;

// Reads and checks a lesson file. `pictureExists` tells whether a named picture exists.
Lesson parseLesson(const QByteArray& json, const QString& file,
                   const std::function<bool(const QString&)>& pictureExists);

// The lesson shipped with the program (":/lessons/v<volume>-l<lesson>.json").
Lesson loadLesson(int volume, int lesson);

// The controls of trio k: its prompt label, its answer box and its confirm button.
ui::LabelName label(int trio);
ui::EditBoxName box(int trio);
ui::ButtonName button(int trio);

}  // namespace lz::lessons
