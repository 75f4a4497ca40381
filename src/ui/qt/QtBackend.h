#pragma once

#include "ui/Backend.h"
#include "ui/qt/ScreenWidget.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QEventLoop;
struct _FcConfig;
using FcConfig = struct _FcConfig;

namespace lz::ui::qt {

// How long a wait runs before the pointer shows the program busy.
inline constexpr int kBusyPointerDelayMs = 100;

// The screens as Qt Widgets windows. Needs a QApplication.
class QtBackend final : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    std::unique_ptr<Window> createWindow(const ScreenId& id, const ScreenLayout& layout,
                                         WindowEvents& events) override;
    void runUntil(const std::function<bool()>& done, Loop loop) override;
    void screensChanged() override;
    void showMessage(const QString& text, const QString& title) override;
    void settleInput() override;
    void requestDelivery(std::function<void()> deliver) override;
    void pause(int ms) override;
    void setBusy(bool busy) override;
    void contractViolation(const QString& what) override;

private:
    struct RunningLoop {
        const std::function<bool()>* done;
        QEventLoop* loop;
    };
    std::vector<RunningLoop> loops_;
    InputHold hold_;
    QObject deliveryContext_;
    QTimer busyPointer_;
};

// Work that the first screen needs and that need not wait for the QApplication: reading
// the system's font configuration and decoding pictures, on a thread of its own from the
// program's first moment, so that it overlaps the connection to the window system, at a
// lower priority, so that it takes no time from that connection. wait() returns once it is
// done; it must come before the first screen.
class WarmUp {
public:
    explicit WarmUp(QStringList pictures = {});
    // The pictures, decoded, in the order given (a picture that cannot be read is null); they
    // are handed over, so a second wait() has none.
    std::vector<QImage> wait();
    // Whether a font with Chinese characters is installed; known once wait() has returned.
    bool chineseFontFound() const { return chineseFont_; }

private:
    std::vector<QImage> images_;
    bool chineseFont_ = false;
    std::jthread thread_;
};

// Sets the program's window icon, read from one picture file a size, once the first window
// has painted, so that neither reading the files nor the icon's upload to the window system
// delays or enlarges the first screen.
void setWindowIconAfterFirstPaint(QStringList files);

// Keeps a picture decoded ahead of time, so that the screen that shows `path` takes it
// instead of reading the file. It is kept under that file's name: a screen that shows the
// file's double-size copy (see loadPicture) reads that copy.
void keepPicture(const QString& path, QImage image);

// The picture in the file `path` as a widget of device pixel ratio `ratio` shows it: above
// a ratio of 1, the copy of twice its width and height beside it ("name@2x.jpg" for
// "name.jpg") where there is one, with a device pixel ratio of 2, so that it takes the room
// of the file itself. A kept picture (keepPicture) is taken without reading the file.
QPixmap loadPicture(const QString& path, qreal ratio);

// Whether a font of `config` (nullptr: the current configuration) has the characters of the
// program's name, as every Chinese font has.
bool hasChineseFont(FcConfig* config = nullptr);

// The warning that no font with Chinese characters is installed, in English, which the
// program's own face can show even where no other font is installed.
inline constexpr char kNoChineseFont[] =
    "No font with Chinese characters is installed: the program shows its own texts in the "
    "face it carries, but other Chinese characters (typed answers, changed lessons) show as "
    "empty boxes. Install one, e.g.: sudo apt-get install fonts-noto-cjk (or "
    "fonts-wqy-microhei, fonts-wqy-zenhei).";
std::unique_ptr<QMessageBox> noChineseFontWarning();

// Shows a text that carries CR LF line breaks.
QString displayText(const QString& text);

inline constexpr int kScreenFontPixels = 13;
// The family of the screen face's embedded cut, which holds the program's own characters.
inline constexpr QStringView kScreenFace = u"Lunzhou Sans";
// The font of every screen, unless a control asks for another height.
QFont screenFont();

}  // namespace lz::ui::qt
