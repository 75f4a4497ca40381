/*
 * Program entry point: hands the arguments to runOnDesktop and returns its result.
 */
#include "app/Desktop.h"

int main(int argc, char* argv[]) {
    return lz::app::runOnDesktop(argc, argv);
}
