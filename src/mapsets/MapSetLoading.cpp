#include "mapsets/MapSetLoading.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"

#include "core/ProgramState.h"

#include <QFile>
#include <memory>

namespace velmaro {

bool loadMapSet(ProgramState& state, MapImage& image, const QString& path, const QLocale& locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    state.FileMappaCorrente = path;
    const QStringList lines = splitAnsiLines(file.readAll());
    file.close();
    if (!state.MappaturaCaricata) state.MappaturaCaricata = std::make_shared<OB_MappeColl>();

    MapImage loaded = image;
    CurrentSetValues values{state.TipoUgelloCorrente, state.MappaPadre, state.FlagAutoTaratura,
                            state.FlagTaraturaAvanzata, state.FlagTaraturaManuale};
    try {
        readMapSetLines(lines, loaded, values, *state.MappaturaCaricata, locale);
    } catch (const MapSetError& e) {
        qWarning("Map set %s not loaded: %s", qUtf8Printable(path), e.what());
        return false;
    }
    image = loaded;
    state.TipoUgelloCorrente = values.TipoUgelloCorrente;
    state.MappaPadre = values.MappaPadre;
    state.FlagAutoTaratura = values.FlagAutoTaratura;
    state.FlagTaraturaAvanzata = values.FlagTaraturaAvanzata;
    state.FlagTaraturaManuale = values.FlagTaraturaManuale;
    return true;
}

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
