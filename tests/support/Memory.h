#pragma once

#include <QFile>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#endif

namespace lz::test {

using namespace Qt::StringLiterals;

// This process's resident memory (on Windows its working set) in KiB, as the system counts
// it now.
inline long residentKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? long(counters.WorkingSetSize / 1024)
               : 0;
#else
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return 0;
#endif
}

}  // namespace lz::test
