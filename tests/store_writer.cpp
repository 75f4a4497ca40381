// Writes progress files for the store's crash tests, in a process of its own.
//   store_writer FOLDER loop SIZE FIRST SECOND  writes the five progress files in turn, each
//                                               with SIZE times a character of its own, from
//                                               the texts FIRST and SECOND alternately, until
//                                               killed
//   store_writer FOLDER once TEXT MAX_BYTES     one write with files limited to MAX_BYTES
//                                               (Linux)
#include "platform/Session.h"
#include "progress/Progress.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/resource.h>
#endif

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (const lz::platform::Argument& argument : lz::platform::programArguments(argc, argv)) {
        arguments << argument.shown;
    }
    const lz::platform::DriveFolder drive(arguments.value(1));
    const lz::progress::ProgressStore store(drive);
    if (argc == 6 && std::strcmp(argv[2], "loop") == 0) {
        const auto& files = lz::progress::kProgressFiles;
        const int size = std::atoi(argv[3]);
        const QString texts[] = {arguments[4], arguments[5]};
        for (unsigned long round = 0;; ++round) {
            for (int file = 0; file < 5; ++file) {
                store.write(files[file], QString(size, texts[round % 2][file]));
            }
            if (round == 0) {
                std::puts("writing");
                std::fflush(stdout);
            }
        }
    }
#ifndef _WIN32
    if (argc != 5 || std::strcmp(argv[2], "once") != 0) {
        return 2;
    }
    // Past the limit a write fails with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(std::atol(argv[4])), rlim_t(std::atol(argv[4]))};
    setrlimit(RLIMIT_FSIZE, &limit);
    return store.write(lz::progress::ProgressFile::BankStats, arguments[3]) ? 0 : 3;
#else
    return 2;  // Windows has no file size limit to stand for a full disk
#endif
}
