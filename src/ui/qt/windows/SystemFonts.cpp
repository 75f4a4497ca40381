#include "ui/qt/SystemFonts.h"

#include <windows.h>

namespace lz::ui::qt {

bool hasChineseFont() {
    // Every font that holds the simplified Chinese character set, as Microsoft YaHei and
    // SimSun do.
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;  // one is enough
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

void lowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace lz::ui::qt
