#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A picture file of a course folder, which a teacher put there: read and decoded within
// limits of bytes, of pixels and of work, so that a broken or outsized file can neither stall
// nor break the program.
namespace lz::platform {

inline constexpr qsizetype kPictureFileLimit = 4 * 1024 * 1024;
inline constexpr int kPictureSideLimit = 4000;
// The most scans a JPEG may have. The decoder goes over the whole picture once a scan, even
// one with next to no data, so the scans bound the work as the file's size bounds the bytes.
// A baseline JPEG has one scan a colour at most (3), a progressive one from the common
// encoders about 10, and a finely tuned progression a few dozen: 100 leaves room for all of
// them, and keeps the worst picture allowed (4000 x 4000, 4 MiB, 100 scans chosen for the
// most work) to about a second of decoding, where 20,000 scans took minutes.
inline constexpr int kPictureScanLimit = 100;

// Why a picture file cannot be shown, as facts: what the course check tells a teacher is
// made from them.
struct PictureProblem {
    enum class Kind {
        Unreadable,     // not a regular file that can be read
        TooLarge,       // more than kPictureFileLimit bytes
        NotAPicture,    // no JPEG or PNG by its content
        TooManyPixels,  // wider or higher than kPictureSideLimit by its header
        TooMuchWork,    // a JPEG of more than kPictureScanLimit scans
        Broken,         // cut short, without the parts of a picture, or refused by the decoder
    };
    // What makes a picture Broken.
    enum class Flaw {
        None,
        CutShort,         // the file ends before the picture does
        StrayBytes,       // bytes between a JPEG's parts
        UnknownMarker,    // a reserved marker, or a second start of image
        WrongLength,      // a JPEG part shorter than its own length field
        ScanBeforeFrame,  // a JPEG scan before the frame header
        ScanWithoutData,  // a JPEG scan without coded data
        NoFrame,          // no JPEG frame header
        NoScan,           // no JPEG scan
        NoHeaderChunk,    // a PNG that does not begin with its header chunk
        NoImageData,      // a PNG without image data
        NoSize,           // no size in the header
        Undecodable,      // the decoder refuses it (`reason` says why)
    };
    Kind kind;
    QSize size = {};         // by the header, for TooManyPixels
    Flaw flaw = Flaw::None;  // for Broken
    QString reason = {};     // the system's or the decoder's words, for Unreadable and Undecodable

    // What is wrong, in a line of English for standard error.
    QString description() const;
    // What makes it Broken, in a few English words.
    QString flawText() const;
};

// The picture in the file at `path`: a regular file of at most kPictureFileLimit bytes, a
// JPEG or a PNG by its content (whatever its name says), whole by its structure, of at most
// kPictureScanLimit scans when a JPEG, at most kPictureSideLimit pixels wide and high by its
// header, that decodes in full. The checks before decoding bound its time to about a second:
// still, call it away from a screen's thread.
struct PictureRead {
    QImage image;  // null when there is a problem
    std::optional<PictureProblem> problem;
};
PictureRead readFolderPicture(const QString& path);

}  // namespace lz::platform
