#pragma once

struct _FcConfig;
using FcConfig = struct _FcConfig;

namespace lz::ui::qt {

// Whether a font of this fontconfig configuration has the characters of the program's name.
bool hasChineseFont(FcConfig* config);

}  // namespace lz::ui::qt
