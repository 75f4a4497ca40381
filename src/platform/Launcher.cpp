/*
 * Turns requests to open a web page or the network settings into programs started through a
 * Launcher; ProcessLauncher looks a program up on the executable search path and starts it
 * detached.
 */
#include "platform/Launcher.h"
#include "platform/Session.h"
#include "platform/Web.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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
        // Only an address that passed webAddress reaches here, so the browser command never gets
        // another scheme.
        const Command browser = browserCommand(*url);
        launcher.start(browser.program, browser.arguments);
    }
}

void openNetworkSettings(Launcher& launcher) {
    // The first installed program wins; when none is found, nothing is started and nothing is
    // reported.
    for (const Command& panel : networkSettingsCommands()) {
        if (launcher.installed(panel.program)) {
            launcher.start(panel.program, panel.arguments);
            return;
        }
    }
}

}  // namespace lz::platform
