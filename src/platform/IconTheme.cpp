/*
 * Widens Qt's process-wide icon search path first, then uses the current theme's name to choose
 * Adwaita's role.
 */
#include "platform/IconTheme.h"

#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

namespace velmaro {

void useInstalledIconTheme()
{
    QStringList folders = QIcon::themeSearchPaths();
    // Appending only missing folders keeps the existing entries first in the search, without
    // duplicates.
    for (const QString& d : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory))
        if (!folders.contains(d)) folders << d;
    QIcon::setThemeSearchPaths(folders);
    const QString theme = QIcon::themeName();
    // hicolor is merely the standard's last-resort theme, so it counts as none.
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) QIcon::setThemeName(QStringLiteral("Adwaita"));
    else QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

}  // namespace velmaro
