#pragma once

#include "findings/Findings.h"
#include "lessons/Lesson.h"
#include "ui/headless/HeadlessBackend.h"

namespace lz::lessons {

// Plays a lesson as a student would, to find what keeps a student from finishing it: the
// real lesson screen on the in-memory window system, with a progress store of its own whose
// level lets the lesson write its level. Question by question it types the first accepted
// answer (or fills the grid cells) into the answer box on view, presses the confirm button
// on view, closes every message box and looks at what the screen shows next, on a virtual
// clock. It stops where a student would be stuck and after a bounded number of steps.
//
// Each finding stands at the question concerned (the whole file when its place is not
// known):
//   P01  the last question is answered and nothing finishes the lesson
//   P02  the completion message shows but the level is not saved
//   P03  a question has no accepted answer, so 确认 does nothing
//   P04  a question's answer box or confirm button is not on view at its turn
//   P05  a question's right answer is not accepted
//   P06  after a right answer, the next question is not shown or no answer box is on view
//   P07  a question's prompt is empty
//   P08  a question comes after the lesson has finished (a warning)
//   P09  the lesson could not be played through
findings::Findings playLesson(const Lesson& lesson, const findings::SourceText& source);

// Queues on `ui`'s script what a student does to answer question `number` rightly: its first
// accepted answer typed into its answer box, or each grid cell filled in, then its confirm
// button pressed. The question must have an accepted answer.
void answerRightly(ui::headless::HeadlessBackend& ui, const ui::ScreenId& screen,
                   const Lesson& lesson, int number);

}  // namespace lz::lessons
