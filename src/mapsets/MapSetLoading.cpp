#include "mapsets/MapSetLoading.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"

#include <QFile>

namespace velmaro {

bool AggiornaFileMappa(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = splitAnsiLines(file.readAll());
    file.close();
    if (lines.size() != mapset::kDataLines) return false;
    try {
        writeAnsiLines(path, lines + mapset::defaultDescriptionLines());
    } catch (const MapSetError&) {
        return false;
    }
    return true;
}

}  // namespace velmaro
