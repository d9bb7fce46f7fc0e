/*
 * Checks whether a silent ECU answers again and switches the program between its link-down and
 * link-up states. Each turn sends one presence command. A failure marks the image as needing a
 * fresh read and arms the timer again; a reply leaves the timer stopped, marks the link up and
 * starts the re-read offer, which acts only if that mark is set.
 */
#include "main_window/LinkSupervisor.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/LinkState.h"
#include "main_window/LinkPort.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

namespace velmaro {

namespace {
constexpr int kFailuresBeforeText = 5;
}

LinkSupervisor::LinkSupervisor(AppContext& ctx, LinkPort& port, VbTimer& timerLink, MainWindowFlags& flags,
                               LabelSetter setLinkLabel)
    : ctx_(ctx), port_(port), timer_(timerLink), flags_(flags), setLinkLabel_(std::move(setLinkLabel))
{
}

void LinkSupervisor::TimerLink_Timer()
{
    if (flags_.VerificaLinkInCorso) return;
    // Another exchange waits for its reply: this turn is skipped, the timer stays armed.
    if (exchangeUnderWay()) return;
    // While the serial-port settings are open the port may be changing: send nothing.
    if (ctx_.forms.isLoaded(QStringLiteral("frmImpostazioni"))) return;

    // Nobody pressed for the check: what the technician does meanwhile comes after it.
    const OwnExchange check;
    // Set before the command goes out, so that a firing arriving during the exchange returns at
    // the guard above; every path from here must reach the reset at the end.
    flags_.VerificaLinkInCorso = true;
    timer_.setEnabled(false);

    if (port_.InviaComando(0, 2)) {
        failures_ = 0;
        setEcuConnessa(ctx_.state, ctx_.image, true);
        setLinkLabel_(ctx_.message(QStringLiteral("MESS_OKCOMSER")));
        AvviaRiletturaDati(ctx_);
    } else {
        ctx_.state.RiletturaNecessaria = true;
        flags_.VersioneSegnalata = false;
        // Failures 1 to 5 only count. The sixth finds the counter at 5, writes the text and moves
        // it to 6, where neither branch applies, so the label is written once per outage.
        if (failures_ < kFailuresBeforeText) {
            ++failures_;
        } else if (failures_ == kFailuresBeforeText) {
            setLinkLabel_(linkFailureText(ctx_));
            failures_ = kFailuresBeforeText + 1;
        }
        timer_.setEnabled(true);
    }

    flags_.VerificaLinkInCorso = false;
}

QString linkFailureText(AppContext& ctx)
{
    return ctx.message(QStringLiteral("INT_ERR_SER1")) + QStringLiteral(". ") + ctx.message(QStringLiteral("MESS_ERR_SER1"));
}

void AvviaRiletturaDati(AppContext& ctx)
{
    if (!ctx.state.RiletturaNecessaria) return;
    static const char* const kOrder[] = {"frmMappe", "frmParametriECU", "frmVettori", "frmConfigCentralina",
                                         "frmVettoriMoltInj"};
    for (const char* name : kOrder) {
        QWidget* w = ctx.forms.find(QLatin1String(name));
        if (!w) continue;
        if (QLatin1String(name) == QLatin1String("frmParametriECU")) ctx.state.LetturaSenzaConferma = false;
        if (auto* t = w->findChild<VbTimer*>(QStringLiteral("TimerRitardo"))) t->setEnabled(true);
        // The search ends at the first open window even if it has no TimerRitardo; later ones are
        // not tried.
        return;
    }
}

}  // namespace velmaro
