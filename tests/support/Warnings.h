#pragma once

#include <QStringList>
#include <QtGlobal>

namespace lz::test {

// What the program says on standard error (through Qt's messages) while one lives.
class Warnings {
public:
    Warnings() {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~Warnings() { qInstallMessageHandler(previous_); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous_;
};

}  // namespace lz::test
