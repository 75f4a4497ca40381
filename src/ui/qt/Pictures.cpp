#include "ui/qt/Pictures.h"

#include "platform/FolderPicture.h"

#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QPixmapCache>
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
    // The picture is taken by a watcher that belongs to the label: on the label's thread, and
    // not at all once the label is gone, as the watcher goes with it.
    auto* decoded = new QFutureWatcher<QImage>(&label);
    QObject::connect(decoded, &QFutureWatcherBase::finished, &label, [&label, decoded] {
        if (const QImage image = decoded->result(); !image.isNull()) {
            label.setPixmap(QPixmap::fromImage(image));
        }
        decoded->deleteLater();
    });
    auto promise = std::make_shared<QPromise<QImage>>();
    decoded->setFuture(promise->future());
    folderPictureThreads().start([promise, path] {
        promise->start();
        platform::PictureRead read = platform::readFolderPicture(path);
        if (read.problem) {
            qWarning().noquote() << u"lunzhou: %1: the picture is not shown: %2"_s.arg(
                path, read.problem->description());
        }
        promise->addResult(std::move(read.image));
        promise->finish();
    });
}

QThreadPool& folderPictureThreads() {
    // One thread, so that the memory of the pictures being decoded stays that of one. The pool
    // is never destroyed: a pool's destructor waits for the decode it runs, which would keep
    // the program running after its last window has closed. Its thread ends with the process,
    // and a decode that ends before that delivers to no screen that is gone (showFolderPicture
    // hands the picture over on the label's thread, and only while the label lives).
    static QThreadPool* const threads = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        return pool;
    }();
    return *threads;
}

}  // namespace lz::ui::qt
