#pragma once

#include <QString>
#include <QStringList>

namespace lz::platform {

// Starts other programs without waiting for them and without a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Whether an installed program of this name can be found.
    virtual bool installed(const QString& program) = 0;
    virtual void start(const QString& program, const QStringList& arguments) = 0;
};

class ProcessLauncher final : public Launcher {
public:
    bool installed(const QString& program) override;
    void start(const QString& program, const QStringList& arguments) override;
};

// Opens a web address in the default browser; only http and https addresses are opened,
// since the address comes from the network. Anything else is ignored.
void openInBrowser(Launcher& launcher, const QString& address);

// Opens the desktop's network settings, when a program for them is installed.
void openNetworkSettings(Launcher& launcher);

}  // namespace lz::platform
