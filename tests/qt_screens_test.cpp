// Every screen of the program built by the Qt backend, offscreen: accessible names, text
// that fits, and the same arrangement at every scale (QT_SCALE_FACTOR is set by CTest).
#include "app/MainMenuControls.h"
#include "app/Program.h"
#include "bank/BankControls.h"
#include "screens/Catalogue.h"
#include "support/Fakes.h"
#include "support/ProgramScreens.h"
#include "support/QtWindows.h"
#include "support/Warnings.h"
#include "ui/Toolkit.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/ScreenWidget.h"
#include "update/UpdateControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace lz;

// Screen names in test names and messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

using test::ProgramScreens;

class EveryScreen : public ProgramScreens, public testing::WithParamInterface<ui::ScreenId> {};

TEST_P(EveryScreen, namesItsControlsFitsItsTextsAndScalesAsAWhole) {
    const ui::ScreenDefinition definition = app::defineScreen(program, GetParam());
    ASSERT_FALSE(definition.layout.controls.empty()) << "every screen has its layout";
    std::unique_ptr<ui::Window> window =
        backend.createWindow(GetParam(), definition.layout, events);
    window->show();
    QWidget* screen = test::screenWindow(GetParam());
    ASSERT_NE(screen, nullptr);
    const qreal scale = screen->devicePixelRatio();
    EXPECT_EQ(scale, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    EXPECT_EQ(screen->size(), definition.layout.size) << "the layout keeps its own pixels";
    EXPECT_EQ(screen->grab().size(), definition.layout.size * scale);

    for (const ui::ControlDef& def : definition.layout.controls) {
        if (def.kind == ui::ControlKind::Timer) {
            continue;
        }
        QWidget* control = screen->findChild<QWidget*>(def.name);
        ASSERT_NE(control, nullptr) << def.name.toStdString();
        EXPECT_EQ(control->geometry(), def.place) << def.name.toStdString();
        if (def.kind != ui::ControlKind::Label) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << def.name.toStdString();
        }
        // A text that the layout gives room must show whole (captions that do not fit the
        // screen itself are cut by design).
        const QRect inside = QRect(QPoint(), definition.layout.size);
        if (auto* label = qobject_cast<ui::qt::ColourLabel*>(control);
            label && inside.contains(def.place)) {
            const QSizeF needed = label->shownSize();
            EXPECT_LE(needed.height(), label->contentsRect().height()) << def.name.toStdString();
            EXPECT_LE(needed.width(), label->contentsRect().width()) << def.name.toStdString();
        }
        // Above a ratio of 1 a picture is the copy of twice its size, in the picture's room.
        if (def.kind == ui::ControlKind::Picture) {
            const QPixmap picture = static_cast<QLabel*>(control)->pixmap();
            const QSize size = QImageReader(def.caption).size();
            EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(size)) << def.name.toStdString();
            EXPECT_EQ(picture.size(), size * (scale > 1 ? 2 : 1)) << def.name.toStdString();
        }
    }
}

// A background that fills its screen pixel for pixel shows, where no control covers it, the
// file for the ratio unchanged: at 2 the copy of twice the size, at 1 the file itself. (At
// other ratios either is scaled.)
// The shop's balance stays on one line of its label at every scale: in a smaller font where
// it must, and past the least size with its middle left out and the whole as the tooltip.
TEST_F(ProgramScreens, theShopBalanceStaysOnOneLine) {
    const ui::ScreenDefinition definition = app::defineScreen(program, screens::Shop);
    std::unique_ptr<ui::Window> window =
        backend.createWindow(screens::Shop, definition.layout, events);
    window->show();
    auto* label = test::screenWindow(screens::Shop)
                      ->findChild<ui::qt::ColourLabel*>(bank::shop::kCoinsLine.name());
    ASSERT_NE(label, nullptr);
    for (const QString& coins : {u"15"_s, u"999"_s, u"1234567890"_s}) {
        const QString balance = u"剩余金币数："_s + coins + u" $"_s;
        window->setCaption(bank::shop::kCoinsLine.name(), balance, balance);
        const QSizeF needed = label->shownSize();
        EXPECT_LE(needed.width(), label->contentsRect().width()) << coins.toStdString();
        EXPECT_LT(needed.height(), 1.5 * QFontMetricsF(label->font()).lineSpacing())
            << coins.toStdString() << ": more than one line";
        EXPECT_GE(label->font().pixelSize(), ui::qt::kLeastPixels);
        if (label->text() != balance) {
            EXPECT_EQ(coins, u"1234567890"_s) << "a short balance shows whole";
            EXPECT_EQ(label->toolTip(), balance);
        }
    }
}

TEST_F(ProgramScreens, backgroundsShowTheFileForTheRatio) {
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    if (scale != 1 && scale != 2) {
        GTEST_SKIP() << "compared pixel for pixel at whole ratios only";
    }
    const int ratio = qRound(scale);
    int screens = 0;
    for (const screens::CatalogueEntry& entry : screens::catalogue()) {
        if (entry.background.isEmpty() || QImageReader(entry.background).size() != entry.size) {
            continue;  // the lessons' background is scaled to fit
        }
        SCOPED_TRACE(entry.id.toStdString());
        ++screens;
        const ui::ScreenDefinition definition = app::defineScreen(program, entry.id);
        std::unique_ptr<ui::Window> window =
            backend.createWindow(entry.id, definition.layout, events);
        window->show();
        QWidget* screen = test::screenWindow(entry.id);
        ASSERT_NE(screen, nullptr);
        const QImage shown = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QString file = entry.background;
        if (ratio == 2) {
            file.insert(file.lastIndexOf(u'.'), u"@2x"_s);
        }
        const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), expected.size());
        QRegion uncovered(QRect(QPoint(), entry.size));
        for (const ui::ControlDef& def : definition.layout.controls) {
            uncovered -= def.place;
        }
        qint64 compared = 0, differing = 0;
        for (const QRect& part : uncovered) {
            const QRect pixels(part.topLeft() * ratio, part.size() * ratio);
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    ++compared;
                    differing += shown.pixel(x, y) != expected.pixel(x, y);
                }
            }
        }
        EXPECT_GT(compared, 1000) << "hardly any background on view";
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GE(screens, 8);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryScreen, testing::ValuesIn(test::allScreens()),
                         test::screenTestName);

// Text that an input method is still composing is not the box's text: no handler sees it.
TEST(InputMethod, preEditTextReachesNoHandler) {
    ui::qt::QtBackend backend;
    QStringList seen;
    ui::ScreenDefinition definition{ui::ScreenLayout{
        "输入", {300, 100}, QString(), {{ui::EditBoxName(u"编辑框1"_s), {0, 0, 300, 40}, ""}}}};
    definition.onTextChanged(ui::EditBoxName(u"编辑框1"_s), [&seen](ui::Screen& self) {
        seen << self.text(ui::EditBoxName(u"编辑框1"_s));
    });
    definition.onSubmitted(ui::EditBoxName(u"编辑框1"_s),
                           [&seen](ui::Screen&) { seen << "Enter"; });
    ui::Toolkit toolkit(backend, [&definition](const ui::ScreenId&) { return definition; });
    toolkit.open("A", ui::Wait::No);
    QWidget* window = test::screenWindow("A");
    QLineEdit* box = window ? window->findChild<QLineEdit*>("编辑框1") : nullptr;
    ASSERT_NE(box, nullptr);
    QInputMethodEvent composing(u"chunfeng"_s, {});
    QApplication::sendEvent(box, &composing);
    QInputMethodEvent moreComposing(u"春风"_s, {});
    QApplication::sendEvent(box, &moreComposing);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(box->text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(u"春风"_s);
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(seen, QStringList{"春风"});
}

// An update note of about 1 MiB from a hostile page: the update content screen still
// comes up in bounded time.
TEST(HostilePage, aHugeNoteShowsInBoundedTime) {
    ui::qt::QtBackend backend;
    test::FakeWeb web;
    web.page = QByteArray("最新版本号3.8这里这里111这里是文件头1") + QByteArray(1000 * 1000, 'x') +
               QByteArray("这里是文件尾1这里是更新头http://127.0.0.1/这里是更新尾");
    QTemporaryDir data;
    test::FakeLauncher launcher;
    test::QueueRandom random;
    app::Program program{
        app::Settings{data.path(), "http://127.0.0.1/", "春风化雨", "愿", "1", "2"}, web, launcher,
        random};
    update::downloadAndParse(program.update, web, program.settings.updatePageAddress);
    ui::Toolkit toolkit(
        backend, [&program](const ui::ScreenId& id) { return app::defineScreen(program, id); });
    QElapsedTimer clock;
    clock.start();
    toolkit.open(screens::UpdateContent, ui::Wait::No);
    QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 10000);  // a freeze, not the speed, which scripts/bench measures
    EXPECT_TRUE(toolkit.isOpen(screens::UpdateContent));
}

// The program on the Qt backend with a data folder of its own and the given update page.
struct QtProgram {
    explicit QtProgram(const QByteArray& page) {
        web.page = page;
        for (const char* name : {"测试.txt", "测试1.txt", "测试2.txt", "测试3.txt"}) {
            QFile file(QDir(data.path()).filePath(QString::fromUtf8(name)));
            file.open(QIODevice::WriteOnly);
            file.write("0");
        }
    }
    QWidget* window(const ui::ScreenId& id) const { return test::screenWindow(id); }

    QTemporaryDir data;
    test::FakeWeb web;
    test::FakeLauncher launcher;
    test::QueueRandom random;
    app::Program program{
        app::Settings{data.path(), "http://127.0.0.1/", "春风化雨", "愿", "1", "2"}, web, launcher,
        random};
    ui::qt::QtBackend backend;
    ui::Toolkit toolkit{backend,
                        [this](const ui::ScreenId& id) { return app::defineScreen(program, id); }};
};

// The update notes: the label shows every note and the address line under them, in the
// largest font and widest line spacing that fit; only what cannot fit even at the least size
// is left out, before the address line, with the whole text as the tooltip.
struct NotesCase {
    const char* name;
    int notes;
    const char* note;  // each note's text after "第N条"
    bool whole;
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateNotes : public testing::TestWithParam<NotesCase> {};

TEST_P(UpdateNotes, showEveryNoteAndTheAddressLineWhereTheyFit) {
    const NotesCase& c = GetParam();
    QByteArray page = "最新版本号3.8这里这里111";
    QString whole = u"更新内容"_s;
    for (int note = 1; note <= 7; ++note) {
        const QByteArray text =
            note <= c.notes ? "第" + QByteArray::number(note) + "条" + c.note : QByteArray();
        page += "这里是文件头" + QByteArray::number(note) + text + "这里是文件尾" +
                QByteArray::number(note);
        whole += u"\n"_s + QString::fromUtf8(text);
    }
    whole += u"\n更新地址为:"_s;
    QtProgram app(page + "这里是更新头https://example.test/3.8这里是更新尾");
    update::downloadAndParse(app.program.update, app.web, app.program.settings.updatePageAddress);
    app.toolkit.open(screens::UpdateContent, ui::Wait::No);
    QWidget* window = app.window(screens::UpdateContent);
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<ui::qt::ColourLabel*>(update::content::kNotes.name());
    ASSERT_NE(label, nullptr);
    const QSizeF needed = label->shownSize();
    EXPECT_LE(needed.height(), label->contentsRect().height());
    EXPECT_LE(needed.width(), label->contentsRect().width());
    EXPECT_GE(label->font().pixelSize(), ui::qt::kLeastPixels);
    if (c.whole) {
        EXPECT_EQ(label->text(), whole);
        EXPECT_EQ(label->toolTip(), QString());
    } else {
        EXPECT_TRUE(label->text().startsWith(u"更新内容\n第1条"_s));
        EXPECT_TRUE(label->text().endsWith(u"\n…\n更新地址为:"_s)) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, UpdateNotes,
    testing::Values(NotesCase{"sevenShortNotes", 7, "", true},
                    NotesCase{"twoShortNotes", 2, "", true},
                    NotesCase{"sevenLongNotes", 7,
                              "：优化了构造上下册全部章节的题目提示和答案判断，修正了第二册第三课的"
                              "图片和答案，并且加快了程序启动的速度",
                              false}),
    [](const testing::TestParamInfo<NotesCase>& info) { return info.param.name; });

// The long notes of 更新内容 on the main menu: the box fits the screen, its OK button on view.
TEST(MainMenu, theUpdateNotesBoxFitsTheScreen) {
    QtProgram app("最新版本号3.7这里这里111");
    app.toolkit.open(screens::MainMenu, ui::Wait::No);
    QWidget* menu = app.window(screens::MainMenu);
    ASSERT_NE(menu, nullptr);
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        const QRect room = box->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(box->frameGeometry())) << "the box is taller than the screen";
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                ok = button;
            }
        }
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(room.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
        checked = true;
        ok->click();
    });
    menu->findChild<QAbstractButton*>(app::mainmenu::kNotes.name())->click();
    EXPECT_TRUE(checked);
}

// A lesson of a course folder whose picture the folder holds, on the Qt backend.
class FolderPicture : public testing::Test {
protected:
    void SetUp() override {
        const QDir folder(course.path());
        ASSERT_TRUE(folder.mkpath(u"lessons"_s) && folder.mkpath(u"pictures"_s));
        QFile lesson(folder.filePath(u"lessons/v1-l1.json"_s));
        ASSERT_TRUE(lesson.open(QIODevice::WriteOnly));
        lesson.write(coursefolder::builtInCourseFile(u"lessons/v1-l1.json"_s));
    }
    QString picturePath() const { return QDir(course.path()).filePath(u"pictures/v1-l1.jpg"_s); }
    // The lesson's screen, built, and its picture.
    QLabel* build() {
        program = std::make_unique<app::Program>(
            app::Settings{data.path(), {}, "春风化雨", "愿", "1", "2", {course.path()}}, web,
            launcher, random);
        const ui::ScreenDefinition definition = app::defineScreen(*program, lesson);
        window = backend.createWindow(lesson, definition.layout, events);
        window->show();
        QWidget* screen = test::screenWindow(lesson);
        EXPECT_NE(screen, nullptr);
        return screen == nullptr ? nullptr
                                 : test::screenWindow(lesson)->findChild<QLabel*>(u"图片框1"_s);
    }
    // Until every decode has ended and its picture has reached the screen.
    static void settle() {
        ui::qt::folderPictureThreads().waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    const ui::ScreenId lesson = screens::lessonScreen(1, 1);
    QTemporaryDir data;
    QTemporaryDir course;
    test::FakeWeb web;
    test::FakeLauncher launcher;
    test::QueueRandom random;
    std::unique_ptr<app::Program> program;
    ui::qt::QtBackend backend;
    test::NoEvents events;
    std::unique_ptr<ui::Window> window;
};

TEST_F(FolderPicture, isDecodedAwayFromTheScreensThreadThenShown) {
    QImage image(296, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picturePath(), "PNG"));  // exact colours, whatever its name says
    // The worker threads held busy: the screen must be built without waiting on them.
    QThreadPool& pool = ui::qt::folderPictureThreads();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); });
    QLabel* picture = build();
    ASSERT_NE(picture, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(picture->pixmap().isNull()) << "not decoded on the screen's thread";
    held.release();
    settle();
    pool.setMaxThreadCount(threads);
    EXPECT_EQ(picture->pixmap().size(), QSize(296, 200));
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(10, 10).name(), QColor(Qt::darkCyan).name());
}

TEST_F(FolderPicture, aBrokenOneShowsNothingAndIsToldOnce) {
    QFile picture(picturePath());
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("no picture at all");
    picture.close();
    test::Warnings warnings;
    QLabel* label = build();
    ASSERT_NE(label, nullptr);
    settle();
    EXPECT_TRUE(label->pixmap().isNull());
    const QStringList told = warnings.lines().filter(picturePath());
    ASSERT_EQ(told.size(), 1) << warnings.lines().join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(u"no JPEG or PNG"_s)) << told[0].toStdString();
}

}  // namespace
