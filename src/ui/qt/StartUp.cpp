#include "ui/qt/StartUp.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

namespace {

// How far the warm-up thread stands below the rest of the program. In alternating start-ups
// under Xvfb on two cores it brought the first paint 4-6 ms earlier than an equal priority.
constexpr int kWarmUpNice = 10;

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

WarmUp::WarmUp(QStringList pictures)
    : thread_([this, pictures = std::move(pictures)] {
          // Below the GUI thread and the window system, which are busy setting Qt up at the
          // same time: this work only fills the time they leave (Linux sets a nice value per
          // thread; should it fail, the thread keeps the normal priority).
          setpriority(PRIO_PROCESS, gettid(), kWarmUpNice);
          FcInit();
          chineseFont_ = hasChineseFont();
          for (const QString& picture : pictures) {
              // Read as the format its name gives: asking each image plugin which one reads
              // it would load them all, and their libraries, before the first paint.
              QImageReader reader(picture, QFileInfo(picture).suffix().toLatin1());
              reader.setAutoDetectImageFormat(false);
              images_.push_back(reader.read());
          }
      }) {}

std::vector<QImage> WarmUp::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return std::move(images_);
}

}  // namespace lz::ui::qt
