/*
 * Describes every screen the program shows. The fixed screens are listed by hand, and one lesson
 * screen is added for each lesson course::allLessons gives, with an id built by lessonScreen. Both
 * the catalogue and the reverse map from lesson ids are built on first use and kept in function
 * statics. catalogueLayout looks an id up in the catalogue to build a layout.
 */
#include "screens/Catalogue.h"

#include "course/Course.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace lz::screens {

namespace {

// The embedded pictures (see assets/).
QString picture(const char* name) {
    // The ":/" prefix points into Qt's resource system, where the pictures are embedded.
    return u":/pictures/"_s + QLatin1String(name);
}

}  // namespace

ui::ScreenId lessonScreen(int volume, int lesson) {
    // Volume 2, lesson 3 gives "Lesson2-3"; lessonOf depends on this exact form.
    return u"Lesson%1-%2"_s.arg(volume).arg(lesson);
}

std::optional<course::LessonNumber> lessonOf(const ui::ScreenId& id) {
    // Built on the first call. An id that no lesson in allLessons produces, such as "Lesson9-9",
    // gives nothing.
    static const std::map<ui::ScreenId, course::LessonNumber> lessons = [] {
        std::map<ui::ScreenId, course::LessonNumber> byScreen;
        for (const course::LessonNumber& number : course::allLessons()) {
            byScreen.emplace(lessonScreen(number.volume, number.lesson), number);
        }
        return byScreen;
    }();
    const auto it = lessons.find(id);
    return it == lessons.end() ? std::nullopt : std::optional(it->second);
}

const std::vector<CatalogueEntry>& catalogue() {
    static const std::vector<CatalogueEntry> entries = [] {
        // Every lesson screen shares this size and one background picture.
        const QSize lessonSize(979, 565);
        std::vector<CatalogueEntry> list{
            {screens::UpdateGate, u"软件更新本体"_s, {380, 250}, picture("bg-update-gate.png")},
            {screens::UpdateNotice, u"提示"_s, {380, 250}, picture("bg-update-notice.jpg")},
            {screens::UpdateContent, u"更新软件"_s, {520, 389}, picture("bg-update-content.jpg")},
            {screens::MainMenu, u"轮轴书院"_s, {932, 546}, picture("bg-main-menu.jpg")},
            {screens::RandomBank, u"随机题库1.0版"_s, {1060, 690}, QString()},
            {screens::Shop, u"商店"_s, {314, 215}, QString()},
            {screens::ReloadScreen, u"数据注入器"_s, {380, 250}, picture("bg-reload-screen.jpg")},
            {screens::ResetConfirm,
             u"你真的希望重置吗？"_s,
             {253, 230},
             picture("bg-reset-confirm.jpg")},
            {screens::LevelEditor, u"内置关卡修改器"_s, {572, 339}, picture("bg-level-editor.jpg")},
            {screens::HiddenHint, u"隐藏窗口"_s, {250, 250}, picture("bg-hidden-hint.jpg")},
        };
        // Lesson entries follow the fixed screens, in the order allLessons gives them.
        for (const auto& [volume, lesson] : course::allLessons()) {
            list.push_back({lessonScreen(volume, lesson), course::lessonTitle(volume, lesson),
                            lessonSize, picture("lesson-background.jpg")});
        }
        return list;
    }();
    return entries;
}

ui::ScreenLayout catalogueLayout(const ui::ScreenId& id, std::vector<ui::ControlDef> controls) {
    const auto& entries = catalogue();
    // A linear search that takes the first entry with a matching id.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const CatalogueEntry& entry) { return entry.id == id; });
    if (it == entries.end()) {
        return {};
    }
    return ui::ScreenLayout{it->title, it->size, it->background, std::move(controls)};
}

}  // namespace lz::screens
