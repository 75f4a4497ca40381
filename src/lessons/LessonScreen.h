#pragma once

#include "lessons/Lesson.h"
#include "progress/Progress.h"
#include "ui/Layout.h"

namespace lz::lessons {

// The screen of a lesson, run by the lesson runner: one question on view at a time, the
// answer check, tips, pictures, the hint, the view-answer countdown, the completion with
// its level step, the caption cycle and the way back to the main menu.
ui::ScreenDefinition lessonScreen(const Lesson& lesson, const progress::Levels& levels,
                                  const progress::ProgressStore& store);

// A screen for a lesson file that cannot be used: it says why and leads back to the menu.
ui::ScreenDefinition brokenLessonScreen(const ui::ScreenId& id, const QString& problem);

}  // namespace lz::lessons
