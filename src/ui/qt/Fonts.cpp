#include "ui/qt/Fonts.h"

#include "assets/Assets.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

void addScreenFace() {
    [[maybe_unused]] static const bool added = [] {
        const QResource face(assets::resource(u"fonts/LunzhouSans-Regular.otf"_s));
        if (QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(face.data()), qsizetype(face.size()))) < 0) {
            qWarning("lunzhou: the embedded screen face cannot be read; the installed one is used");
            return false;
        }
        return true;
    }();
}

QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    return shown;
}

QFont screenFont() {
    // The same CJK face on every desktop, so that the fixed layouts look alike everywhere. The
    // program's own texts come from the embedded cut of it (scripts/subset-font), which loads
    // in a fraction of the whole face's time and memory; any other character, typed or from a
    // changed lesson, falls back to the installed face of the same design.
    QFont font;
    // Linux's faces come first, then the ones every Chinese Windows has.
    font.setFamilies({kScreenFace.toString(), u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s,
                      u"WenQuanYi Micro Hei"_s, u"WenQuanYi Zen Hei"_s, u"Droid Sans Fallback"_s,
                      u"Microsoft YaHei"_s, u"SimSun"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kScreenFontPixels);
    return font;
}

std::unique_ptr<QMessageBox> noChineseFontWarning() {
    addScreenFace();
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, u"Lunzhou Academy"_s,
                                             QString::fromUtf8(kNoChineseFont), QMessageBox::Ok);
    box->setFont(screenFont());
    return box;
}

}  // namespace lz::ui::qt
