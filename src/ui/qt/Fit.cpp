/*
 * Works out how a screen's layout fits a display: fitOn picks a scale, rounds the layout's far
 * edges with scaled, adds the frame and places it with centredOn. programScreen and programFrame
 * supply the screen and the frame margins from the windows on view.
 */
#include "ui/qt/Fit.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace lz::ui::qt {

Fit fitOn(QSize layout, const QRect& available, const QMargins& margins, qreal devicePixelRatio) {
    const QSize room = available.size().shrunkBy(margins);
    // The scale never exceeds 1. Example: an 800×600 layout in a 640×600 room gives min(1, 0.8, 1)
    // = 0.8.
    qreal scale = std::min(
        {1.0, qreal(room.width()) / layout.width(), qreal(room.height()) / layout.height()});
    // The floor is in layout pixels, so at a device pixel ratio of 2 it is 0.35.
    scale = std::max(scale, kLeastScale / devicePixelRatio);
    // Drawn at this scale, the layout's far edges land on whole pixels no larger than the room.
    const QSize drawn(scaled(layout.width(), scale), scaled(layout.height(), scale));
    const QSize frame = drawn.grownBy(margins);
    // The room is both what to centre over and what to stay on, so a frame larger than the room
    // keeps its top left there.
    return {scale, QRect(centredOn(frame, available, available), frame)};
}

QPoint centredOn(QSize frame, const QRect& over, const QRect& room) {
    const auto along = [](int size, int overStart, int overSize, int roomStart, int roomSize) {
        const int centred = overStart + (overSize - size) / 2;
        // When size exceeds roomSize the upper bound falls below roomStart, and max picks
        // roomStart.
        return std::max(roomStart, std::min(centred, roomStart + roomSize - size));
    };
    return {along(frame.width(), over.x(), over.width(), room.x(), room.width()),
            along(frame.height(), over.y(), over.height(), room.y(), room.height())};
}

int scaled(int pixels, qreal scale) {
    // Rounds half up: 13 × 0.7 = 9.1 gives 9.
    return int(std::floor(pixels * scale + 0.5));
}

int scaledText(int pixels, qreal scale) {
    // Floors, with a tiny epsilon so a product a hair under a whole number keeps that pixel; never
    // below 1.
    return std::max(1, int(std::floor(pixels * scale + 1e-9)));
}

QRect scaled(const QRect& place, qreal scale) {
    const int left = scaled(place.x(), scale);
    const int top = scaled(place.y(), scale);
    // Width comes from the scaled right edge less the scaled left, so two places sharing an edge
    // still share it after scaling.
    return {left, top, scaled(place.x() + place.width(), scale) - left,
            scaled(place.y() + place.height(), scale) - top};
}

namespace {

std::vector<QWidget*> windowsOnView() {
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowHandle()) {
            shown.push_back(widget);
        }
    }
    return shown;
}

}  // namespace

QScreen* programScreen() {
    if (const QWidget* active = QApplication::activeWindow()) {
        return active->screen();
    }
    const std::vector<QWidget*> shown = windowsOnView();
    return shown.empty() ? QGuiApplication::primaryScreen() : shown.front()->screen();
}

QMargins programFrame(const QWindow* window) {
    // A title bar and thin borders, as most desktops draw them at 100 %, and a little more.
    constexpr QMargins kCommonFrame(8, 32, 8, 8);
    // The last frame the window system told, for a window shown when no other is on view.
    static QMargins told;
    // Null margins mean the window system has not told them yet; the last told ones are kept for
    // later calls.
    if (window && !window->frameMargins().isNull()) {
        told = window->frameMargins();
        return told;
    }
    for (const QWidget* widget : windowsOnView()) {
        if (const QMargins margins = widget->windowHandle()->frameMargins(); !margins.isNull()) {
            told = margins;
            return told;
        }
    }
    return told.isNull() ? kCommonFrame : told;
}

}  // namespace lz::ui::qt
