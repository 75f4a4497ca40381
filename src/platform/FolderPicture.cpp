#include "platform/FolderPicture.h"

#include "platform/DriveFolder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

using Flaw = PictureProblem::Flaw;

PictureProblem broken(Flaw flaw, const QString& reason = {}) {
    return {PictureProblem::Kind::Broken, {}, flaw, reason};
}

// What the JPEG in `bytes` holds before any of it is decoded, followed marker by marker as the
// decoder will: past each segment by its length (a thumbnail within one ends nothing), and
// past each scan's coded data to the marker after it, to the end-of-image marker. Whatever
// follows that end is no concern. Stricter than the decoder, which skips stray bytes between
// segments: what it skips could hide a scan from the count.
std::optional<PictureProblem> jpegProblem(const QByteArray& bytes) {
    const auto at = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    const auto isRestart = [](quint8 marker) { return marker >= 0xD0 && marker <= 0xD7; };
    const PictureProblem cutShort = broken(Flaw::CutShort);
    bool frame = false;
    bool arithmetic = false;
    int scans = 0;
    qsizetype next = 2;  // past the start-of-image marker
    for (;;) {
        if (next >= bytes.size()) {
            return cutShort;
        }
        if (at(next) != 0xFF) {
            return broken(Flaw::StrayBytes);
        }
        while (next < bytes.size() && at(next) == 0xFF) {  // fill bytes before a marker
            ++next;
        }
        if (next >= bytes.size()) {
            return cutShort;
        }
        const quint8 marker = at(next++);
        if (marker == 0xD9) {  // the end of the image
            break;
        }
        if (isRestart(marker) || marker == 0x01) {  // markers without a length
            continue;
        }
        // The reserved markers and a second start of image are no part of a picture; the
        // decoder refuses them, but may also skip them while it looks for a restart.
        if (marker < 0xC0 || marker == 0xD8) {
            return broken(Flaw::UnknownMarker);
        }
        if (next + 2 > bytes.size()) {
            return cutShort;
        }
        const qsizetype length = at(next) << 8 | at(next + 1);
        if (length < 2) {
            return broken(Flaw::WrongLength);
        }
        if (next + length > bytes.size()) {
            return cutShort;
        }
        next += length;
        // The frame header: sequential, progressive or lossless, with Huffman or arithmetic
        // coding (0xC4 and 0xCC are tables, 0xC8 is reserved).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frame = true;
            arithmetic = marker >= 0xC9;
        }
        if (marker != 0xDA) {
            continue;
        }
        if (!frame) {
            return broken(Flaw::ScanBeforeFrame);
        }
        if (++scans > kPictureScanLimit) {
            return PictureProblem{PictureProblem::Kind::TooMuchWork};
        }
        // The scan's coded data runs to the next marker: a 0xFF in it is followed by a zero
        // (or is a fill byte before one), and restart markers stand within it.
        const qsizetype data = next;
        for (;;) {
            while (next < bytes.size() && at(next) != 0xFF) {
                ++next;
            }
            qsizetype after = next;
            while (after < bytes.size() && at(after) == 0xFF) {
                ++after;
            }
            if (after >= bytes.size()) {
                return cutShort;
            }
            if (at(after) != 0x00 && !isRestart(at(after))) {
                break;
            }
            next = after + 1;
        }
        // A Huffman-coded scan takes at least a bit for each block; an arithmetic encoder
        // may drop trailing zero bytes, down to none.
        if (next == data && !arithmetic) {
            return broken(Flaw::ScanWithoutData);
        }
    }
    if (!frame) {
        return broken(Flaw::NoFrame);
    }
    if (scans == 0) {
        return broken(Flaw::NoScan);
    }
    return std::nullopt;
}

// What the PNG in `bytes` holds before any of it is decoded, chunk by chunk: the header first,
// image data, and the end chunk within the file. The decoder checks what the chunks hold, their
// checksums and the order of the rest, and bounds what compressed text it unpacks.
std::optional<PictureProblem> pngProblem(const QByteArray& bytes) {
    const PictureProblem cutShort = broken(Flaw::CutShort);
    bool data = false;
    qsizetype next = 8;  // past the signature
    for (int chunk = 0;; ++chunk) {
        if (next + 8 > bytes.size()) {
            return cutShort;
        }
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + next);
        const QByteArrayView type(bytes.constData() + next + 4, 4);
        if (const qsizetype room = bytes.size() - next - 12; room < 0 || length > quint64(room)) {
            return cutShort;  // no room for its data and checksum
        }
        next += 12 + qsizetype(length);
        if (chunk == 0 && (type != "IHDR" || length != 13)) {
            return broken(Flaw::NoHeaderChunk);
        }
        data = data || type == "IDAT";
        if (type == "IEND") {
            break;
        }
    }
    if (!data) {
        return broken(Flaw::NoImageData);
    }
    return std::nullopt;
}

}  // namespace

QString PictureProblem::description() const {
    switch (kind) {
        case Kind::Unreadable:
            return u"the picture cannot be read (%1)"_s.arg(reason);
        case Kind::TooLarge:
            return u"the picture file is larger than %1 MiB"_s.arg(kPictureFileLimit >> 20);
        case Kind::NotAPicture:
            return u"the file is no JPEG or PNG picture"_s;
        case Kind::TooManyPixels:
            return u"the picture is %1 x %2 pixels, above %3 x %3"_s.arg(size.width())
                .arg(size.height())
                .arg(kPictureSideLimit);
        case Kind::TooMuchWork:
            return u"the picture has more than %1 scans"_s.arg(kPictureScanLimit);
        case Kind::Broken:
            return u"the picture is broken and cannot be shown (%1)"_s.arg(flawText());
    }
    return {};
}

QString PictureProblem::flawText() const {
    switch (flaw) {
        case Flaw::None:
            break;
        case Flaw::CutShort:
            return u"the file ends before the picture does"_s;
        case Flaw::StrayBytes:
            return u"stray bytes between its parts"_s;
        case Flaw::UnknownMarker:
            return u"an unknown marker"_s;
        case Flaw::WrongLength:
            return u"a part of a wrong length"_s;
        case Flaw::ScanBeforeFrame:
            return u"a scan before the frame header"_s;
        case Flaw::ScanWithoutData:
            return u"a scan without data"_s;
        case Flaw::NoFrame:
            return u"no frame header"_s;
        case Flaw::NoScan:
            return u"no scan"_s;
        case Flaw::NoHeaderChunk:
            return u"no header chunk first"_s;
        case Flaw::NoImageData:
            return u"no image data"_s;
        case Flaw::NoSize:
            return u"no size in its header"_s;
        case Flaw::Undecodable:
            return reason;
    }
    return {};
}

PictureRead readFolderPicture(const QString& path) {
    const auto failed = [](PictureProblem problem) {
        return PictureRead{QImage(), std::move(problem)};
    };
    FileRead file = readRegularFile(path, kPictureFileLimit);
    if (file.missing || file.notRegular || !file.problem.isEmpty()) {
        return failed({PictureProblem::Kind::Unreadable,
                       {},
                       Flaw::None,
                       file.missing ? u"missing"_s : file.problem});
    }
    if (file.longer) {
        return failed({PictureProblem::Kind::TooLarge});
    }
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format by the content alone: a PNG named .jpg is a PNG.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png") {
        return failed({PictureProblem::Kind::NotAPicture});
    }
    // The structure, before anything is decoded: Qt's decoders take a file cut short without
    // a fault, its missing part grey, and a JPEG's decoder goes over the picture once a scan.
    if (auto problem = format == "jpeg" ? jpegProblem(file.bytes) : pngProblem(file.bytes)) {
        return failed(std::move(*problem));
    }
    // The size from the header.
    const QSize size = reader.size();
    if (!size.isValid()) {
        return failed(broken(Flaw::NoSize));
    }
    if (size.width() > kPictureSideLimit || size.height() > kPictureSideLimit) {
        return failed({PictureProblem::Kind::TooManyPixels, size});
    }
    // Room for the largest picture allowed at eight bytes a pixel (a PNG of 16 bits a
    // channel), in MiB.
    constexpr qint64 kMostBytes = qint64(kPictureSideLimit) * kPictureSideLimit * 8;
    reader.setAllocationLimit(int(kMostBytes >> 20) + 1);
    QImage image = reader.read();
    if (image.isNull()) {
        return failed(broken(Flaw::Undecodable, reader.errorString()));
    }
    return {std::move(image), std::nullopt};
}

}  // namespace lz::platform
