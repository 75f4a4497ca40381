/*
 * Holds the two volumes' lesson titles and derives everything else about the course from how long
 * those lists are: the lesson counts, the lesson order, which lessons are offered, what a finished
 * lesson writes, and what the level editor accepts.
 */
#include "course/Course.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace lz::course {

namespace {

// Each volume's lessons by their titles; the course's shape follows from these lists.
const QStringList& lessonTitles(int volume) {
    static const QStringList volume1{
        u"构造上 <第一课> 工量具和仪器的正确选用"_s, u"构造上 <第二课> 发动机的拆装"_s,
        u"构造上 <第三课> 配气机构的拆装"_s,         u"构造上 <第四课> 曲柄连杆机构的拆装 "_s,
        u"构造上 <第五课> 供给系统的拆装"_s,         u"构造上 <第六课> 冷却系统的拆装"_s,
        u"构造上 <第七课> 润滑系统的拆装"_s,         u"构造上 <第八课> 点火系统的拆装"_s,
    };
    static const QStringList volume2{
        u"构造下 <第一课> 离合器的拆装"_s,    u"构造下 <第二课> 变速器的拆装"_s,
        u"构造下 <第三课> 传动桥的拆装"_s,    u"构造下 <第四课> 制动系统的拆装"_s,
        u"构造下 <第五课> 行驶系统的拆装 "_s, u"构造下 <第六课> 转向系统的拆装"_s,
    };
    // Any volume other than 1 gets volume 2's list.
    return volume == 1 ? volume1 : volume2;
}

}  // namespace

int lessonCount(int volume) {
    return int(lessonTitles(volume).size());
}

const std::vector<LessonNumber>& allLessons() {
    // Built on the first call only, giving 14 entries in order: (1,1) to (1,8), then (2,1) to
    // (2,6).
    static const std::vector<LessonNumber> lessons = [] {
        std::vector<LessonNumber> all;
        for (int volume = 1; volume <= kVolumes; ++volume) {
            for (int lesson = 1; lesson <= lessonCount(volume); ++lesson) {
                all.push_back({volume, lesson});
            }
        }
        return all;
    }();
    return lessons;
}

QString lessonTitle(int volume, int lesson) {
    // QStringList::value returns an empty string for an index out of range, so lesson 0 or lesson
    // 9 of volume 1 has an empty title.
    return lessonTitles(volume).value(lesson - 1);
}

bool lessonOffered(int level, int lesson) {
    // Lesson 1 is offered from level 0, and lesson 3 needs level 2 or more.
    return level >= lesson - 1;
}

Standing standing(int level) {
    if (level >= 1 && level <= 9) {
        return Standing::Passing;
    }
    return level >= kVolumeDone ? Standing::Done : Standing::NotStarted;
}

bool bankOpens(int volume1, int volume2, int bankFlag) {
    return volume1 >= kVolumeDone && volume2 >= kVolumeDone && bankFlag == 0;
}

bool resetOffered(int volume1, int volume2) {
    return volume1 >= 8 && volume2 >= 4;
}

bool completionWrites(int level, int threshold) {
    return level < threshold;
}

LessonLevel lessonLevel(int volume, int lesson) {
    // Every lesson but the last writes its own number, with that number as its threshold: volume 1
    // lesson 3 gives {3, "3"}. The last lesson writes "1314": volume 1 lesson 8 gives {8, "1314"},
    // and volume 2 lesson 6 gives {1314, "1314"}.
    if (lesson < lessonCount(volume)) {
        return {lesson, QString::number(lesson)};
    }
    const QString finished = QString::fromUtf16(kFinishedLevelText);
    return {volume == 1 ? lesson : finished.toInt(), finished};
}

int lastEditableLevel(int volume) {
    return lessonCount(volume) - 1;
}

Edit edit(int volume, int typed) {
    const int last = lastEditableLevel(volume);
    // For volume 1, whose last editable level is 7: typing 8 is refused, 7 finishes the volume,
    // and anything from 6 down, zero and negatives included, is written.
    if (typed > last) {
        return Edit::TooLarge;
    }
    return typed == last ? Edit::Finish : Edit::Write;
}

}  // namespace lz::course
