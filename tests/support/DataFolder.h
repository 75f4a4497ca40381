#pragma once

#include "text/Text.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace lz::test {

// A temporary folder that stands for drive D:, with its progress files as the tests write
// and read them: raw bytes, or texts in GB18030 as the program keeps them.
struct DataFolder : QTemporaryDir {
    using QTemporaryDir::QTemporaryDir;

    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            throw std::runtime_error("cannot prepare a progress file");
        }
    }
    void putText(const QString& name, const QString& text) const {
        put(name, lz::text::toGb18030(text));
    }
    // The file's text from GB18030, empty when it is missing or cannot be read.
    QString text(const QString& name) const {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? lz::text::fromGb18030(file.readAll()) : QString();
    }
    // The file's bytes, or "<missing>".
    QByteArray bytes(const QString& name) const {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

}  // namespace lz::test
