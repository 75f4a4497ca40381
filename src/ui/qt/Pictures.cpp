#include "ui/qt/Pictures.h"

#include <QFile>
#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

void keepPicture(const QString& path, QImage image) {
    if (!image.isNull()) {
        QPixmapCache::insert(path, QPixmap::fromImage(std::move(image)));
    }
}

QPixmap loadPicture(const QString& path, qreal ratio) {
    QString file = path;
    if (ratio > 1) {
        qsizetype at = path.lastIndexOf(u'.');
        if (at <= path.lastIndexOf(u'/')) {
            at = path.size();  // a name without an extension
        }
        if (const QString sharp = QString(path).insert(at, u"@2x"_s); QFile::exists(sharp)) {
            file = sharp;
        }
    }
    QPixmap picture;
    if (!QPixmapCache::find(file, &picture)) {
        picture.load(file);
    }
    picture.setDevicePixelRatio(file == path ? 1 : 2);
    return picture;
}

}  // namespace lz::ui::qt
