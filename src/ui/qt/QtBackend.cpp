#include "ui/qt/QtBackend.h"

#include "ui/qt/ScreenWidget.h"

#include "assets/Assets.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

namespace {

// How far the warm-up thread stands below the rest of the program. In alternating start-ups
// under Xvfb on two cores it brought the first paint 4-6 ms earlier than an equal priority.
constexpr int kWarmUpNice = 10;

// Registers the embedded cut of the screen face, read in place from the program's file (its
// resource is stored uncompressed), once a process.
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

}  // namespace

QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    return shown;
}

QtBackend::QtBackend() {
    // The toolkit decides when the program ends: when its last screen closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    busyPointer_.setSingleShot(true);
    busyPointer_.setInterval(kBusyPointerDelayMs);
    QObject::connect(&busyPointer_, &QTimer::timeout,
                     [] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    addScreenFace();
    QApplication::setFont(screenFont());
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

QFont screenFont() {
    // The same CJK face on every desktop, so that the fixed layouts look alike everywhere. The
    // program's own texts come from the embedded cut of it (scripts/subset-font), which loads
    // in a fraction of the whole face's time and memory; any other character, typed or from a
    // changed lesson, falls back to the installed face of the same design.
    QFont font;
    font.setFamilies({kScreenFace.toString(), u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s,
                      u"WenQuanYi Micro Hei"_s, u"WenQuanYi Zen Hei"_s, u"Droid Sans Fallback"_s});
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

QtBackend::~QtBackend() = default;

std::unique_ptr<Window> QtBackend::createWindow(const ScreenId& id, const ScreenLayout& layout,
                                                WindowEvents& events) {
    return std::make_unique<QtWindow>(id, layout, events, hold_);
}

void QtBackend::settleInput() {
    hold_.start();
}

void QtBackend::runUntil(const std::function<bool()>& done, Loop /*loop*/) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    loops_.push_back({&done, &loop});
    loop.exec();
    loops_.pop_back();
}

void QtBackend::screensChanged() {
    for (const RunningLoop& running : loops_) {
        if ((*running.done)()) {
            running.loop->quit();
        }
    }
}

namespace {

// A message too tall for the screen, in a box whose text scrolls, so that its OK button
// stays on view.
void showScrollingMessage(const QString& text, const QString& title, const QRect& room) {
    QDialog box;
    box.setWindowTitle(title);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMargin(8);
    auto* area = new QScrollArea;
    area->setWidget(label);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(area);
    layout->addWidget(buttons);
    const int width = std::min(room.width() * 9 / 10, label->sizeHint().width() + 48);
    box.resize(width, room.height() * 3 / 4);
    box.move(room.center() - box.rect().center());
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

}  // namespace

void QtBackend::showMessage(const QString& text, const QString& title) {
    // Not a child of the screen: the screen may be closed and deleted while the box is open.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QString shown = displayText(text);
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // A text with more lines than the screen holds scrolls, known without laying it out.
    const bool tooManyLines =
        room.isValid() &&
        (shown.count(QLatin1Char('\n')) + 1) * QFontMetrics(QApplication::font()).lineSpacing() >
            room.height() * 9 / 10;
    QMessageBox box(QMessageBox::NoIcon, title, tooManyLines ? QString() : shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (tooManyLines || (room.isValid() && box.sizeHint().height() > room.height() * 9 / 10)) {
        showScrollingMessage(shown, title, room);
    } else {
        box.exec();
    }
    // The keyboard goes back to the screen the box came up over, to its answer box.
    if (active && active->isVisible()) {
        active->activateWindow();
    }
}

void QtBackend::requestDelivery(std::function<void()> deliver) {
    QMetaObject::invokeMethod(&deliveryContext_, std::move(deliver), Qt::QueuedConnection);
}

void QtBackend::pause(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

void QtBackend::setBusy(bool busy) {
    // The pointer changes only for a wait that lasts, so a quick check does not flicker it.
    if (busy) {
        busyPointer_.start();
    } else if (busyPointer_.isActive()) {
        busyPointer_.stop();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtBackend::contractViolation(const QString& what) {
    qCritical("%s", qUtf8Printable(what));
}

}  // namespace lz::ui::qt
