// The program itself, started as on the desktop, ending at its first paint.
#include "FirstPaint.h"

#include "app/Desktop.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    lz::bench::FirstPaint firstPaint;
    return lz::app::runOnDesktop(argc, argv,
                                 [&firstPaint] { qApp->installEventFilter(&firstPaint); });
}
