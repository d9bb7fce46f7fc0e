#include "mapsets/MapSetLoading.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"

#include "core/AppContext.h"
#include "core/ProgramState.h"

#include <QFile>
#include <QGuiApplication>
#include <memory>

namespace velmaro {

bool loadMapSet(ProgramState& state, EcuImage& image, const QString& path, const QLocale& locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    state.FileMappaCorrente = path;
    const QStringList lines = splitAnsiLines(file.readAll());
    file.close();
    if (!state.MappaturaCaricata) state.MappaturaCaricata = std::make_shared<OB_MappeColl>();

    EcuImage loaded = image;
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

namespace {

// Redraws the editors that show the image, those that are open, in this order; a
// failure inside one does not stop the others.
void refreshOpenEditors(AppContext& ctx)
{
    static constexpr std::pair<const char*, const char*> editors[] = {
        {"frmMappe", "RefreshMappa"},
        {"frmVettori", "RefreshVettori"},
        {"frmVettoriMoltInj", "RefreshVettoriInj"},
        {"frmParametriECU", "RefreshParam"},
    };
    for (const auto& [window, operation] : editors) {
        try {
            ctx.forms.call(QString::fromLatin1(window), operation);
        } catch (...) {
        }
    }
}

}  // namespace

void CaricaFileMappa(AppContext& ctx, const QString& path)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = ctx.image && loadMapSet(ctx.state, *ctx.image, path);
    refreshOpenEditors(ctx);
    QGuiApplication::restoreOverrideCursor();
    if (loaded)
        ctx.showMessage(QStringLiteral("MESS_OKLOAD"), vbOKOnly | vbInformation);
    else
        ctx.showMessage(QStringLiteral("MESS_ERR_LOADMAP"), vbOKCancel | vbExclamation,
                        QStringLiteral("INT_ERR_LETTURA"));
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
