/*
 * Decides where each course file the program uses comes from, and checks teachers' course folders.
 * For each lesson and for the bank, choose() walks the folders in order: the first folder that
 * holds the file decides, giving its copy if it reads without faults and the built-in copy
 * otherwise. course() gathers these choices and records which folders were used and which files
 * were replaced. checkCourse() lists one folder, reads every course file and picture in it the way
 * the program shows them, plays each lesson that loads, and reports pictures no lesson uses as
 * well as names that belong to no course file. exportCourse() writes the built-in files and the
 * guide into a folder that holds no course file yet.
 */
#include "coursefolder/CourseFolder.h"

#include "assets/Assets.h"
#include "bank/BankText.h"
#include "course/Course.h"
#include "lessons/LessonPlay.h"
#include "platform/DriveFolder.h"
#include "platform/FileWriter.h"
#include "platform/FolderPicture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace lz::coursefolder {

namespace {

// The folder of a course folder's pictures.
const QString kPictureFolder = u"pictures/"_s;

// The lesson whose file has this name.
std::optional<course::LessonNumber> lessonNamed(const QString& name) {
    // The table is built on the first call. It holds exactly the 14 lesson names, so a name such
    // as "lessons/v1-l9.json" gives nullopt.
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

// The pictures a lesson of `folder` sees: the folder's own, then the program's.
lessons::PictureResolver folderPictures(const QString& folder) {
    // The folder is made absolute when the resolver is created, so the picture paths it returns
    // are absolute; checkCourse matches its picture keys against these paths.
    return [root = QDir(QDir(folder).absolutePath())](
               const QString& name) -> std::optional<ui::PictureFile> {
        const QString path = root.filePath(name);
        // A symlink counts as the folder's picture even when it leads nowhere, so a broken link
        // hides the built-in picture of the same name, and the problem shows up when the picture
        // is read.
        if (const QFileInfo file(path); file.exists() || file.isSymLink()) {
            return ui::PictureFile{path, true};
        }
        return lessons::builtInPicture(name);
    };
}

// What reading a course file gave: the value when it can be used, and what was found.
template <typename T>
struct Read {
    std::optional<T> value;
    findings::Findings findings;
};

// A course folder's file: its bytes, or why they cannot be used; a missing file has neither.
struct FolderFile {
    QByteArray bytes;
    bool missing = false;
    findings::Findings findings;
};

// `shownAs` names the file in a finding.
FolderFile readFolderFile(const QString& path, const QString& shownAs) {
    platform::FileRead read = platform::readRegularFile(path, CourseFolders::kFileLimit);
    FolderFile file{std::move(read.bytes), read.missing, {}};
    const findings::Place where = findings::wholeFile(shownAs);
    // Only one of these faults is added: not-a-regular-file first, then a read error, then being
    // over the size limit.
    if (read.notRegular) {
        file.findings.push_back(findings::fault(
            u"F05"_s, where,
            {u"这里不是普通文件（而是文件夹、管道或设备）：请放一个普通的课程文件，或者把它移走"_s,
             u"this is not a regular file (but a folder, a pipe or a device): put a plain "
             "course file here, or move it away"_s}));
    } else if (!read.problem.isEmpty()) {
        file.findings.push_back(findings::fault(
            u"F06"_s, where,
            {u"无法读取这个文件（%1）：请检查它的权限"_s.arg(read.problem),
             u"the file cannot be read (%1): check its permissions"_s.arg(read.problem)}));
    } else if (read.longer) {
        file.findings.push_back(findings::fault(
            u"F07"_s, where,
            {u"文件超过 %1 字节，远大于任何课程文件：请检查是不是放错了文件"_s.arg(
                 CourseFolders::kFileLimit),
             u"the file is larger than %1 bytes, far above any course file: check that it is "
             "the right file"_s.arg(CourseFolders::kFileLimit)}));
    }
    return file;
}

// The lesson in `bytes`, which must be the one its name says, from `folder`.
Read<lessons::Lesson> readLesson(const QByteArray& bytes, const QString& path,
                                 const QString& folder, int volume, int lesson) {
    lessons::LessonRead read = lessons::readLesson(
        bytes, path, course::LessonNumber{volume, lesson}, folderPictures(folder));
    return {std::move(read.lesson), std::move(read.findings)};
}

// The bank in `bytes`.
Read<bank::Bank> readBank(const QByteArray& bytes, const QString& path) {
    bank::BankRead read = bank::readBank(bytes, path);
    return {std::move(read.bank), std::move(read.findings)};
}

}  // namespace

QString lessonFileName(int volume, int lesson) {
    // For example, volume 2 lesson 6 gives "lessons/v2-l6.json".
    return u"lessons/v%1-l%2.json"_s.arg(volume).arg(lesson);
}

QStringList courseFileNames() {
    QStringList names;
    for (const auto& [volume, lesson] : course::allLessons()) {
        names << lessonFileName(volume, lesson);
    }
    // Gives 15 names: the 14 lesson files in course order, then the bank.
    return names << kBankFile;
}

QByteArray builtInCourseFile(const QString& name) {
    QFile file(assets::resource(name));
    // A resource that cannot be opened gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CourseFolderState courseFolderState(const QString& folder) {
    const platform::FolderState state = platform::folderState(folder);
    const findings::Place where = findings::wholeFile(folder);
    // Only a missing folder is marked missing, which lets choose() move on to the next folder
    // while checkCourse still reports F01. The other three problems mark the folder as present,
    // with an F08 fault.
    switch (state.kind) {
        case platform::FolderKind::Missing:
            return {
                true,
                {findings::fault(u"F01"_s, where,
                                 {u"没有这个文件夹：请检查名字，或者先用 --export-course 建立它"_s,
                                  u"no such folder: check its name, or make it first with "
                                  "--export-course"_s})}};
        case platform::FolderKind::NotAFolder:
            return {false,
                    {findings::fault(
                        u"F08"_s, where,
                        {u"这里不是文件夹（而是文件、管道或设备），程序不会用它：把它移走，或者用 "
                         "--export-course 建立课程文件夹"_s,
                         u"this is not a folder (but a file, a pipe or a device), so the program "
                         "does not use it: move it away, or make a course folder with "
                         "--export-course"_s})}};
        case platform::FolderKind::LinkToNothing:
            return {
                false,
                {findings::fault(
                    u"F08"_s, where,
                    {u"这是一个链接，但它指向的地方什么也没有，程序不会用它：改正或删除这个链接"_s,
                     u"this is a link to nothing (what it leads to is not there), "
                     "so the program does not use it: mend or remove the link"_s})}};
        case platform::FolderKind::Unreadable:
            return {
                false,
                {findings::fault(
                    u"F08"_s, where,
                    {u"无法读取这个文件夹（%1），程序不会用它：请检查它的权限"_s.arg(state.problem),
                     u"the folder cannot be read (%1), so the program does not use it: check "
                     "its permissions"_s.arg(state.problem)})}};
        case platform::FolderKind::Folder:
            break;
    }
    // A folder that every account can write gets F10, which is a warning and not a fault.
    if (!state.othersWrite) {
        return {};
    }
    return {false,
            {findings::warning(
                u"F10"_s, where,
                {u"这台电脑的每个账户都能改写这个文件夹，也就能改动学生看到的课程（程序照常使用它）"
                 u"：如果不是有意"
                 "这样共用，请用 chmod o-w 去掉这个权限"_s,
                 u"every account of this computer may write into this folder, and so change the "
                 "course the students see (the program uses it all the same): unless it is "
                 "shared so on purpose, take that right away with chmod o-w"_s})}};
}

namespace {

// What the program uses of the course file `name`: the copy of the first folder that holds
// one, as `read` makes it, or else `builtIn`.
template <typename T, typename ReadFile, typename BuiltIn>
CourseChoice<T> choose(const QStringList& folders, const QString& name, const ReadFile& read,
                       const BuiltIn& builtIn) {
    // The order of the folders is their priority.
    for (const QString& folder : folders) {
        CourseFolderState state = courseFolderState(folder);
        // A missing folder is passed over, and the next one is tried.
        if (state.missing) {
            continue;
        }
        // A folder that exists but cannot be used ends the search: the built-in copy is used, and
        // later folders are not tried.
        if (!state.usable()) {
            return {builtIn(), folder, std::move(state.findings)};
        }
        const QString path = QDir(folder).filePath(name);
        FolderFile file = readFolderFile(path, path);
        // The folder lacks only this file, so the next folder is tried.
        if (file.missing) {
            continue;
        }
        // A file that cannot be read gives the built-in copy, with the folder and its faults kept
        // for course() to report.
        if (findings::hasFaults(file.findings)) {
            return {builtIn(), folder, std::move(file.findings)};
        }
        Read<T> value = read(file.bytes, path, folder);
        if (!value.value) {
            return {builtIn(), folder, std::move(value.findings)};
        }
        // A copy that loads keeps its findings along with it, warnings included.
        return {std::move(*value.value), folder, std::move(value.findings)};
    }
    // No folder holds the file: the built-in copy is used, with no folder and no findings.
    return {builtIn()};
}

}  // namespace

CourseChoice<lessons::Lesson> CourseFolders::lesson(int volume, int lesson) const {
    return choose<lessons::Lesson>(
        folders_, lessonFileName(volume, lesson),
        [&](const QByteArray& bytes, const QString& path, const QString& folder) {
            return readLesson(bytes, path, folder, volume, lesson);
        },
        [&] { return lessons::loadLesson(volume, lesson); });
}

CourseChoice<bank::Bank> CourseFolders::bank() const {
    return choose<bank::Bank>(
        folders_, kBankFile,
        [](const QByteArray& bytes, const QString& path, const QString&) {
            return readBank(bytes, path);
        },
        bank::builtInBank);
}

namespace {

// The fault of a name in a course folder that is no course file's.
findings::Finding notACourseFile(const QString& name, const QString& path) {
    // A name under pictures/ that reaches this point is not a picture the program would use, so it
    // gets G02.
    if (name.startsWith(kPictureFolder)) {
        return findings::fault(
            u"G02"_s, findings::wholeFile(path),
            {u"程序不会用这个文件：pictures 里只放 .jpg、.jpeg 或 .png 图片，直接放在 pictures "
             "里（不放在下一层文件夹），文件名不含 \\、: 和 .."_s,
             u"the program does not use this file: pictures holds only .jpg, .jpeg or .png "
             "pictures, right in it (not in a folder below), without \\, : or .. in their "
             "names"_s});
    }
    // Any digits match here. A known volume with an unknown lesson gets F04: "lessons/v1-l9.json"
    // says volume 1 has lessons 1 to 8. A volume of 3, or digits that toInt cannot read (giving
    // 0), fall through to F03.
    static const QRegularExpression lessonName(u"^lessons/v(\\d+)-l(\\d+)\\.json$"_s);
    const QRegularExpressionMatch match = lessonName.match(name);
    const int volume = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (match.hasMatch() && volume >= 1 && volume <= course::kVolumes) {
        return findings::fault(
            u"F04"_s, findings::wholeFile(path),
            {u"第 %1 册没有第 %2 课（第 %1 册是第 1 到 %3 课），程序不会用这个文件：请检查文件名"_s
                 .arg(volume)
                 .arg(match.captured(2))
                 .arg(course::lessonCount(volume)),
             u"volume %1 has no lesson %2 (its lessons are 1 to %3), so the program does not "
             "use this file: check its name"_s.arg(volume)
                 .arg(match.captured(2))
                 .arg(course::lessonCount(volume))});
    }
    return findings::fault(
        u"F03"_s, findings::wholeFile(path),
        {u"这不是课程文件，程序不会用它。课程文件是 lessons/v<册>-l<课>.json（例如 "
         "lessons/v1-l1.json）和 bank/bank.txt，图片放在 pictures 里"_s,
         u"not a course file, so the program does not use it; the course files are "
         "lessons/v<volume>-l<lesson>.json (e.g. lessons/v1-l1.json) and bank/bank.txt, with "
         "pictures in pictures"_s});
}

// What a teacher is told of a picture file that cannot be shown: its code, and what is wrong
// with what to do.
struct PictureFault {
    QString code;
    findings::Words what;
};

// What makes a picture broken, as a teacher reads it in Chinese.
QString flawInChinese(const platform::PictureProblem& problem) {
    using Flaw = platform::PictureProblem::Flaw;
    switch (problem.flaw) {
        case Flaw::None:
            // Flaw::None leaves the switch, which gives an empty text.
            break;
        case Flaw::CutShort:
            return u"文件不完整，图片没到结尾就断了"_s;
        case Flaw::StrayBytes:
            return u"各部分之间夹着多余的字节"_s;
        case Flaw::UnknownMarker:
            return u"有 JPEG 里不该有的标记"_s;
        case Flaw::WrongLength:
            return u"有一部分的长度不对"_s;
        case Flaw::ScanBeforeFrame:
            return u"图像数据出现在帧头之前"_s;
        case Flaw::ScanWithoutData:
            return u"有一段扫描没有数据"_s;
        case Flaw::NoFrame:
            return u"没有帧头"_s;
        case Flaw::NoScan:
            return u"没有图像数据"_s;
        case Flaw::NoHeaderChunk:
            return u"开头不是 PNG 的文件头"_s;
        case Flaw::NoImageData:
            return u"没有图像数据"_s;
        case Flaw::NoSize:
            return u"文件头里没有图片的大小"_s;
        case Flaw::Undecodable:
            return u"解码失败：%1"_s.arg(problem.reason);
    }
    return {};
}

PictureFault pictureFault(const platform::PictureProblem& problem) {
    using Kind = platform::PictureProblem::Kind;
    // The Chinese text is written out in full here, while the English text is built from
    // problem.description() followed by the advice.
    const auto told = [&problem](const QString& code, const QString& zh, const QString& advice) {
        return PictureFault{code, {zh, u"%1: %2"_s.arg(problem.description(), advice)}};
    };
    switch (problem.kind) {
        case Kind::Unreadable:
            return told(u"G03"_s,
                        u"无法读取这张图片（%1）：请放一个普通的图片文件，并检查它的权限"_s.arg(
                            problem.reason),
                        u"put a plain picture file there and check its permissions"_s);
        case Kind::TooLarge:
            return told(u"G04"_s,
                        u"图片文件超过 %1 MiB：请把图片缩小或者压缩后再放进来"_s.arg(
                            platform::kPictureFileLimit >> 20),
                        u"make it smaller or compress it"_s);
        case Kind::NotAPicture:
            return told(u"G05"_s,
                        u"这个文件不是 JPEG 或 PNG 图片：请用图片软件把它另存为 JPEG 或 PNG"_s,
                        u"save it as a JPEG or a PNG with a picture editor"_s);
        case Kind::TooManyPixels:
            return told(
                u"G06"_s,
                u"图片是 %1 × %2 像素，超过了 %3 × %3：请把它缩小"_s.arg(problem.size.width())
                    .arg(problem.size.height())
                    .arg(platform::kPictureSideLimit),
                u"scale it down"_s);
        case Kind::TooMuchWork:
            return told(
                u"G09"_s,
                u"图片的扫描次数太多（超过 %1 次），显示它要花很长时间：请用图片软件把它另存为"
                "普通（基线）JPEG"_s.arg(platform::kPictureScanLimit),
                u"save it as a baseline JPEG with a picture editor"_s);
        case Kind::Broken:
            // Broken gives G07, and the Chinese text names the flaw.
            break;
    }
    return told(
        u"G07"_s,
        u"图片已损坏，无法显示（%1）：请重新保存或者换一张图片"_s.arg(flawInChinese(problem)),
        u"save it again or use another one"_s);
}

}  // namespace

Course CourseFolders::course() const {
    Course whole;
    // Records each folder once, in the order it is first used. A file with any fault is listed as
    // replaced, and only its faults are kept; its warnings are dropped.
    const auto note = [&whole]<typename T>(const QString& name, const CourseChoice<T>& choice) {
        if (!choice.folder.isEmpty() && !whole.folders.contains(choice.folder)) {
            whole.folders << choice.folder;
        }
        if (findings::hasFaults(choice.findings)) {
            whole.replaced << name;
            for (const findings::Finding& finding : choice.findings) {
                if (finding.severity == findings::Severity::Fault) {
                    whole.faults.push_back(finding);
                }
            }
        }
    };
    // Lessons are pushed in allLessons() order, so a lesson's place in whole.lessons is its place
    // in the course.
    for (const auto& [volume, number] : course::allLessons()) {
        CourseChoice<lessons::Lesson> chosen = lesson(volume, number);
        note(lessonFileName(volume, number), chosen);
        whole.lessons.push_back(std::move(chosen.value));
    }
    CourseChoice<bank::Bank> chosen = bank();
    note(kBankFile, chosen);
    whole.bank = std::move(chosen.value);
    return whole;
}

CourseCheck checkCourse(const QString& folder) {
    // The check starts from the folder's own findings. A fault, such as F01 for a missing folder,
    // ends it there; the F10 warning lets it go on.
    CourseCheck check{courseFolderState(folder).findings};
    if (findings::hasFaults(check.findings)) {
        return check;
    }
    const QDir root(folder);
    // Listed from its absolute path: a relative folder's own relativeFilePath() does not
    // give the names below it.
    const QDir listed(root.absolutePath());
    // The listing is bounded in both entry count and depth, so a wrong folder such as a home
    // folder is refused rather than walked.
    const platform::FolderListing listing =
        platform::listFolder(listed.path(), CourseCheck::kCheckEntries, CourseCheck::kCheckDepth);
    if (listing.tooLarge) {
        check.findings.push_back(findings::fault(
            u"F09"_s, findings::wholeFile(folder),
            {u"这个文件夹里的东西远多于一个课程（超过 %1 项，或者在 %2 "
             u"层以下还有文件夹），不像课程文件夹，"
             "没有检查：请检查文件夹的名字"_s.arg(CourseCheck::kCheckEntries)
                 .arg(CourseCheck::kCheckDepth),
             u"the folder holds far more than a course (over %1 entries, or folders below %2 "
             "levels), so it is no course folder and is not checked: check its name"_s
                 .arg(CourseCheck::kCheckEntries)
                 .arg(CourseCheck::kCheckDepth)}));
        return check;
    }
    QStringList names;
    QStringList undecodable;
    for (const platform::FolderEntry& entry : listing.entries) {
        // Names that are not text are collected apart, for F02 below.
        if (!entry.text) {
            undecodable << entry.name;
        } else if (entry.name != kGuideFile &&
                   (!entry.folder || lessonNamed(entry.name) || entry.name == kBankFile)) {
            // The guide that --export-course writes is no course file, and no fault either; a
            // folder where a course file belongs is one, as the program finds it there.
            names << entry.name;
        }
    }
    // Sorting gives the report the same order from run to run.
    names.sort();
    undecodable.sort();
    // Names that are not UTF-8, which the program cannot open by its names.
    for (const QString& name : undecodable) {
        ++check.checked;
        check.findings.push_back(findings::fault(
            u"F02"_s, findings::wholeFile(root.filePath(name)),
            {u"文件名不是 UTF-8 文本，程序找不到这个文件：请给它改名"_s,
             u"the name is not UTF-8 text, so the program cannot find this file; rename it"_s}));
    }
    // The picture files, by their absolute paths as lessons resolve them: their names and
    // whether a lesson uses them.
    struct PictureUse {
        QString name;
        bool used = false;
    };
    // Keyed by absolute path, so the key matches picture.image.path as folderPictures resolves it.
    std::map<QString, PictureUse> pictures;
    for (const QString& name : names) {
        if (name.startsWith(kPictureFolder) && lessons::isPictureName(name)) {
            pictures.emplace(listed.filePath(name), PictureUse{name});
        }
    }
    // What reading each picture file found, once a file: the reader the program shows them
    // with, so that a picture the check lets pass is shown, and one it refuses is not.
    std::map<QString, std::optional<PictureFault>> read;
    // Memoized, so a picture that several lessons use is read only once, and gives the same fault
    // each time.
    const auto problemOf = [&read](const QString& path) {
        auto it = read.find(path);
        if (it == read.end()) {
            const std::optional<platform::PictureProblem> problem =
                platform::readFolderPicture(path).problem;
            it = read.emplace(path, problem ? std::optional(pictureFault(*problem)) : std::nullopt)
                     .first;
        }
        return it->second;
    };
    for (const QString& name : names) {
        const QString path = root.filePath(name);
        ++check.checked;
        // Picture files are checked through the lessons that use them, or else in the
        // unused-pictures pass below.
        if (pictures.contains(listed.filePath(name))) {
            continue;
        }
        const std::optional<course::LessonNumber> lesson = lessonNamed(name);
        // A name that is no lesson and not the bank gets its own fault and is not read.
        if (!lesson && name != kBankFile) {
            check.findings.push_back(notACourseFile(name, path));
            continue;
        }
        FolderFile file = readFolderFile(path, path);
        findings::Findings found;
        // If the file cannot be read, those faults are all it reports.
        if (findings::hasFaults(file.findings)) {
            found = std::move(file.findings);
        } else if (lesson) {
            Read<lessons::Lesson> lessonRead =
                readLesson(file.bytes, path, folder, lesson->volume, lesson->lesson);
            found = std::move(lessonRead.findings);
            if (lessonRead.value) {
                const findings::SourceText source{path, QString::fromUtf8(file.bytes)};
                // Its pictures of the folder as the program would show them.
                for (const lessons::Picture& picture : lessonRead.value->pictures) {
                    // Built-in pictures are not checked here; only the folder's own are.
                    if (!picture.image.fromCourseFolder) {
                        continue;
                    }
                    pictures[picture.image.path].used = true;
                    if (const auto problem = problemOf(picture.image.path)) {
                        const QString shown = listed.relativeFilePath(picture.image.path);
                        // The fault is placed at the picture's name in the lesson file, and its
                        // message begins with the picture's path relative to the folder.
                        found.push_back(findings::fault(
                            problem->code, findings::placeIn(source, picture.line, picture.column),
                            {u"%1：%2"_s.arg(shown, problem->what.zh),
                             u"%1: %2"_s.arg(shown, problem->what.en)}));
                    }
                }
                // A lesson that loads is played as a student would, to the end.
                const findings::Findings played = lessons::playLesson(*lessonRead.value, source);
                found.insert(found.end(), played.begin(), played.end());
            }
        } else {
            // The bank is only read, not played.
            found = readBank(file.bytes, path).findings;
        }
        // With what playing it found, a file still lists its first few findings.
        found = findings::bounded(found, path);
        check.findings.insert(check.findings.end(), found.begin(), found.end());
    }
    // The pictures no lesson uses, with what is wrong with them.
    for (const auto& [path, use] : pictures) {
        // An unused picture gets a G08 warning, and also a fault if it cannot be shown.
        if (use.used) {
            continue;
        }
        const QString shown = root.filePath(use.name);
        check.findings.push_back(findings::warning(
            u"G08"_s, findings::wholeFile(shown),
            {u"没有哪一课用这张图片：在课程文件的 \"image\" 里写上它的名字，或者删掉它"_s,
             u"no lesson uses this picture: name it in a lesson's \"image\", or remove it"_s}));
        if (const auto problem = problemOf(path)) {
            check.findings.push_back(
                findings::fault(problem->code, findings::wholeFile(shown), problem->what));
        }
    }
    return check;
}

std::optional<findings::Words> exportCourse(const QString& folder) {
    const QDir root(folder);
    QStringList present;
    for (const QString& name : courseFileNames()) {
        // A link that leads nowhere also counts as present.
        if (QFileInfo::exists(root.filePath(name)) || QFileInfo(root.filePath(name)).isSymLink()) {
            present << name;
        }
    }
    // If any course file is present already, nothing at all is written.
    if (!present.isEmpty()) {
        return findings::Words{
            u"%1 里已经有课程文件（%2）；什么也没有写，免得老师改过的内容丢失"_s.arg(
                folder, present.join(u", "_s)),
            u"%1 holds course files already (%2); nothing was written, so that no change of a "
            "teacher's is lost"_s.arg(folder, present.join(u", "_s))};
    }
    // All the files or none: a failed export takes back what it wrote.
    QStringList written;
    // Removes only the files this run wrote, so files that were already present are left alone.
    const auto failed = [&written](const findings::Words& problem) {
        for (const QString& path : written) {
            QFile::remove(path);
        }
        return findings::Words{problem.zh + u"；什么也没有导出"_s,
                               problem.en + u"; nothing was exported"_s};
    };
    QStringList names = courseFileNames();
    // The guide is written last, taken from the resources under guide/.
    names << kGuideFile;
    for (const QString& name : names) {
        const QString path = root.filePath(name);
        const QString parent = QFileInfo(path).path();
        // Makes each file's parent folder first, e.g. lessons/ and bank/.
        if (!QDir().mkpath(parent)) {
            return failed({u"无法建立文件夹 %1"_s.arg(parent),
                           u"%1: the folder cannot be made"_s.arg(parent)});
        }
        const QByteArray bytes = name == kGuideFile ? builtInCourseFile(u"guide/"_s + kGuideFile)
                                                    : builtInCourseFile(name);
        const platform::FileWrite file = platform::writeFileWhole(path, bytes);
        // This check comes before written(), so a path that is not a regular file gets its own
        // message.
        if (file.outcome == platform::FileWrite::Outcome::NotRegular) {
            return failed(
                {u"%1 不是普通文件（%2），没有动它"_s.arg(path, file.reason),
                 u"%1: is not a regular file (%2) and was left as it is"_s.arg(path, file.reason)});
        }
        if (!file.written()) {
            return failed({u"无法写入 %1（%2）"_s.arg(path, file.reason),
                           u"%1: cannot be written (%2)"_s.arg(path, file.reason)});
        }
        // A path is added only after its write succeeds, so failed() removes only whole files this
        // run made.
        written << path;
    }
    // nullopt means every file was written.
    return std::nullopt;
}

}  // namespace lz::coursefolder
