// A course folder's picture file: read within its limits of bytes, pixels and work, its
// problem told as facts; and decoded on threads that neither hold up the program's end nor
// hand a picture to a label that is gone.
#include "platform/FolderPicture.h"
#include "support/PictureBytes.h"
#include "ui/qt/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using namespace lz;
using Kind = platform::PictureProblem::Kind;

void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

QByteArray withoutEnd(const QByteArray& bytes) {
    return bytes.chopped(2);
}

// A PNG's chunk of `type` with `data`; its checksum is left zero, which the walk through the
// chunks does not look at.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    return chunk + type + data + QByteArray(4, '\0');
}

class FolderPictureFile : public testing::Test {
protected:
    platform::PictureRead read(const QByteArray& bytes) const {
        const QString path = folder.filePath(u"picture.jpg"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return platform::readFolderPicture(path);
    }
    QTemporaryDir folder;
};

TEST_F(FolderPictureFile, whatIsWholeAndWithinTheLimitsIsDecoded) {
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"a baseline JPEG", test::pictureBytes({296, 200}, "JPEG"), {296, 200}},
        {"a progressive JPEG", test::pictureBytes({296, 200}, "JPEG", true), {296, 200}},
        {"a PNG", test::pictureBytes({296, 200}, "PNG"), {296, 200}},
        {"a JPEG of the most scans",
         test::jpegOfScans({296, 200}, platform::kPictureScanLimit),
         {296, 200}},
        {"a JPEG with bytes after its end",
         test::pictureBytes({30, 20}, "JPEG") + "\xFF\xDA trailer",
         {30, 20}},
        {"a JPEG with fill bytes before a marker",
         test::pictureBytes({30, 20}, "JPEG").insert(2, "\xFF\xFF"),
         {30, 20}},
        {"a PNG with bytes after its end",
         test::pictureBytes({30, 20}, "PNG") + "trailer",
         {30, 20}},
    };
    for (const auto& with : cases) {
        const platform::PictureRead picture = read(with.bytes);
        EXPECT_EQ(picture.problem.has_value(), false)
            << with.what << ": " << picture.problem->description().toStdString();
        EXPECT_EQ(picture.image.size(), with.size) << with.what;
    }
}

// A file that cannot be a whole picture is broken, whatever its header says, and so is one that
// the decoder would take but the walk through its parts cannot follow.
TEST_F(FolderPictureFile, whatIsNotWholeIsBrokenBeforeAnyDecoding) {
    const QByteArray jpeg = test::pictureBytes({296, 200}, "JPEG");
    const QByteArray large = test::pictureBytes({4000, 4000}, "JPEG");
    const test::JpegParts largeParts(large);
    const QByteArray png = test::pictureBytes({296, 200}, "PNG");
    // A PNG header of 4000 x 4000 pixels.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(4000, header.data());
    qToBigEndian<quint32>(4000, header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    const QByteArray pngSignature = png.left(8);
    // The JPEG without its frame header (0xFFC0 in Qt's baseline JPEG).
    QByteArray noFrame = jpeg;
    const qsizetype frame = noFrame.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    noFrame.remove(frame, 2 + (quint8(noFrame[frame + 2]) << 8 | quint8(noFrame[frame + 3])));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a JPEG cut within its header", jpeg.left(100)},
        {"a JPEG cut within its tables", jpeg.left(jpeg.indexOf("\xFF\xC4") + 10)},
        {"a large JPEG cut within its header", large.left(200)},
        {"a JPEG cut within its coded data", jpeg.left(jpeg.size() / 2)},
        {"a JPEG without its end", withoutEnd(jpeg)},
        {"a JPEG of its header and no scan", largeParts.head + "\xFF\xD9"},
        {"a JPEG of its header and no end", largeParts.head},
        {"a JPEG of a scan's header and no data",
         largeParts.head + largeParts.scans[0].left(2 + 12) + "\xFF\xD9"},
        {"a JPEG without a frame header", noFrame},
        {"a JPEG whose part runs past its end", jpeg.left(2) + "\xFF\xFE\x7F\xFF comment"},
        {"a JPEG whose part has a wrong length", jpeg.left(2) + "\xFF\xFE\x00\x01" + jpeg.mid(2)},
        {"a JPEG with stray bytes between its parts", jpeg.left(2) + "stray" + jpeg.mid(2)},
        {"a JPEG with a reserved marker", jpeg.left(2) + "\xFF\x02" + jpeg.mid(2)},
        {"a progressive JPEG cut short", test::pictureBytes({296, 200}, "JPEG", true).chopped(300)},
        {"a PNG cut within its header", png.left(20)},
        {"a PNG cut within its data", png.left(png.size() / 2)},
        {"a PNG without its end chunk", png.chopped(12)},
        {"a PNG of its header and no data",
         pngSignature + pngChunk("IHDR", header) + pngChunk("IEND", {})},
        {"a PNG of its header and no end", pngSignature + pngChunk("IHDR", header)},
        {"a PNG that does not begin with its header",
         pngSignature + pngChunk("tEXt", QByteArray("a\0b", 3)) + png.mid(8)},
        {"a PNG of a chunk too long for the file",
         png.left(8) + QByteArray("\x7F\xFF\xFF\xF0IHDR")},
    };
    for (const auto& with : cases) {
        const platform::PictureRead picture = read(with.bytes);
        ASSERT_TRUE(picture.problem.has_value()) << with.what;
        EXPECT_EQ(picture.problem->kind, Kind::Broken)
            << with.what << ": " << picture.problem->description().toStdString();
        EXPECT_NE(picture.problem->flaw, platform::PictureProblem::Flaw::None) << with.what;
        EXPECT_TRUE(picture.image.isNull()) << with.what;
    }
}

TEST_F(FolderPictureFile, moreScansThanAnyPictureHasAreTooMuchWork) {
    for (const QSize size : {QSize(296, 200), QSize(4000, 4000)}) {
        const platform::PictureRead picture =
            read(test::jpegOfScans(size, platform::kPictureScanLimit + 1));
        ASSERT_TRUE(picture.problem.has_value());
        EXPECT_EQ(picture.problem->kind, Kind::TooMuchWork);
        EXPECT_TRUE(picture.image.isNull());
    }
    // Refused by their count before the decoder meets a scan, however little data each has.
    test::JpegParts empty(test::pictureBytes({4000, 4000}, "JPEG", true));
    empty.scans.resize(1);
    empty.scans.resize(20000, empty.scans[0].left(2 + 12) + QByteArray(1, '\x01'));
    const platform::PictureRead picture = read(empty.bytes());
    ASSERT_TRUE(picture.problem.has_value());
    EXPECT_EQ(picture.problem->kind, Kind::TooMuchWork);
    EXPECT_EQ(picture.problem->description(), u"the picture has more than 100 scans"_s);
}

TEST_F(FolderPictureFile, theOtherProblemsAreToldWithTheirFacts) {
    const struct {
        const char* what;
        QByteArray bytes;
        Kind kind;
        QSize size = {};
    } cases[] = {
        {"5 MiB", test::pictureBytes({30, 20}, "JPEG") + QByteArray(5 << 20, '\0'), Kind::TooLarge},
        {"a text", "车轮与车轴\n", Kind::NotAPicture},
        {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", Kind::NotAPicture},
        {"an empty file", "", Kind::NotAPicture},
        {"5000 x 10", test::pictureBytes({5000, 10}, "PNG"), Kind::TooManyPixels, {5000, 10}},
        {"10 x 5000", test::pictureBytes({10, 5000}, "JPEG"), Kind::TooManyPixels, {10, 5000}},
    };
    for (const auto& with : cases) {
        const platform::PictureRead picture = read(with.bytes);
        ASSERT_TRUE(picture.problem.has_value()) << with.what;
        EXPECT_EQ(picture.problem->kind, with.kind) << with.what;
        EXPECT_EQ(picture.problem->size, with.size) << with.what;
        EXPECT_TRUE(picture.image.isNull()) << with.what;
    }
    EXPECT_EQ(read(test::pictureBytes({5000, 10}, "PNG")).problem->description(),
              u"the picture is 5000 x 10 pixels, above 4000 x 4000"_s);
}

TEST_F(FolderPictureFile, whatCannotBeReadIsUnreadableWithTheSystemsReason) {
    const platform::PictureRead missing =
        platform::readFolderPicture(folder.filePath(u"none.jpg"_s));
    ASSERT_TRUE(missing.problem.has_value());
    EXPECT_EQ(missing.problem->kind, Kind::Unreadable);
    EXPECT_EQ(missing.problem->reason, u"missing"_s);
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.jpg"_s));
    const platform::PictureRead notAFile =
        platform::readFolderPicture(folder.filePath(u"folder.jpg"_s));
    ASSERT_TRUE(notAFile.problem.has_value());
    EXPECT_EQ(notAFile.problem->kind, Kind::Unreadable);
    EXPECT_FALSE(notAFile.problem->reason.isEmpty());
}

// A picture file for the threads that decode pictures.
class PictureThreads : public FolderPictureFile {
protected:
    QString picture() const {
        const QString path = folder.filePath(u"picture.png"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pictureBytes({296, 200}, "PNG"));
        return path;
    }
};

// The decode of a label that is closed before it ends is dropped; the next label's arrives.
TEST_F(PictureThreads, aPictureDecodedAfterItsLabelIsGoneIsDropped) {
    const QString path = picture();
    QThreadPool& pool = ui::qt::folderPictureThreads();
    QSemaphore held;
    pool.start([&held] { held.acquire(); });
    auto gone = std::make_unique<QLabel>();
    QLabel kept;
    ui::qt::showFolderPicture(*gone, path);
    ui::qt::showFolderPicture(kept, path);
    gone.reset();
    held.release();
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(kept.pixmap().size(), QSize(296, 200));
}

// The program ends when its last window closes, with a picture still being decoded: here the
// test program itself, started again, with the decoding thread held on a latch that nobody
// opens. Were the end to wait for the thread, it would never come.
TEST_F(PictureThreads, aDecodeInProgressDoesNotHoldUpTheProgramsEnd) {
    if (qEnvironmentVariableIsSet("LZ_END_WHILE_DECODING")) {
        QSemaphore started;
        auto* never = new QSemaphore;  // for as long as the process: the thread waits on it
        ui::qt::folderPictureThreads().start([&started, never] {
            started.release();
            never->acquire();
        });
        started.acquire();
        QLabel window;
        ui::qt::showFolderPicture(window, picture());  // waits behind the held decode
        window.show();
        QTimer::singleShot(0, &window, &QWidget::close);
        QApplication::exec();
        fputs("closed while decoding\n", stdout);
        return;
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LZ_END_WHILE_DECODING"_s, u"1"_s);
    program.setProcessEnvironment(environment);
    program.start(
        QCoreApplication::applicationFilePath(),
        {u"--gtest_filter=PictureThreads.aDecodeInProgressDoesNotHoldUpTheProgramsEnd"_s});
    // Ends at once when right; the wait only keeps a wrong program from stalling the tests.
    const bool ended = program.waitForFinished(120000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    ASSERT_TRUE(ended) << "still running after its window closed: " << out.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"closed while decoding"_s)) << out.toStdString();
}

}  // namespace
