/*
 * Draws a focus indicator over whichever sibling control in its window has the keyboard focus. The
 * application's focus changes drive follow(), which picks the control, or hides the frame when no
 * suitable control has focus. Otherwise it sizes the frame to outline(), raises it above the
 * siblings and repaints. paintEvent then fills a dark ring with a light ring just inside it.
 */
#include "ui/qt/FocusFrame.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lz::ui::qt {

const QColor FocusFrame::kDark(20, 20, 20);
const QColor FocusFrame::kLight(255, 255, 255);

namespace {

// `least` device pixels at the least, whole ones, in logical pixels.
qreal wholeDevicePixels(qreal logical, qreal least, qreal ratio) {
    // Rounds up to whole device pixels, with a floor of `least`. For example, logical 2 at ratio
    // 1.25 gives ceil(2.5) = 3 device pixels, which is 2.4 logical pixels.
    return std::max(least, std::ceil(logical * ratio)) / ratio;
}

QRectF shrunk(const QRectF& rect, qreal by) {
    return rect.adjusted(by, by, -by, -by);
}

// The ring between a rectangle and the one `width` inside it.
QPainterPath ring(const QRectF& outer, qreal width) {
    QPainterPath path;
    // With odd-even filling, the inner rectangle becomes a hole, so only the band between the two
    // rectangles is filled.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(outer);
    path.addRect(shrunk(outer, width));
    return path;
}

}  // namespace

qreal FocusFrame::darkWidth(qreal ratio) {
    return wholeDevicePixels(2, 2, ratio);
}

qreal FocusFrame::lightWidth(qreal ratio) {
    return wholeDevicePixels(1, 1, ratio);
}

FocusFrame::FocusFrame(QWidget* window) : QWidget(window) {
    setObjectName(u"focusFrame"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* /*before*/, QWidget* now) { follow(now); });
}

QRectF FocusFrame::outline() const {
    const qreal ratio = devicePixelRatioF();
    const qreal width = darkWidth(ratio) + lightWidth(ratio);
    return QRectF(control_->geometry())
        .adjusted(-width, -width, width, width)
        .intersected(QRectF(parentWidget()->rect()));
}

void FocusFrame::follow(QWidget* focused) {
    // Geometry is read in the parent's coordinates, so only siblings under the same parent can be
    // framed.
    const bool ours = focused && focused != this && focused->parentWidget() == parentWidget() &&
                      focused->focusPolicy() != Qt::NoFocus;
    control_ = ours ? focused : nullptr;
    if (!control_) {
        hide();
        return;
    }
    setGeometry(outline().toAlignedRect());
    raise();
    show();
    update();
}

void FocusFrame::paintEvent(QPaintEvent* /*event*/) {
    if (!control_) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // outline() is in the parent's coordinates. Shifting it by the frame's own position gives
    // painter coordinates.
    const QRectF outer = outline().translated(-QPointF(pos()));
    QPainter painter(this);
    painter.fillPath(ring(outer, darkWidth(ratio)), kDark);
    painter.fillPath(ring(shrunk(outer, darkWidth(ratio)), lightWidth(ratio)), kLight);
}

}  // namespace lz::ui::qt
