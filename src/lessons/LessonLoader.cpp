#include "lessons/Lesson.h"
#include "ui/Screens.h"

#include "assets/Assets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace lz::lessons {

QString label(int trio) {
    return QStringLiteral("标签%1").arg(trio);
}
QString box(int trio) {
    return QStringLiteral("编辑框%1").arg(trio);
}
QString button(int trio) {
    return QStringLiteral("按钮%1").arg(trio);
}

namespace {

// Reads one JSON value and says exactly where a fault is.
class Entry {
public:
    Entry(const QString& file, QString path, QJsonValue value)
        : file_(file), path_(std::move(path)), value_(std::move(value)) {}

    [[noreturn]] void fail(const QString& problem) const {
        throw LessonError(
            QStringLiteral("%1: %2: %3")
                .arg(file_, path_.isEmpty() ? QStringLiteral("(top)") : path_, problem)
                .toStdString());
    }

    bool has(const QString& key) const { return object().contains(key); }
    bool isNull() const { return value_.isNull(); }
    bool isText() const { return value_.isString(); }
    Entry operator[](const QString& key) const {
        return Entry(file_, path_.isEmpty() ? key : path_ + QLatin1Char('.') + key,
                     object().value(key));
    }
    Entry at(qsizetype index) const {
        return Entry(file_, QStringLiteral("%1[%2]").arg(path_).arg(index), array().at(index));
    }
    qsizetype size() const { return array().size(); }
    QStringList keys() const { return object().keys(); }

    QJsonObject object() const {
        if (!value_.isObject()) {
            fail(QStringLiteral("an object is needed here"));
        }
        return value_.toObject();
    }
    QJsonArray array() const {
        if (!value_.isArray()) {
            fail(QStringLiteral("a list is needed here"));
        }
        return value_.toArray();
    }
    QString text() const {
        if (!value_.isString()) {
            fail(QStringLiteral("a text in double quotes is needed here"));
        }
        return value_.toString();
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
            fail(
                QStringLiteral("a whole number from %1 to %2 is needed here").arg(least).arg(most));
        }
        return int(value);
    }
    bool flag() const {
        if (!value_.isBool()) {
            fail(QStringLiteral("true or false is needed here"));
        }
        return value_.toBool();
    }
    QRect place() const {
        if (size() != 4) {
            fail(QStringLiteral("a place is [left, top, width, height]"));
        }
        return QRect(at(0).number(-2000, 2000), at(1).number(-2000, 2000), at(2).number(0, 4000),
                     at(3).number(0, 4000));
    }
    Message message() const {
        return Message{(*this)[QStringLiteral("title")].textOrNull(),
                       (*this)[QStringLiteral("text")].text()};
    }
    void only(std::initializer_list<const char*> allowed) const {
        for (const QString& key : keys()) {
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const char* name) { return key == QLatin1String(name); })) {
                (*this)[key].fail(QStringLiteral("not a known key"));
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
    entry.fail(QStringLiteral("the kind is \"label\", \"button\" or \"box\""));
}

Step readStep(const Entry& entry) {
    Step step;
    if (entry.isText()) {
        const QString name = entry.text();
        if (name == QLatin1String("next")) {
            step.kind = Step::Kind::Next;
        } else if (name == QLatin1String("complete")) {
            step.kind = Step::Kind::Complete;
        } else if (name == QLatin1String("startCycle")) {
            step.kind = Step::Kind::StartCycle;
        } else {
            entry.fail(
                QStringLiteral("the step is \"next\", \"complete\", \"startCycle\" or an object"));
        }
        return step;
    }
    const QStringList keys = entry.keys();
    if (keys.size() != 1) {
        entry.fail(QStringLiteral("a step object has exactly one key"));
    }
    const QString key = keys.front();
    const Entry value = entry[key];
    if (key == QLatin1String("show") || key == QLatin1String("hide")) {
        step.kind = key == QLatin1String("show") ? Step::Kind::Show : Step::Kind::Hide;
        step.names = value.texts();
    } else if (key == QLatin1String("prompt")) {
        step.kind = Step::Kind::Prompt;
        step.trio = value.number(1, 999);
    } else if (key == QLatin1String("caption")) {
        step.kind = Step::Kind::Caption;
        if (value.size() != 2) {
            value.fail(QStringLiteral("a caption step is [label, text]"));
        }
        step.label = value.at(0).text();
        step.text = value.at(1).text();
    } else {
        entry.fail(QStringLiteral("unknown step \"%1\"").arg(key));
    }
    return step;
}

Question readQuestion(const Entry& entry) {
    entry.only({"prompt", "answers", "wrong", "tip", "typoHint", "cells", "then"});
    Question question;
    question.prompt = entry[QStringLiteral("prompt")].textOrNull();
    question.wrong = entry[QStringLiteral("wrong")].text();
    if (entry.has(QStringLiteral("cells"))) {
        const Entry cells = entry[QStringLiteral("cells")];
        for (qsizetype i = 0; i < cells.size(); ++i) {
            cells.at(i).only({"box", "answer"});
            question.cells.push_back({cells.at(i)[QStringLiteral("box")].text(),
                                      cells.at(i)[QStringLiteral("answer")].text()});
        }
        if (question.cells.empty()) {
            cells.fail(QStringLiteral("a grid question needs its cells"));
        }
    } else {
        const Entry answers = entry[QStringLiteral("answers")];
        if (!answers.isNull()) {
            question.answers = answers.texts();
            if (question.answers->isEmpty()) {
                answers.fail(QStringLiteral(
                    "at least one accepted answer, or null for a button that does nothing"));
            }
        }
    }
    if (entry.has(QStringLiteral("tip"))) {
        question.tip = entry[QStringLiteral("tip")].message();
    }
    if (entry.has(QStringLiteral("typoHint"))) {
        const Entry hint = entry[QStringLiteral("typoHint")];
        question.typoHint =
            TypoHint{hint[QStringLiteral("texts")].texts(), hint[QStringLiteral("message")].text()};
    }
    if (entry.has(QStringLiteral("then"))) {
        const Entry steps = entry[QStringLiteral("then")];
        for (qsizetype i = 0; i < steps.size(); ++i) {
            question.then.push_back(readStep(steps.at(i)));
        }
    } else {
        question.then.push_back(Step{});
    }
    return question;
}

// Every name a lesson's data uses must be a control of its screen.
void checkNames(const Lesson& lesson, const Entry& root) {
    QSet<QString> names;
    for (int trio = 1; trio <= lesson.labels; ++trio) {
        names.insert(label(trio));
    }
    for (int trio = 1; trio <= lesson.boxes; ++trio) {
        names.insert(box(trio));
    }
    for (int trio = 1; trio <= lesson.buttons; ++trio) {
        names.insert(button(trio));
    }
    QSet<QString> boxes;
    for (const ExtraControl& control : lesson.controls) {
        names.insert(control.name);
        if (control.kind == ui::ControlKind::EditBox) {
            boxes.insert(control.name);
        }
    }
    for (const Picture& picture : lesson.pictures) {
        names.insert(picture.name);
    }
    if (lesson.hint) {
        names.insert(lesson.hint->button);
    }
    if (lesson.countdown) {
        names.insert(lesson.countdown->button);
    }
    const Entry questions = root[QStringLiteral("questions")];
    for (int number = 1; number <= int(lesson.questions.size()); ++number) {
        const Question& question = lesson.questions[number - 1];
        const Entry entry = questions.at(number - 1);
        for (const Cell& cell : question.cells) {
            if (!boxes.contains(cell.box)) {
                entry[QStringLiteral("cells")].fail(
                    QStringLiteral("no answer box named %1 among the controls").arg(cell.box));
            }
        }
        for (size_t i = 0; i < question.then.size(); ++i) {
            const Step& step = question.then[i];
            const Entry where = entry.has(QStringLiteral("then"))
                                    ? entry[QStringLiteral("then")].at(qsizetype(i))
                                    : entry;
            for (const QString& name : step.names) {
                if (name == QLatin1String("@trios") || name == QLatin1String("@boxes")) {
                    continue;
                }
                if (name.startsWith(QLatin1String("@trio:"))) {
                    bool ok = false;
                    const int trio = name.mid(6).toInt(&ok);
                    if (!ok || trio < 1 || trio > lesson.trioCount()) {
                        where.fail(QStringLiteral("no trio %1").arg(name.mid(6)));
                    }
                    continue;
                }
                if (!names.contains(name)) {
                    where.fail(QStringLiteral("no control named %1").arg(name));
                }
            }
            if (step.kind == Step::Kind::Prompt &&
                (step.trio > lesson.labels || !lesson.question(step.trio))) {
                where.fail(QStringLiteral("no prompt label or question %1").arg(step.trio));
            }
            if (step.kind == Step::Kind::Caption && !names.contains(step.label)) {
                where.fail(QStringLiteral("no label named %1").arg(step.label));
            }
            if (step.kind == Step::Kind::StartCycle && !lesson.captionCycle) {
                where.fail(QStringLiteral("the lesson has no caption cycle"));
            }
        }
    }
    if (lesson.countdown) {
        const Entry entry = root[QStringLiteral("countdown")];
        for (const QString& name : {lesson.countdown->box, lesson.countdown->questionPicture,
                                    lesson.countdown->answerPicture}) {
            if (!names.contains(name)) {
                entry.fail(QStringLiteral("no control named %1").arg(name));
            }
        }
    }
    if (lesson.captionCycle && !names.contains(lesson.captionCycle->label)) {
        root[QStringLiteral("captionCycle")].fail(
            QStringLiteral("no label named %1").arg(lesson.captionCycle->label));
    }
}

}  // namespace

Lesson parseLesson(const QByteArray& json, const QString& file,
                   const std::function<bool(const QString&)>& pictureExists) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw LessonError(QStringLiteral("%1: not valid JSON at character %2: %3")
                              .arg(file)
                              .arg(error.offset)
                              .arg(error.errorString())
                              .toStdString());
    }
    const Entry root(file, QString(), document.object());
    root.only({"volume", "lesson", "trios", "lastTrioWithoutButton", "trioPlace", "placeExceptions",
               "returnButton", "controls", "pictures", "hint", "countdown", "completion",
               "captionCycle", "questions"});
    Lesson lesson;
    lesson.file = file;
    lesson.volume = root[QStringLiteral("volume")].number(1, 2);
    lesson.lesson = root[QStringLiteral("lesson")].number(1, ui::lessonCount(lesson.volume));
    const Entry trios = root[QStringLiteral("trios")];
    trios.only({"labels", "boxes", "buttons"});
    lesson.labels = trios[QStringLiteral("labels")].number(1, 99);
    lesson.boxes = trios[QStringLiteral("boxes")].number(1, 99);
    lesson.buttons = trios[QStringLiteral("buttons")].number(1, 99);
    if (root.has(QStringLiteral("lastTrioWithoutButton"))) {
        lesson.lastTrioWithoutButton = root[QStringLiteral("lastTrioWithoutButton")].flag();
    }
    const Entry places = root[QStringLiteral("trioPlace")];
    places.only({"label", "box", "button"});
    lesson.labelPlace = places[QStringLiteral("label")].place();
    lesson.boxPlace = places[QStringLiteral("box")].place();
    lesson.buttonPlace = places[QStringLiteral("button")].place();
    if (root.has(QStringLiteral("placeExceptions"))) {
        const Entry exceptions = root[QStringLiteral("placeExceptions")];
        for (const QString& name : exceptions.keys()) {
            lesson.placeExceptions[name] = exceptions[name].place();
        }
    }
    lesson.returnButton = root[QStringLiteral("returnButton")].text();
    if (root.has(QStringLiteral("controls"))) {
        const Entry controls = root[QStringLiteral("controls")];
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const Entry control = controls.at(i);
            control.only({"name", "kind", "place", "caption", "visible"});
            lesson.controls.push_back({control[QStringLiteral("name")].text(),
                                       controlKind(control[QStringLiteral("kind")]),
                                       control[QStringLiteral("place")].place(),
                                       control[QStringLiteral("caption")].text(),
                                       control[QStringLiteral("visible")].flag()});
        }
    }
    if (root.has(QStringLiteral("pictures"))) {
        const Entry pictures = root[QStringLiteral("pictures")];
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const Entry picture = pictures.at(i);
            picture.only({"name", "place", "image", "description"});
            Picture read{picture[QStringLiteral("name")].text(),
                         picture[QStringLiteral("place")].place(),
                         picture[QStringLiteral("image")].text(),
                         picture[QStringLiteral("description")].text()};
            if (!pictureExists(read.image)) {
                picture[QStringLiteral("image")].fail(
                    QStringLiteral("no picture %1").arg(read.image));
            }
            lesson.pictures.push_back(read);
        }
    }
    if (root.has(QStringLiteral("hint"))) {
        const Entry hint = root[QStringLiteral("hint")];
        hint.only({"button", "caption", "place", "title", "text"});
        lesson.hint = HintButton{hint[QStringLiteral("button")].text(),
                                 hint[QStringLiteral("caption")].text(),
                                 hint[QStringLiteral("place")].place(), hint.message()};
    }
    if (root.has(QStringLiteral("countdown"))) {
        const Entry countdown = root[QStringLiteral("countdown")];
        countdown.only({"button", "caption", "place", "timer", "box", "digits", "questionPicture",
                        "answerPicture"});
        const int digits = countdown[QStringLiteral("digits")].number(7, 8);
        lesson.countdown = Countdown{countdown[QStringLiteral("button")].text(),
                                     countdown[QStringLiteral("caption")].text(),
                                     countdown[QStringLiteral("place")].place(),
                                     countdown[QStringLiteral("timer")].text(),
                                     countdown[QStringLiteral("box")].text(),
                                     digits,
                                     countdown[QStringLiteral("questionPicture")].text(),
                                     countdown[QStringLiteral("answerPicture")].text()};
    }
    const Entry completion = root[QStringLiteral("completion")];
    completion.only({"threshold", "levelText", "message", "repeat"});
    lesson.completion = Completion{completion[QStringLiteral("threshold")].number(1, 1000000),
                                   completion[QStringLiteral("levelText")].text(),
                                   completion[QStringLiteral("message")].message(),
                                   completion[QStringLiteral("repeat")].message()};
    if (root.has(QStringLiteral("captionCycle"))) {
        const Entry cycle = root[QStringLiteral("captionCycle")];
        cycle.only({"timer", "label", "period", "counter", "lines"});
        lesson.captionCycle = CaptionCycle{cycle[QStringLiteral("timer")].text(),
                                           cycle[QStringLiteral("label")].text(),
                                           cycle[QStringLiteral("period")].number(1, 3600000),
                                           cycle[QStringLiteral("counter")].number(1, 1000),
                                           cycle[QStringLiteral("lines")].texts()};
        if (lesson.captionCycle->lines.size() + 1 != lesson.captionCycle->counter) {
            cycle[QStringLiteral("lines")].fail(
                QStringLiteral("one line fewer than the counter is needed"));
        }
    }
    const Entry questions = root[QStringLiteral("questions")];
    if (questions.size() == 0 || questions.size() > lesson.trioCount()) {
        questions.fail(
            QStringLiteral("from 1 to %1 questions, one for each trio").arg(lesson.trioCount()));
    }
    for (qsizetype i = 0; i < questions.size(); ++i) {
        lesson.questions.push_back(readQuestion(questions.at(i)));
    }
    checkNames(lesson, root);
    return lesson;
}

Lesson loadLesson(int volume, int lesson) {
    const QString file =
        assets::resource(QStringLiteral("lessons/v%1-l%2.json").arg(volume).arg(lesson));
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly)) {
        throw LessonError(QStringLiteral("%1: missing").arg(file).toStdString());
    }
    return parseLesson(data.readAll(), file,
                       [](const QString& image) { return QFile::exists(assets::resource(image)); });
}

}  // namespace lz::lessons
