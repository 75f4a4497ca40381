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
    // Room for the largest picture allowed, four bytes a pixel, in MiB.
    reader.setAllocationLimit(int(qint64(kPictureSideLimit) * kPictureSideLimit * 4 / (1 << 20)) +
                              1);
    QImage image = reader.read();
    if (image.isNull()) {
        return failed(
            u"G07"_s,
            {u"图片已损坏，无法显示（%1）：请重新保存或者换一张图片"_s.arg(reader.errorString()),
             u"the picture is broken and cannot be shown (%1): save it again or use "
             "another one"_s.arg(reader.errorString())});
    }
    return {std::move(image), std::nullopt};
}

}  // namespace lz::platform
