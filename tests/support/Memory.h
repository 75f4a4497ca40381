#pragma once

#include <QFile>

namespace lz::test {

using namespace Qt::StringLiterals;

// This process's resident memory in KiB, as the kernel counts it now.
inline long residentKiB() {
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
}

}  // namespace lz::test
