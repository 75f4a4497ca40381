#include "app/Settings.h"

#include "app/Defaults.h"

#include <QStandardPaths>

namespace lz::app {

namespace {

QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString builtIn(const char8_t* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

}  // namespace

Settings Settings::fromEnvironment() {
    Settings settings;
    settings.dataFolder = setting(
        "LUNZHOU_DATA_DIR", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/lunzhou"));
    settings.updatePageAddress = setting("LUNZHOU_UPDATE_URL", builtIn(LUNZHOU_DEFAULT_UPDATE_URL));
    settings.editorCodeWord =
        setting("LUNZHOU_EDITOR_CODE_WORD", builtIn(LUNZHOU_DEFAULT_EDITOR_CODE_WORD));
    settings.editorPhrase =
        setting("LUNZHOU_EDITOR_PHRASE", builtIn(LUNZHOU_DEFAULT_EDITOR_PHRASE));
    settings.developerOnCode =
        setting("LUNZHOU_DEVELOPER_ON_CODE", builtIn(LUNZHOU_DEFAULT_DEVELOPER_ON_CODE));
    settings.developerOffCode =
        setting("LUNZHOU_DEVELOPER_OFF_CODE", builtIn(LUNZHOU_DEFAULT_DEVELOPER_OFF_CODE));
    return settings;
}

QString Settings::problem() const {
    if (editorPhrase == editorCodeWord) {
        return QStringLiteral(
                   "LUNZHOU_EDITOR_PHRASE and LUNZHOU_EDITOR_CODE_WORD are both \"%1\"; they must "
                   "differ.")
            .arg(editorCodeWord);
    }
    return {};
}

}  // namespace lz::app
