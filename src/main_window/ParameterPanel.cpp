/*
 * Turns parameter values in the ECU image into the texts of the main window's panel boxes.
 * parameterPanelText picks the rule for an entry, showParametersOnPanel walks the box table and
 * writes each text it gets, and blankParameterPanel walks the same table to clear the boxes.
 * Nothing here reads from the ECU, so the image must be filled first.
 */
#include "main_window/ParameterPanel.h"

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "main_window/ParamRules.h"
#include "main_window/frmMDImain.h"

#include <QLineEdit>
#include <QWidget>

namespace velmaro {

using namespace param;

std::optional<QString> parameterPanelText(AppContext& ctx, int entry)
{
    if (!ctx.image) return std::nullopt;
    const std::int32_t value = ctx.image->ParamValori[entry];
    switch (entry) {
    case 9: {
        const QStringList& items = chiaviTipoCambio();
        // Three outcomes: no value leaves the box alone, a negative index gives an empty text,
        // anything else indexes the key list.
        const Selezione s = selezioneTipoCambio(value, static_cast<int>(items.size()));
        if (!s) return std::nullopt;
        if (*s < 0) return QString();
        // language-keys: frmParametriECU{Decelerazione,Accelerazione,Diretta}
        return ctx.caption(QStringLiteral("frmParametriECU"), items[*s]);
    }
    case 26: {
        const bool nuovo = nuovoSoftware(ctx.image->DiagValori[1]);
        const bool esperto = ctx.state.ModoSuperUser;
        // The list and the selection must get the same two flags, because the index i only has
        // meaning within this list.
        const std::vector<int> tipi = tipiIniettoreInLista(nuovo, esperto);
        const int i = selezioneTipoIniettore(value, static_cast<int>(tipi.size()), nuovo, esperto);
        if (i < 0 || i >= static_cast<int>(tipi.size())) return QString();
        // language-keys: frmParametriECUcmbTipoInj{1..5}
        return ctx.caption(QStringLiteral("frmParametriECU"), chiaveTipoIniettore(tipi[static_cast<std::size_t>(i)]));
    }
    default:
        if (const VoceTesto* voce = vocePerEntry(entry))
            // The time unit only scales the family entries, none of the panel's.
            return testoMostrato(*voce, value, ctx.state.TipoECU, 16.0f);
        return std::nullopt;
    }
}

void showParametersOnPanel(AppContext& ctx, QWidget* mainWindow, int entry)
{
    if (!mainWindow) return;
    for (const ParameterPanelBox& box : kParameterPanelBoxes) {
        // -1 lets every box through; an entry that no box shows matches nothing.
        if (entry != -1 && entry != box.entry) continue;
        auto* e = mainWindow->findChild<QLineEdit*>(QLatin1String(box.name));
        if (!e) continue;
        // An empty text still clears the box; only nullopt keeps what it showed.
        if (const auto text = parameterPanelText(ctx, box.entry)) e->setText(*text);
    }
}

void blankParameterPanel(QWidget* mainWindow)
{
    if (!mainWindow) return;
    for (const ParameterPanelBox& box : kParameterPanelBoxes)
        if (auto* e = mainWindow->findChild<QLineEdit*>(QLatin1String(box.name))) e->clear();
}

void frmMDImain::showEcuParameters() { showParametersOnPanel(ctx_, this); }

void frmMDImain::blankEcuParameters() { blankParameterPanel(this); }

}  // namespace velmaro
