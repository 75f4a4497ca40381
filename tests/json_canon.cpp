// Reads each JSON document named on the command line with the program's own reader and
// prints one line for each: "valid " and its value as canonical JSON (ASCII only, every other
// character escaped, numbers as doubles written to be read back exactly), or "invalid " and
// the code of its fault. json_differential_test.py compares these lines with what Python's
// json module reads.
#include "lessons/JsonText.h"

#include <QFile>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;
using lz::lessons::json::Value;

namespace {

QString canonicalText(const QString& text) {
    QString shown = u"\""_s;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit > 0x7e || unit == u'"' || unit == u'\\') {
            shown += u"\\u%1"_s.arg(unit, 4, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown + u'"';
}

QString canonical(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Null:
            return u"null"_s;
        case Value::Kind::Flag:
            return value.flag ? u"true"_s : u"false"_s;
        case Value::Kind::Number: {
            // Read back as a double, not an integer, and zero with its sign, which Qt's
            // numbers leave out.
            if (value.number == 0) {
                return std::signbit(value.number) ? u"-0.0"_s : u"0.0"_s;
            }
            // Python's own words for what JSON cannot write.
            if (std::isinf(value.number)) {
                return value.number < 0 ? u"-Infinity"_s : u"Infinity"_s;
            }
            QString number = QString::number(value.number, 'g', 17);
            if (!number.contains(u'.') && !number.contains(u'e')) {
                number += u".0"_s;
            }
            return number;
        }
        case Value::Kind::Text:
            return canonicalText(value.text);
        case Value::Kind::List: {
            QStringList items;
            for (const Value& item : value.items) {
                items << canonical(item);
            }
            return u'[' + items.join(u',') + u']';
        }
        case Value::Kind::Object: {
            QStringList members;
            for (const lz::lessons::json::Member& member : value.members) {
                members << canonicalText(member.key) + u':' + canonical(member.value);
            }
            return u'{' + members.join(u',') + u'}';
        }
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "json_canon: cannot read %s\n", argv[i]);
            return 2;
        }
        const lz::lessons::json::Document document = lz::lessons::json::read(file.readAll(), name);
        const QString line = document.root ? u"valid "_s + canonical(*document.root)
                                           : u"invalid "_s + document.findings.listed().at(0).code;
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}
