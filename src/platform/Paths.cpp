/*
 * Builds local paths by joining a name to one of two base folders. Both are stored with forward
 * slashes and no trailing separator, because resolve adds the joining slash itself.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace velmaro {

namespace {
// Stops at one character, so the root "/" does not become an empty path.
QString withoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && (p.endsWith('/') || p.endsWith('\\'))) p.chop(1);
    return p;
}
}  // namespace

Paths::Paths(QString programFolder, QString driveRoot)
    : folder_(withoutTrailingSeparator(QDir::fromNativeSeparators(programFolder))),
      driveRoot_(withoutTrailingSeparator(QDir::fromNativeSeparators(driveRoot)))
{
}

Paths Paths::fromEnvironment()
{
    QString root = qEnvironmentVariable("VELMARO_DRIVE_ROOT");
    if (root.isEmpty()) root = QDir::homePath();
    return Paths(QCoreApplication::applicationDirPath(), root);
}

QString Paths::resolve(const QString& windowsName) const
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]?"));
    QString name = windowsName;
    const auto m = drive.match(name);
    if (m.hasMatch()) {
        name = name.mid(m.capturedLength());
        name.replace('\\', '/');
        return name.isEmpty() ? driveRoot_ : driveRoot_ + '/' + name;
    }
    if (name.startsWith('\\')) {
        name.replace('\\', '/');
        return folder_ + name;
    }
    // Only names beginning with a forward slash count as local already; a relative "maps\a.txt"
    // goes on to become folder_/maps/a.txt.
    if (name.startsWith('/')) return name;
    name.replace('\\', '/');
    return folder_ + '/' + name;
}

}  // namespace velmaro
