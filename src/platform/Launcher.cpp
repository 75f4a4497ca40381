#include "platform/Launcher.h"
#include "platform/Web.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace lz::platform {

bool ProcessLauncher::installed(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void ProcessLauncher::start(const QString& program, const QStringList& arguments) {
    QProcess::startDetached(program, arguments);
}

void openInBrowser(Launcher& launcher, const QString& address) {
    // A teacher may well write the address on a line of its own.
    if (const std::optional<QUrl> url = webAddress(address.trimmed())) {
        launcher.start(u"xdg-open"_s, {url->toString(QUrl::FullyEncoded)});
    }
}

void openNetworkSettings(Launcher& launcher) {
    static const std::pair<const char*, const char*> kPanels[] = {
        {"nm-connection-editor", nullptr},
        {"gnome-control-center", "network"},
        {"systemsettings", "kcm_networkmanagement"},
    };
    for (const auto& [program, argument] : kPanels) {
        if (launcher.installed(QString::fromLatin1(program))) {
            launcher.start(QString::fromLatin1(program),
                           argument ? QStringList{QString::fromLatin1(argument)} : QStringList{});
            return;
        }
    }
}

}  // namespace lz::platform
