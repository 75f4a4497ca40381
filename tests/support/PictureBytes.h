#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>

#include <gtest/gtest.h>

#include <vector>

// Picture files as teachers bring them, made in the tests: saved by Qt's writers, then cut
// or taken apart and put together again.
namespace lz::test {

// A picture of `size` in `format` ("PNG" or "JPEG"), as a picture editor saves it: a corner
// of shades for coded data of some length, the rest plain, for a small file.
inline QByteArray pictureBytes(QSize size, const char* format, bool progressive = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int y = 0; y < std::min(size.height(), 64); ++y) {
        for (int x = 0; x < std::min(size.width(), 64); ++x) {
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// A JPEG taken apart: what comes before its first scan (the start marker, the tables and
// the frame header), and its scans, each with its coded data and the tables written for it
// since the scan before.
struct JpegParts {
    QByteArray head;
    std::vector<QByteArray> scans;

    explicit JpegParts(const QByteArray& jpeg) {
        const auto at = [&jpeg](qsizetype i) { return quint8(jpeg[i]); };
        qsizetype next = 2;
        qsizetype part = 0;  // where the part being read begins
        while (next + 4 <= jpeg.size() && at(next + 1) != 0xD9) {
            const bool scan = at(next + 1) == 0xDA;
            if (scan && head.isEmpty()) {
                head = jpeg.left(next);
                part = next;
            }
            next += 2 + (at(next + 2) << 8 | at(next + 3));
            if (!scan) {
                continue;
            }
            // Its data runs to the next marker that is neither a zero nor a restart.
            while (next + 1 < jpeg.size() && !(at(next) == 0xFF && at(next + 1) != 0x00 &&
                                               (at(next + 1) < 0xD0 || at(next + 1) > 0xD7))) {
                ++next;
            }
            scans.push_back(jpeg.mid(part, next - part));
            part = next;
        }
        EXPECT_EQ(jpeg.mid(next), QByteArray("\xFF\xD9")) << "one picture, nothing after it";
    }

    // The JPEG of these parts, with its end marker.
    QByteArray bytes() const {
        QByteArray jpeg = head;
        for (const QByteArray& scan : scans) {
            jpeg += scan;
        }
        return jpeg + "\xFF\xD9";
    }
};

// A progressive JPEG of `size` with `count` scans: the encoder's own, then its last one (a
// refinement of the fine detail over the whole picture) again and again. The decoder takes
// the repeats, with a warning, as another pass over the picture each.
inline QByteArray jpegOfScans(QSize size, int count) {
    JpegParts parts(pictureBytes(size, "JPEG", true));
    EXPECT_LE(int(parts.scans.size()), count);
    while (int(parts.scans.size()) < count) {
        parts.scans.push_back(parts.scans.back());
    }
    return parts.bytes();
}

}  // namespace lz::test
