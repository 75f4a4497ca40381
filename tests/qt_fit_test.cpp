// Every screen of the program on a real X display, as tests/fit_table_test.sh sets it up: one
// size of screen, with or without a top panel, under a window manager, at the scale that
// QT_SCALE_FACTOR gives. Each screen opens centred on the room the panels leave, whole on it,
// drawn smaller only where its layout does not fit, with every text whole; a message box
// stands over the screen it comes up over.
#include "support/ProgramScreens.h"
#include "ui/qt/Fit.h"
#include "ui/qt/ScreenWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace lz;

void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

constexpr int kWindowSystemMs = 10000;
// How far from the middle a window may stand: the window manager rounds its frame to whole
// device pixels.
constexpr int kCentred = 2;

// The window is on view with the frame the window manager gave it.
bool framed(const QWidget& window) {
    return QTest::qWaitFor(
        [&window] {
            return window.windowHandle()->isExposed() &&
                   !window.windowHandle()->frameMargins().isNull();
        },
        kWindowSystemMs);
}

// How far the middle of `inner` is from that of `outer`, along an axis where it has room to be
// centred.
int offCentre(const QRect& inner, const QRect& outer) {
    const QPoint off = inner.center() - outer.center();
    return std::max(inner.width() < outer.width() - 1 ? std::abs(off.x()) : 0,
                    inner.height() < outer.height() - 1 ? std::abs(off.y()) : 0);
}

class EveryScreen : public test::ProgramScreens,
                    public testing::WithParamInterface<ui::ScreenId> {};

TEST_P(EveryScreen, opensCentredAndWholeOnTheRoomScaledDownOnlyAsFarAsItMust) {
    const ui::ScreenDefinition definition = app::defineScreen(program, GetParam());
    std::unique_ptr<ui::Window> window =
        backend.createWindow(GetParam(), definition.layout, events);
    window->show();
    auto* screen = static_cast<ui::qt::ScreenWidget*>(test::screenWindow(GetParam()));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(framed(*screen)) << "the window manager framed no window";
    const QRect room = screen->screen()->availableGeometry();
    // The window manager places a window a little after it frames it.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] { return offCentre(screen->windowHandle()->frameGeometry(), room) <= kCentred; },
        kWindowSystemMs);
    const QRect frame = screen->windowHandle()->frameGeometry();
    const QMargins margins = screen->windowHandle()->frameMargins();
    const qreal scale = screen->scale();
    const auto shown = [](const QRect& r) {
        return u"%1x%2+%3+%4"_s.arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
    };
    SCOPED_TRACE(testing::Message() << "room " << shown(room) << ", window " << shown(frame)
                                    << ", frame top " << margins.top() << ", scale " << scale);

    EXPECT_TRUE(room.contains(frame)) << "the window runs off the room";
    EXPECT_LE(offCentre(frame, room), kCentred) << "the window is not centred";
    const QSize layout = definition.layout.size;
    // Give or take the pixel that Qt's rounding to and from device pixels may take off.
    const QSize drawn(ui::qt::scaled(layout.width(), scale),
                      ui::qt::scaled(layout.height(), scale));
    EXPECT_LE(std::abs(screen->width() - drawn.width()), 1);
    EXPECT_LE(std::abs(screen->height() - drawn.height()), 1);
    const bool fitsAsItIs = layout.grownBy(margins).width() <= room.width() &&
                            layout.grownBy(margins).height() <= room.height();
    if (fitsAsItIs) {
        EXPECT_EQ(scale, 1) << "drawn smaller though the layout fits";
    } else {
        EXPECT_LT(scale, 1);
        const qreal larger = scale + 0.01;
        const QSize largerFrame =
            QSize(ui::qt::scaled(layout.width(), larger), ui::qt::scaled(layout.height(), larger))
                .grownBy(margins);
        EXPECT_TRUE(largerFrame.width() > room.width() || largerFrame.height() > room.height())
            << "drawn smaller than the room needs";
    }
    EXPECT_GE(scale * screen->devicePixelRatio(), ui::qt::kLeastScale - 0.001);

    const QRect inside(QPoint(), layout);
    for (const ui::ControlDef& def : definition.layout.controls) {
        if (def.kind == ui::ControlKind::Timer) {
            continue;
        }
        SCOPED_TRACE(def.name.toStdString());
        QWidget* control = screen->control(def.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), ui::qt::scaled(def.place, scale));
        EXPECT_GE(ui::qt::pixelsOf(control->font()) * screen->devicePixelRatio(),
                  ui::qt::kLeastPixels * ui::qt::kLeastScale - 1)
            << "text too small to read";
        if (!inside.contains(def.place)) {
            continue;  // a caption the layout puts off its own screen is cut by design
        }
        if (auto* label = qobject_cast<ui::qt::ColourLabel*>(control)) {
            EXPECT_TRUE(label->toolTip().isEmpty()) << "text cut: " << label->text().toStdString();
            EXPECT_LE(label->shownSize().width(), label->contentsRect().width());
            EXPECT_LE(label->shownSize().height(), label->contentsRect().height());
        } else if (auto* button = qobject_cast<ui::qt::CaptionButton*>(control)) {
            EXPECT_TRUE(button->captionWhole())
                << "caption cut: " << button->caption().toStdString();
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            EXPECT_LE(QFontMetrics(box->font()).height(), box->height()) << "text cut";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryScreen, testing::ValuesIn(test::allScreens()),
                         test::screenTestName);

class MessageBoxes : public test::ProgramScreens, public testing::WithParamInterface<int> {};

// A short message and one too tall for the screen, which scrolls.
TEST_P(MessageBoxes, standOverTheScreenTheyComeUpOverAndBelongToIt) {
    const ui::ScreenId id = screens::MainMenu;
    const ui::ScreenDefinition definition = app::defineScreen(program, id);
    std::unique_ptr<ui::Window> window = backend.createWindow(id, definition.layout, events);
    window->show();
    window->raise();
    QWidget* screen = test::screenWindow(id);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(framed(*screen));
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen, kWindowSystemMs));

    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !framed(*box)) {
            ADD_FAILURE() << "no framed message box";
        } else {
            seen = true;
            EXPECT_EQ(box->windowHandle()->transientParent(), screen->windowHandle());
            const QRect room = screen->screen()->availableGeometry();
            EXPECT_TRUE(room.contains(box->windowHandle()->frameGeometry()));
            // Centred by its frame, or by what is inside (as some window managers centre a
            // dialog over its window themselves).
            EXPECT_TRUE(offCentre(box->windowHandle()->frameGeometry(),
                                  screen->windowHandle()->frameGeometry()) <= kCentred ||
                        offCentre(box->geometry(), screen->geometry()) <= kCentred)
                << "not centred on its screen";
        }
        if (box) {
            box->close();
        }
    });
    const int lines = GetParam();
    QStringList text;
    for (int line = 1; line <= lines; ++line) {
        text << u"第%1行"_s.arg(line);
    }
    backend.showMessage(text.join(u"\r\n"_s), u"信息："_s);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Lines, MessageBoxes, testing::Values(1, 400));

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // As the program's first screen, a small window tells the frame the window manager gives;
    // the screens come after it.
    QWidget first;
    first.resize(200, 100);
    first.show();
    if (!framed(first)) {
        std::fputs("no window manager frames the windows\n", stderr);
        return 1;
    }
    first.hide();
    return RUN_ALL_TESTS();
}
