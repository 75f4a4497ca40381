// Every picture the manifests list exists, decodes and has its size and format, and the
// program embeds exactly the rendered file.
#include "assets/Assets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QStringDecoder>
#include <QStringList>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One manifest line: the output path under ASSETS_DIR, the expected pixel size, and a format name
// that is "jpeg", "png-rgba", or anything else for an RGB PNG.
struct Row {
    QString output;
    QSize size;
    QString format;
};

// Reads every manifest-*.tsv under ASSETS_DIR/src. A manifest that cannot be opened adds a
// failure, but the other manifests are still read, so one bad file does not hide the rows of the
// rest.
std::vector<Row> manifestRows() {
    std::vector<Row> rows;
    const QDir sources(QStringLiteral(ASSETS_DIR "/src"));
    for (const QString& name : sources.entryList({u"manifest-*.tsv"_s}, QDir::Files)) {
        QFile manifest(sources.filePath(name));
        if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << name.toStdString();
            continue;
        }
        while (!manifest.atEnd()) {
            const QStringList columns =
                QString::fromUtf8(manifest.readLine()).trimmed().split(QLatin1Char('\t'));
            // Skips short lines, lines starting with #, and the header row whose first column is
            // "output". Columns 1 and 2 are not used here.
            if (columns.size() < 6 || columns[0].startsWith(QLatin1Char('#')) ||
                columns[0] == QLatin1String("output")) {
                continue;
            }
            // Width comes from column 3 and height from column 4. A column that is not a number
            // reads as 0, so the size check below fails on it.
            rows.push_back({columns[0], QSize(columns[3].toInt(), columns[4].toInt()), columns[5]});
        }
    }
    return rows;
}

// The colour type of a PNG's header: 2 is RGB, 6 RGB with alpha.
int pngColourType(const QByteArray& png) {
    // A PNG starts with an 8-byte signature, then the IHDR chunk: length 8–11, type 12–15, width
    // 16–19, height 20–23, bit depth 24, colour type 25. A file of 25 bytes or fewer gives -1,
    // which matches neither 2 nor 6.
    return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

TEST(Assets, everyPictureHasItsSizeAndFormatAndIsEmbedded) {
    const std::vector<Row> rows = manifestRows();
    ASSERT_GE(rows.size(), 40u) << "the lesson pictures, the backgrounds and the icons";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output.toStdString());
        QFile file(QStringLiteral(ASSETS_DIR "/") + row.output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Reads from the path rather than from the bytes. format() is asked before read(), while
        // the reader still knows the detected format.
        QImageReader reader(QStringLiteral(ASSETS_DIR "/") + row.output);
        const QByteArray format = reader.format();
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), row.size);
        if (row.format == QLatin1String("jpeg")) {
            EXPECT_EQ(format, QByteArray("jpeg"));
            EXPECT_TRUE(row.output.endsWith(QLatin1String(".jpg")));
        } else {
            EXPECT_EQ(format, QByteArray("png"));
            // Any format name other than "jpeg" is checked as PNG: "png-rgba" must have colour
            // type 6, and every other name type 2.
            EXPECT_EQ(pngColourType(bytes), row.format == QLatin1String("png-rgba") ? 6 : 2);
        }
        // The copy built into the program must equal the file on disk byte for byte, so a changed
        // picture shows up until the program is built again.
        QFile embedded(lz::assets::resource(row.output));
        ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << "not embedded";
        EXPECT_EQ(embedded.readAll(), bytes) << "the embedded copy differs: build again";
    }
}

// Every embedded picture has its copy of twice the width and height beside it ("name@2x.jpg"
// for "name.jpg") in the same format, and no such copy is without its picture.
TEST(Assets, everyPictureHasItsDoubleSizeCopy) {
    const QDir pictures(lz::assets::resource(u"pictures"_s));
    const QStringList files = pictures.entryList(QDir::Files);
    int copies = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        if (file.left(dot).endsWith(u"@2x"_s)) {
            EXPECT_TRUE(files.contains(file.left(dot - 3) + file.mid(dot))) << "a copy alone";
            ++copies;
            continue;
        }
        QImageReader picture(pictures.filePath(file));
        QImageReader copy(pictures.filePath(file.left(dot) + u"@2x"_s + file.mid(dot)));
        ASSERT_TRUE(copy.canRead()) << "no double-size copy";
        // QSize times 2 doubles both width and height; for example, 123×45 must have a 246×90
        // copy.
        EXPECT_EQ(copy.size(), picture.size() * 2);
        EXPECT_EQ(copy.format(), picture.format());
        // imageFormat tells a picture with alpha from one without, which format() alone (jpeg or
        // png) does not.
        EXPECT_EQ(copy.imageFormat(), picture.imageFormat()) << "with alpha or without";
    }
    // Each copy is checked to have its picture, and each picture is asserted to have a copy, so
    // copies are exactly half the files. Any other file in the folder breaks the equality.
    EXPECT_EQ(copies * 2, files.size());
    EXPECT_GE(copies, 30) << "the lesson pictures and the backgrounds";
}

}  // namespace

#ifndef _WIN32  // read with fontconfig; the face is the same file on every system
// The embedded screen face is the committed file, and it has every character of the
// program's own texts: its sources, the lessons, the release notes and the random bank. A character
// it lacks would load the whole installed face at its first showing (scripts/subset-font cuts the
// face again).
TEST(Assets, theScreenFaceHasEveryCharacterOfTheProgramsTexts) {
    // The face file on disk is both compared with the embedded copy and read by fontconfig below,
    // so the character check applies to what the program carries.
    const QString path = QStringLiteral(ASSETS_DIR "/fonts/LunzhouSans-Regular.otf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QFile embedded(lz::assets::resource(u"fonts/LunzhouSans-Regular.otf"_s));
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << "not embedded";
    EXPECT_EQ(embedded.readAll(), file.readAll()) << "the embedded copy differs: build again";

    int faces = 0;
    // Reads face 0 of the file; faces receives the number of faces the file holds.
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.toUtf8().constData()),
                                      0, nullptr, &faces);
    ASSERT_NE(face, nullptr);
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(face, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Lunzhou Sans");
    FcCharSet* characters = nullptr;
    // The character set points into the pattern and is not a copy, so it stays usable only until
    // the pattern is destroyed at the end.
    ASSERT_EQ(FcPatternGetCharSet(face, FC_CHARSET, 0, &characters), FcResultMatch);

    // Each text is paired with the name shown when it lacks characters.
    std::vector<std::pair<QString, QString>> texts;  // file, text
    QDirIterator sources(QStringLiteral(SOURCES_DIR), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        texts.emplace_back(source.fileName(), QString::fromUtf8(source.readAll()));
    }
    const QDir lessons(QStringLiteral(ASSETS_DIR "/lessons"));
    for (const QString& name : lessons.entryList({u"*.json"_s}, QDir::Files)) {
        QFile lesson(lessons.filePath(name));
        ASSERT_TRUE(lesson.open(QIODevice::ReadOnly));
        texts.emplace_back(name, QString::fromUtf8(lesson.readAll()));
    }
    QFile notes(QStringLiteral(ASSETS_DIR "/notes/update-notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    texts.emplace_back(u"update-notes.txt"_s, QString::fromUtf8(notes.readAll()));
    QFile bank(QStringLiteral(ASSETS_DIR "/bank/bank.txt"));
    ASSERT_TRUE(bank.open(QIODevice::ReadOnly));
    // The bank is stored in GB18030, unlike the UTF-8 sources, lessons and notes, so it is decoded
    // with that codec.
    texts.emplace_back(u"bank.txt"_s, QStringDecoder("GB18030").decode(bank.readAll()));
    ASSERT_GE(texts.size(), 30u) << "the sources, 14 lessons and the bank";

    for (const auto& [name, text] : texts) {
        QString missing;
        for (const char32_t character : text.toUcs4()) {
            // Characters below 0x20 (tabs, line ends and other control characters) are never
            // drawn, so the face need not have them. Each missing character is listed once per
            // text.
            if (character >= 0x20 && !FcCharSetHasChar(characters, character) &&
                !missing.contains(QString::fromUcs4(&character, 1))) {
                missing += QString::fromUcs4(&character, 1);
            }
        }
        EXPECT_TRUE(missing.isEmpty())
            << name.toStdString() << " has characters the screen face "
            << "lacks: " << missing.toStdString() << " (run scripts/subset-font)";
    }
    // Frees the pattern, and the character set it holds with it.
    FcPatternDestroy(face);
}
#endif
