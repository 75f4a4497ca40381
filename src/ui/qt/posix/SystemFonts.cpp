#include "ui/qt/SystemFonts.h"
#include "ui/qt/posix/Fontconfig.h"

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lz::ui::qt {

namespace {

// How far the warm-up thread stands below the rest of the program. In alternating start-ups
// under Xvfb on two cores it brought the first paint 4-6 ms earlier than an equal priority.
constexpr int kWarmUpNice = 10;

}  // namespace

bool hasChineseFont(FcConfig* config) {
    FcCharSet* name = FcCharSetCreate();
    for (const char16_t character : u"轮轴书院") {
        if (character != 0) {
            FcCharSetAddChar(name, character);
        }
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, name);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(name);
    return found;
}

bool hasChineseFont() {
    // Reading the configuration here is the warm-up's work: Qt finds it read.
    FcInit();
    return hasChineseFont(nullptr);
}

void lowerThisThreadsPriority() {
    // Linux sets a nice value per thread.
    setpriority(PRIO_PROCESS, gettid(), kWarmUpNice);
}

}  // namespace lz::ui::qt
