/*
 * Reads the maps, breakpoints and two constants from the ECU straight into the shared image, cell
 * by cell, then has the map editor redraw. One flag in the program state keeps a second upload
 * from starting, and sensor polling may be paused for the duration.
 */
#include "maps/ImageUploadStandIn.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "maps/MapCellEdit.h"
#include "platform/VbTimer.h"

#include <QApplication>

namespace velmaro {

void ChiediCaricaDatiEcuStandIn(AppContext& ctx, bool ask)
{
    ProgramState& state = ctx.state;
    // Returns before the guard below exists, so a refused nested call leaves the running upload's
    // flag set.
    if (state.CaricamentoInCorso || !ctx.link || !ctx.image) return;
    state.CaricamentoInCorso = true;
    // Clears the flag on every way out, including a No to the question or an ECU that does not
    // answer.
    struct Done {
        ProgramState& s;
        ~Done() { s.CaricamentoInCorso = false; }
    } done{state};

    if (ask && ctx.dialogs.MsgBox(ctx.languageText(QStringLiteral("ReqUp")), vbYesNo | vbQuestion, QString()) != vbYes) return;
    ConnSeriale& link = *ctx.link;
    EcuImage& image = *ctx.image;
    state.EcuConnessa = link.InviaComando(0, 2) ? 1 : 0;
    if (state.EcuConnessa != 1) return;

    // Set only after the last early return, so it is matched by the restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    VbTimer* polling = link.pollingTimer();
    // Remembers whether polling was stopped here, so that it is switched back on only in that
    // case.
    const bool stopped = polling && ctx.forms.isLoaded(QStringLiteral("frmSensori"));
    if (stopped) polling->setEnabled(false);
    for (int row = 1; row <= ecumap::RigheMappa; ++row) {
        for (int column = 1; column <= ecumap::ColonneMappa; ++column) {
            CellaMappaMolt& cell = image.Mappa(row, column);
            const double molt = link.LeggiElemento(row, column, kCelleMolt.base, ecumap::ColonneMappa, kCelleMolt.width);
            // A negative reading becomes 0 before the split into 16-bit halves: 328704 (5 * 65536
            // + 1024) gives Molt 1024 and ParteAlta 5.
            const auto m = molt >= 0 ? static_cast<std::uint32_t>(molt) : 0u;
            cell.Molt = static_cast<std::int32_t>(m & 0xFFFF);
            cell.ParteAlta = static_cast<std::int32_t>(m >> 16);
            const double target = link.LeggiElemento(row, column, kCelleTarget.base, ecumap::ColonneMappa, kCelleTarget.width);
            cell.TbenzTarget = static_cast<std::int32_t>(target);
        }
    }
    // Eleven RPM breakpoints come from addresses 21 to 31, and nine MAP breakpoints from 37 to 45.
    for (int i = 0; i < 11; ++i) image.VettIntervalliRpm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(link.LeggiIndirizzo(21 + i, 2));
    for (int i = 0; i < 9; ++i) image.VettIntervalliMap[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(link.LeggiIndirizzo(37 + i, 2));
    image.SensValori[12] = static_cast<std::int32_t>(link.LeggiIndirizzo(16, 2));
    image.SensValori[13] = static_cast<std::int32_t>(link.LeggiIndirizzo(17, 2));
    ctx.forms.call(QStringLiteral("frmMappe"), "RefreshMappa");
    if (stopped) polling->setEnabled(true);
    state.RiletturaNecessaria = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace velmaro
