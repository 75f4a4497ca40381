#include "ui/qt/Pictures.h"

#include "platform/FolderPicture.h"

#include <QFile>
#include <QFuture>
#include <QPixmapCache>
#include <QPointer>
#include <QPromise>

#include <memory>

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

void showFolderPicture(QLabel& label, const QString& path) {
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> decoded = promise->future();
    folderPictureThreads().start([promise, path] {
        promise->start();
        platform::PictureRead read = platform::readFolderPicture(path);
        if (read.problem) {
            qWarning().noquote() << u"lunzhou: %1: the picture is not shown: %2"_s.arg(
                path, read.problem->what.en);
        }
        promise->addResult(std::move(read.image));
        promise->finish();
    });
    // Taken on the label's thread, and not at all once the label is gone.
    decoded.then(&label, [label = QPointer<QLabel>(&label)](const QImage& image) {
        if (label && !image.isNull()) {
            label->setPixmap(QPixmap::fromImage(image));
        }
    });
}

QThreadPool& folderPictureThreads() {
    // One thread, so that the memory of the pictures being decoded stays that of one.
    struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    };
    static OneThread threads;
    return threads;
}

}  // namespace lz::ui::qt
