#pragma once

#include "bank/BankText.h"
#include "lessons/Lesson.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lz::app {

// The course files by the names they have in a course folder: "lessons/v1-l1.json" to
// "lessons/v2-l6.json", then "bank/bank.txt".
QStringList courseFileNames();

// A course file as the program ships it.
QByteArray builtInCourseFile(const QString& name);

// What the program uses of a course file, and what was wrong with the course folder's copy
// when it had to fall back to the built-in one (the loader's "file: entry: what").
template <typename T>
struct CourseChoice {
    T value;
    QString fault;
};

// A teacher's course folder: a course file there, under its own name, replaces the built-in
// one; a file that is missing leaves the built-in one, and so does a faulty one, whose fault
// is handed on. Only regular files of at most kFileLimit bytes are read.
class CourseFolder {
public:
    static constexpr qsizetype kFileLimit = 1024 * 1024;

    // An empty folder stands for the built-in course alone.
    explicit CourseFolder(QString folder) : folder_(std::move(folder)) {}

    CourseChoice<lessons::Lesson> lesson(int volume, int lesson) const;
    CourseChoice<bank::Bank> bank() const;

private:
    QString folder_;
};

// The check of a course folder: each fault as "file: entry: what", and how many files were
// checked. A file whose name is not a course file's is a fault too.
struct CourseCheck {
    QStringList faults;
    int checked = 0;
};
CourseCheck checkCourse(const QString& folder);

// Writes the built-in course files into `folder`, as a teacher's starting point: all of them,
// or none when one cannot be written (it takes back what it wrote); a folder that holds
// course files already is left as it is. Returns what went wrong, or an empty text.
QString exportCourse(const QString& folder);

}  // namespace lz::app
