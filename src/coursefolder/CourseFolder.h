#pragma once

#include "bank/BankText.h"
#include "findings/Findings.h"
#include "lessons/Lesson.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace lz::coursefolder {

// The course files by the names they have in a course folder: "lessons/v1-l1.json" to
// "lessons/v2-l6.json", then "bank/bank.txt".
QStringList courseFileNames();
QString lessonFileName(int volume, int lesson);
inline const QString kBankFile = QStringLiteral("bank/bank.txt");
// The teachers' guide to the course files, which --export-course writes beside them.
inline const QString kGuideFile = QStringLiteral("课程文件说明.md");

// A course file as the program ships it.
QByteArray builtInCourseFile(const QString& name);

// What the program uses of a course file: the copy of the first course folder that holds
// one, or the built-in file (no folder) when none does or that copy has faults. The findings
// are those of the folder's copy: faults that made the program fall back to the built-in
// file, or warnings of a copy it uses.
template <typename T>
struct CourseChoice {
    T value;
    QString folder = {};
    findings::Findings findings = {};
};

// The whole course as the program uses it: the course folders that gave files, the files of
// theirs with faults that the built-in ones stand in for (by their names in courseFileNames())
// and those faults.
struct Course {
    std::vector<lessons::Lesson> lessons;  // in course order
    bank::Bank bank;
    QStringList folders;
    QStringList replaced;
    findings::Findings faults;
};

// What stands in a course folder's place, as every report words it: nothing (missing, with
// the fault F01 for where a folder is asked for), something other than a folder that can be
// read (the fault F08: a file, a pipe, a link to nothing, a folder that may not be read), or
// a folder, with a warning (F10) when every account of the computer may write into it, which
// a school's shared folder may do on purpose.
struct CourseFolderState {
    bool missing = false;
    findings::Findings findings;

    // Whether its files can be read.
    bool usable() const { return !missing && !findings::hasFaults(findings); }
};
CourseFolderState courseFolderState(const QString& folder);

// The course folders in use, the first that holds a file first: a course file there, under
// its own name, replaces the built-in one; a file that is in none of them leaves the
// built-in one, and so does a faulty one, whose findings are handed on; a folder that is
// missing gives nothing, and one that cannot be used (see courseFolderState) gives its fault
// for every file. Only regular files of at most kFileLimit bytes are read.
class CourseFolders {
public:
    static constexpr qsizetype kFileLimit = 1024 * 1024;

    // No folders stand for the built-in course alone.
    explicit CourseFolders(QStringList folders) : folders_(std::move(folders)) {}

    CourseChoice<lessons::Lesson> lesson(int volume, int lesson) const;
    CourseChoice<bank::Bank> bank() const;
    // Every lesson and the bank; throws lessons::LessonError when a built-in lesson is broken.
    Course course() const;

    const QStringList& folders() const { return folders_; }

private:
    QStringList folders_;
};

// The check of one course folder: what stands in its place, what it finds in its files, and
// how many it checked. A file whose name is not a course file's is a fault too. A folder of
// more than kCheckEntries entries, or with entries more than kCheckDepth folders down, is no
// course folder (a course has some twenty files, two folders down): it is refused (F09)
// before anything in it is read, so that a wrong name ("/") is answered at once.
struct CourseCheck {
    static constexpr int kCheckEntries = 2000;
    static constexpr int kCheckDepth = 4;

    findings::Findings findings;
    int checked = 0;
};
CourseCheck checkCourse(const QString& folder);

// Writes the built-in course files and the guide to them into `folder`, as a teacher's
// starting point: all of them, or none when one cannot be written (it takes back what it
// wrote); a folder that holds course files already is left as it is. Returns what went wrong,
// or nothing.
std::optional<findings::Words> exportCourse(const QString& folder);

}  // namespace lz::coursefolder
