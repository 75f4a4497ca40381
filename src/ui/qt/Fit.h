#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;
class QWindow;

namespace lz::ui::qt {

// The smallest a screen is drawn, in device pixels for each pixel of its layout: its 13-pixel
// text still stands 9 pixels high.
inline constexpr qreal kLeastScale = 0.7;

// What a screen's window takes: the layout drawn at `scale` (1, or less where the layout does
// not fit), and the window with its frame, centred on the room it has.
struct Fit {
    qreal scale = 1;
    QRect frame;
    bool operator==(const Fit&) const = default;
};

// How a layout of `layout` pixels fits `available` (a screen's room without its panels) in a
// window with `margins` of frame, where each pixel is `devicePixelRatio` device pixels. A
// layout too large even at the least scale keeps that scale and its top left on the room.
Fit fitOn(QSize layout, const QRect& available, const QMargins& margins, qreal devicePixelRatio);

// Where a window with a frame of `frame` stands centred over `over`, moved as little as it
// takes to stay on `room` (at its top left where it is larger).
QPoint centredOn(QSize frame, const QRect& over, const QRect& room);

// A layout's place at `scale`: neighbours stay neighbours, without gaps or overlaps.
QRect scaled(const QRect& place, qreal scale);
int scaled(int pixels, qreal scale);
// A text's pixel size at `scale`: never more than its share, so that a text does not run on
// into what the layout puts after it.
int scaledText(int pixels, qreal scale);

// The screen the program is on: that of its active window, else of any window on view, else
// the primary screen.
QScreen* programScreen();

// The frame a window system puts around `window`: as it says (Windows does before a window
// is shown), else as a window of the program on view has it, else as desktops commonly draw
// it.
QMargins programFrame(const QWindow* window = nullptr);

}  // namespace lz::ui::qt
