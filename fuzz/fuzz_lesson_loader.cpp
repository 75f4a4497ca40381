// The lesson loader on any bytes: a lesson that keeps the rules the lesson runner relies on
// and no fault, or no lesson and at least one fault; every finding names the file, stands
// on a line of it (or the file as a whole) and says what is wrong in both languages.
//
// Input: the bytes of a lesson file. Every picture counts as present.

#include "FuzzSupport.h"

#include "lessons/Lesson.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lz::lessons;
    namespace findings = lz::findings;
    const QString file = u"fuzz/v9-l9.json"_s;
    const LessonRead read = readLesson(
        lz::fuzz::bytesOf(data, size), file, std::nullopt,
        [](const QString& name) { return std::optional(lz::ui::PictureFile{u":/"_s + name}); });
    FUZZ_CHECK(read.lesson.has_value() != findings::hasFaults(read.findings));
    for (const findings::Finding& finding : read.findings) {
        FUZZ_CHECK(finding.place.file == file);
        FUZZ_CHECK(finding.place.line >= 0);
        FUZZ_CHECK(finding.place.line == 0 || finding.place.column >= 1);
        FUZZ_CHECK(!finding.code.isEmpty() && !finding.what.zh.isEmpty() &&
                   !finding.what.en.isEmpty());
    }
    if (!read.lesson) {
        return 0;
    }
    const Lesson& lesson = *read.lesson;
    FUZZ_CHECK(lesson.file == file);
    FUZZ_CHECK(lesson.volume == 1 || lesson.volume == 2);
    FUZZ_CHECK(lesson.lesson >= 1 && lesson.lesson <= (lesson.volume == 1 ? 8 : 6));
    FUZZ_CHECK(!lesson.questions.empty());
    FUZZ_CHECK(qsizetype(lesson.questions.size()) <= lesson.trioCount());
    for (int number = 1; number <= int(lesson.questions.size()); ++number) {
        const Question* question = lesson.question(number);
        FUZZ_CHECK(question != nullptr);
        FUZZ_CHECK(question->line >= 1 && question->column >= 1);
        FUZZ_CHECK(!question->answers || !question->answers->isEmpty());
        for (const Step& step : question->then) {
            if (const auto* prompt = std::get_if<steps::Prompt>(&step)) {
                FUZZ_CHECK(prompt->trio >= 1 && prompt->trio <= lesson.labels &&
                           lesson.question(prompt->trio) != nullptr);
            }
            if (std::holds_alternative<steps::StartCycle>(step)) {
                FUZZ_CHECK(lesson.captionCycle.has_value());
            }
            if (const auto* set = std::get_if<steps::SetVisible>(&step)) {
                for (const Target& target : set->targets) {
                    const auto* trio = std::get_if<TrioControls>(&target);
                    FUZZ_CHECK(!trio || (trio->trio >= 1 && trio->trio <= lesson.trioCount()));
                }
            }
        }
    }
    FUZZ_CHECK(lesson.question(0) == nullptr);
    FUZZ_CHECK(lesson.question(int(lesson.questions.size()) + 1) == nullptr);
    if (lesson.countdown) {
        FUZZ_CHECK(lesson.countdown->start > 0 && lesson.countdown->step > 0 &&
                   lesson.countdown->least >= 0);
    }
    if (lesson.captionCycle) {
        FUZZ_CHECK(lesson.captionCycle->lines.size() + 1 == lesson.captionCycle->counter);
    }
    return 0;
}
