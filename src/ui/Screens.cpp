/*
 * Holds the catalogue of every screen's title, size and background, and names the lesson screens.
 * The catalogue is built once, on first use, from ten fixed entries followed by one entry for each
 * lesson of both volumes. lessonOf and catalogueLayout search the lesson names or the catalogue
 * one by one.
 */
#include "ui/Screens.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lz::ui {

namespace {

// The embedded pictures (see assets/).
QString picture(const char* name) {
    return u":/pictures/"_s + QLatin1String(name);
}

// The course: each volume's lessons by their titles.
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

ScreenId lessonScreen(int volume, int lesson) {
    // Example: volume 1, lesson 3 gives "Lesson1-3".
    return u"Lesson%1-%2"_s.arg(volume).arg(lesson);
}

std::optional<LessonNumber> lessonOf(const ScreenId& id) {
    // Tries each of the 14 lesson ids in turn, so an id out of range, such as "Lesson1-9" or
    // "Lesson3-1", gives none.
    for (int volume = 1; volume <= 2; ++volume) {
        for (int lesson = 1; lesson <= lessonCount(volume); ++lesson) {
            if (id == lessonScreen(volume, lesson)) {
                return LessonNumber{volume, lesson};
            }
        }
    }
    return std::nullopt;
}

const std::vector<CatalogueEntry>& catalogue() {
    // A static local set by a lambda: the list is built on the first call and shared by every
    // later one.
    static const std::vector<CatalogueEntry> entries = [] {
        const QSize lessonSize(979, 565);
        std::vector<CatalogueEntry> list{
            {screens::UpdateGate, u"软件更新本体"_s, {380, 250}, picture("bg-update-gate.jpg")},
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
        for (int volume = 1; volume <= 2; ++volume) {
            for (int lesson = 1; lesson <= lessonCount(volume); ++lesson) {
                // Lesson n takes title n-1 of its volume; all 14 lessons share one size and one
                // background.
                list.push_back({lessonScreen(volume, lesson), lessonTitles(volume)[lesson - 1],
                                lessonSize, picture("lesson-background.jpg")});
            }
        }
        return list;
    }();
    return entries;
}

ScreenLayout catalogueLayout(const ScreenId& id) {
    const auto& entries = catalogue();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const CatalogueEntry& entry) { return entry.id == id; });
    if (it == entries.end()) {
        // An unknown id gives a default layout: empty title and background, a default QSize and no
        // controls.
        return {};
    }
    // The controls stay empty for the caller to fill.
    return ScreenLayout{it->title, it->size, it->background, {}};
}

}  // namespace lz::ui
