#pragma once

#include <QString>

#include <vector>

// The course's shape and the rules that turn the level files' values into what a student
// may do next. The screens ask these; they hold no thresholds of their own.
namespace lz::course {

// Volumes 1 (构造上) and 2 (构造下).
inline constexpr int kVolumes = 2;

// How many lessons a volume has: 8 and 6.
int lessonCount(int volume);

// A lesson's place in the course.
struct LessonNumber {
    int volume = 0;
    int lesson = 0;
    bool operator==(const LessonNumber&) const = default;
};

// Every lesson of the course in order: volume 1's, then volume 2's.
const std::vector<LessonNumber>& allLessons();

// The title of a lesson's screen, e.g. "构造上 <第一课> 工量具和仪器的正确选用".
QString lessonTitle(int volume, int lesson);

// A volume's level value from this one up means every lesson of it is done.
inline constexpr int kVolumeDone = 100;

// Lesson k of a volume is offered once its level says lessons 1 to k-1 are passed.
bool lessonOffered(int level, int lesson);

// What the main menu says of a volume's level.
enum class Standing {
    NotStarted,  // 0, a negative value, or 10 to 99
    Passing,     // 1 to 9: "当前已经过了…关"
    Done,        // kVolumeDone or more
};
Standing standing(int level);

// The random bank opens, once and for good, when both volumes are done and its flag is
// still 0.
bool bankOpens(int volume1, int volume2, int bankFlag);

// The reset button shows from volume 1's level 8 and volume 2's level 4 on.
bool resetOffered(int volume1, int volume2);

// A finished lesson writes its level text unless the volume's level has already reached
// the lesson's threshold; then it only says the lesson was done before.
bool completionWrites(int level, int threshold);

// What finishing a lesson writes, by its place in the course: lesson k its number, below a
// level of k; the last lesson of a volume "1314" (volume 2's below 1314, not below 6). No
// course file changes it, so none can lower a student's level or write anything else.
struct LessonLevel {
    int threshold;
    QString text;
};
LessonLevel lessonLevel(int volume, int lesson);

// The level editor: what a typed level (read as a number) does for a volume.
enum class Edit {
    TooLarge,  // above the volume's last editable level: refused
    Finish,    // the last editable level: the file gets "1314", the volume is done
    Write,     // anything lower: the file gets the typed text
};
// The last editable level of a volume: 7 and 5, one less than its lesson count.
int lastEditableLevel(int volume);
Edit edit(int volume, int typed);

// What the editor writes for Edit::Finish.
inline constexpr auto kFinishedLevelText = u"1314";

}  // namespace lz::course
