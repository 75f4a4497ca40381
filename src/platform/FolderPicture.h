#pragma once

#include "course/Findings.h"

#include <QImage>
#include <QString>

#include <optional>

// A picture file of a course folder, which a teacher put there: read and decoded within
// limits, so that a broken or outsized file can neither stall nor break the program.
namespace lz::platform {

inline constexpr qsizetype kPictureFileLimit = 4 * 1024 * 1024;
inline constexpr int kPictureSideLimit = 4000;

// Why a picture file cannot be shown: the finding's code and what to do.
struct PictureProblem {
    QString code;
    course::Words what;
};

// The picture in the file at `path`: a regular file of at most kPictureFileLimit bytes, a
// JPEG or a PNG by its content (whatever its name says), at most kPictureSideLimit pixels
// wide and high by its header, that decodes in full. Takes as long as decoding takes: call it
// away from a screen's thread.
struct PictureRead {
    QImage image;  // null when there is a problem
    std::optional<PictureProblem> problem;
};
PictureRead readFolderPicture(const QString& path);

}  // namespace lz::platform
