// Writes progress files for the store's crash tests, in a process of its own.
//   store_writer FOLDER loop COUNT_A COUNT_B  writes COUNT_A times 甲, then COUNT_B times 乙,
//                                             in turn until killed
//   store_writer FOLDER once TEXT MAX_BYTES   one write with files limited to MAX_BYTES
#include "progress/Progress.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

int main(int argc, char* argv[]) {
    if (argc != 5) {
        return 2;
    }
    const lz::platform::DriveFolder drive(QString::fromUtf8(argv[1]));
    const lz::progress::ProgressStore store(drive);
    const QString path = lz::progress::kBankStatsFile;
    if (std::strcmp(argv[2], "loop") == 0) {
        const QString texts[] = {QString(std::atoi(argv[3]), QChar(u'甲')),
                                 QString(std::atoi(argv[4]), QChar(u'乙'))};
        for (unsigned long i = 0;; ++i) {
            store.write(path, texts[i % 2]);
            if (i == 0) {
                std::puts("writing");
                std::fflush(stdout);
            }
        }
    }
    // Past the limit a write fails with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(std::atol(argv[4])), rlim_t(std::atol(argv[4]))};
    setrlimit(RLIMIT_FSIZE, &limit);
    return store.write(path, QString::fromUtf8(argv[3])) ? 0 : 3;
}
