#include "app/CourseFolder.h"

#include "assets/Assets.h"
#include "bank/BankText.h"
#include "course/Course.h"
#include "platform/DriveFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include <map>
#include <optional>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace lz::app {

namespace {

const QString kBankFile = u"bank/bank.txt"_s;

QString lessonFileName(int volume, int lesson) {
    return u"lessons/v%1-l%2.json"_s.arg(volume).arg(lesson);
}

// The lesson whose file has this name.
std::optional<course::LessonNumber> lessonNamed(const QString& name) {
    static const std::map<QString, course::LessonNumber> lessons = [] {
        std::map<QString, course::LessonNumber> byName;
        for (const course::LessonNumber& number : course::allLessons()) {
            byName.emplace(lessonFileName(number.volume, number.lesson), number);
        }
        return byName;
    }();
    const auto it = lessons.find(name);
    return it == lessons.end() ? std::nullopt : std::optional(it->second);
}

QString escaped(const QString& text) {
    QString shown;
    for (const QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f) {
            shown += u"\\x%1"_s.arg(character.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += character;
        }
    }
    return shown;
}

bool builtInPictureExists(const QString& image) {
    return QFile::exists(assets::resource(image));
}

// A course folder's file: its bytes, or why they cannot be used ("file: (top): what"); a
// missing file has neither.
struct FolderFile {
    QByteArray bytes;
    bool missing = false;
    QString fault;
};

// `shownAs` names the file in a fault.
FolderFile readFolderFile(const QString& path, const QString& shownAs) {
    platform::FileRead read = platform::readRegularFile(path, CourseFolder::kFileLimit);
    FolderFile file{std::move(read.bytes), read.missing, QString()};
    if (!read.problem.isEmpty()) {
        file.fault = u"%1: (top): %2"_s.arg(shownAs, read.problem);
    } else if (read.longer) {
        file.fault =
            u"%1: (top): larger than %2 bytes, far above any course file"_s.arg(shownAs).arg(
                CourseFolder::kFileLimit);
    }
    return file;
}

// The lesson in `bytes`, which must be the one its name says, or its faults.
std::variant<lessons::Lesson, QStringList> readLesson(const QByteArray& bytes, const QString& path,
                                                      int volume, int lesson) {
    lessons::LessonRead read = lessons::readLesson(
        bytes, path, course::LessonNumber{volume, lesson}, builtInPictureExists);
    if (read.lesson) {
        return std::move(*read.lesson);
    }
    QStringList faults;
    for (const course::Finding& finding : read.findings) {
        if (finding.severity == course::Severity::Fault) {
            faults << course::describe(finding, course::Language::Chinese).chopped(1);
        }
    }
    return faults;
}

// The bank text in `bytes`, or its faults as "file: entry: what".
std::variant<QString, QStringList> readBank(const QByteArray& bytes, const QString& path) {
    const std::optional<QString> text = bank::decodeBankText(bytes);
    if (!text) {
        return QStringList{u"%1: (top): not GB18030 text"_s.arg(path)};
    }
    QStringList faults = bank::bankFaults(*text);
    if (faults.isEmpty()) {
        return *text;
    }
    for (QString& fault : faults) {
        fault = path + u": "_s + fault;
    }
    return faults;
}

}  // namespace

QStringList courseFileNames() {
    QStringList names;
    for (const auto& [volume, lesson] : course::allLessons()) {
        names << lessonFileName(volume, lesson);
    }
    return names << kBankFile;
}

QByteArray builtInCourseFile(const QString& name) {
    QFile file(assets::resource(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// What the program uses of the course file `name`: the folder's copy as `read` makes it, or
// else `builtIn`, with the fault of the folder's copy.
template <typename T, typename Read, typename BuiltIn>
CourseChoice<T> choose(const QString& folder, const QString& name, const Read& read,
                       const BuiltIn& builtIn) {
    QString fault;
    if (!folder.isEmpty()) {
        const QString path = QDir(folder).filePath(name);
        const FolderFile file = readFolderFile(path, path);
        fault = file.fault;
        if (!file.missing && fault.isEmpty()) {
            std::variant<T, QStringList> value = read(file.bytes, path);
            if (T* sound = std::get_if<T>(&value)) {
                return {std::move(*sound), QString()};
            }
            fault = std::get<QStringList>(value).join(u'\n');
        }
    }
    return {builtIn(), fault};
}

template <typename T>
QStringList faultsOf(const std::variant<T, QStringList>& read) {
    const QStringList* faults = std::get_if<QStringList>(&read);
    return faults ? *faults : QStringList();
}

}  // namespace

CourseChoice<lessons::Lesson> CourseFolder::lesson(int volume, int lesson) const {
    return choose<lessons::Lesson>(
        folder_, lessonFileName(volume, lesson),
        [&](const QByteArray& bytes, const QString& path) {
            return readLesson(bytes, path, volume, lesson);
        },
        [&] { return lessons::loadLesson(volume, lesson); });
}

CourseChoice<QString> CourseFolder::bankText() const {
    return choose<QString>(folder_, kBankFile, readBank, bank::loadBankText);
}

CourseCheck checkCourse(const QString& folder) {
    CourseCheck check;
    if (!QFileInfo(folder).isDir()) {
        check.faults << u"%1: (top): no such folder"_s.arg(folder);
        return check;
    }
    const QDir root(folder);
    // Listed from its absolute path: a relative folder's own relativeFilePath() does not
    // give the names below it.
    const QDir listed(root.absolutePath());
    // Folders too: a folder in a course file's place is a fault, as the program finds it.
    QDirIterator files(listed.path(),
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    QStringList names;
    while (files.hasNext()) {
        const QString name = listed.relativeFilePath(files.next());
        if (!files.fileInfo().isDir() || files.fileInfo().isSymLink() || lessonNamed(name) ||
            name == kBankFile) {
            names << name;
        }
    }
    names.sort();
    // Names that are not UTF-8, which the listing above cannot give and the program cannot
    // open by its names.
    for (const QString& name : platform::undecodableNames(folder)) {
        ++check.checked;
        check.faults << u"%1: (top): the name is not UTF-8 text, so the program cannot find "
                        "this file; rename it"_s.arg(escaped(root.filePath(name)));
    }
    for (const QString& name : names) {
        // Shown with its control characters escaped, so that a name cannot add lines of its
        // own to the report.
        const QString path = escaped(root.filePath(name));
        ++check.checked;
        const std::optional<course::LessonNumber> lesson = lessonNamed(name);
        if (!lesson && name != kBankFile) {
            check.faults << u"%1: (top): not a course file; the course files are "
                            "lessons/v<volume>-l<lesson>.json and bank/bank.txt"_s.arg(path);
            continue;
        }
        const FolderFile file = readFolderFile(root.filePath(name), path);
        if (!file.fault.isEmpty()) {
            check.faults << file.fault;
        } else if (lesson) {
            check.faults << faultsOf(readLesson(file.bytes, path, lesson->volume, lesson->lesson));
        } else {
            check.faults << faultsOf(readBank(file.bytes, path));
        }
    }
    return check;
}

QString exportCourse(const QString& folder) {
    const QDir root(folder);
    QStringList present;
    for (const QString& name : courseFileNames()) {
        if (QFileInfo::exists(root.filePath(name)) || QFileInfo(root.filePath(name)).isSymLink()) {
            present << name;
        }
    }
    if (!present.isEmpty()) {
        return u"%1 holds course files already (%2); nothing was written, so that no "
               "change of a teacher's is lost"_s.arg(folder, present.join(u", "_s));
    }
    // All the files or none: a failed export takes back what it wrote.
    QStringList written;
    const auto failed = [&written](const QString& problem) {
        for (const QString& path : written) {
            QFile::remove(path);
        }
        return problem + u"; nothing was exported"_s;
    };
    for (const QString& name : courseFileNames()) {
        const QString path = root.filePath(name);
        if (!QDir().mkpath(QFileInfo(path).path())) {
            return failed(u"%1: the folder cannot be made"_s.arg(QFileInfo(path).path()));
        }
        // Unbuffered, so that a full disk fails the write itself, not a flush whose failure
        // the commit would not see.
        const QByteArray bytes = builtInCourseFile(name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(bytes) != bytes.size() || !file.commit()) {
            return failed(u"%1: cannot be written (%2)"_s.arg(path, file.errorString()));
        }
        written << path;
    }
    return {};
}

}  // namespace lz::app
