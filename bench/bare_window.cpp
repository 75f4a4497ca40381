// The floor for start-up: a bare Qt Widgets window of the first screen's size.
#include "FirstPaint.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    lz::bench::FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    QWidget window;
    window.setFixedSize(380, 250);
    window.show();
    return application.exec();
}
