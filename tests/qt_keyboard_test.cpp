// A lesson in the Qt backend, offscreen, played with real key and mouse events sent to
// whatever has the keyboard focus: a wrong answer by mouse, right answers by Enter, the
// view-answer countdown and the answer after it; and what a screen reader is told meanwhile.
#include "lessons/LessonScreen.h"
#include "screens/Catalogue.h"
#include "support/QtWindows.h"
#include "ui/Toolkit.h"
#include "ui/qt/FocusFrame.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/ScreenWidget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

namespace {

// Types text as key presses into whatever has the focus, as a keyboard does.
void typeKeys(const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr),
                            c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
}

void pressEnter() {
    QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_Return, QString(),
                        Qt::NoModifier);
}

// Closes every message box as it comes up, with a mouse click on its OK button, and keeps
// what it said.
class MessageCloser : public QObject {
public:
    MessageCloser() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                said << box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        timer_.start();
    }
    QStringList said;

private:
    QTimer timer_;
};

TEST(QtKeyboard, aLessonPlayedWithTheKeyboardKeepsTheFocusInTheAnswerBoxThatReadsItsPrompt) {
    QTemporaryDir data;
    const platform::DriveFolder drive(data.path());
    const progress::ProgressStore store(drive);
    progress::Levels levels;
    const lessons::Lesson lesson = lessons::loadLesson(1, 4);
    const ui::ScreenId id = screens::lessonScreen(1, 4);
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(backend, [&](const ui::ScreenId& screen) {
        return screen == id ? lessons::lessonScreen(lesson, levels, store)
                            : ui::ScreenDefinition{screens::catalogueLayout(screen)};
    });
    toolkit.open(id, ui::Wait::No);
    auto* window = qobject_cast<ui::qt::ScreenWidget*>(test::screenWindow(id));
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto focused = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    };
    // Whether the focus is in that control once the window system has given the window back
    // its activation (a message box closing hands it back through the event loop).
    const auto focusIn = [&focused](const QString& name) {
        return QTest::qWaitFor([&] { return focused() == name; }, 5000);
    };
    const auto box = [window](int number) {
        return window->findChild<QLineEdit*>(lessons::box(number).name());
    };
    MessageCloser closer;
    // The student reads each question before answering it: no Enter comes within the
    // double-click interval of the question's change, which would drop it.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);

    ASSERT_EQ(focused(), lessons::box(1).name());
    typeKeys(u"x"_s);
    QTest::mouseClick(window->control(lessons::button(1).name()), Qt::LeftButton);
    EXPECT_EQ(closer.said, QStringList{lesson.question(1)->wrong});
    ASSERT_TRUE(focusIn(lessons::box(1).name())) << "the focus is on " << focused().toStdString();
    typeKeys(u"y"_s);
    EXPECT_EQ(box(1)->text(), u"xy"_s);
    QTest::keyClick(box(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box(1), Qt::Key_Backspace);

    // A screen reader reads the screen as a window called by its title, and the answer box
    // with the question's prompt.
    const auto accessible = [](QWidget* widget, QAccessible::Text text) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(text) : QString();
    };
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->role(), QAccessible::Window);
    EXPECT_EQ(screen->text(QAccessible::Name), screens::catalogueLayout(id).title);
    for (int number = 1; number <= 21; ++number) {
        ASSERT_TRUE(focusIn(lessons::box(number).name())) << focused().toStdString();
        ASSERT_TRUE(lesson.question(number)->prompt);
        EXPECT_EQ(accessible(box(number), QAccessible::Description),
                  ui::qt::displayText(lesson.question(number)->shownPrompt()->spoken()))
            << "question " << number;
        EXPECT_EQ(accessible(box(number), QAccessible::Name), u"答案输入框"_s);
        typeKeys(lesson.question(number)->answers->front());
        pressEnter();
    }
    ASSERT_TRUE(window->control(lesson.countdown->button.name())->isVisible());
    ASSERT_TRUE(focusIn(lessons::box(22).name()));

    QTest::mouseClick(window->control(lesson.countdown->button.name()), Qt::LeftButton);
    EXPECT_FALSE(box(22)->isEnabled());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        << "a button has the focus during the countdown: " << focused().toStdString();
    typeKeys(u" x "_s);
    EXPECT_TRUE(window->isVisible()) << "a Space left the lesson";
    EXPECT_EQ(box(22)->text(), u"9999999"_s);

    // The countdown's ticks, one by one, without waiting for them.
    QTimer* countdown = window->timer(lesson.countdown->timer.name());
    for (int tick = 0; tick < 12 && !box(22)->isEnabled(); ++tick) {
        QTimerEvent event(countdown->timerId());
        QApplication::sendEvent(countdown, &event);
    }
    ASSERT_TRUE(box(22)->isEnabled());
    ASSERT_TRUE(focusIn(lessons::box(22).name()));
    typeKeys(lesson.question(22)->answers->front());
    EXPECT_EQ(box(22)->text(), lesson.question(22)->answers->front());
    pressEnter();
    EXPECT_TRUE(closer.said.contains(u"完成本部分全部内容！"_s));
    EXPECT_EQ(store.read(progress::ProgressFile::Volume1Level), u"4"_s);
    // The end view leaves the focus on the way back to the main menu.
    EXPECT_TRUE(focusIn(lesson.returnButton.name())) << focused().toStdString();
    window->close();
}

// The control with the focus has a white ring around it and a dark one outside that, plain on a
// dark background as on a light one, within the window at its edge; the others have none.
TEST(QtKeyboard, theFocusedControlHasAFrameSeenOnEveryBackground) {
    using ui::qt::FocusFrame;
    const ui::LabelName dark(u"标签1"_s);
    const ui::ButtonName button(u"按钮1"_s);
    const ui::EditBoxName box(u"编辑框1"_s);
    const ui::ButtonName edge(u"按钮2"_s);
    ui::ScreenDefinition definition(ui::ScreenLayout{u"框"_s,
                                                     {400, 300},
                                                     QString(),
                                                     {{dark, {0, 0, 400, 150}, QString()},
                                                      {button, {40, 40, 100, 40}, u"确认"_s},
                                                      {box, {40, 200, 200, 40}},
                                                      {edge, {0, 250, 100, 40}, u"返回"_s}}});
    definition.onCreated([&](ui::Screen& self) {
        self.setColour(dark, ui::ColourRole::Background, {0, 0, 0});
        self.setFocus(button);
    });
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit(backend, [&](const ui::ScreenId&) { return definition; });
    toolkit.open(u"A"_s, ui::Wait::No);
    QWidget* window = test::screenWindow(u"A"_s);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto colourAt = [window](QPoint point) {
        return window->grab().toImage().pixelColor(point);
    };
    // Left of the button, on the dark background: white, dark, dark, then the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourAt({39, 60}) == FocusFrame::kLight; }, 5000));
    EXPECT_EQ(colourAt({38, 60}), FocusFrame::kDark);
    EXPECT_EQ(colourAt({37, 60}), FocusFrame::kDark);
    EXPECT_EQ(colourAt({36, 60}), QColor(0, 0, 0));
    EXPECT_EQ(colourAt({90, 37}), FocusFrame::kDark) << "above it";
    EXPECT_NE(colourAt({39, 220}), FocusFrame::kLight) << "a frame around the box without focus";

    window->findChild<QWidget*>(box.name())->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourAt({39, 220}) == FocusFrame::kLight; }, 5000));
    EXPECT_EQ(colourAt({37, 220}), FocusFrame::kDark);
    EXPECT_EQ(colourAt({36, 60}), QColor(0, 0, 0));
    EXPECT_NE(colourAt({37, 60}), FocusFrame::kDark) << "the button keeps its frame";

    // At the window's edge the frame stands inside the control.
    window->findChild<QWidget*>(edge.name())->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourAt({0, 270}) == FocusFrame::kDark; }, 5000));
    EXPECT_EQ(colourAt({1, 270}), FocusFrame::kDark);
    EXPECT_EQ(colourAt({2, 270}), FocusFrame::kLight);
    window->close();

    // Whole device pixels, two of the dark ring and one of the white at the least, at any
    // scale, a window made smaller to fit included.
    for (const qreal ratio : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
        const qreal darkPixels = FocusFrame::darkWidth(ratio) * ratio;
        const qreal lightPixels = FocusFrame::lightWidth(ratio) * ratio;
        EXPECT_GE(darkPixels, 2) << ratio;
        EXPECT_GE(lightPixels, 1) << ratio;
        EXPECT_DOUBLE_EQ(darkPixels, std::round(darkPixels)) << ratio;
        EXPECT_DOUBLE_EQ(lightPixels, std::round(lightPixels)) << ratio;
        EXPECT_GE(FocusFrame::darkWidth(ratio), 2) << ratio << ": thinner than at scale 1";
    }
}

}  // namespace
