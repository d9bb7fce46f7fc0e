#include "mapsets/MapSetLoading.h"

#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetReader.h"

#include "core/AppContext.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <memory>

namespace velmaro {

bool loadMapSet(ProgramState& state, EcuImage& image, const QString& path, CodePage codePage,
                const QLocale& locale, MapSetProblem* why)
{
    MapSetProblem problem;
    const auto refuse = [&](const MapSetProblem& p) {
        qWarning("Map set %s not loaded: %s", qUtf8Printable(path), qUtf8Printable(p.describe()));
        if (why) *why = p;
        return false;
    };
    if (!QFile::exists(path)) return refuse({MapSetProblem::Kind::CannotOpen});
    const auto lines = readMapSetFile(path, codePage, &problem);
    if (problem.kind == MapSetProblem::Kind::CannotOpen) return refuse(problem);
    state.FileMappaCorrente = path;  // the file is open
    if (!lines) return refuse(problem);
    if (!state.MappaturaCaricata) state.MappaturaCaricata = std::make_shared<OB_MappeColl>();

    EcuImage loaded = image;
    CurrentSetValues values{state.TipoUgelloCorrente, state.MappaPadre, state.FlagAutoTaratura,
                            state.FlagTaraturaAvanzata, state.FlagTaraturaManuale};
    try {
        readMapSetLines(*lines, loaded, values, *state.MappaturaCaricata, locale);
    } catch (const MapSetError& e) {
        return refuse(e.problem);
    }
    image = loaded;
    state.TipoUgelloCorrente = values.TipoUgelloCorrente;
    state.MappaPadre = values.MappaPadre;
    state.FlagAutoTaratura = values.FlagAutoTaratura;
    state.FlagTaraturaAvanzata = values.FlagTaraturaAvanzata;
    state.FlagTaraturaManuale = values.FlagTaraturaManuale;
    // The image holds the set now; where the set is shorter than the image, what it held
    // before, known or not (EcuImage::known), which the download and the save look at.
    state.imageFilled = true;
    state.ImmagineIncompleta = false;
    state.ParametriDallaEcu = false;   // ... and its parameters are not the ECU's until written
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

// Where and why a load stopped, in the user's language: one line under the message.
QString whyNotLoaded(const AppContext& ctx, const MapSetProblem& p)
{
    // Blanks and control characters of a damaged field are shown as they stand, but
    // readable: a control character becomes "?".
    QString text = p.text.left(40);
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
    using Kind = MapSetProblem::Kind;
    switch (p.kind) {
    case Kind::CannotOpen: return ctx.languageText(QStringLiteral("CaricaMappaApertura"));
    case Kind::TooLarge: return ctx.languageText(QStringLiteral("CaricaMappaFileGrande")).arg(p.limit / 1024);
    case Kind::MissingLine: return ctx.languageText(QStringLiteral("CaricaMappaFineFile")).arg(p.line);
    case Kind::BadCount:
        return ctx.languageText(QStringLiteral("CaricaMappaConteggio"))
            .arg(QString::number(p.line), text, QString::number(p.limit));
    case Kind::EmptyLine: return ctx.languageText(QStringLiteral("CaricaMappaRigaVuota")).arg(p.line);
    case Kind::ShortLine:
        return ctx.languageText(QStringLiteral("CaricaMappaRigaCorta"))
            .arg(QString::number(p.line), QString::number(p.text.size()), QString::number(p.limit));
    case Kind::BadField:
        return ctx.languageText(QStringLiteral("CaricaMappaCampo"))
            .arg(QString::number(p.line), QString::number(p.field), text);
    case Kind::Other: break;
    }
    return p.describe();
}

}  // namespace

bool CaricaFileMappa(AppContext& ctx, const QString& path)
{
    // Not into an image that a download is writing to the ECU (or an upload filling).
    if (ctx.state.transferRunning()) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    MapSetProblem problem;
    const bool loaded = ctx.image && loadMapSet(ctx.state, *ctx.image, path, ctx.dataCodePage(), QLocale(), &problem);
    refreshOpenEditors(ctx);
    QGuiApplication::restoreOverrideCursor();
    if (loaded)
        ctx.showMessage(QStringLiteral("MESS_OKLOAD"), vbOKOnly | vbInformation);
    else
        ctx.dialogs.MsgBox(ctx.message(QStringLiteral("MESS_ERR_LOADMAP")) + QLatin1Char('\n') +
                               whyNotLoaded(ctx, problem),
                           vbOKCancel | vbExclamation, ctx.message(QStringLiteral("INT_ERR_LETTURA")));
    return loaded;
}

MapSetUpgrade AggiornaFileMappa(const QString& path, CodePage codePage)
{
    const auto lines = readMapSetFile(path, codePage);
    if (!lines || lines->size() != mapset::kDataLines) return MapSetUpgrade::Unchanged;
    try {
        writeAnsiLines(path, *lines + mapset::defaultDescriptionLines(), codePage);
    } catch (const MapSetError&) {
        return MapSetUpgrade::NotWritten;
    }
    return MapSetUpgrade::Completed;
}

bool AggiornaFileMappa(AppContext& ctx, const QString& path)
{
    if (AggiornaFileMappa(path, ctx.dataCodePage()) != MapSetUpgrade::NotWritten) return true;
    ctx.dialogs.MsgBox(ctx.message(QStringLiteral("MESS_ERR_SCRITTURA")) + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                       vbOKOnly | vbExclamation, ctx.message(QStringLiteral("INT_ERR_SCRITTURA")));
    return false;
}

}  // namespace velmaro
