// The Qt Widgets backend, offscreen: real windows and widgets built from layouts.
#include "assets/Assets.h"
#include "lessons/Lesson.h"
#include "support/QtWindows.h"
#include "ui/Toolkit.h"
#include "ui/qt/Fit.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/ScreenWidget.h"
#include "ui/qt/StartUp.h"
#include "ui/qt/SystemFonts.h"
#ifndef _WIN32
#include "ui/qt/posix/Fontconfig.h"
#endif

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QRawFont>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWindow>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif
#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace Qt::StringLiterals;

using namespace lz::ui;
using lz::test::NoEvents;
using lz::test::screenWindow;
using lz::ui::qt::CaptionButton;
using lz::ui::qt::kScreenFace;
using lz::ui::qt::QtBackend;

namespace {

template <typename T>
T* control(const QString& screen, const QString& name) {
    QWidget* window = screenWindow(screen);
    return window ? window->findChild<T*>(name) : nullptr;
}

// Runs `step` once the event loop is running, e.g. inside a message box.
void soon(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

// Counts the paints of a window for as long as it lives.
class PaintCounter final : public QObject {
public:
    PaintCounter(QWidget* window, int& paints) : window_(window), paints_(paints) {
        window_->installEventFilter(this);
    }
    ~PaintCounter() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            ++paints_;
        }
        return false;
    }

private:
    QWidget* window_;
    int& paints_;
};

// A click as the window system delivers it, through the event filters.
void mouseClick(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

class QtScreens : public testing::Test {
protected:
    // Each click comes once the student has seen the screen: the dropping of input aimed
    // at an earlier view lasts the double-click interval, here none unless a test sets one.
    QtScreens() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(0); }

    ScreenDefinition& screen(const ScreenId& id, std::vector<ControlDef> controls) {
        ScreenDefinition& definition = definitions[id];
        definition.layout =
            ScreenLayout{id + u" 标题"_s, {400, 300}, QString(), std::move(controls)};
        return definition;
    }

    QtBackend backend;
    std::map<ScreenId, ScreenDefinition> definitions;
    Toolkit toolkit{backend, [this](const ScreenId& id) { return definitions.at(id); }};
};

// The program's own characters come from the embedded cut of the screen face; a character
// that the cut lacks comes from the installed face of the same design, not as an empty box.
TEST_F(QtScreens, ownTextsComeFromTheEmbeddedFaceAndOtherCharactersFromTheInstalledOne) {
#ifdef _WIN32
    GTEST_SKIP() << "Qt's offscreen platform on Windows sees no installed font";
#endif
    const QString own = u"轮轴书院"_s;
    const QString other = u"龘"_s;  // in Noto Sans CJK SC, in no text of the program's
    const QString text = own + other;
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    auto familiesOf = [&layout](int from, int length) {
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns(from, length)) {
            families << run.rawFont().familyName();
        }
        return families.join(u", "_s).toStdString();
    };
    EXPECT_EQ(familiesOf(0, int(own.size())), kScreenFace.toString().toStdString());
    EXPECT_EQ(familiesOf(int(own.size()), int(other.size())), "Noto Sans CJK SC");
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) {
            EXPECT_NE(glyph, 0u) << "a character without a glyph";
        }
    }
}

TEST_F(QtScreens, aScreenIsBuiltFromItsLayout) {
    QTemporaryDir dir;
    const QString picturePath = dir.filePath("p.png");
    QPixmap picture(30, 20);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(picturePath));
    screen("A", {{LabelName(u"标签1"_s), {0, 40, 384, 56}, "第一行\r\n第二行"},
                 {ButtonName(u"按钮1"_s), {131, 168, 112, 48}, "进入主软件 & 更多"},
                 {EditBoxName(u"编辑框1"_s), {10, 100, 200, 30}, "初始", 20},
                 {PictureName(u"图片框1"_s), {220, 100, 60, 40}, picturePath},
                 {LabelName(u"隐藏"_s), {0, 0, 10, 10}, "x", 0, false},
                 {TimerName(u"时钟1"_s), {}, {}}});
    toolkit.open("A", Wait::No);

    QWidget* window = screenWindow("A");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"A 标题"_s);
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Centred, frame and all, on the screen's room.
    EXPECT_LE((window->frameGeometry().center() - window->screen()->availableGeometry().center())
                  .manhattanLength(),
              1);

    auto* label = control<QLabel>("A", "标签1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(0, 40, 384, 56));
    EXPECT_EQ(label->text(), u"第一行\n第二行"_s);
    auto* button = control<CaptionButton>("A", "按钮1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(131, 168, 112, 48));
    EXPECT_EQ(button->caption(), u"进入主软件 & 更多"_s);
    auto* box = control<QLineEdit>("A", "编辑框1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(10, 100, 200, 30));
    EXPECT_EQ(box->text(), u"初始"_s);
    EXPECT_EQ(box->font().pixelSize(), 20);
    auto* pictureBox = control<QLabel>("A", "图片框1");
    ASSERT_NE(pictureBox, nullptr);
    EXPECT_EQ(pictureBox->geometry(), QRect(220, 100, 60, 40));
    EXPECT_EQ(pictureBox->pixmap().size(), QSize(30, 20));
    EXPECT_FALSE(control<QLabel>("A", "隐藏")->isVisible());
    EXPECT_FALSE(window->findChild<QTimer*>()->isActive());
}

TEST_F(QtScreens, propertyChangesShow) {
    screen("A", {{LabelName(u"标签1"_s), {0, 0, 100, 30}, ""},
                 {ButtonName(u"按钮1"_s), {0, 40, 100, 30}, "旧"},
                 {EditBoxName(u"编辑框1"_s), {0, 80, 100, 30}, ""},
                 {TimerName(u"时钟1"_s), {}, {}}})
        .onCreated([](Screen& self) {
            self.setCaption(LabelName(u"标签1"_s), "已经是最新版本的软件了");
            self.setColour(LabelName(u"标签1"_s), ColourRole::Text, colours::kGreen);
            self.setColour(LabelName(u"标签1"_s), ColourRole::Background, colours::kRed);
            self.setColour(LabelName(u"标签1"_s), ColourRole::Border, colours::kOrange);
            self.setCaption(ButtonName(u"按钮1"_s), "载入修改器");
            self.setDisabled(ButtonName(u"按钮1"_s), true);
            self.setText(EditBoxName(u"编辑框1"_s), "春风化雨");
            self.setVisible(EditBoxName(u"编辑框1"_s), false);
            self.setPeriod(TimerName(u"时钟1"_s), 900);
        });
    toolkit.open("A", Wait::No);
    auto* label = control<QLabel>("A", "标签1");
    EXPECT_EQ(label->text(), u"已经是最新版本的软件了"_s);
    // Green text on red inside an orange border of one pixel.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    const QImage drawn = label->grab().toImage();
    const QPoint corner(drawn.width() - 1, drawn.height() - 1);
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(255, 128, 0));
    EXPECT_EQ(drawn.pixelColor(corner), QColor(255, 128, 0));
    EXPECT_EQ(drawn.pixelColor(corner - QPoint(2, 2)), QColor(255, 0, 0));
    EXPECT_EQ(label->contentsRect(), label->rect().adjusted(1, 1, -1, -1));
    auto* button = control<CaptionButton>("A", "按钮1");
    EXPECT_EQ(button->caption(), u"载入修改器"_s);
    EXPECT_FALSE(button->isEnabled());
    auto* box = control<QLineEdit>("A", "编辑框1");
    EXPECT_EQ(box->text(), u"春风化雨"_s);
    EXPECT_TRUE(box->isHidden());
    auto* timer = screenWindow("A")->findChild<QTimer*>();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 900);
}

TEST_F(QtScreens, aDescribedControlReadsItsLabelsCaptionAsItChanges) {
    const LabelName prompt(u"标签1"_s);
    const EditBoxName answer(u"编辑框1"_s);
    const ButtonName next(u"按钮1"_s);
    screen("A", {{prompt, {0, 0, 100, 30}, "第一题"},
                 ControlDef{answer, {0, 40, 100, 30}}.describedBy(prompt),
                 {EditBoxName(u"编辑框2"_s), {0, 80, 100, 30}},
                 {next, {0, 120, 100, 30}, "下一题"}})
        .onClicked(next, [&](Screen& self) { self.setCaption(prompt, "第二题\r\n（课本第3页）"); });
    const auto description = [](const QString& name) {
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(control<QWidget>("A", name));
        return face ? face->text(QAccessible::Description) : u"(none)"_s;
    };
    toolkit.open("A", Wait::No);
    EXPECT_EQ(description(answer.name()), u"第一题"_s);
    EXPECT_EQ(description(u"编辑框2"_s), QString()) << "a control described by no label";
    mouseClick(control<QAbstractButton>("A", next.name()));
    EXPECT_EQ(description(answer.name()), u"第二题\n（课本第3页）"_s);
}

TEST_F(QtScreens, aScreenReaderFindsTheControlsOnViewAndHearsWhatTheScreenSays) {
    const EditBoxName hidden(u"编辑框1"_s);
    const ButtonName say(u"按钮1"_s);
    screen("A", {{LabelName(u"标签1"_s), {0, 0, 100, 30}, "看得见"},
                 {hidden, {0, 40, 100, 30}, "", 0, false, u"隐藏框"_s},
                 {say, {0, 80, 100, 30}, "说"}})
        .onClicked(say, [&](Screen& self) {
            self.announce("下一题");
            self.setVisible(hidden, true);
        });
    toolkit.open("A", Wait::No);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(screenWindow("A"));
    ASSERT_NE(window, nullptr);
    const auto children = [window] {
        QStringList found;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            EXPECT_EQ(window->indexOfChild(child), i);
            found << (child->role() == QAccessible::AlertMessage ? u"alert "_s : QString()) +
                         child->text(QAccessible::Name);
        }
        return found;
    };
    EXPECT_EQ(children(), (QStringList{u"看得见"_s, u"说"_s}));
    EXPECT_EQ(window->indexOfChild(
                  QAccessible::queryAccessibleInterface(control<QWidget>("A", hidden.name()))),
              -1);
    mouseClick(control<QAbstractButton>("A", say.name()));
    EXPECT_EQ(children(), (QStringList{u"看得见"_s, u"隐藏框"_s, u"说"_s, u"alert 下一题"_s}));
}

TEST_F(QtScreens, aMessageBoxHasOneOkButtonAndTheDefaultTitle) {
    QString title, text;
    int buttons = 0;
    soon([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        box->accept();
    });
    toolkit.showMessage("第一次使用本软件哦！\r\n好好学习。");
    EXPECT_EQ(title, u"信息："_s);
    EXPECT_EQ(text, u"第一次使用本软件哦！\n好好学习。"_s);
    EXPECT_EQ(buttons, 1);
}

// A text as long as a course file may carry shows without freezing the window: in a label that
// must shrink it to fit, and in a message box. The bound catches a hang (work that grows with
// the square of the text took minutes); how fast it shows is scripts/bench's to measure, as a
// busy machine would fail a bound of milliseconds.
TEST_F(QtScreens, aTextAtTheLengthLimitShowsWithoutFreezingTheWindow) {
    constexpr qint64 kAtOnceMs = 10000;
    const qsizetype most = lz::lessons::kMostTextCharacters;
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"Chinese without a break", QString(most, u'轮')},
        {"one Latin word", QString(most, u'x')},
        {"a line each", u"轮\r\n"_s.repeated(most / 3)},
        {"words", u"车轮 wheel "_s.repeated(most / 10)},
    };
    for (const auto& with : cases) {
        ASSERT_LE(with.text.size(), most);
        const ScreenId id = u"限"_s + QString::fromUtf8(with.what);
        screen(id, {{LabelName(u"标签1"_s), {8, 8, 380, 120}, with.text, 21},
                    {LabelName(u"标签2"_s), {8, 140, 380, 40}, with.text}});
        QElapsedTimer clock;
        clock.start();
        toolkit.open(id, lz::ui::Wait::No);
        QWidget* window = lz::test::screenWindow(id);
        ASSERT_NE(window, nullptr) << with.what;
        window->grab();  // laid out and painted whole
        EXPECT_LT(clock.elapsed(), kAtOnceMs) << with.what << ": the screen";

        qint64 shown = -1;
        soon([&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            box->grab();
            shown = clock.elapsed();
            box->close();
        });
        clock.restart();
        toolkit.showMessage(with.text);
        EXPECT_GE(shown, 0) << with.what;
        EXPECT_LT(shown, kAtOnceMs) << with.what << ": the message box";
        toolkit.close(id);
    }
}

TEST_F(QtScreens, aClickedTransitionClosesTheOpenerWhenEventsFlowAndTheLastCloseEndsTheRun) {
    screen("A", {{ButtonName(u"按钮1"_s), {0, 0, 100, 30}, "go"}})
        .onClicked(ButtonName(u"按钮1"_s), [](Screen& self) {
            self.toolkit().open("B", Wait::No);
            self.close();
        });
    screen("B", {});
    toolkit.open("A", Wait::No);
    soon([] {
        control<QAbstractButton>("A", "按钮1")->click();
        EXPECT_NE(screenWindow("A"), nullptr) << "closed before events were delivered";
        EXPECT_NE(screenWindow("B"), nullptr);
        soon([] {
            EXPECT_EQ(screenWindow("A"), nullptr);
            screenWindow("B")->close();  // the title-bar close
        });
    });
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
}

// The wait of a check inside a handler, as the HTTP client waits: events keep flowing, so
// the window paints, but clicks, the title-bar close and timer ticks reach no handler, and
// once the wait lasts the pointer is busy until it ends.
TEST_F(QtScreens, whileBusyTheWindowPaintsButTakesNoInput) {
    int clicks = 0, ticks = 0, paints = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    screen("A", {{ButtonName(u"check"_s), {0, 0, 100, 30}, "check"},
                 {ButtonName(u"other"_s), {0, 40, 100, 30}, "other"},
                 {TimerName(u"t"_s)}})
        .onCreated([](Screen& self) { self.setPeriod(TimerName(u"t"_s), 10); })
        .onTick(TimerName(u"t"_s), [&ticks](Screen&) { ++ticks; })
        .onClicked(ButtonName(u"other"_s), [&clicks](Screen&) { ++clicks; })
        .onClicked(ButtonName(u"check"_s), [&](Screen& self) {
            self.toolkit().whileBusy([&] {
                QWidget* window = screenWindow("A");
                const int ticksBefore = ticks;
                PaintCounter counter(window, paints);
                QEventLoop wait;
                QTimer::singleShot(50, [&] {
                    mouseClick(control<QAbstractButton>("A", "other"));
                    window->close();
                    window->update();
                });
                QTimer::singleShot(qt::kBusyPointerDelayMs + 100,
                                   [&shape] { shape = QApplication::overrideCursor()->shape(); });
                QTimer::singleShot(300, &wait, &QEventLoop::quit);
                wait.exec();
                EXPECT_EQ(ticks, ticksBefore) << "a tick reached its handler while busy";
            });
        });
    toolkit.open("A", Wait::No);
    soon([] {
        control<QAbstractButton>("A", "check")->click();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "still busy after the wait";
        EXPECT_NE(screenWindow("A"), nullptr) << "closed while busy";
        mouseClick(control<QAbstractButton>("A", "other"));
        QTimer::singleShot(100, [] { screenWindow("A")->close(); });  // the timer ticks on
    });
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_EQ(shape, Qt::BusyCursor);
    toolkit.whileBusy([] {});  // a quick wait leaves the pointer as it is
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_GT(paints, 0) << "no paint while busy";
    EXPECT_EQ(clicks, 1) << "only the click after the wait counts";
    EXPECT_GT(ticks, 0);
}

// A layout that gives one name to two controls (a contract fault, logged) keeps the first;
// a property of another kind than the control's is refused and logged, never a crash.
TEST_F(QtScreens, aNameGivenTwiceOrAWrongKindIsAFaultNotACrash) {
    const EditBoxName answer(u"编辑框1"_s);
    QString seen;
    screen("A", {{answer, {0, 0, 100, 30}},
                 {ButtonName(u"编辑框1"_s), {0, 40, 100, 30}, "返回主菜单"},
                 {LabelName(u"标签1"_s), {0, 80, 100, 30}, "题目"}})
        .onCreated([&seen, answer](Screen& self) {
            self.setText(answer, u"答案"_s);
            seen = self.text(answer);
        });
    toolkit.open("A", Wait::No);
    EXPECT_EQ(seen, u"答案"_s);
    EXPECT_EQ(screenWindow("A")->findChildren<QWidget*>(answer.name()).size(), 1);
    NoEvents events;
    std::unique_ptr<Window> window = backend.createWindow(
        "B", {u"B"_s, {200, 100}, QString(), {{LabelName(u"标签1"_s), {0, 0, 100, 30}}}}, events);
    EXPECT_EQ(window->text(u"标签1"_s), QString());
    window->setText(u"标签1"_s, u"x"_s);
    window->setColour(u"编辑框9"_s, ColourRole::Text, colours::kRed);
    window->setTimer(u"标签1"_s, 100);
    EXPECT_FALSE(window->visible(u"编辑框9"_s));
    toolkit.close("A");
    EXPECT_EQ(toolkit.run(), 0);
}

// A waiting screen is transient for the screen it blocks; a click there, or its title-bar
// close, brings the waiting screen forward with the keyboard and flashes it.
TEST_F(QtScreens, aClickOnABlockedScreenBringsTheWaitingOneForward) {
    int clicks = 0;
    screen("A", {{ButtonName(u"wait"_s), {0, 0, 100, 30}, "wait"},
                 {ButtonName(u"other"_s), {0, 40, 100, 30}, "other"}})
        .onClicked(ButtonName(u"wait"_s), [](Screen& self) { self.toolkit().open("C", Wait::Yes); })
        .onClicked(ButtonName(u"other"_s), [&clicks](Screen&) { ++clicks; });
    screen("C", {});
    toolkit.open("A", Wait::No);
    bool checked = false;
    soon([&checked] {
        soon([&checked] {
            QWidget* waiting = screenWindow("C");
            ASSERT_NE(waiting, nullptr);
            EXPECT_EQ(waiting->windowHandle()->transientParent(),
                      screenWindow("A")->windowHandle());
            for (const bool byClose : {false, true}) {
                screenWindow("A")->activateWindow();
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::activeWindow(), screenWindow("A"));
                if (byClose) {
                    screenWindow("A")->close();  // refused: it takes no input
                } else {
                    mouseClick(control<QAbstractButton>("A", "other"));
                }
                QCoreApplication::processEvents();
                EXPECT_EQ(QApplication::activeWindow(), waiting) << "by close: " << byClose;
                auto* frame = waiting->findChild<QWidget*>(u"flash"_s);
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(frame->isVisible()) << "by close: " << byClose;
            }
            checked = true;
            waiting->close();
            soon([] { screenWindow("A")->close(); });
        });
        control<QAbstractButton>("A", "wait")->click();
    });
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(clicks, 0);
}

// The second click of a double click falls on the screen that the first one opened, and is
// dropped there for the double-click interval; Enter on a focused button presses it, but its
// repeats while the key is held do not.
TEST_F(QtScreens, aClickAimedAtTheScreenBeforeIsDroppedAndEnterPressesAButton) {
    int nexts = 0;
    int answers = 0;
    screen("A", {{ButtonName(u"go"_s), {0, 0, 100, 30}, "go"}})
        .onClicked(ButtonName(u"go"_s), goTo("B"));
    screen("B", {{ButtonName(u"next"_s), {0, 0, 100, 30}, "next"},
                 {EditBoxName(u"answer"_s), {0, 40, 100, 30}}})
        .onClicked(ButtonName(u"next"_s), [&nexts](Screen&) { ++nexts; })
        .onSubmitted(EditBoxName(u"answer"_s), [&answers](Screen&) { ++answers; });
    // The first screen takes a click at once: nothing was on view before it.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60'000);
    toolkit.open("A", Wait::No);
    soon([&] {
        mouseClick(control<QAbstractButton>("A", "go"));
        soon([&] {
            auto* next = control<QAbstractButton>("B", "next");
            ASSERT_NE(next, nullptr);
            mouseClick(next);
            const auto enter = [](QWidget* target, QEvent::Type type, bool repeat) {
                QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
                QApplication::sendEvent(target, &event);
            };
            enter(next, QEvent::KeyPress, false);
            EXPECT_EQ(nexts, 0) << "input aimed at the screen before reached this one";
            QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);  // time has passed
            mouseClick(next);
            EXPECT_EQ(nexts, 1);
            // One Enter held down, on the button and in a box.
            for (QWidget* target : {static_cast<QWidget*>(next), control<QWidget>("B", "answer")}) {
                enter(target, QEvent::KeyPress, false);
                enter(target, QEvent::KeyPress, true);
                enter(target, QEvent::KeyPress, true);
                enter(target, QEvent::KeyRelease, false);
            }
            EXPECT_EQ(nexts, 2);
            EXPECT_EQ(answers, 1);
            screenWindow("B")->close();
        });
    });
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_EQ(nexts, 2);
}

// A title-bar close that arrives while the program pauses (the bank's second before the
// next question) is carried out once the pause is over, not lost.
TEST_F(QtScreens, aCloseThatArrivesDuringAPauseIsCarriedOutAfterIt) {
    const TimerName next(u"next"_s);
    int ticks = 0;
    screen("A", {{next}})
        .onCreated([next](Screen& self) { self.setPeriod(next, 1); })
        .onTick(next, [&ticks](Screen& self) {
            if (++ticks > 1) {
                return;
            }
            // The window system's close, sent while the program's only thread sleeps.
            std::thread closer([window = screenWindow("A")] {
                QThread::msleep(50);
                QCoreApplication::postEvent(window, new QCloseEvent);
            });
            self.toolkit().pause(200);
            closer.join();
        });
    QElapsedTimer clock;
    clock.start();
    toolkit.open("A", Wait::No);
    EXPECT_EQ(toolkit.run(), 0);
    EXPECT_TRUE(toolkit.openScreens().empty());
    EXPECT_GE(clock.elapsed(), 200);
}

}  // namespace

namespace {

// A picture in one colour, saved as `path`.
void savePicture(const QString& path, QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Start-up work: pictures decoded on the warm-up thread, handed over once; the window icon
// read and set only once a window has painted.
TEST(StartUp, theWarmUpDecodesThePicturesOnce) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("p.png");
    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    lz::ui::qt::WarmUp warmUp({picture, dir.filePath("missing.png")});
    const std::vector<QImage> decoded = warmUp.wait();
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].size(), QSize(12, 7));
    EXPECT_EQ(decoded[0].pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_TRUE(decoded[1].isNull());
    EXPECT_TRUE(warmUp.wait().empty()) << "handed over twice";
    EXPECT_TRUE(warmUp.chineseFontFound()) << "fonts-noto-cjk is installed for the tests";
}

#ifdef _WIN32
// The Wine prefix of the Windows tests has a Chinese font (scripts/windows), as every Chinese
// Windows has.
TEST(StartUp, theFontCheckFindsTheInstalledChineseFont) {
    EXPECT_TRUE(lz::ui::qt::hasChineseFont());
}
#else
// Linux's own: fontconfig's configurations and the libraries mapped into the process.

// A font file of the system's configuration that has, or lacks, the character 轮.
QString systemFont(bool chinese) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString found;
    for (int i = 0; fonts && i < fonts->nfont && found.isEmpty(); ++i) {
        FcChar8* file = nullptr;
        FcCharSet* characters = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            bool(FcCharSetHasChar(characters, 0x8F6E)) == chinese) {
            found = QString::fromUtf8(reinterpret_cast<const char*>(file));
        }
    }
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

TEST(StartUp, theFontCheckWantsAFontWithChineseCharacters) {
    const QString latin = systemFont(false);
    const QString chinese = systemFont(true);
    ASSERT_FALSE(latin.isEmpty());
    ASSERT_FALSE(chinese.isEmpty());
    const struct {
        const char* what;
        QStringList fonts;
        bool found;
    } cases[] = {{"no font", {}, false},
                 {"a Latin font", {latin}, false},
                 {"a Chinese font", {chinese}, true},
                 {"both", {latin, chinese}, true}};
    for (const auto& with : cases) {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("fonts");
        for (const QString& font : with.fonts) {
            ASSERT_TRUE(QFile::link(font, dir.filePath("fonts/" + QFileInfo(font).fileName())));
        }
        const QByteArray setup = "<fontconfig><dir>" + dir.filePath("fonts").toUtf8() +
                                 "</dir><cachedir>" + dir.filePath("cache").toUtf8() +
                                 "</cachedir></fontconfig>";
        FcConfig* config = FcConfigCreate();
        ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(setup.constData()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config));
        EXPECT_EQ(lz::ui::qt::hasChineseFont(config), with.found) << with.what;
        FcConfigDestroy(config);
    }
}

// With no font installed at all, the warning that says so is still readable: it is shown in
// the program's own face, which has every Latin letter. Run in a copy of this test program
// whose font configuration holds no font.
TEST(StartUp, theNoFontWarningIsReadableWithoutAnyFont) {
    if (qEnvironmentVariableIsSet("LZ_TEST_WITHOUT_FONTS")) {
        ASSERT_FALSE(lz::ui::qt::hasChineseFont());
        const std::unique_ptr<QMessageBox> box = lz::ui::qt::noChineseFontWarning();
        EXPECT_EQ(QFontInfo(box->font()).family(), lz::ui::qt::kScreenFace.toString());
        const QFontMetrics metrics(box->font());
        QString missing;
        for (const char32_t character : box->text().toUcs4()) {
            if (!metrics.inFontUcs4(character)) {
                missing += QString::fromUcs4(&character, 1);
            }
        }
        EXPECT_EQ(missing, QString()) << "these would show as empty boxes";
        ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
        EXPECT_EQ(QFontInfo(box->button(QMessageBox::Ok)->font()).family(),
                  lz::ui::qt::kScreenFace.toString());
        return;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(u"fonts.conf"_s);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<fontconfig><cachedir>" + dir.filePath(u"cache"_s).toUtf8() +
               "</cachedir></fontconfig>");
    file.close();
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LZ_TEST_WITHOUT_FONTS"_s, u"1"_s);
    environment.insert(u"FONTCONFIG_FILE"_s, config);
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(),
               {u"--gtest_filter=StartUp.theNoFontWarningIsReadableWithoutAnyFont"_s});
    ASSERT_TRUE(copy.waitForFinished(60000));
    const QByteArray output = copy.readAllStandardOutput() + copy.readAllStandardError();
    EXPECT_EQ(copy.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// The image plugins this process has loaded so far.
QByteArray loadedImagePlugins() {
    QFile maps(u"/proc/self/maps"_s);
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    QByteArray plugins;
    for (const char* plugin : {"libqjpeg.so", "libqgif.so", "libqico.so"}) {
        if (mapped.contains(QByteArray("imageformats/") + plugin)) {
            plugins += QByteArray(plugin) + ' ';
        }
    }
    return plugins;
}

// Each picture is read by the image plugin its name calls for (none for PNG), not by asking
// every plugin, which would load them all with their libraries. ctest runs each test in a
// process of its own; in one process with the others, an earlier test has saved a picture,
// and Qt loads every plugin to write one.
TEST(StartUp, theWarmUpLoadsOnlyThePluginItsPicturesNeed) {
    if (const QByteArray before = loadedImagePlugins(); !before.isEmpty()) {
        GTEST_SKIP() << "image plugins loaded before the test: " << before.constData();
    }
    const struct {
        const char* picture;
        const char* plugins;  // loaded after reading it
    } cases[] = {{"pictures/bg-update-gate.png", ""}, {"pictures/v1-l1.jpg", "libqjpeg.so "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        lz::ui::qt::WarmUp warmUp({lz::assets::resource(QString::fromUtf8(c.picture))});
        ASSERT_FALSE(warmUp.wait().front().isNull());
        EXPECT_EQ(loadedImagePlugins(), QByteArray(c.plugins));
    }
}

#endif

TEST(StartUp, theWindowIconFollowsTheFirstPaint) {
    QTemporaryDir dir;
    const QString small = dir.filePath(u"16.png"_s), large = dir.filePath(u"32.png"_s);
    savePicture(small, {16, 16}, Qt::red);
    savePicture(large, {32, 32}, Qt::blue);
    lz::ui::qt::setWindowIconAfterFirstPaint({small, large});
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "set before any window painted";
    QWidget window;
    window.resize(50, 50);
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (QApplication::windowIcon().isNull() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::blue));
}

}  // namespace

namespace {

// A picture at a device pixel ratio above 1 comes from its copy of twice the size, where
// there is one, and takes the room of the picture itself.
TEST(Pictures, aRatioAboveOneTakesTheDoubleSizeCopyWhereThereIsOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"shots.d"_s));
    savePicture(dir.filePath(u"p.png"_s), {30, 20}, Qt::red);
    savePicture(dir.filePath(u"p@2x.png"_s), {60, 40}, Qt::blue);
    savePicture(dir.filePath(u"alone.png"_s), {30, 20}, Qt::green);
    savePicture(dir.filePath(u"shots.d/q"_s), {30, 20}, Qt::red);
    savePicture(dir.filePath(u"shots.d/q@2x"_s), {60, 40}, Qt::blue);
    const struct {
        const char* file;
        qreal ratio;
        QColor colour;  // which of the files was read
        qreal pictureRatio;
    } cases[] = {
        {"p.png", 1, Qt::red, 1},  {"p.png", 1.25, Qt::blue, 2},   {"p.png", 2, Qt::blue, 2},
        {"p.png", 3, Qt::blue, 2}, {"alone.png", 2, Qt::green, 1}, {"shots.d/q", 2, Qt::blue, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " at " << c.ratio);
        const QPixmap picture = qt::loadPicture(dir.filePath(QString::fromUtf8(c.file)), c.ratio);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.toImage().pixelColor(0, 0), c.colour);
        EXPECT_EQ(picture.devicePixelRatio(), c.pictureRatio);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(30, 20));
    }
    EXPECT_TRUE(qt::loadPicture(dir.filePath(u"missing.png"_s), 2).isNull());
}

// A picture decoded ahead of time serves the file it was decoded from, and only that.
TEST(Pictures, aKeptPictureServesOnlyItsOwnFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.png"_s);
    const QString sharpPath = dir.filePath(u"p@2x.png"_s);
    savePicture(path, {30, 20}, Qt::red);
    savePicture(sharpPath, {60, 40}, Qt::blue);
    const auto kept = [](const QString& file, QSize size, Qt::GlobalColor colour) {
        QImage decoded(size, QImage::Format_RGB32);
        decoded.fill(colour);
        qt::keepPicture(file, decoded);
    };
    kept(path, {30, 20}, Qt::yellow);
    EXPECT_EQ(qt::loadPicture(path, 1).toImage().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(qt::loadPicture(path, 2).toImage().pixelColor(0, 0), QColor(Qt::blue));
    kept(sharpPath, {60, 40}, Qt::magenta);
    const QPixmap sharp = qt::loadPicture(path, 2);
    EXPECT_EQ(sharp.toImage().pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(30, 20));
    QPixmapCache::remove(path);
    QPixmapCache::remove(sharpPath);
}

}  // namespace

namespace {

struct FitCase {
    const char* what;
    QSize layout;
    QRect available;
    QMargins margins;
    qreal ratio;
    qt::Fit expected;
};

class Fitting : public testing::TestWithParam<FitCase> {};

TEST_P(Fitting, centresTheWindowAndScalesDownOnlyWhereItMust) {
    const FitCase& c = GetParam();
    const qt::Fit fit = qt::fitOn(c.layout, c.available, c.margins, c.ratio);
    EXPECT_NEAR(fit.scale, c.expected.scale, 0.001);
    EXPECT_EQ(fit.frame, c.expected.frame);
}

const QMargins kFrame(1, 21, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Screens, Fitting,
    testing::Values(
        FitCase{
            "room to spare", {400, 300}, {0, 0, 1280, 800}, kFrame, 1, {1, {439, 239, 402, 322}}},
        FitCase{"under a top panel",
                {400, 300},
                {0, 28, 1280, 772},
                kFrame,
                1,
                {1, {439, 253, 402, 322}}},
        FitCase{"on a second screen",
                {400, 300},
                {1920, 0, 1280, 800},
                kFrame,
                1,
                {1, {2359, 239, 402, 322}}},
        FitCase{"too wide: the bank on 1024x768",
                {1060, 690},
                {0, 28, 1024, 740},
                kFrame,
                1,
                {1022.0 / 1060, {0, 54, 1024, 687}}},
        FitCase{"too tall: the bank at 200 % of 1920x1080",
                {1060, 690},
                {0, 0, 960, 540},
                kFrame,
                2,
                {518.0 / 690, {81, 0, 798, 540}}},
        FitCase{
            "exactly the room", {1022, 718}, {0, 0, 1024, 740}, kFrame, 1, {1, {0, 0, 1024, 740}}},
        FitCase{"smaller than readable: the least scale, at the room's corner",
                {1060, 690},
                {10, 20, 400, 300},
                kFrame,
                1,
                {qt::kLeastScale, {10, 20, 744, 505}}},
        FitCase{"the least scale counts device pixels",
                {1060, 690},
                {0, 0, 400, 300},
                kFrame,
                2,
                {398.0 / 1060, {0, 9, 400, 281}}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::to_string(info.index); });

TEST(Fitting, neighbouringPlacesStayNeighboursAtEveryScale) {
    const std::vector<QRect> row = {
        {0, 0, 113, 41}, {113, 0, 97, 41}, {210, 0, 1, 41}, {211, 0, 849, 41}};
    for (const qreal scale : {1.0, 0.95, 0.7246, 0.5, 0.35}) {
        SCOPED_TRACE(scale);
        for (std::size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(qt::scaled(row[i - 1], scale).right() + 1, qt::scaled(row[i], scale).left());
        }
        EXPECT_EQ(qt::scaled(row.back(), scale).right() + 1, qt::scaled(1060, scale));
        EXPECT_EQ(qt::scaled(row.front(), scale).height(), qt::scaled(41, scale));
    }
}

}  // namespace
