#pragma once

#include "lessons/Lesson.h"
#include "lessons/LessonPlay.h"
#include "screens/Catalogue.h"
#include "ui/headless/HeadlessBackend.h"

namespace lz::test {

// Scripts a student who answers a shipped lesson's questions with their first accepted
// answers, closing every tip on the way.
struct LessonPlayer {
    LessonPlayer(ui::headless::HeadlessBackend& ui, int volume, int lesson)
        : ui(ui),
          lesson(lessons::loadLesson(volume, lesson)),
          screen(screens::lessonScreen(volume, lesson)) {}

    // Types the question's answer and presses its confirm button (no message expected).
    ui::headless::HeadlessBackend& answer(int number, const QString& typed) {
        return ui.type(screen, lessons::box(number), typed).click(screen, lessons::button(number));
    }

    // Answers a question rightly and closes its tip, if it has one.
    void answerRightly(int number) {
        lessons::answerRightly(ui, screen, lesson, number);
        const lessons::Question& question = *lesson.question(number);
        if (question.tip) {
            ui.expectMessage(question.tip->text,
                             question.tip->title.value_or(ui::kDefaultMessageTitle));
        }
    }

    void answerRightlyUpTo(int last) {
        for (int number = 1; number <= last; ++number) {
            answerRightly(number);
        }
    }

    int completionQuestion() const {
        for (int number = 1; number <= int(lesson.questions.size()); ++number) {
            for (const lessons::Step& step : lesson.question(number)->then) {
                if (std::holds_alternative<lessons::steps::Complete>(step)) {
                    return number;
                }
            }
        }
        return 0;
    }

    ui::headless::HeadlessBackend& ui;
    const lessons::Lesson lesson;
    const ui::ScreenId screen;
};

}  // namespace lz::test
