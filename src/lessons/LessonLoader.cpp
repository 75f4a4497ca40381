/*
 * Turns the bytes of a lesson file into a Lesson, or into findings that say what is wrong and
 * where. readLesson parses the JSON, wraps its root in an Entry and hands it to readLessonFrom,
 * which reads one section at a time inside Reader::attempt. A fault is recorded and thrown as
 * Stop, which ends only that section, so one reading can report several faults. Entry carries the
 * place words a teacher sees and builds child entries by key or index; a missing key faults only
 * when its value is used. Controls collects the screen's names so that questions read afterwards
 * can be checked against them.
 */
#include "course/Course.h"
#include "lessons/JsonText.h"
#include "lessons/Lesson.h"

#include "assets/Assets.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace lz::lessons {

// Trio k's controls are the Chinese word followed directly by k, e.g. trio 3's label is 标签3;
// declareControls registers exactly these names for every trio.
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

using findings::Words;
using json::quoted;

// A fault has been recorded; the section of the file being read is left.
struct Stop {};

// A place in the file as a teacher names it, "第 2 题的 tip" / "question 2, tip": a Latin
// key stands apart from the Chinese around it.
Words joined(const Words& where, const Words& name) {
    // An empty place stands for the file's root, so the name is returned on its own, with no 的 and
    // no comma before it.
    if (where.zh.isEmpty()) {
        return name;
    }
    // Characters below U+2E80, where the CJK blocks begin, count as Latin. Example: "第 2 题" ends
    // in 题, so plain 的 follows; "tip" starts with t, so a space comes before it, giving "第 2 题的
    // tip" and "question 2, tip".
    const auto latin = [](QChar c) { return c.unicode() < 0x2e80; };
    return {where.zh + (latin(where.zh.back()) ? u" 的"_s : u"的"_s) +
                (!name.zh.isEmpty() && latin(name.zh.front()) ? u" "_s : QString()) + name.zh,
            where.en + u", "_s + name.en};
}

// Chinese uses a full-width colon and English an ASCII one. At the root the problem stands with no
// place in front of it.
Words said(const Words& where, const Words& problem) {
    if (where.zh.isEmpty()) {
        return problem;
    }
    return {where.zh + u"："_s + problem.zh, where.en + u": "_s + problem.en};
}

// The distance between two words counting a swap of neighbours as one edit, letters
// compared regardless of case.
qsizetype editDistance(const QString& a, const QString& b) {
    // Lowering both sides first makes "Title" and "title" distance 0, so a key whose only slip is
    // its case is still matched to the right word.
    const QString x = a.toLower();
    const QString y = b.toLower();
    // d[i][j] is the distance between the first i characters of x and the first j of y. Row 0 and
    // column 0 are i + j: that many inserts or deletes.
    std::vector<std::vector<qsizetype>> d(x.size() + 1, std::vector<qsizetype>(y.size() + 1));
    for (qsizetype i = 0; i <= x.size(); ++i) {
        for (qsizetype j = 0; j <= y.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            // The cheapest of a deletion, an insertion, and a substitution (free when the two
            // characters match).
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
            // An adjacent swap costs one. Example: "tpi" against "tip" at i = j = 3 takes d[1][1]
            // + 1 = 1, where plain substitutions would cost 2.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[x.size()][y.size()];
}

// "; did you mean "title"?" for the known word closest to a misspelt one, when one is close.
Words didYouMean(const QString& word, std::initializer_list<const char*> known) {
    // Words of up to four letters allow one edit and longer ones two. Starting bestDistance one
    // above that limit means only a candidate within the limit can win; on a tie the earlier
    // candidate stays, because the test is strict.
    const qsizetype most = word.size() <= 4 ? 1 : 2;
    std::optional<QString> best;
    qsizetype bestDistance = most + 1;
    for (const char* candidate : known) {
        const QString name = QString::fromLatin1(candidate);
        // A length gap larger than the limit already needs more edits than allowed, so the table
        // is not built for such a candidate.
        if (std::abs(name.size() - word.size()) > most) {
            continue;
        }
        if (const qsizetype distance = editDistance(word, name); distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // Empty Words: callers append the hint to their message, so nothing is added.
    if (!best) {
        return {};
    }
    return {u"是不是想写 \"%1\"？"_s.arg(*best), u"; did you mean \"%1\"?"_s.arg(*best)};
}

// What a file's reading found, and where in its text.
class Reader {
public:
    // Holds references only; the SourceText and FileFindings must outlive the Reader and every
    // Entry made from it.
    Reader(const findings::SourceText& source, findings::FileFindings& findings)
        : source_(source), findings_(findings) {}

    // The Stop thrown here is caught only by attempt. A fault raised outside any attempt would
    // leave the reading through this exception.
    [[noreturn]] void fault(const QString& code, qsizetype at, const Words& where,
                            const Words& problem) {
        findings_.add(findings::fault(code, place(at), said(where, problem)));
        throw Stop{};
    }
    // A warning whose words `problem` gives, made only when it is listed.
    template <typename Problem>
    void warn(const QString& code, qsizetype at, const Words& where, const Problem& problem) {
        findings_.add(findings::Severity::Warning,
                      [&] { return findings::warning(code, place(at), said(where, problem())); });
    }
    // Converts a character offset in the decoded text into the line and column the findings show.
    findings::Place place(qsizetype at) const { return findings::placeAt(source_, at); }
    const QString& text() const { return source_.text; }

    // Runs `read`; a fault within it ends that section alone. Whether it went through.
    template <typename Read>
    bool attempt(const Read& read) {
        try {
            read();
            return true;
        } catch (const Stop&) {
            return false;
        }
    }

private:
    const findings::SourceText& source_;
    findings::FileFindings& findings_;
};

// What entry `number` of the list under the key `list` is called: "第 2 题" / "question 2"
// within what holds the list (`holder`), or else "item 2" of the list itself.
Words itemOf(const QString& list, const Words& holder, const Words& listWhere, qsizetype number) {
    // Lists named here take their entry's name from what holds the list. Example:
    // root["questions"].at(1) has an empty holder, so it is "第 2 题" / "question 2". Any other list
    // falls back to its own place plus "item n".
    static const QHash<QString, Words> named = {
        {u"questions"_s, {u"第 %1 题"_s, u"question %1"_s}},
        {u"cells"_s, {u"第 %1 格"_s, u"cell %1"_s}},
        {u"then"_s, {u"第 %1 步"_s, u"step %1"_s}},
        {u"answers"_s, {u"第 %1 个答案"_s, u"answer %1"_s}},
        {u"controls"_s, {u"第 %1 个控件"_s, u"control %1"_s}},
        {u"pictures"_s, {u"第 %1 张图片"_s, u"picture %1"_s}},
        {u"lines"_s, {u"第 %1 行"_s, u"line %1"_s}},
        {u"texts"_s, {u"第 %1 个文字"_s, u"text %1"_s}},
    };
    // Example of the fallback: in trioPlace's "label" list, the third number becomes "trioPlace 的
    // label 的第 3 项" / "trioPlace, label, item 3", because "label" is not in the table.
    if (const auto it = named.constFind(list); it != named.constEnd()) {
        return joined(holder, {it->zh.arg(number), it->en.arg(number)});
    }
    return joined(listWhere, {u"第 %1 项"_s.arg(number), u"item %1"_s.arg(number)});
}

// One value of the file, or a key its object lacks, with where it stands.
class Entry {
public:
    // The root entry: its place words, key and parent are empty, so its faults carry the problem
    // alone.
    Entry(Reader& reader, const json::Value& root) : reader_(reader), value_(&root) {}

    // For a missing key, value() faults first with L01 at the holding object; this fault is never
    // reached in that case.
    [[noreturn]] void fail(const QString& code, const Words& problem) const {
        reader_.fault(code, value().at, where_, problem);
    }
    // A warning at the character `at` of the file.
    void warnAt(const QString& code, qsizetype at, const Words& problem) const {
        reader_.warn(code, at, where_, [&] { return problem; });
    }

    qsizetype at() const { return value().at; }
    // A text as the file writes it, escapes and all, between its quotes.
    QStringView written() const {
        return QStringView(reader_.text()).mid(value().at + 1, value().end - value().at - 2);
    }
    // Faults with L03 when this entry is not an object.
    bool has(const QString& key) const { return object().member(key) != nullptr; }
    // A missing key is not null: only an explicit null counts. Because of this, textOrNull on a
    // missing key ends in the L01 fault rather than returning none.
    bool isNull() const { return value_ && value_->kind == json::Value::Kind::Null; }
    bool isText() const { return value().kind == json::Value::Kind::Text; }
    // A missing member gives an entry with a null value; its fault is raised only if the value is
    // read. parentAt is this object's position, so that fault points at its opening brace.
    Entry operator[](const QString& key) const {
        const json::Member* member = object().member(key);
        return Entry(reader_, member ? &member->value : nullptr, joined(where_, {key, key}), where_,
                     key, value_->at);
    }
    // The index is not checked here; callers loop below size(). List items are never missing, so
    // key and parentAt are left empty. This entry's own key and parent let itemOf name the item
    // after the list's holder.
    Entry at(qsizetype index) const {
        return Entry(reader_, &list().items[size_t(index)],
                     itemOf(key_, parent_, where_, index + 1), where_, QString(), 0);
    }
    qsizetype size() const { return qsizetype(list().items.size()); }
    // An object whose keys are names of the file's own choosing (shown quoted), with their
    // values.
    std::vector<std::pair<QString, Entry>> members() const {
        std::vector<std::pair<QString, Entry>> members;
        for (const json::Member& member : object().members) {
            // A chosen key is quoted in the place words, e.g. placeExceptions' "编辑框2".
            const QString shown = u"\"%1\""_s.arg(quoted(member.key));
            members.emplace_back(
                member.key, Entry(reader_, &member.value, joined(where_, {shown, shown}), where_,
                                  member.key, value_->at));
        }
        return members;
    }

    const json::Value& object() const {
        if (value().kind != json::Value::Kind::Object) {
            fail(u"L03"_s, {u"这里应是一个对象 {…}"_s, u"an object {…} is needed here"_s});
        }
        return *value_;
    }
    const json::Value& list() const {
        if (value().kind != json::Value::Kind::List) {
            fail(u"L03"_s, {u"这里应是一个列表 […]"_s, u"a list […] is needed here"_s});
        }
        return *value_;
    }
    // Checks run in order: the kind, then the length, then a U+0000. The first one that fails is
    // the only fault reported.
    QString text() const {
        if (!isText()) {
            fail(u"L03"_s,
                 {u"这里应是用双引号括起来的文字"_s, u"a text in double quotes is needed here"_s});
        }
        const QString& text = value_->text;
        // Every text of a lesson fits a message box, a label or an answer box that stays quick
        // to lay out; the built-in ones are shorter than 200 characters.
        if (text.size() > kMostTextCharacters) {
            fail(u"L05"_s,
                 {u"文字太长：最多 %1 个字符"_s.arg(kMostTextCharacters),
                  u"a text of at most %1 characters is needed here"_s.arg(kMostTextCharacters)});
        }
        if (text.contains(QChar(0))) {
            fail(u"L06"_s, {u"文字中不能有字符 U+0000（\\u0000）：请删掉它"_s,
                            u"a text cannot hold the character U+0000 (\\u0000): delete it"_s});
        }
        return text;
    }
    std::optional<QString> textOrNull() const {
        if (isNull()) {
            return std::nullopt;
        }
        if (!isText()) {
            fail(u"L03"_s, {u"这里应是用双引号括起来的文字，或 null"_s,
                            u"a text in double quotes, or null, is needed here"_s});
        }
        return text();
    }
    // Each item goes through text()'s checks; the first bad item ends the section.
    QStringList texts() const {
        QStringList list;
        for (qsizetype i = 0; i < size(); ++i) {
            list.push_back(at(i).text());
        }
        return list;
    }
    // value() runs first, so a missing key faults L01 before the kind is looked at. The negated
    // range test also rejects NaN and infinity. The floor test rejects 2.5 while taking 2.0.
    int number(int least, int most) const {
        const double number = value().number;
        // The range comes first: a double beyond int's range must not be converted at all.
        if (value_->kind != json::Value::Kind::Number || !(number >= least && number <= most) ||
            number != std::floor(number)) {
            fail(u"L04"_s, {u"这里应是 %1 到 %2 之间的整数"_s.arg(least).arg(most),
                            u"a whole number from %1 to %2 is needed here"_s.arg(least).arg(most)});
        }
        return int(number);
    }
    bool flag() const {
        if (value().kind != json::Value::Kind::Flag) {
            fail(u"L03"_s, {u"这里应是 true 或 false"_s, u"true or false is needed here"_s});
        }
        return value_->flag;
    }
    // Exactly four items. Left and top fall in -2000..2000 and width and height in 0..4000,
    // checked from left to height; the first bad one faults.
    QRect place() const {
        if (size() != 4) {
            fail(u"L07"_s,
                 {u"位置应写成 [左, 上, 宽, 高]"_s, u"a place is [left, top, width, height]"_s});
        }
        return QRect(at(0).number(-2000, 2000), at(1).number(-2000, 2000), at(2).number(0, 4000),
                     at(3).number(0, 4000));
    }
    // Both keys must be present; the title may be written as null for the untitled box.
    Message message() const {
        only({"title", "text"});
        return Message{(*this)[u"title"_s].textOrNull(), (*this)[u"text"_s].text()};
    }
    // Keys beyond these are most likely misspelt ones: each is told of and left aside.
    void only(std::initializer_list<const char*> known) const {
        for (const json::Member& member : object().members) {
            if (std::none_of(known.begin(), known.end(),
                             [&](const char* name) { return member.key == QLatin1String(name); })) {
                reader_.warn(u"L02"_s, member.keyAt, where_,
                             [&] {
                                 const Words hint = didYouMean(member.key, known);
                                 return hint.zh.isEmpty()
                               ? Words{u"程序不认识键 \"%1\"，会略过它：请检查拼写，或删掉它"_s.arg(
                                           quoted(member.key)),
                                       u"unknown key \"%1\", left aside: check its spelling "
                                       "or delete it"_s.arg(quoted(member.key))}
                               : Words{u"程序不认识键 \"%1\"，会略过它；"_s.arg(
                                           quoted(member.key)) +
                                           hint.zh,
                                       u"unknown key \"%1\", left aside"_s.arg(
                                           quoted(member.key)) +
                                           hint.en};
                             });
            }
        }
    }

private:
    Entry(Reader& reader, const json::Value* value, Words where, Words parent, QString key,
          qsizetype parentAt)
        : reader_(reader),
          value_(value),
          where_(std::move(where)),
          parent_(std::move(parent)),
          key_(std::move(key)),
          parentAt_(parentAt) {}

    // The value; a key that is missing is a fault at its object's opening brace.
    const json::Value& value() const {
        // The missing key appears unquoted in the message, as the code names it, and is placed at
        // the brace of the object that lacks it.
        if (!value_) {
            reader_.fault(u"L01"_s, parentAt_, parent_,
                          {u"缺少键 \"%1\"，请补上"_s.arg(key_),
                           u"the key \"%1\" is missing: add it"_s.arg(key_)});
        }
        return *value_;
    }

    Reader& reader_;
    const json::Value* value_;  // null for a missing key
    Words where_;
    Words parent_;  // where the object or list holding it stands
    QString key_;   // its key in that object
    qsizetype parentAt_ = 0;
};

// Only the three exact lower-case words are accepted. Anything else faults L14, with the closest
// of the three suggested when one is near.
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
    const Words hint = didYouMean(kind, {"label", "button", "box"});
    entry.fail(u"L14"_s, {u"kind 应是 \"label\"、\"button\" 或 \"box\""_s + hint.zh,
                          u"the kind is \"label\", \"button\" or \"box\""_s + hint.en});
}

// The controls of a lesson's screen, each under a name of its own: with two controls of one
// name, a step or an answer could reach the other one, of another kind. What the questions
// name is resolved against them.
class Controls {
public:
    // Names share one table across every kind, so a label and a button cannot both be called 标签1.
    // The later of two clashing declarations is the one that faults.
    void declare(const Entry& where, const QString& name, ui::ControlKind kind) {
        if (kinds_.contains(name)) {
            where.fail(u"L09"_s,
                       {u"名称 %1 已经给了另一个控件：每个控件要有自己的名称"_s.arg(quoted(name)),
                        u"the name %1 is given to two controls: each control needs "
                        "a name of its own"_s.arg(quoted(name))});
        }
        kinds_.insert(name, kind);
    }
    // The control of that name, of a kind that fits what is done with it; else the fault
    // (with %1 for the name) at `where`.
    template <typename Control>
    Control need(const Entry& where, const QString& name, const Words& fault) const {
        const auto it = kinds_.constFind(name);
        if (it != kinds_.constEnd()) {
            if (std::optional<Control> control = Control::named(name, *it)) {
                return *control;
            }
        }
        where.fail(u"L10"_s, {fault.zh.arg(quoted(name)), fault.en.arg(quoted(name))});
    }

private:
    QHash<QString, ui::ControlKind> kinds_;
};

// Declaration order decides which entry is blamed for a clash: trio controls first, then extra
// controls, pictures, hint, countdown, caption cycle, and the return button last. Example: an
// extra control named 按钮1 in a lesson with one button faults at its own "name".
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
        // The entry is rebuilt from the root only to place a possible fault. Index i matches
        // because readScreen pushed one control per list item, in order.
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

// "@trio:" is six characters, so mid(6) is what follows it. Example: "@trio:x", a bare "@trio:"
// and "@trio:0" all fault L10, and so does any number above trioCount().
Target readTarget(const Entry& entry, const QuestionContext& context) {
    const QString name = entry.text();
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
            entry.fail(u"L10"_s, {u"没有第 %1 组（标签、编辑框和按钮）"_s.arg(quoted(name.mid(6))),
                                  u"no trio %1"_s.arg(quoted(name.mid(6)))});
        }
        return TrioControls{trio};
    }
    // Any other text must name a declared control whose kind ui::Showable accepts.
    return context.controls.need<ui::Showable>(entry, name,
                                               {u"没有名为 %1 的控件"_s, u"no control named %1"_s});
}

// A step is either one of three words or an object with a single key. "startCycle" needs the
// caption cycle, which readLessonFrom reads before any question.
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
                entry.fail(u"L15"_s, {u"本课没有 captionCycle，不能用 \"startCycle\""_s,
                                      u"the lesson has no caption cycle"_s});
            }
            return steps::StartCycle{};
        }
        const Words hint = didYouMean(name, {"next", "complete", "startCycle"});
        entry.fail(u"L14"_s,
                   {u"步骤应是 \"next\"、\"complete\"、\"startCycle\" 或一个对象"_s + hint.zh,
                    u"the step is \"next\", \"complete\", \"startCycle\" or an "
                    "object"_s +
                        hint.en});
    }
    // A step that is neither text nor object, such as a number, faults L03 here.
    const std::vector<json::Member>& members = entry.object().members;
    if (members.size() != 1) {
        entry.fail(u"L15"_s, {u"一个步骤对象只能有一个键，如 {\"show\": […]}"_s,
                              u"a step object has exactly one key, e.g. {\"show\": […]}"_s});
    }
    const QString& key = members.front().key;
    // Looks the one key up again by name, so the value carries proper place words for its faults.
    const Entry value = entry[key];
    if (key == QLatin1String("show") || key == QLatin1String("hide")) {
        // "show" and "hide" share one step; the key alone decides the visible flag. Each listed
        // target is resolved, and the first bad one ends the question.
        steps::SetVisible step{{}, key == QLatin1String("show")};
        for (qsizetype i = 0; i < value.size(); ++i) {
            step.targets.push_back(readTarget(value.at(i), context));
        }
        return step;
    }
    if (key == QLatin1String("prompt")) {
        // The number is first bounded to 1..999 and then to both the label count and the question
        // count. Example: with 3 labels and 2 questions, 3 faults.
        const int trio = value.number(1, 999);
        if (trio > context.lesson.labels || trio > context.questionCount) {
            value.fail(u"L10"_s, {u"没有第 %1 个提示标签或第 %1 题"_s.arg(trio),
                                  u"no prompt label or question %1"_s.arg(trio)});
        }
        return steps::Prompt{trio};
    }
    if (key == QLatin1String("caption")) {
        // Exactly [label, text]. The label must name a control that ui::Captioned accepts.
        if (value.size() != 2) {
            value.fail(u"L15"_s, {u"caption 步骤应写成 [标签, 文字]"_s,
                                  u"a caption step is [label, text]"_s});
        }
        return steps::Caption{
            context.controls.need<ui::Captioned>(value.at(0), value.at(0).text(),
                                                 {u"没有名为 %1 的标签"_s, u"no label named %1"_s}),
            value.at(1).text()};
    }
    const Words hint = didYouMean(key, {"show", "hide", "prompt", "caption"});
    entry.fail(u"L14"_s, {u"不认识的步骤 \"%1\""_s.arg(quoted(key)) + hint.zh,
                          u"unknown step \"%1\""_s.arg(quoted(key)) + hint.en});
}

// An accepted answer, with the likely slips in it told of: a student has to type it exactly
// as it stands. A blank meant to be there is written as an escape (\u0020, \u3000) and
// passes; so does "" as a question's only answer, which takes the empty box on purpose.
QString answerOf(const Entry& entry, bool emptyIsASlip) {
    // Beyond text()'s checks, this only warns; the answer is always returned. Positions are taken
    // in the raw text and offset by one past the opening quote, so each warning lands on the exact
    // character in the file.
    const QString answer = entry.text();
    const QStringView written = entry.written();
    const qsizetype start = entry.at() + 1;
    // emptyIsASlip is true for cells and for answer lists holding more than one answer. An empty
    // answer that is a question's only answer passes quietly.
    if (answer.isEmpty() && emptyIsASlip) {
        entry.warnAt(u"L16"_s, entry.at(),
                     {u"空答案 \"\"：答题框空着也算答对；若不是有意的，请删掉它或填上答案"_s,
                      u"an empty answer \"\": an empty box counts as right; delete it or fill it "
                      "in unless that is meant"_s});
    }
    // A blank written as an escape is a backslash in the raw text, not a space, so it passes this
    // check and the next.
    if (written.startsWith(u' ')) {
        entry.warnAt(u"L17"_s, start,
                     {u"答案开头有空格，学生也要打出这个空格才算对：请删掉它（有意的空格请写成 "
                      "\\u0020）"_s,
                      u"a blank at the start of the answer, which students must type too: "
                      "delete it (write a meant one as \\u0020)"_s});
    }
    // The size test keeps a one-character " " answer from being warned twice: it has already been
    // reported as a leading blank.
    if (written.size() > 1 && written.endsWith(u' ')) {
        entry.warnAt(u"L17"_s, start + written.size() - 1,
                     {u"答案末尾有空格，学生也要打出这个空格才算对：请删掉它（有意的空格请写成 "
                      "\\u0020）"_s,
                      u"a blank at the end of the answer, which students must type too: "
                      "delete it (write a meant one as \\u0020)"_s});
    }
    // Only the first full-width blank is reported.
    if (const qsizetype blank = written.indexOf(u'\u3000'); blank >= 0) {
        entry.warnAt(u"L18"_s, start + blank,
                     {u"答案中有全角空格，学生要打出全角空格才算对：请改为半角空格（有意的请写成 "
                      "\\u3000）"_s,
                      u"a full-width blank in the answer, which students must type as it "
                      "stands: use a plain blank (write a meant one as \\u3000)"_s});
    }
    // Full-width digits and Latin letters only; other full-width signs are not checked.
    const auto fullWidth = [](QChar c) {
        return (c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') ||
               (c >= u'ａ' && c <= u'ｚ');
    };
    if (const auto it = std::find_if(written.begin(), written.end(), fullWidth);
        it != written.end()) {
        const QChar half(it->unicode() - 0xfee0);
        entry.warnAt(u"L19"_s, start + (it - written.begin()),
                     {u"答案中有全角字符 %1：本课程的答案用半角数字和字母，请改为 %2（有意的请写成 "
                      "\\u%3）"_s.arg(*it, half, QString::number(it->unicode(), 16).toUpper()),
                      u"full-width %1 in the answer: the course's answers use half-width digits "
                      "and letters; write %2 (a meant one as \\u%3)"_s.arg(
                          *it, half, QString::number(it->unicode(), 16).toUpper())});
    }
    return answer;
}

// "wrong" is required. "cells" takes precedence: when it is present, "answers" is not read at all.
// Otherwise "answers" must be present, and null there makes the confirm button do nothing.
Question readQuestion(const Entry& entry, const QuestionContext& context) {
    entry.only({"prompt", "answers", "wrong", "tip", "typoHint", "cells", "then"});
    Question question;
    question.prompt = entry[u"prompt"_s].textOrNull();
    if (question.prompt) {
        // The blanks are taken from the prompt text itself, so a null prompt has none.
        question.blanks = ui::blanksOf(*question.prompt);
    }
    question.wrong = entry[u"wrong"_s].text();
    if (entry.has(u"cells"_s)) {
        const Entry cells = entry[u"cells"_s];
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const Entry cell = cells.at(i);
            cell.only({"box", "answer"});
            const Entry box = cell[u"box"_s];
            // Each cell's box must name a declared answer box. Its answer is checked with
            // emptyIsASlip set, so an empty cell answer is always warned.
            question.cells.push_back(
                {context.controls.need<ui::EditBoxName>(
                     box, box.text(), {u"没有名为 %1 的答题框"_s, u"no answer box named %1"_s}),
                 answerOf(cell[u"answer"_s], true)});
        }
        if (question.cells.empty()) {
            cells.fail(u"L13"_s,
                       {u"格子题至少要有一个格子"_s, u"a grid question needs its cells"_s});
        }
    } else {
        const Entry answers = entry[u"answers"_s];
        if (!answers.isNull()) {
            question.answers.emplace();
            for (qsizetype i = 0; i < answers.size(); ++i) {
                question.answers->push_back(answerOf(answers.at(i), answers.size() > 1));
            }
            if (question.answers->isEmpty()) {
                answers.fail(u"L13"_s, {u"至少要有一个答案；确认按钮什么也不做时写 null"_s,
                                        u"at least one accepted answer, or null for a button "
                                        "that does nothing"_s});
            }
        }
    }
    if (entry.has(u"tip"_s)) {
        question.tip = entry[u"tip"_s].message();
    }
    if (entry.has(u"typoHint"_s)) {
        const Entry hint = entry[u"typoHint"_s];
        hint.only({"texts", "message"});
        question.typoHint = TypoHint{hint[u"texts"_s].texts(), hint[u"message"_s].text()};
    }
    // An empty "then" is a fault, while a missing one means the single step "next".
    if (entry.has(u"then"_s)) {
        const Entry steps = entry[u"then"_s];
        if (steps.size() == 0) {
            steps.fail(u"L13"_s, {u"至少要有一步；答对后直接进入下一题时，不写 \"then\""_s,
                                  u"at least one step, or no \"then\" for the next question"_s});
        }
        for (qsizetype i = 0; i < steps.size(); ++i) {
            question.then.push_back(readStep(steps.at(i), context));
        }
    } else {
        question.then.push_back(steps::Next{});
    }
    return question;
}

// The trios, where they stand, the return button, the further controls and the pictures.
void readScreen(Lesson& lesson, const Entry& root, const Reader& reader,
                const PictureResolver& resolve) {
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
        for (const auto& [name, place] : root[u"placeExceptions"_s].members()) {
            lesson.placeExceptions[name] = place.place();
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
            const Entry image = picture[u"image"_s];
            const QString name = image.text();
            // The name is checked before the resolver is asked, so resolve only ever sees names
            // that pass isPictureName.
            if (!isPictureName(name)) {
                image.fail(
                    u"G01"_s,
                    {u"图片名 %1 不能用：应是 pictures/ 加上文件名，以 .jpg、.jpeg 或 .png "
                     "结尾，不含 /、\\、: 和 ..，例如 pictures/v1-l1-new.jpg"_s.arg(quoted(name)),
                     u"the picture name %1 cannot be used: write pictures/ and a file name "
                     "ending in .jpg, .jpeg or .png, without /, \\, : or .., e.g. "
                     "pictures/v1-l1-new.jpg"_s.arg(quoted(name))});
            }
            // fail does not return, so *file below is reached only when a picture was found.
            const std::optional<ui::PictureFile> file = resolve(name);
            if (!file) {
                image.fail(u"L11"_s,
                           {u"程序中没有图片 %1：请检查图片的名称"_s.arg(quoted(name)),
                            u"the program has no picture %1: check its name"_s.arg(quoted(name))});
            }
            // The picture's line and column are those of its "image" value, where a check of the
            // file would point.
            const findings::Place place = reader.place(image.at());
            Picture read{ui::PictureName(picture[u"name"_s].text()),
                         picture[u"place"_s].place(),
                         *file,
                         picture[u"description"_s].text(),
                         place.line,
                         place.column};
            lesson.pictures.push_back(read);
        }
    }
}

// The "title" key is required but may be null, as in message().
HintButton readHint(const Entry& hint) {
    hint.only({"button", "caption", "place", "title", "text"});
    return HintButton{ui::ButtonName(hint[u"button"_s].text()), hint[u"caption"_s].text(),
                      hint[u"place"_s].place(),
                      Message{hint[u"title"_s].textOrNull(), hint[u"text"_s].text()}};
}

// The names of the box and of the two pictures are taken as written here; resolveNamedControls
// checks them once the screen's controls are known.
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

// The lesson the file says it is, which must be the one its name says: the volume first, as
// the lessons it may hold depend on it.
void readNumber(Lesson& lesson, const Entry& root,
                const std::optional<course::LessonNumber>& expected) {
    // Called only once expected has been checked, so dereferencing it here is sound.
    const auto named = [&](const Entry& entry, const Words& says, const Words& meant) {
        entry.fail(u"L08"_s,
                   {u"文件名说这是第 %1 册第 %2 课，这里却写%3：请改为 %4"_s.arg(
                        QString::number(expected->volume), QString::number(expected->lesson),
                        says.zh, meant.zh),
                    u"the file's name says volume %1, lesson %2, but this says %3: "
                    "write %4"_s.arg(QString::number(expected->volume),
                                     QString::number(expected->lesson), says.en, meant.en)});
    };
    const Entry volume = root[u"volume"_s];
    // When the volume faults, the section ends before the lesson number, whose range depends on
    // the volume, is read.
    lesson.volume = volume.number(1, course::kVolumes);
    if (expected && lesson.volume != expected->volume) {
        named(volume, {u"第 %1 册"_s.arg(lesson.volume), u"volume %1"_s.arg(lesson.volume)},
              {QString::number(expected->volume), QString::number(expected->volume)});
    }
    const Entry number = root[u"lesson"_s];
    // Example: when the file says lesson 5 but its name says lesson 4, the fault asks for 4 and
    // points at the "lesson" value.
    lesson.lesson = number.number(1, course::lessonCount(lesson.volume));
    if (expected && lesson.lesson != expected->lesson) {
        named(number, {u"第 %1 课"_s.arg(lesson.lesson), u"lesson %1"_s.arg(lesson.lesson)},
              {QString::number(expected->lesson), QString::number(expected->lesson)});
    }
}

// The level comes from the lesson's place; a file may only repeat it.
Completion readCompletion(const Entry& completion, int volume, int lesson) {
    completion.only({"threshold", "levelText", "message", "repeat"});
    const course::LessonLevel level = course::lessonLevel(volume, lesson);
    if (completion.has(u"threshold"_s) &&
        completion[u"threshold"_s].number(1, 1000000) != level.threshold) {
        completion[u"threshold"_s].fail(
            u"L12"_s, {u"本课在等级低于 %1 时写入等级，课文件不能改变：请写 %1，或删掉这个键"_s.arg(
                           level.threshold),
                       u"this lesson writes its level below %1; a course file cannot change "
                       "that: write %1 or delete the key"_s.arg(level.threshold)});
    }
    if (completion.has(u"levelText"_s) && completion[u"levelText"_s].text() != level.text) {
        completion[u"levelText"_s].fail(
            u"L12"_s, {u"本课写入的等级是 \"%1\"，课文件不能改变：请写 \"%1\"，或删掉这个键"_s.arg(
                           level.text),
                       u"this lesson writes the level \"%1\"; a course file cannot change "
                       "that: write \"%1\" or delete the key"_s.arg(level.text)});
    }
    return Completion{level.threshold, level.text, completion[u"message"_s].message(),
                      completion[u"repeat"_s].message()};
}

CaptionCycle readCaptionCycle(const Entry& cycle) {
    cycle.only({"timer", "label", "period", "counter", "lines"});
    // The period runs from 100 ms to one hour, and the counter from 1 to 1000.
    CaptionCycle read{ui::TimerName(cycle[u"timer"_s].text()),
                      ui::LabelName(cycle[u"label"_s].text()),
                      cycle[u"period"_s].number(kLeastCyclePeriodMs, 3600000),
                      cycle[u"counter"_s].number(1, 1000), cycle[u"lines"_s].texts()};
    // Example: a counter of 4 needs 3 lines, and a counter of 1 needs an empty list.
    if (read.lines.size() + 1 != read.counter) {
        cycle[u"lines"_s].fail(
            u"L13"_s, {u"行数应比 counter 少一"_s, u"one line fewer than the counter is needed"_s});
    }
    return read;
}

// The controls that the countdown and the caption cycle name, checked against the screen's.
void resolveNamedControls(Lesson& lesson, const Entry& root, const Controls& controls) {
    if (lesson.countdown) {
        const Entry entry = root[u"countdown"_s];
        lesson.countdown->box = controls.need<ui::EditBoxName>(
            entry[u"box"_s], lesson.countdown->box.name(),
            {u"没有名为 %1 的答题框"_s, u"no answer box named %1"_s});
        lesson.countdown->questionPicture = controls.need<ui::PictureName>(
            entry[u"questionPicture"_s], lesson.countdown->questionPicture.name(),
            {u"没有名为 %1 的图片框"_s, u"no picture named %1"_s});
        lesson.countdown->answerPicture = controls.need<ui::PictureName>(
            entry[u"answerPicture"_s], lesson.countdown->answerPicture.name(),
            {u"没有名为 %1 的图片框"_s, u"no picture named %1"_s});
    }
    if (lesson.captionCycle) {
        lesson.captionCycle->label = controls.need<ui::LabelName>(
            root[u"captionCycle"_s][u"label"_s], lesson.captionCycle->label.name(),
            {u"没有名为 %1 的标签"_s, u"no label named %1"_s});
    }
}

// The lesson, when every section of it reads without a fault. A section with a fault is left and
// the others read on, so that one check tells of as many faults as it can; the questions
// are read only against a sound screen, whose controls they name.
std::optional<Lesson> readLessonFrom(Reader& reader, const Entry& root, const QString& file,
                                     const std::optional<course::LessonNumber>& expected,
                                     const PictureResolver& resolve) {
    // If the root is not an object, only() faults and no other section could be read, so the
    // result is none at once.
    Lesson lesson;
    lesson.file = file;
    if (!reader.attempt([&] {
            root.only({"volume", "lesson", "trios", "lastTrioWithoutButton", "trioPlace",
                       "placeExceptions", "returnButton", "controls", "pictures", "hint",
                       "countdown", "completion", "captionCycle", "questions"});
        })) {
        return std::nullopt;
    }
    // numbered is kept apart because the completion needs a sound volume and lesson. When they
    // fault, the && skips the completion, so no further faults follow from wrong numbers.
    const bool numbered = reader.attempt([&] { readNumber(lesson, root, expected); });
    bool sound = numbered;
    sound &= reader.attempt([&] { readScreen(lesson, root, reader, resolve); });
    sound &= reader.attempt([&] {
        if (root.has(u"hint"_s)) {
            lesson.hint = readHint(root[u"hint"_s]);
        }
    });
    sound &= reader.attempt([&] {
        if (root.has(u"countdown"_s)) {
            lesson.countdown = readCountdown(root[u"countdown"_s]);
        }
    });
    sound &= numbered && reader.attempt([&] {
        lesson.completion = readCompletion(root[u"completion"_s], lesson.volume, lesson.lesson);
    });
    sound &= reader.attempt([&] {
        if (root.has(u"captionCycle"_s)) {
            lesson.captionCycle = readCaptionCycle(root[u"captionCycle"_s]);
        }
    });
    Controls controls;
    const Entry questions = root[u"questions"_s];
    // The && skips declaring controls when any earlier section faulted: a name clash or an
    // unresolved control would be reported against an incomplete screen.
    sound = sound && reader.attempt([&] {
        controls = declareControls(lesson, root);
        resolveNamedControls(lesson, root, controls);
        // One question per trio at most, and at least one question in all.
        if (questions.size() == 0 || questions.size() > lesson.trioCount()) {
            questions.fail(
                u"L13"_s, {u"应有 1 到 %1 道题，每组一道"_s.arg(lesson.trioCount()),
                           u"from 1 to %1 questions, one for each trio"_s.arg(lesson.trioCount())});
        }
    });
    if (!sound) {
        return std::nullopt;
    }
    // The question count is safe to use here because the attempt above has already checked it.
    const QuestionContext context{lesson, controls, questions.size()};
    for (qsizetype i = 0; i < questions.size(); ++i) {
        // Each question gets its own attempt, so faults in several questions are all reported. The
        // lesson is still withheld if any one of them faults.
        sound &= reader.attempt([&] {
            const Entry entry = questions.at(i);
            Question question = readQuestion(entry, context);
            const findings::Place place = reader.place(entry.at());
            question.line = place.line;
            question.column = place.column;
            lesson.questions.push_back(std::move(question));
        });
    }
    return sound ? std::optional(std::move(lesson)) : std::nullopt;
}

}  // namespace

bool isPictureName(const QString& name) {
    static const QRegularExpression pattern(u"^pictures/[^/\\\\:]+\\.(jpg|jpeg|png)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // $ also matches just before a final newline. A newline is a control character, so the last
    // test rejects a name that ends in one.
    return pattern.match(name).hasMatch() && !name.contains(u".."_s) &&
           std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Looks only in the program's own resources and yields a file only when it exists there.
std::optional<ui::PictureFile> builtInPicture(const QString& name) {
    const QString path = assets::resource(name);
    return QFile::exists(path) ? std::optional(ui::PictureFile{path, false}) : std::nullopt;
}

LessonRead readLesson(const QByteArray& bytes, const QString& shownAs,
                      std::optional<course::LessonNumber> expected,
                      const PictureResolver& resolve) {
    json::Document document = json::read(bytes, shownAs);
    LessonRead read;
    // With no root, the JSON fault is already among the findings, and the result holds no lesson.
    if (document.root) {
        Reader reader(document.source, document.findings);
        read.lesson =
            readLessonFrom(reader, Entry(reader, *document.root), shownAs, expected, resolve);
    }
    read.findings = document.findings.listed();
    return read;
}

// The expected number comes from the arguments, so a built-in file whose contents name another
// lesson faults L08.
Lesson loadLesson(int volume, int lesson) {
    const QString file = assets::resource(u"lessons/v%1-l%2.json"_s.arg(volume).arg(lesson));
    QFile data(file);
    // A file that cannot be opened throws at once, with its path and "missing".
    if (!data.open(QIODevice::ReadOnly)) {
        throw LessonError(u"%1: missing"_s.arg(file).toStdString());
    }
    LessonRead read =
        readLesson(data.readAll(), file, course::LessonNumber{volume, lesson}, builtInPicture);
    // Any fault throws, with every finding described in Chinese. Warnings alone still yield the
    // lesson.
    if (!read.lesson) {
        throw LessonError(describe(read.findings, findings::Language::Chinese).toStdString());
    }
    return std::move(*read.lesson);
}

}  // namespace lz::lessons
