#pragma once

#include <QImage>
#include <QStringList>
#include <QThread>

#include <memory>
#include <vector>

// What the program does once as it starts, ahead of its first screen.
namespace lz::ui::qt {

// Work that the first screen needs and that need not wait for the QApplication: reading
// the system's font configuration and decoding pictures, on a thread of its own from the
// program's first moment, so that it overlaps the connection to the window system, at a
// lower priority, so that it takes no time from that connection. wait() returns once it is
// done; it must come before the first screen.
class WarmUp {
public:
    explicit WarmUp(QStringList pictures = {});
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;
    // The pictures, decoded, in the order given (a picture that cannot be read is null); they
    // are handed over, so a second wait() has none.
    std::vector<QImage> wait();
    // Whether a font with Chinese characters is installed; known once wait() has returned.
    bool chineseFontFound() const { return chineseFont_; }

private:
    std::vector<QImage> images_;
    bool chineseFont_ = false;
    std::unique_ptr<QThread> thread_;
};

// Sets the program's window icon, read from one picture file a size, once the first window
// has painted, so that neither reading the files nor the icon's upload to the window system
// delays or enlarges the first screen.
void setWindowIconAfterFirstPaint(QStringList files);

}  // namespace lz::ui::qt
