// The pending-event dispatcher: windows that want another window opened after them
// post a request code in EventoPendente and enable TimerEventi; half a second later
// this tick opens the window of that code and switches the timer off.
#include "main_window/frmMDImain.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "main_window/ProgramEnd.h"
#include "platform/VbTimer.h"

namespace velmaro {

namespace {
// Request codes of EventoPendente.
enum Richiesta : int {
    TaraturaGuidata = 1,
    SalvaConfigurazione = 2,
    TaraturaAvanzata = 3,
    SceltaCarburante = 4,
};
}  // namespace

void frmMDImain::TimerEventi_Timer()
{
    // The windows created here talk to the ECU and let events run meanwhile: a tick
    // that falls due during a dispatch must not create a second window.
    if (dispatchInCorso_) return;
    dispatchInCorso_ = true;
    ProgramState& st = ctx_.state;
    FormRegistry& forms = ctx_.forms;

    switch (st.EventoPendente) {
    case SceltaCarburante:
        // An ordinary dialog that nothing shows: it stays hidden.
        forms.load(QStringLiteral("frmSceltaMetanoGas"));
        break;
    case TaraturaGuidata: {
        const QString name = QStringLiteral("frmTaratura");
        if (FormCaricato(forms, name)) {
            forms.show(name);
            break;
        }
        forms.load(name);
        if ((st.TaraturaInCorso || st.ModoMessaggiTest) && !st.TaraturaAvanzataAttiva) {
            // In test-message mode this starts a calibration the ECU may not have acknowledged.
            st.TaraturaInCorso = true;
            forms.show(name);
        } else {
            closeForm(ctx_, name);
        }
        break;
    }
    case TaraturaAvanzata: {
        const QString name = QStringLiteral("frmTaraturaAvanzata");
        if (FormCaricato(forms, name)) {
            forms.show(name);
            break;
        }
        forms.load(name);
        if (st.TaraturaAvanzataAttiva && !st.TaraturaInCorso && !st.ModoMessaggiTest) forms.show(name);
        else closeForm(ctx_, name);
        break;
    }
    case SalvaConfigurazione:
        if (st.PercorsoMappaCorrente.isEmpty()) st.FlagTaraturaManuale = true;
        forms.show(QStringLiteral("frmSalvaConfigurazione"));
        break;
    default:
        break;
    }
    TimerEventi->setEnabled(false);
    dispatchInCorso_ = false;
}

}  // namespace velmaro
