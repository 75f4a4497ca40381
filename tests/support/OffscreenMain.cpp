// The main of the tests of the Qt backend: real widgets on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    // A screen on which every layout fits at every scale the tests set, so that the screens
    // keep their layout's own pixels (qt_fit_test tries smaller ones, on a real display).
    // Made in the working folder and named from it: Qt splits its platform's arguments at ':',
    // so the path cannot start with a Windows drive.
    QTemporaryDir folder(u"offscreen-XXXXXX"_s);
    const QString config = QDir::current().relativeFilePath(folder.filePath(u"screen.json"_s));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 4096, "height": 3072,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
