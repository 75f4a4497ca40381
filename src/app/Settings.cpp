#include "app/Settings.h"

#include <QStandardPaths>

namespace lz::app {

namespace {

QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

}  // namespace

Settings Settings::fromEnvironment() {
    Settings settings;
    settings.dataFolder = setting(
        "LUNZHOU_DATA_DIR", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/lunzhou"));
    return settings;
}

}  // namespace lz::app
