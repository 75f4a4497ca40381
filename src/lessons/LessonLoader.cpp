#include "course/Course.h"
#include "lessons/Lesson.h"

#include "assets/Assets.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace lz::lessons {

ui::LabelName label(int trio) {
    return ui::LabelName(u"标签%1"_s.arg(trio));
}
ui::EditBoxName box(int trio) {
    return ui::EditBoxName(u"编辑框%1"_s.arg(trio));
}
ui::ButtonName button(int trio) {
    return ui::ButtonName(u"按钮%1"_s.arg(trio));
}

namespace {

// Reads one JSON value and says exactly where a fault is.
class Entry {
public:
    Entry(const QString& file, QString path, QJsonValue value)
        : file_(file), path_(std::move(path)), value_(std::move(value)) {}

    [[noreturn]] void fail(const QString& problem) const {
        // A key can be as long as the file: the fault quotes its start.
        constexpr qsizetype kMostShown = 200;
        const QString where = path_.isEmpty()              ? u"(top)"_s
                              : path_.size() <= kMostShown ? path_
                                                           : path_.left(kMostShown) + u"…"_s;
        throw LessonError(u"%1: %2: %3"_s.arg(file_, where, problem).toStdString());
    }

    bool has(const QString& key) const { return object().contains(key); }
    bool isNull() const { return value_.isNull(); }
    bool isText() const { return value_.isString(); }
    Entry operator[](const QString& key) const {
        return Entry(file_, path_.isEmpty() ? key : path_ + QLatin1Char('.') + key,
                     object().value(key));
    }
    Entry at(qsizetype index) const {
        return Entry(file_, u"%1[%2]"_s.arg(path_).arg(index), array().at(index));
    }
    qsizetype size() const { return array().size(); }
    QStringList keys() const { return object().keys(); }

    QJsonObject object() const {
        if (!value_.isObject()) {
            fail(u"an object is needed here"_s);
        }
        return value_.toObject();
    }
    QJsonArray array() const {
        if (!value_.isArray()) {
            fail(u"a list is needed here"_s);
        }
        return value_.toArray();
    }
    QString text() const {
        if (!value_.isString()) {
            fail(u"a text in double quotes is needed here"_s);
        }
        const QString text = value_.toString();
        // Every text of a lesson fits a message box, a label or an answer box that stays quick
        // to lay out; the built-in ones are shorter than 200 characters.
        if (text.size() > kMostTextCharacters) {
            fail(u"a text of at most %1 characters is needed here"_s.arg(kMostTextCharacters));
        }
        if (text.contains(QChar(0))) {
            fail(u"a text without the character U+0000 is needed here"_s);
        }
        return text;
    }
    std::optional<QString> textOrNull() const {
        if (value_.isNull()) {
            return std::nullopt;
        }
        return text();
    }
    QStringList texts() const {
        QStringList list;
        for (qsizetype i = 0; i < size(); ++i) {
            list.push_back(at(i).text());
        }
        return list;
    }
    int number(int least, int most) const {
        const double value = value_.toDouble(-1e300);
        // The range comes first: a double beyond int's range must not be converted at all.
        if (!value_.isDouble() || !(value >= least && value <= most) ||
            value != std::floor(value)) {
            fail(u"a whole number from %1 to %2 is needed here"_s.arg(least).arg(most));
        }
        return int(value);
    }
    bool flag() const {
        if (!value_.isBool()) {
            fail(u"true or false is needed here"_s);
        }
        return value_.toBool();
    }
    QRect place() const {
        if (size() != 4) {
            fail(u"a place is [left, top, width, height]"_s);
        }
        return QRect(at(0).number(-2000, 2000), at(1).number(-2000, 2000), at(2).number(0, 4000),
                     at(3).number(0, 4000));
    }
    Message message() const {
        return Message{(*this)[u"title"_s].textOrNull(), (*this)[u"text"_s].text()};
    }
    void only(std::initializer_list<const char*> allowed) const {
        for (const QString& key : keys()) {
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const char* name) { return key == QLatin1String(name); })) {
                (*this)[key].fail(u"not a known key"_s);
            }
        }
    }

private:
    const QString& file_;
    QString path_;
    QJsonValue value_;
};

ui::ControlKind controlKind(const Entry& entry) {
    const QString kind = entry.text();
    if (kind == QLatin1String("label")) {
        return ui::ControlKind::Label;
    }
    if (kind == QLatin1String("button")) {
        return ui::ControlKind::Button;
    }
    if (kind == QLatin1String("box")) {
        return ui::ControlKind::EditBox;
    }
    entry.fail(u"the kind is \"label\", \"button\" or \"box\""_s);
}

// The controls of a lesson's screen, each under a name of its own: with two controls of one
// name, a step or an answer could reach the other one, of another kind. What the questions
// name is resolved against them.
class Controls {
public:
    void declare(const Entry& where, const QString& name, ui::ControlKind kind) {
        if (kinds_.contains(name)) {
            where.fail(u"the name %1 is given to two controls"_s.arg(name));
        }
        kinds_.insert(name, kind);
    }
    // The control of that name, of a kind that fits what is done with it; else the fault
    // (with %1 for the name) at `where`.
    template <typename Control>
    Control need(const Entry& where, const QString& name, const QString& fault) const {
        const auto it = kinds_.constFind(name);
        if (it != kinds_.constEnd()) {
            if (std::optional<Control> control = Control::named(name, *it)) {
                return *control;
            }
        }
        where.fail(fault.arg(name));
    }

private:
    QHash<QString, ui::ControlKind> kinds_;
};

Controls declareControls(const Lesson& lesson, const Entry& root) {
    using ui::ControlKind;
    Controls controls;
    const Entry trios = root[u"trios"_s];
    for (int trio = 1; trio <= lesson.labels; ++trio) {
        controls.declare(trios[u"labels"_s], label(trio).name(), ControlKind::Label);
    }
    for (int trio = 1; trio <= lesson.boxes; ++trio) {
        controls.declare(trios[u"boxes"_s], box(trio).name(), ControlKind::EditBox);
    }
    for (int trio = 1; trio <= lesson.buttons; ++trio) {
        controls.declare(trios[u"buttons"_s], button(trio).name(), ControlKind::Button);
    }
    for (size_t i = 0; i < lesson.controls.size(); ++i) {
        controls.declare(root[u"controls"_s].at(qsizetype(i))[u"name"_s], lesson.controls[i].name,
                         lesson.controls[i].kind);
    }
    for (size_t i = 0; i < lesson.pictures.size(); ++i) {
        controls.declare(root[u"pictures"_s].at(qsizetype(i))[u"name"_s],
                         lesson.pictures[i].name.name(), ControlKind::Picture);
    }
    if (lesson.hint) {
        controls.declare(root[u"hint"_s][u"button"_s], lesson.hint->button.name(),
                         ControlKind::Button);
    }
    if (lesson.countdown) {
        controls.declare(root[u"countdown"_s][u"button"_s], lesson.countdown->button.name(),
                         ControlKind::Button);
        controls.declare(root[u"countdown"_s][u"timer"_s], lesson.countdown->timer.name(),
                         ControlKind::Timer);
    }
    if (lesson.captionCycle) {
        controls.declare(root[u"captionCycle"_s][u"timer"_s], lesson.captionCycle->timer.name(),
                         ControlKind::Timer);
    }
    controls.declare(root[u"returnButton"_s], lesson.returnButton.name(), ControlKind::Button);
    return controls;
}

// What a question's steps and cells are read against: the lesson read so far, its controls
// and how many questions it has.
struct QuestionContext {
    const Lesson& lesson;
    const Controls& controls;
    qsizetype questionCount;
};

Target readTarget(const Entry& where, const QString& name, const QuestionContext& context) {
    if (name == QLatin1String("@trios")) {
        return AllTrios{};
    }
    if (name == QLatin1String("@boxes")) {
        return AllBoxes{};
    }
    if (name.startsWith(QLatin1String("@trio:"))) {
        bool ok = false;
        const int trio = name.mid(6).toInt(&ok);
        if (!ok || trio < 1 || trio > context.lesson.trioCount()) {
            where.fail(u"no trio %1"_s.arg(name.mid(6)));
        }
        return TrioControls{trio};
    }
    return context.controls.need<ui::Showable>(where, name, u"no control named %1"_s);
}

Step readStep(const Entry& entry, const QuestionContext& context) {
    if (entry.isText()) {
        const QString name = entry.text();
        if (name == QLatin1String("next")) {
            return steps::Next{};
        }
        if (name == QLatin1String("complete")) {
            return steps::Complete{};
        }
        if (name == QLatin1String("startCycle")) {
            if (!context.lesson.captionCycle) {
                entry.fail(u"the lesson has no caption cycle"_s);
            }
            return steps::StartCycle{};
        }
        entry.fail(u"the step is \"next\", \"complete\", \"startCycle\" or an object"_s);
    }
    const QStringList keys = entry.keys();
    if (keys.size() != 1) {
        entry.fail(u"a step object has exactly one key"_s);
    }
    const QString key = keys.front();
    const Entry value = entry[key];
    if (key == QLatin1String("show") || key == QLatin1String("hide")) {
        steps::SetVisible step{{}, key == QLatin1String("show")};
        for (const QString& name : value.texts()) {
            step.targets.push_back(readTarget(entry, name, context));
        }
        return step;
    }
    if (key == QLatin1String("prompt")) {
        const int trio = value.number(1, 999);
        if (trio > context.lesson.labels || trio > context.questionCount) {
            entry.fail(u"no prompt label or question %1"_s.arg(trio));
        }
        return steps::Prompt{trio};
    }
    if (key == QLatin1String("caption")) {
        if (value.size() != 2) {
            value.fail(u"a caption step is [label, text]"_s);
        }
        return steps::Caption{
            context.controls.need<ui::Captioned>(entry, value.at(0).text(), u"no label named %1"_s),
            value.at(1).text()};
    }
    entry.fail(u"unknown step \"%1\""_s.arg(key));
}

Question readQuestion(const Entry& entry, const QuestionContext& context) {
    entry.only({"prompt", "answers", "wrong", "tip", "typoHint", "cells", "then"});
    Question question;
    question.prompt = entry[u"prompt"_s].textOrNull();
    question.wrong = entry[u"wrong"_s].text();
    if (entry.has(u"cells"_s)) {
        const Entry cells = entry[u"cells"_s];
        for (qsizetype i = 0; i < cells.size(); ++i) {
            cells.at(i).only({"box", "answer"});
            question.cells.push_back({context.controls.need<ui::EditBoxName>(
                                          cells, cells.at(i)[u"box"_s].text(),
                                          u"no answer box named %1 among the controls"_s),
                                      cells.at(i)[u"answer"_s].text()});
        }
        if (question.cells.empty()) {
            cells.fail(u"a grid question needs its cells"_s);
        }
    } else {
        const Entry answers = entry[u"answers"_s];
        if (!answers.isNull()) {
            question.answers = answers.texts();
            if (question.answers->isEmpty()) {
                answers.fail(
                    u"at least one accepted answer, or null for a button that does nothing"_s);
            }
        }
    }
    if (entry.has(u"tip"_s)) {
        question.tip = entry[u"tip"_s].message();
    }
    if (entry.has(u"typoHint"_s)) {
        const Entry hint = entry[u"typoHint"_s];
        question.typoHint = TypoHint{hint[u"texts"_s].texts(), hint[u"message"_s].text()};
    }
    if (entry.has(u"then"_s)) {
        const Entry steps = entry[u"then"_s];
        if (steps.size() == 0) {
            steps.fail(u"at least one step, or no \"then\" for the next question"_s);
        }
        for (qsizetype i = 0; i < steps.size(); ++i) {
            question.then.push_back(readStep(steps.at(i), context));
        }
    } else {
        question.then.push_back(steps::Next{});
    }
    return question;
}

Entry rootOf(const QByteArray& json, const QString& file) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw LessonError(u"%1: not valid JSON at character %2: %3"_s.arg(file)
                              .arg(error.offset)
                              .arg(error.errorString())
                              .toStdString());
    }
    return Entry(
        file, QString(),
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
}

// The trios, where they stand, the return button, the further controls and the pictures.
void readScreen(Lesson& lesson, const Entry& root,
                const std::function<bool(const QString&)>& pictureExists) {
    const Entry trios = root[u"trios"_s];
    trios.only({"labels", "boxes", "buttons"});
    lesson.labels = trios[u"labels"_s].number(1, 99);
    lesson.boxes = trios[u"boxes"_s].number(1, 99);
    lesson.buttons = trios[u"buttons"_s].number(1, 99);
    if (root.has(u"lastTrioWithoutButton"_s)) {
        lesson.lastTrioWithoutButton = root[u"lastTrioWithoutButton"_s].flag();
    }
    const Entry places = root[u"trioPlace"_s];
    places.only({"label", "box", "button"});
    lesson.labelPlace = places[u"label"_s].place();
    lesson.boxPlace = places[u"box"_s].place();
    lesson.buttonPlace = places[u"button"_s].place();
    if (root.has(u"placeExceptions"_s)) {
        const Entry exceptions = root[u"placeExceptions"_s];
        for (const QString& name : exceptions.keys()) {
            lesson.placeExceptions[name] = exceptions[name].place();
        }
    }
    lesson.returnButton = ui::ButtonName(root[u"returnButton"_s].text());
    if (root.has(u"controls"_s)) {
        const Entry controls = root[u"controls"_s];
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const Entry control = controls.at(i);
            control.only({"name", "kind", "place", "caption", "visible"});
            lesson.controls.push_back({control[u"name"_s].text(), controlKind(control[u"kind"_s]),
                                       control[u"place"_s].place(), control[u"caption"_s].text(),
                                       control[u"visible"_s].flag()});
        }
    }
    if (root.has(u"pictures"_s)) {
        const Entry pictures = root[u"pictures"_s];
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const Entry picture = pictures.at(i);
            picture.only({"name", "place", "image", "description"});
            Picture read{ui::PictureName(picture[u"name"_s].text()), picture[u"place"_s].place(),
                         picture[u"image"_s].text(), picture[u"description"_s].text()};
            if (!pictureExists(read.image)) {
                picture[u"image"_s].fail(u"no picture %1"_s.arg(read.image));
            }
            lesson.pictures.push_back(read);
        }
    }
}

HintButton readHint(const Entry& hint) {
    hint.only({"button", "caption", "place", "title", "text"});
    return HintButton{ui::ButtonName(hint[u"button"_s].text()), hint[u"caption"_s].text(),
                      hint[u"place"_s].place(), hint.message()};
}

Countdown readCountdown(const Entry& countdown) {
    countdown.only({"button", "caption", "place", "timer", "box", "digits", "questionPicture",
                    "answerPicture"});
    // 7 digits: from 9999999 with the button disabled, back below 0; 8 digits: from
    // 99999999 with the button hidden, back at 0.
    const bool eight = countdown[u"digits"_s].number(7, 8) == 8;
    return Countdown{
        ui::ButtonName(countdown[u"button"_s].text()),
        countdown[u"caption"_s].text(),
        countdown[u"place"_s].place(),
        ui::TimerName(countdown[u"timer"_s].text()),
        ui::EditBoxName(countdown[u"box"_s].text()),
        eight ? Countdown::ButtonWhileCounting::Hidden : Countdown::ButtonWhileCounting::Disabled,
        eight ? 99999999 : 9999999,
        eight ? 11111111 : 1111111,
        eight ? 1 : 0,
        ui::PictureName(countdown[u"questionPicture"_s].text()),
        ui::PictureName(countdown[u"answerPicture"_s].text())};
}

// The level comes from the lesson's place; a file may only repeat it.
Completion readCompletion(const Entry& completion, int volume, int lesson) {
    completion.only({"threshold", "levelText", "message", "repeat"});
    const course::LessonLevel level = course::lessonLevel(volume, lesson);
    if (completion.has(u"threshold"_s) &&
        completion[u"threshold"_s].number(1, 1000000) != level.threshold) {
        completion[u"threshold"_s].fail(
            u"this lesson writes its level below %1; a course file cannot change that"_s.arg(
                level.threshold));
    }
    if (completion.has(u"levelText"_s) && completion[u"levelText"_s].text() != level.text) {
        completion[u"levelText"_s].fail(
            u"this lesson writes the level \"%1\"; a course file cannot change that"_s.arg(
                level.text));
    }
    return Completion{level.threshold, level.text, completion[u"message"_s].message(),
                      completion[u"repeat"_s].message()};
}

CaptionCycle readCaptionCycle(const Entry& cycle) {
    cycle.only({"timer", "label", "period", "counter", "lines"});
    CaptionCycle read{ui::TimerName(cycle[u"timer"_s].text()),
                      ui::LabelName(cycle[u"label"_s].text()),
                      cycle[u"period"_s].number(kLeastCyclePeriodMs, 3600000),
                      cycle[u"counter"_s].number(1, 1000), cycle[u"lines"_s].texts()};
    if (read.lines.size() + 1 != read.counter) {
        cycle[u"lines"_s].fail(u"one line fewer than the counter is needed"_s);
    }
    return read;
}

// The controls that the countdown and the caption cycle name, checked against the screen's.
void resolveNamedControls(Lesson& lesson, const Entry& root, const Controls& controls) {
    if (lesson.countdown) {
        const Entry entry = root[u"countdown"_s];
        lesson.countdown->box = controls.need<ui::EditBoxName>(entry, lesson.countdown->box.name(),
                                                               u"no answer box named %1"_s);
        for (ui::PictureName* picture :
             {&lesson.countdown->questionPicture, &lesson.countdown->answerPicture}) {
            *picture =
                controls.need<ui::PictureName>(entry, picture->name(), u"no picture named %1"_s);
        }
    }
    if (lesson.captionCycle) {
        lesson.captionCycle->label = controls.need<ui::LabelName>(
            root[u"captionCycle"_s], lesson.captionCycle->label.name(), u"no label named %1"_s);
    }
}

}  // namespace

Lesson parseLesson(const QByteArray& json, const QString& file,
                   const std::function<bool(const QString&)>& pictureExists) {
    const Entry root = rootOf(json, file);
    root.only({"volume", "lesson", "trios", "lastTrioWithoutButton", "trioPlace", "placeExceptions",
               "returnButton", "controls", "pictures", "hint", "countdown", "completion",
               "captionCycle", "questions"});
    Lesson lesson;
    lesson.file = file;
    lesson.volume = root[u"volume"_s].number(1, course::kVolumes);
    lesson.lesson = root[u"lesson"_s].number(1, course::lessonCount(lesson.volume));
    readScreen(lesson, root, pictureExists);
    if (root.has(u"hint"_s)) {
        lesson.hint = readHint(root[u"hint"_s]);
    }
    if (root.has(u"countdown"_s)) {
        lesson.countdown = readCountdown(root[u"countdown"_s]);
    }
    lesson.completion = readCompletion(root[u"completion"_s], lesson.volume, lesson.lesson);
    if (root.has(u"captionCycle"_s)) {
        lesson.captionCycle = readCaptionCycle(root[u"captionCycle"_s]);
    }
    const Controls controls = declareControls(lesson, root);
    resolveNamedControls(lesson, root, controls);
    const Entry questions = root[u"questions"_s];
    if (questions.size() == 0 || questions.size() > lesson.trioCount()) {
        questions.fail(u"from 1 to %1 questions, one for each trio"_s.arg(lesson.trioCount()));
    }
    const QuestionContext context{lesson, controls, questions.size()};
    for (qsizetype i = 0; i < questions.size(); ++i) {
        lesson.questions.push_back(readQuestion(questions.at(i), context));
    }
    return lesson;
}

Lesson loadLesson(int volume, int lesson) {
    const QString file = assets::resource(u"lessons/v%1-l%2.json"_s.arg(volume).arg(lesson));
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly)) {
        throw LessonError(u"%1: missing"_s.arg(file).toStdString());
    }
    return parseLesson(data.readAll(), file,
                       [](const QString& image) { return QFile::exists(assets::resource(image)); });
}

}  // namespace lz::lessons
