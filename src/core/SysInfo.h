#pragma once
// Finding the desktop's system-information program. There is no registry here: the
// program to start is, in this order,
//   1. the command in the environment variable VELMARO_SYSINFO (program and arguments,
//      quoted like a shell command line), taken as it stands even when it names a
//      missing program: its start then fails and the other candidates are not tried;
//   2. the first of the common desktop tools found on the PATH, in the order of
//      candidates() (KDE Info Center, HardInfo 2, HardInfo, GNOME Settings "About",
//      Xfce "About", lshw's GTK front end).
// When none is found there is no system-information program.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velmaro {

struct SysInfoCommand {
    QString program;
    QStringList arguments;
    bool operator==(const SysInfoCommand&) const = default;
};

class SysInfoLocator {
public:
    // configured: the configured command line ("" when none); searchPath: the folders to
    // look in for the desktop tools (empty: the PATH of this process).
    explicit SysInfoLocator(QString configured = {}, QStringList searchPath = {});

    // The configured command from VELMARO_SYSINFO, the PATH as search path.
    static SysInfoLocator fromEnvironment();

    static const std::vector<SysInfoCommand>& candidates();

    // The command to start, or nullopt when no system-information program is known.
    std::optional<SysInfoCommand> Trova() const;

private:
    QString configured_;
    QStringList searchPath_;
};

}  // namespace velmaro
