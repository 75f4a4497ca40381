#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QThreadPool>

// The pictures of the screens: backgrounds and question pictures.
namespace lz::ui::qt {

// Keeps a picture decoded ahead of time, so that the screen that shows `path` takes it
// instead of reading the file. It is kept under that file's name: a screen that shows the
// file's double-size copy (see loadPicture) reads that copy.
void keepPicture(const QString& path, QImage image);

// The picture in the file `path` as a widget of device pixel ratio `ratio` shows it: above
// a ratio of 1, the copy of twice its width and height beside it ("name@2x.jpg" for
// "name.jpg") where there is one, with a device pixel ratio of 2, so that it takes the room
// of the file itself. A kept picture (keepPicture) is taken without reading the file.
QPixmap loadPicture(const QString& path, qreal ratio);

// Shows a course folder's picture file in `label` once it is decoded, within the limits of
// platform::readFolderPicture, on a worker thread: the label stays empty until then, and for
// good when the file cannot be shown, with a warning on standard error.
void showFolderPicture(QLabel& label, const QString& path);
// The threads that decode them: a pool of their own, so that a slow picture holds up nothing
// else (Qt's painting uses the global one), and that lasts as long as the process: the
// program's end waits for no decode.
QThreadPool& folderPictureThreads();

}  // namespace lz::ui::qt
