#include "ui/qt/StartUp.h"
#include "ui/qt/SystemFonts.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

namespace {

class IconAfterFirstPaint final : public QObject {
public:
    explicit IconAfterFirstPaint(QStringList files) : files_(std::move(files)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow()) {
            QTimer::singleShot(0, qApp, [files = files_] {
                QIcon icon;
                for (const QString& file : files) {
                    icon.addPixmap(QPixmap(file));
                }
                QApplication::setWindowIcon(icon);
            });
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QStringList files_;
};

}  // namespace

void setWindowIconAfterFirstPaint(QStringList files) {
    qApp->installEventFilter(new IconAfterFirstPaint(std::move(files)));
}

WarmUp::WarmUp(QStringList pictures)
    // A Qt thread, as it uses Qt: Qt then ends its own data for the thread with it (the
    // MinGW runtime crashes when a thread that Qt did not start ends after using Qt).
    : thread_(QThread::create([this, pictures = std::move(pictures)] {
          // Below the GUI thread and the window system, which are busy setting Qt up at the
          // same time: this work only fills the time they leave.
          lowerThisThreadsPriority();
          chineseFont_ = hasChineseFont();
          for (const QString& picture : pictures) {
              // Read as the format its name gives: asking each image plugin which one reads
              // it would load them all, and their libraries, before the first paint.
              QImageReader reader(picture, QFileInfo(picture).suffix().toLatin1());
              reader.setAutoDetectImageFormat(false);
              images_.push_back(reader.read());
          }
      })) {
    thread_->start();
}

WarmUp::~WarmUp() {
    thread_->wait();
}

std::vector<QImage> WarmUp::wait() {
    thread_->wait();
    return std::move(images_);
}

}  // namespace lz::ui::qt
