// The main window's side of the live-value panel: the figures on the boxes, gauges,
// lamps and RPM bar, the feeds of the windows that follow the engine, the wait notice,
// and the link lamp of the polling loop.
#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/frmProgress.h"
#include "ecu_link/EcuImage.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/LivePanel.h"
#include "main_window/PollingHooks.h"
#include "main_window/ProgramEnd.h"
#include "main_window/frmMDImain.h"
#include "platform/EventWait.h"
#include "widgets/Led.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace velmaro {

namespace {
constexpr int kBarraAttesa = 30;  // the wait notice's bar: maximum and value
}

void frmMDImain::RefreshSensori(float vMoltQuoz2, int X, int Y) { RefreshSensoriNuovo(vMoltQuoz2, X, Y); }

void frmMDImain::ResetSensori()
{
    if (ctx_.image) ctx_.image->SensValori.fill(0);
}

void frmMDImain::RefreshSensoriNuovo(float vMoltQuoz2, int X, int Y)
{
    ProgramState& st = ctx_.state;
    // A whole-image upload suspends the panel completely.
    if (st.CaricamentoInCorso || !ctx_.image) return;
    const LivePanelFigures f = livePanelFigures(*ctx_.image, vMoltQuoz2, st.MoltNormale16000);

    // The main panel (the sensors window is loaded, hidden, for the whole run).
    if (FormCaricato(ctx_.forms, hooks::frmSensori)) {
        st.AbilDiagDaCodice = false;
        chkAbilDiag->setChecked(f.diagnosisEnabled);
        st.AbilDiagDaCodice = true;

        txtTrail->setText(f.txtTrail);
        txtTrid->setText(f.txtTrid);
        txtPrail->setText(f.txtPrail);
        txtPmap->setText(f.txtPmap);
        txtLambda->setText(f.txtLambda);
        txtRPM->setText(f.txtRPM);
        txtLevel->setText(f.txtLevel);
        txtTgas->setText(f.txtTgas);
        txtTbenz->setText(f.txtTbenz);
        txtMolt->setText(f.txtMolt);

        GaugeTrail->setValue(f.GaugeTrail);
        GaugeTrid->setValue(f.GaugeTrid);
        GaugePrail->setValue(f.GaugePrail);
        GaugePmap->setValue(f.GaugePmap);
        PictureRPM->setRpm(f.rpm);
        GaugeTBenzina->setValue(f.GaugeTBenzina);

        LedGas->setValue(f.LedGas);
        LedCutoff->setValue(f.LedCutoff);
        LedSafety->setValue(f.LedSafety);
        LedSensOk->setValue(f.LedSensOk);
    }

    // The map editor's live boxes and suggestion.
    if (!st.ModoMessaggiTest) hooks::callRefreshLiveMappa(ctx_.forms, vMoltQuoz2, X, Y);

    // The advanced calibration's petrol time, also in cut-off.
    if (auto* box = qobject_cast<QLineEdit*>(
            hooks::childOf(ctx_.forms, hooks::frmTaraturaAvanzata, QStringLiteral("txtTbenz"))))
        box->setText(f.tbenzLive);

    FeedDataLogger();
    AvvisoAttesa(f.busy);
}

void frmMDImain::FeedDataLogger()
{
    // Only values read from the ECU are samples: the zeros shown when the link is lost are not.
    if (ctx_.state.EcuConnessa != 1) return;
    if (!ctx_.forms.property(hooks::frmDataLogger, "SensTrack").toBool()) return;
    auto& channels = ctx_.state.DatiLogger;
    // Channels 0, 4 and 6 as single-precision numbers, the others as the box texts; an
    // empty box (or one that does not read as a number) leaves its channel as it was.
    const struct {
        QLineEdit* box;
        bool number;
    } sources[7] = {{txtTbenz, true}, {txtPmap, false}, {txtRPM, false}, {txtPrail, false},
                    {txtTgas, true},  {txtTrail, false}, {txtLambda, true}};
    for (int i = 0; i < 7; ++i) {
        const QString text = sources[i].box->text();
        if (text.isEmpty()) continue;
        if (!sources[i].number) {
            channels[i] = text;
        } else if (const auto n = parseNumber(text)) {
            channels[i] = static_cast<double>(static_cast<float>(*n));
        }
    }
    hooks::callSlot(ctx_.forms, hooks::frmDataLogger, {"EsecChart"});
}

void frmMDImain::AvvisoAttesa(bool busy)
{
    if (!busy) {
        // Closed whoever opened it.
        closeForm(ctx_, hooks::frmProgress);
        return;
    }
    if (FormCaricato(ctx_.forms, hooks::frmProgress)) return;
    frmProgress* w = frmProgress::Carica(ctx_);
    if (!w) return;
    w->lblStato->setText(ctx_.languageText(QStringLiteral("frmMDImainlblProgress")));
    w->ProgressBar->setMaximum(kBarraAttesa);
    w->ProgressBar->setValue(kBarraAttesa);
    w->cmdAnnulla->setVisible(false);
    w->FormChiamante = objectName();
    w->show();
    w->repaint();
}

void frmMDImain::MostraStatoLink(bool linkUp)
{
    PictureLedComunicazioneSeriale->setBackColor(linkUp ? vbGreen : vbRed);
    // A request refused while the program talks to the ECU is said there until the
    // conversation is over.
    if (avvisoEcuOccupata_ && talkingToTheEcu()) return;
    avvisoEcuOccupata_ = false;
    // While the link is down the label says so (not the OK text).
    ComunicazioneSeriale->setText(linkUp ? ctx_.message(QStringLiteral("MESS_OKCOMSER")) : linkFailureText(ctx_));
}

}  // namespace velmaro
