// The shipped lesson files and pictures: every lesson loads, and what it names exists.
#include "assets/Assets.h"
#include "lessons/Lesson.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace lz;

namespace {

// Volume and lesson number that parameterise each shipped-lesson test.
struct LessonNumber {
    int volume;
    int lesson;
};

// Lets gtest name a failing case as "volume 1 lesson 2" rather than as raw bytes.
void PrintTo(const LessonNumber& c, std::ostream* os) {
    *os << "volume " << c.volume << " lesson " << c.lesson;
}

class ShippedLesson : public testing::TestWithParam<LessonNumber> {};

// Loads the lesson by number, then checks that it reports that number, that its answer lists are
// filled in, that it has one completion step and that its pictures can be read.
TEST_P(ShippedLesson, loadsAndEveryCheckedQuestionHasAnswers) {
    const auto [volume, number] = GetParam();
    const lessons::Lesson lesson = lessons::loadLesson(volume, number);
    EXPECT_EQ(lesson.volume, volume);
    EXPECT_EQ(lesson.lesson, number);
    int completions = 0;
    for (size_t i = 0; i < lesson.questions.size(); ++i) {
        const lessons::Question& question = lesson.questions[i];
        // Only questions that carry answers are checked; the failure names the question counting
        // from 1.
        if (question.answers) {
            EXPECT_FALSE(question.answers->isEmpty()) << "question " << i + 1;
        }
        for (const lessons::Step& step : question.then) {
            // The bool from holds_alternative adds 1 for each Complete step, counted across every
            // question's steps.
            completions += std::holds_alternative<lessons::steps::Complete>(step);
        }
    }
    EXPECT_EQ(completions, 1) << "one completion question";
    for (const lessons::Picture& picture : lesson.pictures) {
        QImageReader reader(picture.image.path);
        EXPECT_TRUE(reader.canRead()) << picture.image.path.toStdString();
    }
}

// The shipped files are what a teacher starts from: not even a warning in them.
TEST_P(ShippedLesson, givesNoFindingAtAll) {
    const auto [volume, number] = GetParam();
    // Volume 2, lesson 3 gives "lessons/v2-l3.json".
    QFile file(assets::resource(QStringLiteral("lessons/v%1-l%2.json").arg(volume).arg(number)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Passing the expected number also reports a file whose own volume or lesson differs from its
    // name.
    const lessons::LessonRead read =
        lessons::readLesson(file.readAll(), file.fileName(), course::LessonNumber{volume, number},
                            lessons::builtInPicture);
    EXPECT_TRUE(read.lesson);
    EXPECT_TRUE(read.findings.empty())
        << describe(read.findings, findings::Language::English).toStdString();
}

// Eight lessons in volume 1 and six in volume 2; a new shipped file is tested only once it is
// listed here.
INSTANTIATE_TEST_SUITE_P(All, ShippedLesson,
                         testing::Values(LessonNumber{1, 1}, LessonNumber{1, 2}, LessonNumber{1, 3},
                                         LessonNumber{1, 4}, LessonNumber{1, 5}, LessonNumber{1, 6},
                                         LessonNumber{1, 7}, LessonNumber{1, 8}, LessonNumber{2, 1},
                                         LessonNumber{2, 2}, LessonNumber{2, 3}, LessonNumber{2, 4},
                                         LessonNumber{2, 5}, LessonNumber{2, 6}));

}  // namespace
