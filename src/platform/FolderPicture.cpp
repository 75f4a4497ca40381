#include "platform/FolderPicture.h"

#include "platform/DriveFolder.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace lz::platform {

namespace {

PictureRead failed(const QString& code, course::Words what) {
    return {QImage(), PictureProblem{code, std::move(what)}};
}

// Whether the JPEG in `bytes` runs to its end-of-image marker. Qt decodes one cut short without
// a fault, its missing part grey, so the segments are followed from the start: past their
// lengths (a thumbnail within one ends nothing), and past each scan's coded data to the
// marker after it. Whatever follows the end is no concern.
bool reachesEndOfImage(const QByteArray& bytes) {
    const auto at = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    const auto isRestart = [](quint8 marker) { return marker >= 0xD0 && marker <= 0xD7; };
    qsizetype next = 2;  // past the start-of-image marker
    while (next + 1 < bytes.size()) {
        if (at(next) != 0xFF) {
            return false;
        }
        const quint8 marker = at(next + 1);
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0xFF) {  // a fill byte before a marker
            ++next;
            continue;
        }
        if (isRestart(marker) || marker == 0x01) {  // markers without a length
            next += 2;
            continue;
        }
        if (next + 3 >= bytes.size()) {
            return false;
        }
        next += 2 + (at(next + 2) << 8 | at(next + 3));
        if (marker == 0xDA) {  // a scan: its coded data runs to the next marker
            while (next + 1 < bytes.size() &&
                   !(at(next) == 0xFF && at(next + 1) != 0x00 && !isRestart(at(next + 1)))) {
                ++next;
            }
        }
    }
    return false;
}

}  // namespace

PictureRead readFolderPicture(const QString& path) {
    FileRead file = readRegularFile(path, kPictureFileLimit);
    if (file.missing || file.notRegular || !file.problem.isEmpty()) {
        const QString why = file.missing ? u"missing"_s : file.problem;
        return failed(u"G03"_s,
                      {u"无法读取这张图片（%1）：请放一个普通的图片文件，并检查它的权限"_s.arg(why),
                       u"the picture cannot be read (%1): put a plain picture file "
                       "there and check its permissions"_s.arg(why)});
    }
    if (file.longer) {
        return failed(u"G04"_s, {u"图片文件超过 4 MiB：请把图片缩小或者压缩后再放进来"_s,
                                 u"the picture file is larger than 4 MiB: make it smaller or "
                                 "compress it"_s});
    }
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format by the content alone: a PNG named .jpg is a PNG.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png") {
        return failed(u"G05"_s,
                      {u"这个文件不是 JPEG 或 PNG 图片：请用图片软件把它另存为 JPEG 或 PNG"_s,
                       u"the file is no JPEG or PNG picture: save it as a JPEG or a "
                       "PNG with a picture editor"_s});
    }
    // The size from the header, before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kPictureSideLimit || size.height() > kPictureSideLimit) {
        return failed(
            u"G06"_s,
            {u"图片是 %1 × %2 像素，超过了 %3 × %3：请把它缩小"_s.arg(size.width())
                 .arg(size.height())
                 .arg(kPictureSideLimit),
             u"the picture is %1 x %2 pixels, above %3 x %3: scale it down"_s.arg(size.width())
                 .arg(size.height())
                 .arg(kPictureSideLimit)});
    }
    // Room for the largest picture allowed at eight bytes a pixel (a PNG of 16 bits a
    // channel), in MiB.
    constexpr qint64 kMostBytes = qint64(kPictureSideLimit) * kPictureSideLimit * 8;
    reader.setAllocationLimit(int(kMostBytes >> 20) + 1);
    QImage image = reader.read();
    const bool whole = !image.isNull() && (format != "jpeg" || reachesEndOfImage(file.bytes));
    if (!whole) {
        const course::Words why = image.isNull()
                                      ? course::Words{reader.errorString(), reader.errorString()}
                                      : course::Words{u"文件不完整"_s, u"the file is cut short"_s};
        return failed(u"G07"_s,
                      {u"图片已损坏，无法显示（%1）：请重新保存或者换一张图片"_s.arg(why.zh),
                       u"the picture is broken and cannot be shown (%1): save it again or use "
                       "another one"_s.arg(why.en)});
    }
    return {std::move(image), std::nullopt};
}

}  // namespace lz::platform
