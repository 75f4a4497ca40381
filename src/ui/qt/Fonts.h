#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringView>

#include <memory>

// How the screens show text: the screen face and its font, line breaks.
namespace lz::ui::qt {

// The warning that no font with Chinese characters is installed, in English, which the
// program's own face can show even where no other font is installed.
inline constexpr char kNoChineseFont[] =
    "No font with Chinese characters is installed: the program shows its own texts in the "
    "face it carries, but other Chinese characters (typed answers, changed lessons) show as "
    "empty boxes. Install one, e.g.: sudo apt-get install fonts-noto-cjk (or "
    "fonts-wqy-microhei, fonts-wqy-zenhei).";
std::unique_ptr<QMessageBox> noChineseFontWarning();

// Registers the embedded cut of the screen face, read in place from the program's file (its
// resource is stored uncompressed), once a process.
void addScreenFace();

// Shows a text that carries CR LF line breaks.
QString displayText(const QString& text);

inline constexpr int kScreenFontPixels = 13;
// The family of the screen face's embedded cut, which holds the program's own characters.
inline constexpr QStringView kScreenFace = u"Lunzhou Sans";
// The font of every screen, unless a control asks for another height.
QFont screenFont();

}  // namespace lz::ui::qt
