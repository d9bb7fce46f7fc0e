/*
 * Runs the guided calibration as a step machine shared with the ECU. A periodic poll reads the
 * ECU's state and, when it matches what PassoTaratura waits for, makes Next ready; a press, or a
 * timer, then runs avanza(), which shows a panel, writes the next request and sets the step to
 * wait in. Buttons, step timer and poll pass through one guard, so neither cuts into the other's
 * exchange with the ECU. The window draws from the shared display record when changed() is
 * emitted. Form_Load() has to run before polling starts, and after Form_Unload() the entry points
 * of the guard do nothing.
 */
#include "calibration/GuidedCalibration.h"

#include "calibration/CalibrationCodes.h"
#include "core/AppContext.h"
#include "ecu_link/AskedWrite.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/MdiChild.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <algorithm>
#include <optional>
#include <utility>

namespace velmaro {

using namespace taratura;

namespace {
// How long a ready Next waits before the calibration advances by itself.
constexpr int IntervalloStepMs = 8000;
// One tick of the progress bar; tmrTimeout_Timer() needs 90 of them to fill it, so a full run
// takes about a minute and a half.
constexpr int IntervalloProgressoMs = 1000;
// Silence allowed from the first failed read of the register until the calibration is given up.
constexpr int IntervalloTimeoutComMs = 5000;
constexpr int BitMinimo = 0x20;       // status word: the engine is at idle for the minimum phase
constexpr int BitFine = 0x10;         // status word: the ECU allows Fine after a completed run
constexpr int BitRiduttore = 0x2000;  // status word: the reducer message belongs on the final panel

VbTimer* nuovoTimer(QObject* parent, const char* name)
{
    auto* t = new VbTimer(parent, 0, false);
    t->setObjectName(QLatin1String(name));
    return t;
}

// Switching off before switching on makes the wait start over at its full length, even if the
// timer was already running.
void riavvia(VbTimer* t, int ms)
{
    t->setEnabled(false);
    t->setInterval(ms);
    t->setEnabled(true);
}
}  // namespace

// The timers are children of this object, so Qt deletes them with it. Next starts in its resting
// colour, which Form_Load() picks up again from the display.
GuidedCalibration::GuidedCalibration(AppContext& ctx, QObject* parent)
    : QObject(parent),
      tmrStep(nuovoTimer(this, "tmrStep")),
      tmrTimeout(nuovoTimer(this, "tmrTimeout")),
      tmrToComTar(nuovoTimer(this, "tmrToComTar")),
      ctx_(ctx)
{
    connect(tmrStep, &VbTimer::Timer, this, &GuidedCalibration::tmrStep_Timer);
    connect(tmrTimeout, &VbTimer::Timer, this, &GuidedCalibration::tmrTimeout_Timer);
    connect(tmrToComTar, &VbTimer::Timer, this, &GuidedCalibration::tmrToComTar_Timer);
    display.nextColor = ColoreNextIniziale;
}

GuidedCalibration::~GuidedCalibration() = default;

// Without a window the guard still works, but user actions then run without a BusyWindow.
void GuidedCalibration::setWindow(QWidget* window, QWidget* closeButton)
{
    finestra_ = window;
    chiudi_ = closeButton;
}

// The status word that BitMinimo, BitFine and BitRiduttore are tested against.
int GuidedCalibration::statoStatus() const { return ctx_.image->SensValori[10]; }

// ---------------- load and unload ----------------

void GuidedCalibration::Form_Load()
{
    const EcuConversation conversazione;
    chiudiMappe();
    PassoTaratura = 0;
    display.pannello = 0;
    display.barre = 0;
    display.nextCaption = ctx_.languageText("frmTaraturacmdNext");
    TestiPassiTaratura(false);
    display.nextEnabled = false;
    display.semaforoVerde = false;
    display.lblTridOk = ctx_.languageText("frmTaraturalblTridOk_KO");

    ctx_.forms.call(QStringLiteral("frmMDImain"), "BloccaMenu");

    TaraturaCompletata = false;
    tmrStep->setEnabled(false);
    tmrTimeout->setEnabled(false);
    // Takes whatever colour the display holds at load as the resting colour; avanza() puts it back
    // at the start of each step, which undoes the green of a ready Next.
    ColoreNextIniziale = display.nextColor;

    EcuImage& image = *ctx_.image;
    // With the link down the value already in the image is shown instead.
    if (ctx_.state.EcuConnessa == 1) leggiParametro(14);
    display.ripart = image.ParamValori[14];

    // The threshold of the cold-reducer test (kelvin). Without an answer the image's
    // value serves when it holds one; else the test stays off.
    const double soglia = ctx_.link->LeggiIndirizzo(image.ParamIndirizzi[31], image.ParamDimensioni[31]);
    // A negative answer is a failed read. Example: 303 K gives a thermometer mark of 30; with
    // neither the ECU nor the image giving a value in 1..65535, the mark sits at the minimum and
    // sogliaValida_ keeps the cold test off.
    double kelvin = soglia;
    if (soglia < 0) kelvin = image.ParamValori[31];
    sogliaValida_ = kelvin > 0 && kelvin <= 65535;
    display.sogliaTermometro = sogliaValida_ ? kelvin - 273 : DisplayTaratura::TermometroMin;

    // The knob's range has to match the tables of fattoreRpmDaPosizione(): seven positions from
    // family 80 up, five below.
    display.fattRPMMax = ctx_.state.TipoECU >= 80 ? 7 : 5;
    emit changed();

    // ecuInTaratura_ is set only once the ECU has accepted the command, and it decides at unload
    // whether the image's values are to be distrusted. After a refusal the image stays as it was.
    if (ctx_.link->InviaComando(0, CmdEntraTaratura)) {
        ctx_.state.TaraturaInCorso = true;
        ecuInTaratura_ = true;
    } else {
        ctx_.showMessage(QStringLiteral("MESS_ERR_SER1"), vbExclamation, QStringLiteral("INT_INTERRTAR"));
        ctx_.state.TaraturaInCorso = false;
    }
}

// Runs once: scarica() calls it before asking the window to close, so a second call on closing
// finds scaricata_ set and leaves. The same flag tells code returning from an ECU exchange that
// the window has gone meanwhile.
void GuidedCalibration::Form_Unload()
{
    if (scaricata_) return;
    scaricata_ = true;
    for (VbTimer* t : {tmrStep, tmrTimeout, tmrToComTar}) {
        t->setEnabled(false);
        t->setInterval(0);
    }
    // The time-out is no longer armed once its timer is stopped.
    ctx_.state.TimeoutComTaratura = false;
    ctx_.state.TaraturaInCorso = false;
    chiudiMappe();
    if (ecuInTaratura_) forgetWhatTheCalibrationChanged(*ctx_.image);
    // Three conditions, because step 14 is also reached by a truncated run, and the window can be
    // unloaded in step 14 without Next having sent the final request. Only a completed run
    // finished through avanza() leads on to saving.
    if (PassoTaratura == 14 && TaraturaCompletata && fineDaAvanzamento_) {
        ctx_.state.FlagAutoTaratura = true;
        ctx_.state.LeggiPrimaDiSalvare = true;
        postPendingEvent(ctx_, 2);
    }
    ctx_.forms.call(QStringLiteral("frmMDImain"), "SbloccaMenu");
}

// Clears the known marks and leaves the values themselves in place. Parameter 13 is not in the
// list: its mark is kept by leggiParametro() and by the knob.
void forgetWhatTheCalibrationChanged(EcuImage& image)
{
    for (int entry : {0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 22}) image.setParameterKnown(entry, false);
    for (auto& row : image.known.multiplier) row.fill(false);
    for (auto& row : image.known.target) row.fill(false);
    image.known.rpmBreakpoints.fill(false);
    image.known.mapBreakpoints.fill(false);
}

// Unloads first, so whatever reacts to the two signals already finds the timers stopped and
// scaricata_ set. Callers return right after it and must not go on with the step.
void GuidedCalibration::scarica()
{
    Form_Unload();
    emit changed();
    emit unloadRequested();
}

// The maps window may sit inside an MDI frame; then the frame is closed, since closing the inner
// widget alone would leave it empty on the screen.
void GuidedCalibration::chiudiMappe()
{
    QWidget* mappe = ctx_.forms.find(QStringLiteral("frmMappe"));
    if (!mappe) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(mappe->parentWidget())) sub->close();
    else mappe->close();
}

// ---------------- the guard ----------------

void GuidedCalibration::eseguiOccupato(const std::function<void()>& f, Chi chi)
{
    // What the technician asked for keeps the window busy; the poll, which nobody asked for,
    // holds what he does meanwhile until it is over.
    std::optional<BusyWindow> occupata;
    std::optional<OwnExchange> proprio;
    if (chi == Chi::Programma) proprio.emplace();
    else if (finestra_) occupata.emplace(finestra_, chiudi_);
    // A counter and not a flag, so that a nested run does not declare the window free while the
    // outer one is still at work.
    ++occupato_;
    f();
    --occupato_;
}

// Runs f, then works off what arrived meanwhile, one item per turn: a held stop (Chiudi or Tronca)
// first, then a postponed time-out, then a held Next or Continua. A nested call finds occupato_
// above zero and leaves this to the outermost one.
void GuidedCalibration::eseguiProtetto(const std::function<void()>& f, Chi chi)
{
    eseguiOccupato(f, chi);
    while (occupato_ == 0 && !scaricata_) {
        const bool arresto =
            rinviata_ && (origineRinviata_ == Origine::Chiudi || origineRinviata_ == Origine::Tronca);
        if (timeoutRinviato_ && !arresto) {
            timeoutDopoInput();
            return;
        }
        if (!rinviata_) return;
        // The slot is emptied and the action moved out before it runs, because new presses can be
        // held during the run and would overwrite the function being executed.
        rinviata_ = false;
        auto azione = std::move(azioneRinviata_);
        azioneRinviata_ = nullptr;
        // A press is judged by the display as it is now. Example: a Next held while the poll
        // worked is dropped if Next has been switched off since.
        if (!ancoraUsabile(origineRinviata_)) continue;
        eseguiOccupato(azione);
    }
}

// Works in two passes: the first queues itself behind the held input, the second, with
// inputConsegnato true, ends the calibration. All conditions are tested again in the second, since
// that input may have stopped or closed everything. If it leaves early, timeoutRinviato_ stays set
// for a later attempt.
void GuidedCalibration::timeoutDopoInput(bool inputConsegnato)
{
    // The stop being asked goes first: the time-out waits for its answer, and for the
    // presses held meanwhile (Chiudi among them), which come first.
    if (scaricata_ || !timeoutRinviato_ || occupato_ > 0 || arrestoChiesto()) return;
    if (!inputConsegnato) {
        afterHeldInput(this, [this] { timeoutDopoInput(true); });
        return;
    }
    timeoutRinviato_ = false;
    // The calibration ends here, so an action still held must not run afterwards.
    rinviata_ = false;
    tmrToComTar_Timer();
}

bool GuidedCalibration::arrestoChiesto() const { return domandaArresto_ || closingAfterWait(finestra_); }

// Continua and Tronca exist on panel 11, the interruption panel, so they count only while it is
// shown.
bool GuidedCalibration::ancoraUsabile(Origine origine) const
{
    switch (origine) {
    case Origine::Next: return display.nextEnabled;
    case Origine::Chiudi: return display.chiudiEnabled;
    case Origine::Continua:
    case Origine::Tronca: return display.pannello == 11;
    }
    return false;
}

// Runs the action at once when nothing is in progress, else keeps it in a single slot for
// eseguiProtetto(). Example: Next then Chiudi leaves Chiudi waiting; Chiudi then Next leaves
// Chiudi too, and the Next is lost.
void GuidedCalibration::chiedi(Origine origine, std::function<void()> azione)
{
    if (scaricata_) return;
    if (occupato_ > 0) {
        // A button's own action wins over a plain Next waiting before it.
        if (!rinviata_ || origineRinviata_ == Origine::Next) {
            rinviata_ = true;
            origineRinviata_ = origine;
            azioneRinviata_ = std::move(azione);
        }
        return;
    }
    eseguiProtetto(azione);
}

// ---------------- entry points ----------------

void GuidedCalibration::cmdNext_Click()
{
    chiedi(Origine::Next, [this] { avanza(); });
}

// Counts as a press of Next, so if it is held and Next is disabled meanwhile, it is dropped like
// one. The timer is switched off first to make it fire once per start.
void GuidedCalibration::tmrStep_Timer()
{
    tmrStep->setEnabled(false);
    // Under the question whether to stop, the calibration stands still: the advance's wait
    // begins again if the answer is No.
    if (domandaArresto_) {
        passoSospeso_ = true;
        return;
    }
    chiedi(Origine::Next, [this] { avanza(); });
}

void GuidedCalibration::cmdChiudi_Click()
{
    if (scaricata_) return;
    // Polls and timers can still run while the message box is open; this flag makes them hold
    // back, and the unload test after the box covers a window closed in the meantime.
    domandaArresto_ = true;
    const int risposta = ctx_.showMessage(QStringLiteral("MESS_INTERRTAR"), vbYesNo | vbQuestion,
                                          QStringLiteral("INT_INTERRTAR"));
    domandaArresto_ = false;
    if (scaricata_) return;
    const bool passoSospeso = std::exchange(passoSospeso_, false);
    if (risposta != vbYes) {
        // The step goes on where it stood: its automatic advance, due under the question,
        // waits its time again, and a ready Next has the focus back (Enter on Chiudi would
        // ask again, and the question's default is to stop).
        if (passoSospeso && !tmrStep->Enabled()) riavvia(tmrStep, IntervalloStepMs);
        if (display.nextEnabled) emit nextFocusRequested();
        // The calibration goes on: a time-out that ran out meanwhile ends it now.
        if (timeoutRinviato_ && occupato_ == 0 && !arrestoChiesto()) {
            timeoutRinviato_ = false;
            tmrToComTar_Timer();
        }
        return;
    }
    // The step is changed inside the action, not before it: an advance still in progress writes
    // PassoTaratura at its end and would overwrite a step set here directly.
    chiedi(Origine::Chiudi, [this] {
        PassoPrimaErrore = PassoTaratura;
        PassoTaratura = 12;
        avanza();
    });
}

// Step 11 sends the request to continue and goes on to step 16, where the poll looks for the point
// to resume from.
void GuidedCalibration::cmdContinua_Click()
{
    chiedi(Origine::Continua, [this] {
        if (display.pannello == 11) nascondiPannello();
        PassoTaratura = 11;
        avanza();
    });
}

// Goes to step 12 without a further question; the interruption panel has already offered the
// choice.
void GuidedCalibration::cmdTronca_Click()
{
    chiedi(Origine::Tronca, [this] {
        if (display.pannello == 11) nascondiPannello();
        PassoTaratura = 12;
        avanza();
    });
}

void GuidedCalibration::ControllaStatoTaratura()
{
    // A poll that falls in a busy moment is skipped, not held; the next one reads the state
    // anyway.
    if (scaricata_ || occupato_ > 0) return;
    // Twice a second, nobody asked for it: a press meanwhile comes right after it.
    eseguiProtetto([this] { poll(); }, Chi::Programma);
}

void GuidedCalibration::CWFattRPM_ValoreCambiato(int posizione)
{
    display.fattRPM = posizione;
    if (ctx_.state.EcuConnessa != 1) {
        // The link is down: the factor goes neither to the ECU nor into the image, and the
        // technician is told that the ECU did not get it.
        segnalaNonScritto(ctx_);
        return;
    }
    if (fattoreInScrittura_) {
        // The knob moved on while the write of its last position waits: the position it
        // shows is written once that write is over.
        fattoreDaScrivere_ = posizione;
        return;
    }
    fattoreInScrittura_ = true;
    std::optional<BusyWindow> occupata;
    if (finestra_) occupata.emplace(finestra_, chiudi_);
    EcuImage& image = *ctx_.image;
    // Only the latest position waits. Example: the knob goes 2, 3, 4 while 2 is being written; 4
    // replaces 3, and the loop then writes 4 alone. The same position can mean another factor by
    // family: 4 is 8 from family 80 up and 9 below.
    for (std::optional<int> prossima = posizione; prossima; prossima = std::exchange(fattoreDaScrivere_, std::nullopt)) {
        const auto fattore = fattoreRpmDaPosizione(*prossima, ctx_.state.TipoECU);
        if (!fattore) continue;  // a position outside the table sends nothing
        image.ParamValori[13] = *fattore;
        image.setParameterKnown(13, true);  // chosen for it
        if (!ctx_.link->ScriviIndirizzo(image.ParamIndirizzi[13], image.ParamDimensioni[13], *fattore)) {
            // After a failed write the waiting position is dropped too, so the technician gets one
            // message and not one for each position.
            fattoreDaScrivere_.reset();
            segnalaNonScritto(ctx_);
            break;
        }
    }
    fattoreInScrittura_ = false;
}

// Moves the bar by one each second up to 89, and the tick after that fills it and stops the timer.
// It is display only: a full bar does not change the step.
void GuidedCalibration::tmrTimeout_Timer()
{
    if (ContaTimeoutTar >= 89) {
        display.barre = DisplayTaratura::BarraMax;
        ContaTimeoutTar = 0;
        tmrTimeout->setEnabled(false);
    } else {
        ++ContaTimeoutTar;
        display.barre = ContaTimeoutTar;
    }
    emit changed();
}

// While an exchange runs or a stop is being asked, the time-out is only noted; eseguiProtetto() or
// the answer No in cmdChiudi_Click() takes it up later.
void GuidedCalibration::tmrToComTar_Timer()
{
    if (scaricata_) return;
    if (occupato_ > 0 || arrestoChiesto()) {
        timeoutRinviato_ = true;
        return;
    }
    fineConErrore();
}

// The timer and flags are cleared before the message, because events still run while it is open
// and the time-out could otherwise fire a second time.
void GuidedCalibration::fineConErrore()
{
    ctx_.state.TimeoutComTaratura = false;
    ctx_.state.TaraturaInCorso = false;
    tmrToComTar->setEnabled(false);
    ctx_.showMessage(QStringLiteral("MESS_ERRCOMTAR"), vbExclamation, QStringLiteral("INT_ERRCOMTAR"));
    scarica();
}

// ---------------- texts ----------------

void GuidedCalibration::TestiPassiTaratura(bool freddo)
{
    // Text 5 is handled apart from the list, and texts 10 and 18 are left out because avanza()
    // writes them.
    const QString freddoTesto = freddo ? ctx_.languageText(QStringLiteral("frmTaraturalblTextRidFreddo")) : QString();
    const QString testo5 = ctx_.languageText(QStringLiteral("frmTaraturalblText5"));
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11}) {
        // language-keys: frmTaraturalblText{0..4} frmTaraturalblText{6..9} frmTaraturalblText11
        display.lblText[i] = freddo ? freddoTesto : ctx_.languageText(QStringLiteral("frmTaraturalblText") + QString::number(i));
    }
    // poll() calls this at each turn and in step 6 appends the idle prompt to text 5. Rewriting it
    // whenever it is not cold would wipe that prompt, so it is replaced only when its own text is
    // no longer in it.
    if (!display.lblText[5].contains(testo5)) display.lblText[5] = freddo ? freddoTesto : testo5;
}

// ---------------- helpers ----------------

void GuidedCalibration::mostraPannello(int pannello) { display.pannello = pannello; }

// -1 stands for no panel; 0 is a panel of its own.
void GuidedCalibration::nascondiPannello() { display.pannello = -1; }

// Called at each poll for as long as the ECU stays ready, so by default a running step timer is
// left alone; restarting it each time would keep the automatic advance from ever coming due.
void GuidedCalibration::rendiNextPronto(bool riavviaSempre)
{
    // Next takes the focus when it becomes ready; found ready already, the focus stays where
    // the technician put it.
    const bool giaPronto = display.nextEnabled && display.nextColor == ColoreVerde;
    display.nextEnabled = true;
    display.nextColor = ColoreVerde;
    if (!giaPronto) emit nextFocusRequested();
    if (riavviaSempre || !tmrStep->Enabled()) riavvia(tmrStep, IntervalloStepMs);
}

// Writes the same cell that poll() reads into MsgTaratura[0], so the next poll may read back this
// very request.
void GuidedCalibration::scriviRichiesta(int codice, bool pausa)
{
    EcuImage& image = *ctx_.image;
    ctx_.link->ScriviIndirizzo(image.ExtraIndirizzi[0], image.ExtraDimensioni[0], codice);
    if (pausa) Sleep(5);
}

// A negative answer means the read failed: it is stored all the same, but the parameter is marked
// as not known, and callers can test the returned value. The conversion goes through 64 bits
// because taking a double beyond the int32 range straight to int32 is undefined.
double GuidedCalibration::leggiParametro(int indice)
{
    EcuImage& image = *ctx_.image;
    const double v = ctx_.link->LeggiIndirizzo(image.ParamIndirizzi[indice], image.ParamDimensioni[indice]);
    image.ParamValori[indice] = static_cast<std::int32_t>(static_cast<std::int64_t>(v));
    image.setParameterKnown(indice, v >= 0);
    return v;
}

// With false it reads entry 1 alone; with true entries 1 and 2 and parameter 18. The window can be
// unloaded during the reads, so callers test scaricata_ before using the results.
void GuidedCalibration::leggiMinimi(bool anche13)
{
    EcuImage& image = *ctx_.image;
    for (int e = 1; e <= (anche13 ? 2 : 1); ++e)
        image.MsgTaratura[e] = static_cast<std::int32_t>(
            static_cast<std::int64_t>(ctx_.link->LeggiIndirizzo(image.ExtraIndirizzi[e], image.ExtraDimensioni[e])));
    if (anche13) leggiParametro(18);
}

// With false the bar goes back to zero and its timer is left as it is.
void GuidedCalibration::azzeraBarre(bool riavviaTimer)
{
    ContaTimeoutTar = 0;
    display.barre = 0;
    if (riavviaTimer) riavvia(tmrTimeout, IntervalloProgressoMs);
}

// A failed read gives a negative value, which is in no table, so the knob keeps its position.
// Example: factor 6 puts it on position 3 in both families.
void GuidedCalibration::leggiFattoreRpm()
{
    const double v = leggiParametro(13);
    if (auto pos = posizioneDaFattoreRpm(static_cast<int>(v), ctx_.state.TipoECU)) display.fattRPM = *pos;
}

// ---------------- the advance ----------------

void GuidedCalibration::avanza()
{
    // Each case carries out the current step and leaves the step in which poll() waits for the
    // outcome. Example: step 1 shows panel 1, writes request 20 and leaves step 2, where the poll
    // waits for state 29.
    if (scaricata_) return;
    // Stops a pending automatic advance, which would otherwise add a second step to the one just
    // asked for.
    tmrStep->setEnabled(false);
    display.nextColor = ColoreNextIniziale;

    // An advance asked in step 19 closes the window. In a regular run Next is off there until the
    // poll reads state 242 and puts the step back to 5.
    if (PassoTaratura >= 19) {
        ctx_.state.TaraturaInCorso = false;
        DoEvents();
        DoEvents();
        DoEvents();
        scarica();
        return;
    }

    auto nextOffChiudiOn = [this] {
        display.nextEnabled = false;
        display.chiudiEnabled = true;
    };
    // -1 means that nothing is written at the end; passo is the following step unless a case
    // chooses another.
    int richiesta = -1;
    bool pausa = true;
    int passo = PassoTaratura + 1;
    const int stato = ctx_.image->MsgTaratura[0];

    switch (PassoTaratura) {
    case 0:
        QApplication::beep();
        break;
    case 1:
    case 2:
        mostraPannello(PassoTaratura);
        nextOffChiudiOn();
        richiesta = PassoTaratura == 1 ? TarRichRiduttore : TarRichIniettori;
        break;
    // Next is ready at once, but the step timer is not started, so the technician confirms the RPM
    // factor by hand however long it takes.
    case 3:
        mostraPannello(3);
        display.nextEnabled = true;
        display.nextColor = ColoreVerde;
        emit nextFocusRequested();
        display.chiudiEnabled = true;
        leggiFattoreRpm();
        richiesta = TarRichFattoreRpm;
        break;
    case 4:
        mostraPannello(4);
        nextOffChiudiOn();
        azzeraBarre(true);
        richiesta = TarRichCampionamento1;
        break;
    // After either pressure phase the engine goes back to the idle phase, so 7 and 8 share the
    // work of 5 and return to step 6.
    case 5:
    case 7:
    case 8:
        mostraPannello(5);
        nextOffChiudiOn();
        richiesta = TarRichMinimo;
        passo = 6;
        break;
    // A stop between sampling and idle: the poll comes here from step 5 on state 89, waits in step
    // 19 for 242, then sets step 5 again so that the next advance starts the idle phase.
    case 18:
        mostraPannello(18);
        display.lblText[18] = ctx_.languageText(QStringLiteral("frmTaraturalblText18"));
        nextOffChiudiOn();
        richiesta = TarRichPasso18;
        passo = 19;
        break;
    // The ECU's last state chooses the branch. Example: 99 shows panel 6, writes 100 and goes to
    // step 7, while 119 starts the second sampling and goes to step 9. In the pressure phases Next
    // stays enabled with no timer, so the technician decides when to leave them.
    case 6:
        if (stato == TarStatoProntoPressione1 || stato == TarStatoProntoPressione2) {
            display.nextColor = ColoreVerde;
            mostraPannello(stato == TarStatoProntoPressione1 ? 6 : 7);
            richiesta = stato == TarStatoProntoPressione1 ? TarRichPressione1 : TarRichPressione2;
            passo = stato == TarStatoProntoPressione1 ? 7 : 8;
        } else if (stato == TarStatoProntoCampionamento2) {
            mostraPannello(8);
            nextOffChiudiOn();
            azzeraBarre(true);
            richiesta = TarRichCampionamento2;
            passo = 9;
        } else {
            nascondiPannello();
            passo = 7;
        }
        break;
    case 9:
        mostraPannello(9);
        nextOffChiudiOn();
        azzeraBarre(false);
        richiesta = TarRichTipoMappa;
        passo = 10;
        break;
    // Next becomes the finish button but stays off, with Chiudi, until the poll in step 14 finds
    // that the ECU allows the end.
    case 10:
        TaraturaCompletata = true;
        display.nextCaption = ctx_.languageText(QStringLiteral("frmTaraturacmdFine"));
        display.nextEnabled = false;
        display.chiudiEnabled = false;
        mostraPannello(10);
        display.lblText[10] = ctx_.languageText(QStringLiteral("frmTaraturalblText19"));
        if (statoStatus() & BitRiduttore)
            display.lblText[10] += QLatin1Char('\r') + ctx_.languageText(QStringLiteral("frmTaraturaMsgRid"));
        passo = 14;
        break;
    case 14:
        ctx_.state.TaraturaInCorso = false;
        scriviRichiesta(TarRichFine, false);
        // Set before scarica(), because Form_Unload() reads it to tell a real finish from a plain
        // closing.
        fineDaAvanzamento_ = true;
        scarica();
        return;
    // Reached from the poll on an interruption. The step stays at 15 until Continua or Tronca sets
    // another, since both ordinary buttons are off.
    case 15:
        mostraPannello(11);
        display.nextEnabled = false;
        display.chiudiEnabled = false;
        passo = 15;
        break;
    case 11:
        // Step 16 here means that a new interruption came while the previous one was still being
        // resumed; panel 0 is then shown in place of the saved one.
        if (PassoPrimaErrore == 16) PassoPrimaErrore = 0;
        nextOffChiudiOn();
        mostraPannello(PassoPrimaErrore == 0 ? 0 : pannelloPrimaErrore_);
        richiesta = TarRichContinua;
        passo = 16;
        break;
    // The poll calls this at each turn. Until the state is in the resume table nothing is written
    // and the step stays 16. Example: state 99 shows panel 6, repeats request 100 and goes on in
    // step 7.
    case 16: {
        const auto ripresa = ripresaPerStato(stato);
        if (!ripresa) {
            passo = 16;
            break;
        }
        mostraPannello(ripresa->pannello);
        display.chiudiEnabled = true;
        display.nextEnabled = false;
        if (stato == TarStatoProntoFattoreRpm) {
            display.nextEnabled = true;
            emit nextFocusRequested();
            leggiFattoreRpm();
        } else if (stato == TarStatoProntoPressione1 || stato == TarStatoProntoPressione2) {
            display.nextEnabled = true;
            display.nextColor = ColoreVerde;
            emit nextFocusRequested();
        } else if (stato == TarStatoProntoCampionamento1 || stato == TarStatoProntoCampionamento2) {
            azzeraBarre(true);
        }
        richiesta = ripresa->richiesta;
        passo = ripresa->passoDopo;
        break;
    }
    // With a link the ECU is told to truncate and step 14 waits for its agreement; without one
    // nobody would answer, so the window closes at once.
    case 12:
        if (ctx_.state.EcuConnessa != 0) {
            mostraPannello(10);
            display.lblText[10] = ctx_.languageText(QStringLiteral("frmTaraturalblText10Tronc"));
            display.nextCaption = ctx_.languageText(QStringLiteral("frmTaraturacmdFine"));
            display.nextEnabled = false;
            display.chiudiEnabled = false;
            richiesta = TarRichTronca;
            passo = 14;
        } else {
            scarica();
            return;
        }
        break;
    default:  // 13, 17: not used
        break;
    }
    // Sent before the write as well, so the new panel is already visible while the ECU is being
    // addressed.
    emit changed();
    if (richiesta >= 0) scriviRichiesta(richiesta, pausa);
    // The window can be unloaded during the write; the step is changed only after this test.
    if (scaricata_) return;
    PassoTaratura = passo;
    emit changed();
}

// ---------------- the per-poll step ----------------

void GuidedCalibration::poll()
{
    EcuImage& image = *ctx_.image;
    ProgramState& state = ctx_.state;

    ctx_.link->InviaComando(0, CmdPollTaratura);
    Sleep(5);
    // In test mode the state is not read from the ECU: the value already in MsgTaratura[0] is used
    // and the communication time-out is not armed.
    if (!state.ModoMessaggiTest) {
        const double v = ctx_.link->LeggiIndirizzo(image.ExtraIndirizzi[0], image.ExtraDimensioni[0]);
        image.MsgTaratura[0] = v < 0 ? -1 : static_cast<std::int32_t>(v);
        // One good answer disarms the time-out. Of several failures in a row only the first starts
        // the timer, so the five seconds count from the first silence.
        if (image.MsgTaratura[0] != -1) {
            state.TimeoutComTaratura = false;
            tmrToComTar->setEnabled(false);
        } else if (!state.TimeoutComTaratura) {
            state.TimeoutComTaratura = true;
            riavvia(tmrToComTar, IntervalloTimeoutComMs);
        }
    }
    if (scaricata_) return;
    const int stato = image.MsgTaratura[0];
    display.lblStatoTar = QString::number(stato) + QStringLiteral(" -- ") + QString::number(PassoTaratura);

    // Cold reducer: the technician chose Continua and the ECU still waits for the heat.
    const int trid = image.SensValori[1] - 273;
    // State 220 is the program's own request read back, so the ECU has not yet moved on. Example:
    // with a mark of 30, a reading of 298 K gives 25 and counts as cold.
    const bool freddo = sogliaValida_ && trid <= display.sogliaTermometro && stato == TarRichContinua;
    if (freddo) {
        // Two cold polls in a row are needed, since a single one may just mean that the ECU has
        // not yet replaced the request. The counter is held at 2 so that it does not grow.
        if (++ContaRidFreddo >= 2) {
            TestiPassiTaratura(true);
            ContaTimeoutTar = 0;
            display.barreVisibili = false;
            ContaRidFreddo = 2;
        }
    } else {
        display.barreVisibili = true;
        ContaRidFreddo = 0;
        TestiPassiTaratura(false);
    }

    // Under the question whether to stop, the calibration stands still: it shows what it
    // reads, and neither moves on nor asks anything of the ECU until the answer.
    if (domandaArresto_) {
        emit changed();
        return;
    }
    // State 0 ends the calibration except in test mode. A failed read is -1, so it does not come
    // in here and is left to the time-out.
    if (stato == TarStatoAnnullata || (stato == TarStatoNessuno && !state.ModoMessaggiTest)) {
        emit changed();
        fineConErrore();
        return;
    }
    if (stato == TarStatoInterrotta) {
        // The step and panel are saved at the first sight of the interruption only; on later polls
        // the step is already 15, and saving again would lose the place to return to.
        if (PassoTaratura != 15) {
            PassoPrimaErrore = PassoTaratura;
            pannelloPrimaErrore_ = display.pannello;
            ContaTimeoutTar = 0;
            PassoTaratura = 15;
            avanza();
        }
        emit changed();
        return;
    }

    // The step says what is awaited, not what was last shown: step 2 belongs to panel 1, step 3 to
    // panel 2.
    switch (PassoTaratura) {
    case 0:
        if (stato == TarStatoProntoRiduttore) {
            // The step moves before Next becomes ready, so that the advance carries out step 1.
            // The timer is restarted in any case.
            PassoTaratura = 1;
            rendiNextPronto(true);
        }
        break;
    case 2:
        display.txtTrid = QString::number(trid);
        // Above the scale the thermometer keeps its last mark, while the text beside it shows the
        // true reading.
        if (trid <= DisplayTaratura::TermometroMax) display.termometro = trid;
        if (stato == TarStatoProntoIniettori) {
            display.semaforoVerde = true;
            display.lblTridOk = ctx_.languageText(QStringLiteral("frmTaraturalblTridOk_OK"));
            rendiNextPronto();
        }
        break;
    case 3:
        // Read afresh at each poll. Bit i of parameter 0 lights LED i, and parameter i + 1 is its
        // group. Example: the value 5 lights LEDs 0 and 2.
        if (state.EcuConnessa == 1)
            for (int i = 0; i <= 8; ++i) leggiParametro(i);
        if (scaricata_) return;
        for (int i = 0; i < 8; ++i) {
            display.ledInjActive[i] = (image.ParamValori[0] >> i) & 1;
            display.txtGroupInj[i] = QString::number(image.ParamValori[i + 1]);
        }
        if (stato == TarStatoProntoFattoreRpm) rendiNextPronto();
        break;
    case 4:
        display.lblRPM = QString::number(image.SensValori[5]);
        display.grafRPM = image.SensValori[5];
        break;
    case 5:
        leggiMinimi(false);
        if (scaricata_) return;
        display.txtTbenzMinS5 = QString::number(image.MsgTaratura[1]);
        if (stato == TarStatoProntoMinimo) {
            PassoTaratura = 18;
            // State 225 takes the way out through step 12. avanza() can be called directly here
            // because the poll already runs inside the guard.
            rendiNextPronto();
        } else if (stato == TarStatoIniettoriScollegati) {
            display.lblTextInjNonCollegati = ctx_.languageText(QStringLiteral("frmTaraturaInjSconnessi"));
            PassoTaratura = 12;
            avanza();
        }
        break;
    case 19:
        if (stato == TarStatoPasso18) {
            rendiNextPronto();
            PassoTaratura = 5;
        }
        break;
    case 6: {
        const QString prompt = ctx_.languageText(QStringLiteral("frmTaraturafrmPortarsiMin"));
        // The prompt in text 5 doubles as a marker: until the idle bit has come and the prompt is
        // added, neither the readings nor Next are started, and they begin on the poll after that.
        if (!display.lblText[5].contains(prompt)) {
            if (statoStatus() & BitMinimo) display.lblText[5] += QLatin1Char('\r') + prompt;
            break;
        }
        leggiMinimi(true);
        if (scaricata_) return;
        display.txtTbenzMinS6 = QString::number(image.MsgTaratura[1]);
        display.txtTbenzGasMinS6 = QString::number(image.MsgTaratura[2]);
        display.txtCorDiretto = QString::number(WordConSegno(image.ParamValori[18]));
        if (stato == TarStatoProntoPressione1 || stato == TarStatoProntoPressione2 ||
            stato == TarStatoProntoCampionamento2)
            rendiNextPronto();
        break;
    }
    case 7:
    case 8: {
        // The text shows the full reading, the gauge stops at its maximum. No state is awaited
        // here, because Next was left ready.
        const double p = image.SensValori[2];
        (PassoTaratura == 7 ? display.lblIndPressS7 : display.lblIndPressS8) = QString::number(image.SensValori[2]);
        (PassoTaratura == 7 ? display.gaugePressS7 : display.gaugePressS8) = std::min(p, DisplayTaratura::PressioneMax);
        break;
    }
    case 9:
        leggiMinimi(true);
        if (scaricata_) return;
        display.txtTbenzMinS9 = QString::number(image.MsgTaratura[1]);
        display.txtTbenzGasMinS9 = QString::number(image.MsgTaratura[2]);
        display.txtCorDirettoS9 = QString::number(WordConSegno(image.ParamValori[18]));
        // The ECU is asking for the sampling again, so the request is repeated and the bar starts
        // over, with no press needed.
        if (stato == TarStatoProntoCampionamento2) {
            scriviRichiesta(TarRichCampionamento2);
            azzeraBarre(true);
        } else if (stato == TarStatoProntoTipoMappa) {
            rendiNextPronto();
        }
        break;
    case 10:
        if (stato == TarStatoProntoFine) rendiNextPronto();
        break;
    case 14:
        // A truncated run needs state 229 alone; a completed one also needs BitFine in the status
        // word. The step timer is not started, so the end waits for a press.
        if (stato == TarStatoProntoFine && !(TaraturaCompletata && !(statoStatus() & BitFine))) {
            // Only a completed run goes on to the save window; an interrupted one just closes.
            if (TaraturaCompletata)
                display.lblText[10] = ctx_.languageText(QStringLiteral("frmTaraturalblText10"));
            else
                display.lblText[10] = ctx_.languageText(QStringLiteral("frmTaraturalblText10Interr"));
            display.nextEnabled = true;
            display.nextColor = ColoreVerde;
            emit nextFocusRequested();
        }
        break;
    case 16:
        avanza();
        break;
    default:
        break;
    }
    // After an unload scarica() has already sent its last changed().
    if (!scaricata_) emit changed();
}

}  // namespace velmaro
