#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace lz::ui::qt {

// A frame around the control of its window that has the keyboard focus, plain to see on a
// light, a dark or a busy background: a dark ring outside a white one, drawn around the
// control above its neighbours (inside it at the window's edge), so that nothing moves. The
// dark ring is at least two device pixels wide at any scale of the window, the white one at
// least one. It lets every click through.
class FocusFrame final : public QWidget {
public:
    static const QColor kDark;
    static const QColor kLight;

    explicit FocusFrame(QWidget* window);
    // The rings' widths in logical pixels, whole device pixels at `ratio` device pixels to one.
    static qreal darkWidth(qreal ratio);
    static qreal lightWidth(qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    // Where the dark ring's outer edge runs, in the window.
    QRectF outline() const;
    QPointer<QWidget> control_;
};

}  // namespace lz::ui::qt
