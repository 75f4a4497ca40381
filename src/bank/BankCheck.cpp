// The check of a bank file: its lines as the drill needs them, then every question looked up
// as the drill looks it up, by the first place of each marker in the whole text.
#include "bank/BankText.h"
#include "text/Gb18030.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace lz::bank {

namespace {

using findings::Place;
using findings::Words;

constexpr QChar kMark = u'图';
constexpr int kMostDigits = 3;  // of kMostQuestions

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool isFullWidthAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0xff10 && u <= 0xff19) || (u >= 0xff21 && u <= 0xff3a) ||
           (u >= 0xff41 && u <= 0xff5a);
}

bool isChinese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2e80 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) ||
           (u >= 0xff00 && u <= 0xffef);
}

qsizetype leadingMarks(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[count] == kMark) {
        ++count;
    }
    return count;
}

qsizetype trailingMarks(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == kMark) {
        ++count;
    }
    return count;
}

qsizetype leadingDigits(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    return count;
}

// A line "12图…": the shape of a question line, whatever its number.
bool questionShaped(QStringView line) {
    const qsizetype digits = leadingDigits(line);
    return digits > 0 && digits < line.size() && line[digits] == kMark;
}

QString marks(int count) {
    return QString(count, kMark);
}

QString number(int n) {
    return QString::number(n);
}

// An answer line as it should stand: "图图12答案12图图".
QString slotLineShape(int question, int slot, const QString& answer) {
    return marks(slot) + number(question) + answer + number(question) + marks(slot);
}

// Question n's text or one of its answers, by slot from 1; slot 0 is the question's text.
Words partOf(int question, int slot) {
    if (slot == 0) {
        return {u"第%1题的题目"_s.arg(question), u"question %1's text"_s.arg(question)};
    }
    return {u"第%1题答案%2"_s.arg(question).arg(slot),
            u"answer %2 of question %1"_s.arg(question).arg(slot)};
}

// A line of the file: where it begins in the text, and its characters without the line end.
struct Line {
    qsizetype start;
    QStringView text;
};

std::vector<Line> linesOf(const findings::SourceText& source) {
    std::vector<Line> lines;
    for (qsizetype i = 0; i < source.lineCount(); ++i) {
        lines.push_back({source.lineStart(i), source.line(i)});
    }
    return lines;
}

// What a line of the file is to the check, for what a marker found there breaks.
struct Role {
    enum Kind { Other, Question, Slot } kind = Other;
    int question = 0;
    int slot = 0;
};

struct Answer {
    int line;         // from 0
    qsizetype start;  // of the answer in the text
    QStringView text;
};

struct Question {
    int number;
    int line;               // of its question line, from 0
    bool sound = false;     // its number is the one due and its question line is well formed
    qsizetype promptStart;  // of its text in the text
    std::array<std::optional<Answer>, kSlotCount> answers;
};

// Where each marker of the drill's look-ups stands, found in one pass over the text: every
// marker is a run of 图 with digits after it ("图图12", an answer's start) or before it
// ("12图图", an answer's end; "12图", a question's start).
class Markers {
public:
    Markers(QStringView text, int questions) : questions_(questions) {
        const std::size_t size = std::size_t(kSlotCount) * std::size_t(questions + 1);
        leads_.resize(size);
        trails_.resize(size);
        for (qsizetype at = text.indexOf(kMark); at >= 0;) {
            qsizetype end = at;
            while (end < text.size() && text[end] == kMark) {
                ++end;
            }
            const int run = int(std::min<qsizetype>(end - at, kSlotCount));
            if (end < text.size() && text[end] != u'0') {
                int value = 0;
                for (qsizetype i = end;
                     i < end + kMostDigits && i < text.size() && isDigit(text[i]); ++i) {
                    value = value * 10 + (text[i].unicode() - '0');
                    for (int k = 1; k <= run && value <= questions; ++k) {
                        leads_[index(k, value)].push_back(end - k);
                    }
                }
            }
            int value = 0;
            for (int digits = 1, scale = 1;
                 digits <= kMostDigits && at - digits >= 0 && isDigit(text[at - digits]);
                 ++digits, scale *= 10) {
                value += scale * (text[at - digits].unicode() - '0');
                for (int k = 1; k <= run && value <= questions && text[at - digits] != u'0'; ++k) {
                    trails_[index(k, value)].push_back(at - digits);
                }
            }
            at = text.indexOf(kMark, end);
        }
    }

    // The first place at or after `from` of k marks followed by the number n; -1 if none.
    qsizetype lead(int k, int n, qsizetype from) const { return first(leads_, k, n, from); }
    // The first place at or after `from` of the number n followed by k marks; -1 if none.
    qsizetype trail(int n, int k, qsizetype from) const { return first(trails_, k, n, from); }

private:
    std::size_t index(int k, int n) const {
        return std::size_t(k - 1) * std::size_t(questions_ + 1) + std::size_t(n);
    }
    qsizetype first(const std::vector<std::vector<qsizetype>>& places, int k, int n,
                    qsizetype from) const {
        const std::vector<qsizetype>& at = places[index(k, n)];
        const auto it = std::lower_bound(at.begin(), at.end(), from);
        return it == at.end() ? -1 : *it;
    }

    int questions_;
    std::vector<std::vector<qsizetype>> leads_;
    std::vector<std::vector<qsizetype>> trails_;
};

// A marker found before the line it belongs to, and what of its question it breaks.
struct EarlyMarker {
    qsizetype at;
    QString marker;
    bool lead;  // marks then digits: it follows a run of 图
    QStringList partsZh;
    QStringList partsEn;
};

class BankCheck {
public:
    BankCheck(const QString& file, const QString& text)
        : source_(file, text),
          text_(source_.text),
          lines_(linesOf(source_)),
          roles_(lines_.size()),
          faultyLines_(lines_.size()),
          findings_(file) {}

    BankRead run() {
        readLines();
        if (questions_.empty()) {
            fault(u"B11"_s, findings::wholeFile(source_.file),
                  {u"题库里没有题目：第1行是标题，从第2行起每道题先写一行“1图题目”，再写七行答案"_s,
                   u"the bank holds no question: line 1 is a heading, then each question is a "
                   "line \"1图question\" followed by its seven answer lines"_s});
        } else {
            checkLookUps();
        }
        warnOfPromptDigits();
        if (!findings_.hasFaults()) {
            loneCarriageReturns();
        }
        BankRead read;
        if (!findings_.hasFaults()) {
            read.bank = Bank{text_, int(questions_.size())};
        }
        read.findings = findings_.listed();
        return read;
    }

private:
    // The lines: a heading, then for each question its question line and seven answer lines.
    // Empty lines end a question and may stand between questions.
    void readLines() {
        std::size_t first = 1;
        if (lines_.size() > 1 && questionShaped(lines_[0].text) &&
            lines_[1].text.startsWith(kMark)) {
            fault(u"B12"_s, placeOf(0, 1),
                  {u"第1行是标题行，不是题目：请在最前面加一行标题（比如“题库”）"_s,
                   u"line 1 is the heading, not a question: add a heading line at the top "
                   "(say 题库)"_s});
            first = 0;
        }
        for (std::size_t i = first; i < lines_.size(); ++i) {
            const QStringView line = lines_[i].text;
            if (line.isEmpty()) {
                close(i);
            } else if (!line.startsWith(kMark)) {
                if (open_ && !questionShaped(line) && readingPrompt_) {
                    if (!promptBreakTold_) {
                        lineBreakIn(i, open_->number, 0);
                        promptBreakTold_ = true;
                    }
                } else {
                    close(i);
                    readQuestionLine(i);
                }
            } else if (!open_) {
                if (!strayTold_) {
                    fault(
                        u"B02"_s, placeOf(i, 1),
                        {u"这一行是答案行，但前面没有题目行：每道题先写一行“%1图题目”，再写七行答案"_s
                             .arg(due_),
                         u"an answer line without a question line before it: each question "
                         "starts with a line \"%1图question\", then its seven answer lines"_s.arg(
                             due_)});
                    strayTold_ = true;
                }
            } else {
                readingPrompt_ = false;
                i = readSlotLine(i);
            }
        }
        close(lines_.size());
    }

    void readQuestionLine(std::size_t i) {
        const QStringView line = lines_[i].text;
        const qsizetype digits = leadingDigits(line);
        open_ = Question{due_, int(i), false, -1, {}};
        nextSlot_ = 1;
        readingPrompt_ = true;
        promptBreakTold_ = false;
        strayTold_ = false;
        if (!questionShaped(line)) {
            fault(u"B02"_s, placeOf(i, int(digits) + 1),
                  {u"这一行应是第%1题的题目行：写成“%1图题目”（题号、“图”、题目）"_s.arg(due_),
                   u"this line should be question %1's line: write it \"%1图question\" (the "
                   "number, 图, the question)"_s.arg(due_)});
            ++due_;
            return;
        }
        readNumber(i, line.first(digits));
        roles_[i] = {Role::Question, open_->number, 0};
        open_->promptStart = lines_[i].start + digits + 1;
        const QStringView prompt = line.sliced(digits + 1);
        const int promptColumn = int(digits) + 2;
        if (prompt.isEmpty()) {
            fault(u"B10"_s, placeOf(i, promptColumn),
                  {u"第%1题的题目是空的：请在“%1图”后面写上题目"_s.arg(open_->number),
                   u"question %1 has no text: write it after \"%1图\""_s.arg(open_->number)});
            open_->sound = false;
        }
        if (!forbiddenIn(i, prompt, open_->promptStart, open_->number, 0)) {
            open_->sound = false;
        }
    }

    // The question number of line i: the one due, at most kMostQuestions.
    void readNumber(std::size_t i, QStringView digits) {
        const QString due = number(due_);
        const QStringView significant = digits.sliced(leadingZeros(digits));
        if (significant.size() > kMostDigits) {
            fault(
                u"B06"_s, placeOf(i, 1),
                {u"题号%1超过了%2：一个题库最多%2道题"_s.arg(digits.toString()).arg(kMostQuestions),
                 u"the question number %1 is above %2: a bank holds at most %2 questions"_s
                     .arg(digits.toString())
                     .arg(kMostQuestions)});
            ++due_;
            return;
        }
        open_->sound = digits == due;
        if (!open_->sound) {
            fault(u"B05"_s, placeOf(i, 1),
                  {u"这里的题号应是%1，不是%2：题号从1起连续编排，不能跳号、重复或颠倒"_s.arg(
                       due, digits.toString()),
                   u"the question number here should be %1, not %2: questions are numbered 1, 2, "
                   "3, … with none left out, repeated or out of order"_s.arg(due,
                                                                             digits.toString())});
        }
        // Its answer lines are read by the number it has. A number skipped ahead goes on from
        // there, and one that goes back leaves the number due as it was: a gap or two blocks
        // swapped are each told once.
        const int written = significant.toInt();
        if (written > 0) {
            open_->number = written;
            due_ = std::max(due_, written + 1);
        } else {
            ++due_;
        }
    }

    static qsizetype leadingZeros(QStringView digits) {
        qsizetype zeros = 0;
        while (zeros < digits.size() && digits[zeros] == u'0') {
            ++zeros;
        }
        return zeros;
    }

    // Reads the answer line i, and the line after it when it finishes an answer broken in
    // two; returns the last line read.
    std::size_t readSlotLine(std::size_t i) {
        Question& question = *open_;
        const QStringView line = lines_[i].text;
        const int slot = int(std::min<qsizetype>(leadingMarks(line), kSlotCount + 1));
        const QString n = number(question.number);
        if (slot > kSlotCount) {
            fault(u"B04"_s, placeOf(i, 1),
                  {u"一道题只有七个答案，这一行开头的“图”太多：答案k的一行以k个“图”开头"_s,
                   u"a question has seven answers, and this line begins with too many 图: the "
                   "line of answer k begins with k of them"_s});
            return i;
        }
        if (slot < nextSlot_) {
            fault(u"B04"_s, placeOf(i, 1),
                  {u"第%1题答案%2的一行前面已经有了：删去这一行，或改正开头“图”的个数"_s
                       .arg(question.number)
                       .arg(slot),
                   u"question %1 has a line of answer %2 before this one: remove this line or "
                   "correct the number of 图 it begins with"_s.arg(question.number)
                       .arg(slot)});
            return i;
        }
        if (slot > nextSlot_) {
            missingSlots(i, slot - 1);
        }
        nextSlot_ = slot + 1;
        const auto malformed = [&](qsizetype at) {
            fault(u"B04"_s, placeOf(i, int(at) + 1),
                  {u"这一行应是第%1题答案%2：写成“%3”，没有答案写“%4”"_s.arg(
                       n, number(slot), slotLineShape(question.number, slot, u"答案"_s),
                       slotLineShape(question.number, slot, kPlaceholder)),
                   u"this line should be answer %2 of question %1: write it \"%3\", or \"%4\" "
                   "for none"_s.arg(n, number(slot),
                                    slotLineShape(question.number, slot, u"answer"_s),
                                    slotLineShape(question.number, slot, kPlaceholder))});
            return i;
        };
        if (!line.sliced(slot).startsWith(n)) {
            return malformed(slot);
        }
        const qsizetype headEnd = slot + n.size();
        const qsizetype tail = trailingMarks(line.sliced(headEnd));
        if (tail == 0 && i + 1 < lines_.size() && continuesAnswer(lines_[i + 1].text, n, slot)) {
            lineBreakIn(i + 1, question.number, slot);
            return i + 1;
        }
        const qsizetype tailStart = line.size() - tail;
        if (tail != slot || !line.first(tailStart).sliced(headEnd).endsWith(n)) {
            return malformed(tail == 0 ? line.size() : std::max(headEnd, tailStart - n.size()));
        }
        const QStringView answer = line.first(tailStart - n.size()).sliced(headEnd);
        roles_[i] = {Role::Slot, question.number, slot};
        const qsizetype start = lines_[i].start + headEnd;
        if (answer.isEmpty()) {
            fault(u"B10"_s, placeOf(i, int(headEnd) + 1),
                  {u"第%1题答案%2是空的，学生什么也不填也算答对：请写上答案，没有答案写“%3”"_s.arg(
                       n, number(slot), kPlaceholder),
                   u"answer %2 of question %1 is empty, so an empty box would count as right: "
                   "write an answer, or %3 for none"_s.arg(n, number(slot), kPlaceholder)});
        } else if (forbiddenIn(i, answer, start, question.number, slot)) {
            question.answers[slot - 1] = Answer{int(i), start, answer};
            warnOfAnswer(*question.answers[slot - 1], question.number, slot);
        }
        return i;
    }

    // Whether `line` is the end of an answer line broken in two: "…12图图".
    static bool continuesAnswer(QStringView line, const QString& n, int slot) {
        const qsizetype tail = trailingMarks(line);
        return !line.startsWith(kMark) && !questionShaped(line) && tail == slot &&
               line.chopped(tail).endsWith(n);
    }

    void lineBreakIn(std::size_t i, int question, int slot) {
        const Words part = partOf(question, slot);
        fault(u"B09"_s, placeOf(i, 1),
              {u"%1中间断行了：把这一行接回上一行的末尾，题目和每个答案都只占一行"_s.arg(part.zh),
               u"%1 is broken across lines: join this line to the end of the line before; a "
               "question's text and each answer stand on one line"_s.arg(part.en)});
        if (open_) {
            open_->sound = false;
        }
    }

    // Lines that end in a lone carriage return (an old Mac editor's line end): the drill would
    // show it at the end of each question. Told once, at the first, where nothing else is
    // wrong; a text broken by one is told as broken across lines.
    void loneCarriageReturns() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const qsizetype end = lines_[i].start + lines_[i].text.size();
            if (end < text_.size() && text_[end] == u'\r' &&
                (end + 1 == text_.size() || text_[end + 1] != u'\n')) {
                fault(u"B09"_s, findings::placeAt(source_, end),
                      {u"这一行以单独的回车符（CR）结尾：题库的行以回车换行（CR "
                       u"LF）结尾；请在编辑器里"
                       "把换行符设为 Windows（CR LF）后再保存"_s,
                       u"this line ends in a lone carriage return (CR), where the bank's lines "
                       "end in CR LF: set the editor's line ends to Windows (CR LF) and save "
                       "again"_s});
                return;
            }
        }
    }

    // Whether a text of the question is free of 图; one that holds it is a fault. (A lone
    // carriage return ends a line, so a text broken by one is told as broken across lines.)
    bool forbiddenIn(std::size_t i, QStringView text, qsizetype start, int question, int slot) {
        const Words part = partOf(question, slot);
        const qsizetype at = text.indexOf(kMark);
        if (at >= 0) {
            fault(
                u"B09"_s, placeAt(i, start + at),
                {u"%1里有“图”字：“图”是程序找题目和答案的记号，题目和答案里不能有；请删去或换一个字"_s
                     .arg(part.zh),
                 u"%1 holds 图, the mark by which the program finds questions and answers: "
                 "remove it or use another character"_s.arg(part.en)});
        }
        return at < 0;
    }

    void missingSlots(std::size_t i, int last) {
        const Question& question = *open_;
        const QString which =
            last == nextSlot_ ? number(last) : u"%1-%2"_s.arg(nextSlot_).arg(last);
        fault(u"B03"_s, placeOf(i, 1),
              {u"第%1题缺少答案%2的一行，应在这一行之前：答案k写成“%3”（k个“图”），没有答案写“%4”"_s
                   .arg(number(question.number), which,
                        slotLineShape(question.number, 1, u"答案"_s), kPlaceholder),
               u"question %1 lacks the line of answer %2, which belongs before this line: answer "
               "k is written \"%3\" (with k 图), or %4 for none"_s.arg(
                   number(question.number), which, slotLineShape(question.number, 1, u"answer"_s),
                   kPlaceholder)});
    }

    // Ends the question being read at line i (the line after its last, or past the end).
    void close(std::size_t i) {
        if (!open_) {
            return;
        }
        Question& question = *open_;
        if (nextSlot_ <= kSlotCount) {
            missingSlots(i, kSlotCount);
        }
        const auto placeholder = [](const std::optional<Answer>& slot) {
            return slot && slot->text == kPlaceholder;
        };
        if (std::all_of(question.answers.begin(), question.answers.end(), placeholder)) {
            fault(u"B08"_s, placeAt(question.answers[0]->line, question.answers[0]->start),
                  {u"第%1题的七个答案都是%2，这道题没法答对：至少在答案1写一个真答案"_s.arg(
                       number(question.number), kPlaceholder),
                   u"all seven answers of question %1 are %2, so it cannot be answered: write "
                   "a real answer, at least in answer 1"_s.arg(number(question.number),
                                                               kPlaceholder)});
        } else if (placeholder(question.answers[0])) {
            warning(u"B22"_s, placeAt(question.answers[0]->line, question.answers[0]->start),
                    {u"第%1题答案1是%2，而帮助卡显示的正是答案1：请把一个真答案写在答案1"_s.arg(
                         number(question.number), kPlaceholder),
                     u"answer 1 of question %1 is %2, and a help card shows answer 1: put a real "
                     "answer there"_s.arg(number(question.number), kPlaceholder)});
        }
        questions_.push_back(question);
        open_.reset();
        readingPrompt_ = false;
    }

    void warnOfAnswer(const Answer& answer, int question, int slot) {
        const Words part = partOf(question, slot);
        const QStringView text = answer.text;
        QStringView bare = text;
        while (!bare.isEmpty() && (isBlank(bare.front()) || bare.front() == u'\u3000')) {
            bare = bare.sliced(1);
        }
        while (!bare.isEmpty() && (isBlank(bare.back()) || bare.back() == u'\u3000')) {
            bare.chop(1);
        }
        if (text != kPlaceholder && !bare.isEmpty() &&
            std::all_of(bare.begin(), bare.end(), [](QChar c) { return c == u'滚'; })) {
            warning(u"B21"_s, placeAt(answer.line, answer.start),
                    {u"%1“%2”不是空位记号（正好五个“滚”：%3），会成为一个真答案：空位请写%3"_s.arg(
                         part.zh, text.toString(), kPlaceholder),
                     u"%1 \"%2\" is not the mark of an empty slot (exactly five 滚: %3), so it "
                     "becomes a real answer: write %3 for an empty slot"_s.arg(
                         part.en, text.toString(), kPlaceholder)});
            return;
        }
        if (isBlank(text.front())) {
            warning(u"B23"_s, placeAt(answer.line, answer.start),
                    {u"%1以空格开头，学生要连空格一起输入才算对：删去这个空格"_s.arg(part.zh),
                     u"%1 begins with a blank, which the student would have to type too: remove "
                     "it"_s.arg(part.en)});
        }
        if (isBlank(text.back())) {
            warning(u"B23"_s, placeAt(answer.line, answer.start + text.size() - 1),
                    {u"%1以空格结尾，学生要连空格一起输入才算对：删去这个空格"_s.arg(part.zh),
                     u"%1 ends with a blank, which the student would have to type too: remove "
                     "it"_s.arg(part.en)});
        }
        if (const qsizetype at = text.indexOf(u'\u3000'); at >= 0) {
            warning(u"B24"_s, placeAt(answer.line, answer.start + at),
                    {u"%1里有全角空格“　”，学生输入的普通空格不算对：改用普通（半角）空格"_s.arg(
                         part.zh),
                     u"%1 holds a full-width blank (U+3000), and the ordinary blank a student "
                     "types would not count: use the ordinary blank"_s.arg(part.en)});
        }
        const auto wide = std::find_if(text.begin(), text.end(), isFullWidthAlphanumeric);
        if (wide != text.end()) {
            const QString ascii(QChar(wide->unicode() - 0xfee0));
            warning(u"B25"_s, placeAt(answer.line, answer.start + (wide - text.begin())),
                    {u"%1里有全角字符“%2”，学生输入的半角“%3”不算对：改用半角“%3”"_s.arg(
                         part.zh, QString(*wide), ascii),
                     u"%1 holds the full-width %2, and the %3 a student types would not count: "
                     "use %3"_s.arg(part.en, QString(*wide), ascii)});
        }
    }

    // Looks every question up as the drill does and compares what it gets with the question's
    // own lines; a marker found first somewhere before them is the cause, told where it stands.
    void checkLookUps() {
        int most = 0;
        for (const Question& question : questions_) {
            most = std::max(most, question.number);
        }
        const Markers markers(text_, most);
        std::map<std::pair<qsizetype, int>, EarlyMarker> early;  // by place, then question
        const auto compare = [&](const Question& question, int slot, qsizetype start,
                                 qsizetype fieldStart, qsizetype fieldEnd, QStringView expected,
                                 const QString& marker, bool lead) {
            const QStringView found =
                fieldStart < 0 || fieldEnd < 0
                    ? QStringView()
                    : QStringView(text_).sliced(fieldStart, fieldEnd - fieldStart);
            // A question's own lines are well formed here, so only a marker found before them
            // makes the look-up differ.
            if (found == expected) {
                return;
            }
            EarlyMarker& entry = early[{lineAt(start), question.number}];
            if (entry.partsZh.isEmpty() || start < entry.at) {
                entry.at = start;
                entry.marker = marker;
                entry.lead = lead;
            }
            entry.partsZh << (slot == 0 ? u"题目"_s : u"答案%1"_s.arg(slot));
            entry.partsEn << (slot == 0 ? u"text"_s : u"answer %1"_s.arg(slot));
        };
        for (const Question& question : questions_) {
            if (!question.sound) {
                continue;
            }
            const int n = question.number;
            const int digits = int(number(n).size());
            if (question.answers[0]) {
                const qsizetype start = markers.trail(n, 1, 0);
                const qsizetype fieldStart = start < 0 ? -1 : start + digits + 1;
                const qsizetype fieldEnd = start < 0 ? -1 : markers.lead(1, n, fieldStart);
                const qsizetype promptEnd = lines_[question.answers[0]->line].start;
                compare(question, 0, start, fieldStart, fieldEnd,
                        QStringView(text_).sliced(question.promptStart,
                                                  promptEnd - question.promptStart),
                        number(n) + kMark, false);
            }
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                const std::optional<Answer>& answer = question.answers[slot - 1];
                if (!answer) {
                    continue;
                }
                const qsizetype start = markers.lead(slot, n, 0);
                const qsizetype fieldStart = start < 0 ? -1 : start + slot + digits;
                const qsizetype fieldEnd = start < 0 ? -1 : markers.trail(n, slot, fieldStart);
                compare(question, slot, start, fieldStart, fieldEnd, answer->text,
                        marks(slot) + number(n), true);
            }
        }
        // A marker in a line with a fault of its own is not told apart: mending the line
        // mends it.
        const std::vector<bool> faultyLines = faultyLines_;
        for (const auto& [key, entry] : early) {
            if (!faultyLines[key.first]) {
                breaks(key.second, entry);
            }
        }
    }

    // The fault of a marker found before its question's lines.
    void breaks(int question, const EarlyMarker& entry) {
        const std::size_t line = lineAt(entry.at);
        markedLines_.push_back(line);
        const Role role = roles_[line];
        Words cause{u"这一行的“图”字挨着数字"_s, u"a 图 stands next to digits in this line"_s};
        Words fix{u"请删去这一行的“图”字"_s, u"remove the 图 from this line"_s};
        if (role.kind == Role::Slot) {
            const Words part = partOf(role.question, role.slot);
            cause = entry.lead
                        ? Words{u"%1以数字开头，和前面的题号%2连在了一起"_s.arg(
                                    part.zh, number(role.question)),
                                u"%1 begins with a digit, which runs on from the question number "
                                "%2 before it"_s.arg(part.en, number(role.question))}
                        : Words{u"%1以数字结尾，和后面的题号%2连在了一起"_s.arg(
                                    part.zh, number(role.question)),
                                u"%1 ends with a digit, which runs into the question number %2 "
                                "after it"_s.arg(part.en, number(role.question))};
            fix = {u"请把这个数字写成汉字（如“12”写成“十二”），或换一种不以数字开头或结尾的写法"_s,
                   u"write the number in Chinese characters (十二 for 12), or word the answer so "
                   "that it neither begins nor ends with a digit"_s};
        } else if (role.kind == Role::Question) {
            cause = {u"第%1题的题目以数字开头，和前面的“图”连在了一起"_s.arg(role.question),
                     u"question %1's text begins with a digit, which runs on from the 图 "
                     "before it"_s.arg(role.question)};
            fix = {u"请在这个数字前加一个字，或把它写成汉字"_s,
                   u"put a character before the number, or write it in Chinese characters"_s};
        }
        const QString n = number(question);
        fault(u"B07"_s, placeAt(line, entry.at),
              {u"“%1”是第%2题的记号，却在第%2题之前先出现在这里，程序会从这里读第%2题的%3，读错。"
               "原因：%4。%5"_s.arg(entry.marker, n, entry.partsZh.join(u"、"_s), cause.zh, fix.zh),
               u"\"%1\" marks question %2 but stands here first, before question %2, so the "
               "drill reads question %2's %3 from here and gets it wrong. Cause: %4. Fix: %5"_s.arg(
                   entry.marker, n, entry.partsEn.join(u", "_s), cause.en, fix.en)});
    }

    // A question's text that begins with a digit, where no marker made of it breaks a
    // question yet: one added later might.
    void warnOfPromptDigits() {
        for (const Question& question : questions_) {
            if (question.promptStart < 0 || question.promptStart >= text_.size() ||
                !isDigit(text_[question.promptStart]) ||
                std::find(markedLines_.begin(), markedLines_.end(), std::size_t(question.line)) !=
                    markedLines_.end()) {
                continue;
            }
            warning(
                u"B26"_s, placeAt(question.line, question.promptStart),
                {u"第%1题的题目以数字开头，和前面的“图”连在一起，可能让程序找错别的题：在数字前加一个字，或把数字写成汉字"_s
                     .arg(question.number),
                 u"question %1's text begins with a digit, which runs on from the 图 before "
                 "it and can make the program find another question in the wrong place: put "
                 "a character before the number, or write it in Chinese characters"_s.arg(
                     question.number)});
        }
    }

    // The line, from 0, that holds character `at` of the text.
    std::size_t lineAt(qsizetype at) const {
        const auto after =
            std::upper_bound(lines_.begin(), lines_.end(), at,
                             [](qsizetype at, const Line& line) { return at < line.start; });
        return std::size_t(after - lines_.begin()) - 1;
    }

    // Line i from 0, column from 1 counted in characters; past the last line, the end of it.
    Place placeOf(std::size_t i, int column) const {
        if (i >= lines_.size()) {
            const Line& last = lines_.back();
            return findings::placeAt(source_, last.start + last.text.size());
        }
        return findings::placeIn(source_, int(i) + 1, column);
    }

    // The place of character `at` of the text, on line i.
    Place placeAt(std::size_t i, qsizetype at) const {
        const Line& line = lines_[i];
        return findings::placeAt(source_,
                                 std::clamp(at, line.start, line.start + line.text.size()));
    }

    void fault(const QString& code, Place place, Words what) {
        if (place.line > 0) {
            faultyLines_[std::size_t(place.line - 1)] = true;
        }
        findings_.add(findings::fault(code, std::move(place), std::move(what)));
    }
    void warning(const QString& code, Place place, Words what) {
        findings_.add(findings::warning(code, std::move(place), std::move(what)));
    }

    const findings::SourceText source_;
    const QString& text_;
    const std::vector<Line> lines_;
    std::vector<Role> roles_;
    std::vector<bool> faultyLines_;
    std::vector<Question> questions_;
    std::optional<Question> open_;
    int nextSlot_ = 1;
    int due_ = 1;
    bool readingPrompt_ = false;  // the line before belongs to the open question's text
    bool promptBreakTold_ = false;
    bool strayTold_ = false;
    std::vector<std::size_t> markedLines_;
    findings::FileFindings findings_;
};

// Chinese text whose bytes are UTF-8: what an editor saves unless told otherwise.
bool savedAsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && std::any_of(text.begin(), text.end(), isChinese);
}

}  // namespace

BankRead readBank(const QByteArray& bytes, const QString& shownAs) {
    if (savedAsUtf8(bytes)) {
        return {std::nullopt,
                {findings::fault(
                    u"B01"_s, findings::wholeFile(shownAs),
                    {u"题库是以 UTF-8 编码保存的，程序只读 GB18030 编码：请在编辑器里把它另存为 "
                     "GB18030 编码（记事本里选 ANSI）"_s,
                     u"the bank is saved as UTF-8, but the program reads GB18030 only: "
                     "save it as GB18030 in the editor (ANSI in Notepad)"_s})}};
    }
    const text::Gb18030Text decoded = text::decodeGb18030(bytes);
    if (!decoded.valid) {
        const findings::SourceText source{shownAs, decoded.text};
        return {
            std::nullopt,
            {findings::fault(u"B01"_s, findings::placeAt(source, decoded.text.indexOf(u'\uFFFD')),
                             {u"这里的字节不是 GB18030 编码的文字：请用编辑器以 GB18030 "
                              "编码打开文件，改正这里，再以 GB18030 编码保存"_s,
                              u"the bytes here are not GB18030 text: open the file as GB18030 "
                              "in the editor, correct this place and save it as GB18030"_s})}};
    }
    return BankCheck(shownAs, decoded.text).run();
}

}  // namespace lz::bank
