/*
 * Stops and restarts the polling timer around an editor's work and sets the two lights to match
 * the cursor. timerSospeso_ stays set after a resume, so it tells that this window has handled the
 * timer, and cursoreAttivo_ tells whether polling is meant to run now.
 */
#include "maps/PollingPause.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "ecu_link/ConnSeriale.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QWidget>

namespace velmaro {

PollingPause::PollingPause(AppContext& ctx, QWidget* verde, QWidget* rosso) : ctx_(ctx), verde_(verde), rosso_(rosso) {}

VbTimer* PollingPause::pollingTimer() const
{
    // The link's own timer comes first; the search by object name serves when there is no link or
    // it has no timer.
    if (ctx_.link && ctx_.link->pollingTimer()) return ctx_.link->pollingTimer();
    return ctx_.mainWindow ? ctx_.mainWindow->findChild<VbTimer*>(QStringLiteral("timerSens")) : nullptr;
}

void PollingPause::sospendi()
{
    if (FormCaricato(ctx_.forms, QStringLiteral("frmSensori"))) {
        if (VbTimer* t = pollingTimer()) t->setEnabled(false);
        timerSospeso_ = true;
    } else {
        timerSospeso_ = false;
    }
}

void PollingPause::riprendi()
{
    if (!timerSospeso_) return;
    mostraSemaforo(true);
    if (VbTimer* t = pollingTimer()) t->setEnabled(true);
}

void PollingPause::avvia()
{
    if (timerSospeso_) riprendi();
    else mostraSemaforo(false);
}

void PollingPause::ferma()
{
    cursoreAttivo_ = false;
    sospendi();
}

void PollingPause::startStop(int eventiDopoArresto)
{
    if (cursoreAttivo_) {
        cursoreAttivo_ = false;
        if (FormCaricato(ctx_.forms, QStringLiteral("frmSensori"))) {
            if (VbTimer* t = pollingTimer()) t->setEnabled(false);
            // The events run with the cursor already marked as stopped but before timerSospeso_
            // and the lights are updated, so handlers called here see that state.
            for (int i = 0; i < eventiDopoArresto; ++i) DoEvents();
            timerSospeso_ = true;
        } else {
            timerSospeso_ = false;
        }
        mostraSemaforo(false);
    } else {
        cursoreAttivo_ = true;
        // Without an earlier pause by this window the timer is left alone and only the lights
        // change.
        if (timerSospeso_)
            if (VbTimer* t = pollingTimer()) t->setEnabled(true);
        mostraSemaforo(true);
    }
}

void PollingPause::chiusura()
{
    // A running cursor means the timer was already restarted, so only a standing one needs this.
    if (timerSospeso_ && !cursoreAttivo_)
        if (VbTimer* t = pollingTimer()) t->setEnabled(true);
}

void PollingPause::mostraSemaforo(bool running)
{
    cursoreAttivo_ = running;
    verde_->setVisible(running);
    rosso_->setVisible(!running);
}

}  // namespace velmaro
