/*
 * Reads a lesson file's bytes into a tree of JSON values, recording at most one fault and stopping
 * there. read first decodes UTF-8 itself, so that the first bad byte can be placed, and then runs
 * a recursive-descent Parser over the text. Each reading step advances pos_; fail records a fault
 * at an offset and throws Stop, which read catches to leave the document without a root. Where the
 * grammar breaks, unexpected and the text checks name the slip a teacher most likely made, such as
 * a full-width quote, comma or digit, a comment or a missing comma, rather than only the character
 * found. Duplicate keys give warnings through the document's FileFindings, and the later value is
 * kept.
 */
#include "lessons/JsonText.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lz::lessons::json {

// Linear search for the first member with the key, or null when there is none. nested replaces a
// duplicate key in place, so each key appears once among the members.
const Member* Value::member(QStringView key) const {
    for (const Member& member : members) {
        if (member.key == key) {
            return &member;
        }
    }
    return nullptr;
}

// A text longer than 40 UTF-16 units is cut to 40 and marked with "…", so a message stays short;
// control characters are escaped either way.
QString quoted(QStringView text) {
    constexpr qsizetype kMostShown = 40;
    return text.size() > kMostShown ? findings::escaped(text.left(kMostShown)) + u"…"_s
                                    : findings::escaped(text);
}

namespace {

using findings::Words;

// The text of `bytes` with every sequence that is not UTF-8 replaced by U+FFFD, so that the
// line of the first one can still be quoted; `firstBad` is where that one stands, or -1.
struct Decoded {
    QString text;
    qsizetype firstBad = -1;
};

Decoded decode(const QByteArray& bytes) {
    Decoded decoded;
    decoded.text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    // A UTF-8 byte-order mark at the very start is skipped and leaves no character in the text.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < size) {
        const uchar lead = data[i];
        if (lead < 0x80) {
            decoded.text += QChar(lead);
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF.
        int length = 0;
        char32_t code = 0;
        uchar least = 0x80;
        uchar most = 0xBF;
        // Lead bytes C0, C1 and F5 to FF keep length 0 and are bad on their own. The second byte's
        // range narrows for E0 (A0 to BF, no overlong forms), ED (80 to 9F, no surrogates), F0 (90
        // to BF) and F4 (80 to 8F, nothing past U+10FFFF).
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = lead == 0xE0 ? 0xA0 : least;
            most = lead == 0xED ? 0x9F : most;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = lead == 0xF0 ? 0x90 : least;
            most = lead == 0xF4 ? 0x8F : most;
        }
        int read = 1;
        // `read` counts the lead and the continuation bytes accepted. It stops at the first byte
        // out of range, or at the end of the bytes.
        for (; length > 0 && read < length && i + read < size; ++read) {
            const uchar next = data[i + read];
            if (next < (read == 1 ? least : 0x80) || next > (read == 1 ? most : 0xBF)) {
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // A bad sequence gives one U+FFFD for its lead and the continuation bytes accepted after
        // it, and reading resumes at the byte that broke it. For example, "a\xE4\xB8" at the end
        // gives "a" and one U+FFFD, with firstBad 1. firstBad counts UTF-16 units of the text, so
        // placeAt can use it.
        if (length == 0 || read < length) {
            if (decoded.firstBad < 0) {
                decoded.firstBad = decoded.text.size();
            }
            decoded.text += QChar(QChar::ReplacementCharacter);
        } else if (QChar::requiresSurrogates(code)) {
            decoded.text += QChar(QChar::highSurrogate(code));
            decoded.text += QChar(QChar::lowSurrogate(code));
        } else {
            decoded.text += QChar(char16_t(code));
        }
        i += read;
    }
    return decoded;
}

// A fault has been recorded; the reading ends.
struct Stop {};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isFullWidthQuote(QChar c) {
    return c == u'“' || c == u'”' || c == u'‘' || c == u'’';
}

// Full-width punctuation typed in place of JSON's own, with what it stands for.
struct FullWidth {
    char16_t character;
    Words name;
    const char* meant;
};

// Each full-width mark that unexpected checks, with its name in both languages and the ASCII mark
// to type instead; ［ and 【 both stand for [.
const FullWidth kFullWidth[] = {
    {u'：', {u"冒号"_s, u"colon"_s}, ":"},     {u'，', {u"逗号"_s, u"comma"_s}, ","},
    {u'、', {u"顿号"_s, u"comma"_s}, ","},     {u'［', {u"方括号"_s, u"bracket"_s}, "["},
    {u'］', {u"方括号"_s, u"bracket"_s}, "]"}, {u'【', {u"方括号"_s, u"bracket"_s}, "["},
    {u'】', {u"方括号"_s, u"bracket"_s}, "]"}, {u'｛', {u"花括号"_s, u"brace"_s}, "{"},
    {u'｝', {u"花括号"_s, u"brace"_s}, "}"},
};

class Parser {
public:
    // text_ refers to the document's own text, so the Document must outlive the Parser. Every
    // position is an offset into document.source.text, ready for placeAt.
    explicit Parser(Document& document) : document_(document), text_(document.source.text) {}

    // A file of only blanks is J02 for the whole file. After the one value only blanks may follow;
    // anything else is J13 at its first character.
    Value root() {
        skipBlanks();
        if (atEnd()) {
            document_.findings.add(findings::fault(
                u"J02"_s, findings::wholeFile(document_.source.file),
                {u"文件是空的：课文件是一个对象，从 { 写到 }"_s,
                 u"the file is empty: a lesson file is one object, from { to }"_s}));
            throw Stop{};
        }
        Value root = value(0);
        skipBlanks();
        if (!atEnd()) {
            fail(u"J13"_s, pos_,
                 {u"文件的内容在前面已经结束，这里多出了 %1：请删掉它"_s.arg(quoted(rest())),
                  u"the file's content has ended before this %1: delete it"_s.arg(quoted(rest()))});
        }
        return root;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek(qsizetype ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : QChar();
    }
    // What stands here up to the next blank or punctuation, for a message.
    QStringView rest() const {
        // Takes at least one unit from pos_ and at most 20, stopping before a blank or JSON
        // punctuation: at "abc, 1" it gives "abc".
        qsizetype end = pos_ + 1;
        while (end < text_.size() && end - pos_ < 20 && !isBlank(text_[end]) &&
               !QStringView(u",:[]{}\"").contains(text_[end])) {
            ++end;
        }
        return QStringView(text_).mid(pos_, end - pos_);
    }

    // Never returns: the fault is placed by its offset, and Stop unwinds the whole reading back to
    // read.
    [[noreturn]] void fail(const QString& code, qsizetype at, Words what) {
        document_.findings.add(
            findings::fault(code, findings::placeAt(document_.source, at), std::move(what)));
        throw Stop{};
    }

    void skipBlanks() {
        while (!atEnd() && isBlank(text_[pos_])) {
            ++pos_;
        }
    }

    // A text opened with " but meant to be closed by a full-width quote runs on past that
    // quote: the slip is the quote, not what the reading stumbles on later. It is blamed when
    // JSON's own punctuation follows it, or nothing up to `to` where the text had to end.
    void blameFullWidthQuoteIn(qsizetype from, qsizetype to, bool endsAtTo) {
        // For each curly double quote in [from, to), the first non-blank after it decides. A , : ]
        // or } there means the text most likely ended at that quote; reaching `to` means so only
        // when endsAtTo is set. In "垂直”], the ” is blamed, not the later stumble.
        for (qsizetype at = from; at < to; ++at) {
            if (text_[at] != u'”' && text_[at] != u'“') {
                continue;
            }
            qsizetype next = at + 1;
            while (next < to && isBlank(text_[next])) {
                ++next;
            }
            if (next == to ? endsAtTo : QStringView(u",:]}").contains(text_[next])) {
                fail(u"J03"_s, at,
                     {u"文字中有全角引号%1：如果文字到这里结束，请改用半角引号 \""_s.arg(text_[at]),
                      u"full-width quote %1 in a text: if the text ends here, use the straight "
                      "quote \""_s.arg(text_[at])});
            }
        }
    }

    // Right after a text, something other than what follows a value stands.
    void blameTheTextBefore() {
        // The slip sits right after the last text only when nothing but blanks stands between that
        // text's end and pos_. textEnd_ is 0 until a text has been read, and the range searched
        // lies between the text's two straight quotes.
        if (textEnd_ > 0 && QStringView(text_).mid(textEnd_, pos_ - textEnd_).trimmed().isEmpty()) {
            blameFullWidthQuoteIn(textStart_ + 1, textEnd_ - 1, false);
        }
    }

    // The fault where `needed` (e.g. "a colon :") was to stand: named for the slip that most
    // likely put something else there.
    [[noreturn]] void unexpected(const Words& needed) {
        // At the end of the text, the innermost open list or object is the one left unclosed.
        // unexpected is reached at the end only from inside nested, so open_ holds at least one
        // opener then.
        if (atEnd()) {
            const qsizetype opener = open_.back();
            const QChar close = text_[opener] == u'{' ? u'}' : u']';
            fail(u"J12"_s, opener,
                 {u"这个 %1 到文件末尾也没有对应的 %2：请补上 %2"_s.arg(text_[opener], close),
                  u"this %1 is never closed: add %2"_s.arg(text_[opener], close)});
        }
        // The checks run from the most telling slip to the plainest, and each fail throws, so the
        // first check that matches names the fault.
        blameTheTextBefore();
        const QChar c = text_[pos_];
        if (isFullWidthQuote(c)) {
            fail(u"J03"_s, pos_,
                 {u"全角引号%1：请改用半角引号 \""_s.arg(c),
                  u"full-width quote %1: use the straight quote \""_s.arg(c)});
        }
        if (c == u'\'') {
            fail(u"J08"_s, pos_,
                 {u"单引号 '：文字和键名要用双引号 \" 括起来"_s,
                  u"single quote ': texts and keys take double quotes \""_s});
        }
        if (c == u'/' && (peek(1) == u'/' || peek(1) == u'*')) {
            fail(u"J05"_s, pos_,
                 {u"JSON 文件里不能写注释：请删掉这条注释"_s,
                  u"JSON has no comments: delete this comment"_s});
        }
        if (c == QChar::ByteOrderMark) {
            fail(
                u"J16"_s, pos_,
                {u"这里有一个看不见的字符 U+FEFF（字节顺序标记，多是拼接文件时带进来的）：请删掉它"_s,
                 u"an invisible character U+FEFF (a byte-order mark, often left by joining "
                 "files) stands here: delete it"_s});
        }
        if (c == u'\u3000') {
            fail(u"J04"_s, pos_,
                 {u"全角空格：请改用半角空格"_s, u"full-width blank: use a plain blank"_s});
        }
        for (const FullWidth& mark : kFullWidth) {
            if (c == mark.character) {
                fail(
                    u"J04"_s, pos_,
                    {u"全角%1%2：请改用半角的 %3"_s.arg(mark.name.zh, c, QLatin1String(mark.meant)),
                     u"full-width %1 %2: use %3"_s.arg(mark.name.en, c,
                                                       QLatin1String(mark.meant))});
            }
        }
        if (c >= u'０' && c <= u'９') {
            fail(u"J14"_s, pos_,
                 {u"全角数字 %1：请改用半角数字"_s.arg(c),
                  u"full-width digit %1: use half-width digits"_s.arg(c)});
        }
        // A +12 or .5 is a number written outside JSON's form rather than an unknown word.
        if ((c == u'+' || c == u'.') && isDigit(peek(1))) {
            malformedNumber(pos_);
        }
        // A bare word: true, false or null written in other letters is told to be written small,
        // and any other word is a text without its quotes.
        if (c.isLetterOrNumber()) {
            const QString word = quoted(rest());
            const QString lower = word.toLower();
            if (lower == u"true"_s || lower == u"false"_s || lower == u"null"_s) {
                fail(u"J16"_s, pos_,
                     {u"%1 要写成小写的 %2"_s.arg(word, lower),
                      u"write %1 in small letters: %2"_s.arg(word, lower)});
            }
            fail(u"J16"_s, pos_,
                 {u"%1 要用双引号括起来：\"%1\""_s.arg(word),
                  u"%1 needs double quotes: \"%1\""_s.arg(word)});
        }
        // Nothing more likely fits, so the fault says what was needed and quotes what stands
        // there.
        fail(u"J16"_s, pos_,
             {u"这里应是%1，不能是 %2"_s.arg(needed.zh, quoted(rest())),
              u"%1 is needed here, not %2"_s.arg(needed.en, quoted(rest()))});
    }

    [[noreturn]] void missingComma() {
        // A curly quote that ended the previous text is blamed first, since it also makes the text
        // after it look like one with a missing comma.
        blameTheTextBefore();
        fail(u"J07"_s, pos_,
             {u"这一项前面缺少逗号：请在上一项后面加上 ,"_s,
              u"a comma is missing before this entry: add , after the one before"_s});
    }

    [[noreturn]] void commaBeforeClose(qsizetype comma) {
        // The place is the comma. pos_ stands on the closer, so the message names that closer;
        // either closer counts, whether it matches or not.
        fail(u"J06"_s, comma,
             {u"%1 前面多了一个逗号：请删掉这个逗号"_s.arg(text_[pos_]),
              u"a comma before %1: delete this comma"_s.arg(text_[pos_])});
    }

    [[noreturn]] void malformedNumber(qsizetype start) {
        // pos_ goes back to the number's start, so rest() quotes all of it: "12px" rather than
        // "px".
        pos_ = start;
        fail(u"J14"_s, start,
             {u"数字的写法不对：%1。数字请写成 12、-3 或 2.5 这样"_s.arg(quoted(rest())),
              u"malformed number %1: write numbers like 12, -3 or 2.5"_s.arg(quoted(rest()))});
    }

    // Dispatches on the first character; pos_ must stand on a non-blank, since root, nested and
    // member skip blanks first. Each branch leaves pos_ just past the value and sets the value's
    // end there.
    Value value(int depth) {
        const QChar c = peek();
        if (c == u'{' || c == u'[') {
            return nested(depth + 1);
        }
        if (c == u'"') {
            Value value = made(Value::Kind::Text, pos_);
            value.text = text();
            value.end = pos_;
            return value;
        }
        if (c == u'-' || isDigit(c)) {
            return number();
        }
        struct Word {
            QStringView word;
            Value::Kind kind;
            bool flag;
        };
        for (const Word& word :
             {Word{u"true", Value::Kind::Flag, true}, Word{u"false", Value::Kind::Flag, false},
              Word{u"null", Value::Kind::Null, false}}) {
            // A keyword counts only when no letter or digit follows, so "trueish" falls through to
            // unexpected and is told to take quotes.
            if (QStringView(text_).mid(pos_).startsWith(word.word) &&
                !peek(word.word.size()).isLetterOrNumber()) {
                Value value = made(word.kind, pos_);
                value.flag = word.flag;
                pos_ += word.word.size();
                value.end = pos_;
                return value;
            }
        }
        unexpected({u"一个值：\"文字\"、数字、true、false、null、[列表] 或 {对象}"_s,
                    u"a value (a \"text\", a number, true, false, null, a [list] or an "
                    "{object})"_s});
    }

    Value nested(int depth) {
        const bool object = peek() == u'{';
        Value value = made(object ? Value::Kind::Object : Value::Kind::List, pos_);
        // Depth counts from 1 for the outermost container. It is checked before the opener is
        // pushed, so the fault points at the bracket that goes one level too deep.
        if (depth > kDeepestNesting) {
            fail(u"J15"_s, pos_,
                 {u"括号套了 %1 层以上：课文件用不到这么多层"_s.arg(kDeepestNesting),
                  u"nested more than %1 levels deep: no lesson file needs that"_s.arg(
                      kDeepestNesting)});
        }
        open_.push_back(pos_);
        ++pos_;
        const QChar close = object ? u'}' : u']';
        QHash<QString, size_t> keys;
        skipBlanks();
        // An empty list or object closes at once. A comma right after the opener fails later, as
        // an unexpected value or key.
        if (peek() == close) {
            ++pos_;
        } else {
            for (;;) {
                if (object) {
                    member(value, keys, depth);
                } else {
                    value.items.push_back(this->value(depth));
                }
                skipBlanks();
                if (peek() == u',') {
                    const qsizetype comma = pos_;
                    ++pos_;
                    skipBlanks();
                    // A closer right after a comma is J06 rather than an empty entry; otherwise
                    // the loop reads the next entry.
                    if (peek() == u'}' || peek() == u']') {
                        commaBeforeClose(comma);
                    }
                    continue;
                }
                if (peek() == close) {
                    ++pos_;
                    break;
                }
                const QChar c = peek();
                // A text, or in a list the start of a number, list or object, standing where a
                // comma or closer belongs means the comma was left out. In an object, a brace is
                // not taken as an entry.
                if (c == u'"' || (!object && (c == u'{' || c == u'[' || c == u'-' || isDigit(c)))) {
                    missingComma();
                }
                unexpected(object ? Words{u"逗号 , 或 }"_s, u"a comma , or }"_s}
                                  : Words{u"逗号 , 或 ]"_s, u"a comma , or ]"_s});
            }
        }
        open_.pop_back();
        value.end = pos_;
        return value;
    }

    void member(Value& object, QHash<QString, size_t>& keys, int depth) {
        if (peek() != u'"') {
            unexpected({u"用双引号括起来的键名，如 \"prompt\""_s,
                        u"a key in double quotes, e.g. \"prompt\","_s});
        }
        // keyAt is the key's opening quote, where a duplicate's warning points.
        Member member{QString(), pos_, {}};
        member.key = text();
        skipBlanks();
        if (peek() != u':') {
            unexpected({u"键名后面的冒号 :"_s, u"a colon : after the key"_s});
        }
        ++pos_;
        skipBlanks();
        member.value = value(depth);
        // A new key is appended and its index remembered. A repeated key gets a J17 warning at the
        // later key, made only when it would be listed. Its member replaces the earlier one in
        // place, so the first key's position holds the later value.
        const auto it = keys.constFind(member.key);
        if (it == keys.constEnd()) {
            keys.insert(member.key, object.members.size());
            object.members.push_back(std::move(member));
            return;
        }
        document_.findings.add(findings::Severity::Warning, [&] {
            return findings::warning(
                u"J17"_s, findings::placeAt(document_.source, member.keyAt),
                {u"键 \"%1\" 出现了两次，程序用后面这一个：请删掉不要的那个"_s.arg(
                     quoted(member.key)),
                 u"the key \"%1\" appears twice; the later one is used: delete the one you do "
                 "not mean"_s.arg(quoted(member.key))});
        });
        object.members[*it] = std::move(member);
    }

    // The text that starts here, at its opening quote.
    QString text() {
        // On entry pos_ stands on the opening quote; on return it stands just past the closing
        // one.
        const qsizetype start = pos_;
        ++pos_;
        QString text;
        for (;;) {
            if (atEnd()) {
                // A text running to the end is blamed on a curly quote inside it, when one is
                // followed by punctuation or only blanks; otherwise J12 points at the opening
                // quote.
                blameFullWidthQuoteIn(start + 1, pos_, true);
                fail(u"J12"_s, start,
                     {u"这段文字到文件末尾也没有结束：请在它的末尾补上 \""_s,
                      u"this text is never closed: add \" at its end"_s});
            }
            const QChar c = text_[pos_];
            if (c == u'"') {
                ++pos_;
                break;
            }
            if (c == u'\n' || c == u'\r') {
                // A raw line break is J09, unless a curly quote before it most likely ended the
                // text.
                blameFullWidthQuoteIn(start + 1, pos_, true);
                fail(u"J09"_s, pos_,
                     {u"文字中间换行了：换行请写成 \\r\\n；如果文字到这里结束，请补上 \""_s,
                      u"a line break inside a text: write \\r\\n for a line break, or end "
                      "the text with \""_s});
            }
            // Any other unit below 0x20, tabs included, is J10; DEL and everything above pass.
            if (c.unicode() < 0x20) {
                fail(u"J10"_s, pos_,
                     {u"文字中有控制字符 U+%1：请删掉它（制表符请写成 \\t）"_s.arg(
                          c.unicode(), 4, 16, QLatin1Char('0')),
                      u"control character U+%1 in a text: delete it (write \\t for a tab)"_s.arg(
                          c.unicode(), 4, 16, QLatin1Char('0'))});
            }
            if (c == u'\\') {
                text += escape(start);
            } else {
                text += c;
                ++pos_;
            }
        }
        // Recorded only once the text has closed, for blameTheTextBefore.
        textStart_ = start;
        textEnd_ = pos_;
        return text;
    }

    // The escape that starts here, at its backslash.
    QString escape(qsizetype textStart) {
        const qsizetype start = pos_;
        ++pos_;
        // A backslash as the text's last character leaves the text unclosed, so the fault is J12
        // at the text's opening quote.
        if (atEnd()) {
            fail(u"J12"_s, textStart,
                 {u"这段文字到文件末尾也没有结束：请在它的末尾补上 \""_s,
                  u"this text is never closed: add \" at its end"_s});
        }
        const QChar c = text_[pos_];
        ++pos_;
        static const QHash<QChar, QChar> simple = {{u'"', u'"'},  {u'\\', u'\\'}, {u'/', u'/'},
                                                   {u'b', u'\b'}, {u'f', u'\f'},  {u'n', u'\n'},
                                                   {u'r', u'\r'}, {u't', u'\t'}};
        if (const auto it = simple.constFind(c); it != simple.constEnd()) {
            return *it;
        }
        if (c != u'u') {
            fail(u"J11"_s, start,
                 {u"无效的转义 \\%1：反斜杠本身请写成 \\\\，路径请用 /"_s.arg(quoted(QString(c))),
                  u"bad escape \\%1: write \\\\ for a backslash, / in a path"_s.arg(
                      quoted(QString(c)))});
        }
        const char16_t first = hexUnit(start);
        if (QChar::isLowSurrogate(first) ||
            (QChar::isHighSurrogate(first) && (peek() != u'\\' || peek(1) != u'u'))) {
            halfPair(start);
        }
        if (!QChar::isHighSurrogate(first)) {
            return QString(QChar(first));
        }
        pos_ += 2;
        const char16_t second = hexUnit(start);
        if (!QChar::isLowSurrogate(second)) {
            halfPair(start);
        }
        return QString(QChar(first)) + QChar(second);
    }

    // The four hex digits after \u.
    char16_t hexUnit(qsizetype escape) {
        bool ok = false;
        const QStringView digits = QStringView(text_).mid(pos_, 4);
        const uint unit = digits.size() == 4 ? digits.toUInt(&ok, 16) : 0;
        // toUInt takes a sign or blanks; \u takes exactly four hex digits.
        for (const QChar digit : digits) {
            ok = ok && (isDigit(digit) || (digit.toLower() >= u'a' && digit.toLower() <= u'f'));
        }
        if (!ok) {
            fail(u"J11"_s, escape,
                 {u"\\u 后面要跟四位十六进制数字，如 \\u0020"_s,
                  u"\\u takes four hex digits, e.g. \\u0020"_s});
        }
        pos_ += 4;
        return char16_t(unit);
    }

    [[noreturn]] void halfPair(qsizetype escape) {
        fail(u"J11"_s, escape,
             {u"这个 \\u 转义只是半个字符：请直接写出这个字符"_s,
              u"this \\u escape is half of a character: write the character itself"_s});
    }

    Value number() {
        const qsizetype start = pos_;
        // Follows JSON's grammar: an optional minus, a lone 0 or a run of digits, an optional
        // fraction and an optional exponent. digits fails when a run is empty, as in "-", "1." or
        // "1e".
        const auto digits = [&] {
            const qsizetype from = pos_;
            while (isDigit(peek())) {
                ++pos_;
            }
            if (pos_ == from) {
                malformedNumber(start);
            }
        };
        if (peek() == u'-') {
            ++pos_;
        }
        if (peek() == u'0') {
            ++pos_;
        } else {
            digits();
        }
        if (peek() == u'.') {
            ++pos_;
            digits();
        }
        if (peek() == u'e' || peek() == u'E') {
            ++pos_;
            if (peek() == u'+' || peek() == u'-') {
                ++pos_;
            }
            digits();
        }
        // A letter, digit or point right after the number means it does not end there. "012" stops
        // after the 0 and fails on the 1, "12px" fails on the p, and "1.2.3" fails on the second
        // point.
        if (peek().isLetterOrNumber() || peek() == u'.') {
            malformedNumber(start);
        }
        Value value = made(Value::Kind::Number, start);
        value.end = pos_;
        bool ok = false;
        value.number = QStringView(text_).mid(start, pos_ - start).toDouble(&ok);
        // Too small for a double (1e-400): zero, as the format has it, with its sign. Too
        // large, it stays infinite, which no whole number of a lesson's range is.
        if (!ok && !std::isinf(value.number)) {
            value.number = text_[start] == u'-' ? -0.0 : 0.0;
        }
        return value;
    }

    // Sets only the kind and where the value starts; each caller sets its end.
    static Value made(Value::Kind kind, qsizetype at) {
        Value value;
        value.kind = kind;
        value.at = at;
        return value;
    }

    Document& document_;
    const QString& text_;
    qsizetype pos_ = 0;
    std::vector<qsizetype> open_;  // where the lists and objects around pos_ open
    // The last text read, from its opening quote to just past its closing one.
    qsizetype textStart_ = 0;
    qsizetype textEnd_ = 0;
};

}  // namespace

Document read(const QByteArray& bytes, const QString& file) {
    Decoded decoded = decode(bytes);
    Document document{{file, std::move(decoded.text)}, std::nullopt, findings::FileFindings(file)};
    // J01 stops before parsing. The text holds U+FFFD in place of the bad bytes, so the document
    // keeps its source for quoting but gets no root.
    if (decoded.firstBad >= 0) {
        document.findings.add(
            findings::fault(u"J01"_s, findings::placeAt(document.source, decoded.firstBad),
                            {u"这里的字节不是 UTF-8 文字：请把文件另存为 UTF-8 编码"_s,
                             u"these bytes are not UTF-8 text: save the file as UTF-8"_s}));
        return document;
    }
    Parser parser(document);
    try {
        document.root = parser.root();
    } catch (const Stop&) {
        // Stop means a fault was recorded, so a document with a reading fault has no root.
        document.root.reset();
    }
    return document;
}

}  // namespace lz::lessons::json
