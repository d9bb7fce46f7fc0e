/*
 * Works out which program shows the system's details, and with which arguments, without starting
 * it. Trova uses the configured command when there is one, and otherwise probes the candidate
 * table in order. Nothing found is remembered, so each call looks at the disk afresh.
 */
#include "core/SysInfo.h"

#include <QProcess>
#include <QStandardPaths>

namespace velmaro {

SysInfoLocator::SysInfoLocator(QString configured, QStringList searchPath)
    : configured_(std::move(configured)), searchPath_(std::move(searchPath))
{
}

SysInfoLocator SysInfoLocator::fromEnvironment()
{
    return SysInfoLocator(qEnvironmentVariable("VELMARO_SYSINFO"));
}

const std::vector<SysInfoCommand>& SysInfoLocator::candidates()
{
    static const std::vector<SysInfoCommand> list{
        {QStringLiteral("kinfocenter"), {}},
        {QStringLiteral("hardinfo2"), {}},
        {QStringLiteral("hardinfo"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("info-overview")}},
        {QStringLiteral("xfce4-about"), {}},
        {QStringLiteral("lshw-gtk"), {}},
    };
    return list;
}

std::optional<SysInfoCommand> SysInfoLocator::Trova() const
{
    // Quotes keep a path with spaces whole: "/opt/my tool" -x, with the path quoted, gives that
    // path as program and -x as argument. Blank text gives no parts and falls through to the
    // candidates.
    const QStringList parts = QProcess::splitCommand(configured_.trimmed());
    if (!parts.isEmpty()) {
        SysInfoCommand cmd{parts.front(), parts.mid(1)};
        // A bare name is looked up on the search path; a name not found stays as given.
        if (!cmd.program.contains(QLatin1Char('/'))) {
            const QString found = QStandardPaths::findExecutable(cmd.program, searchPath_);
            if (!found.isEmpty()) cmd.program = found;
        }
        return cmd;
    }
    for (const SysInfoCommand& c : candidates()) {
        const QString found = QStandardPaths::findExecutable(c.program, searchPath_);
        if (!found.isEmpty()) return SysInfoCommand{found, c.arguments};
    }
    return std::nullopt;
}

}  // namespace velmaro
