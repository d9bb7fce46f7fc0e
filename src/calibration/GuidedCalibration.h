#pragma once
// The guided calibration's step machine: the program's side of the calibration that
// the ECU runs by itself. The ECU announces where it stands by state codes in the
// calibration register; the machine keeps the step PassoTaratura, decides what the
// guided window shows (DisplayTaratura) and answers with request codes.
//
// Two operations drive it:
//   - the advance (cmdNext_Click and its callers: Next, tmrStep, Chiudi, Continua,
//     Tronca, and the per-poll step itself): leaves the step, shows the next panel,
//     writes the step's request;
//   - the per-poll step ControllaStatoTaratura: the polling loop calls it once per tick
//     while TaraturaInCorso and the link is up. The window frmTaratura offers it as a
//     public slot of that name (frmTaratura::ControllaStatoTaratura), so the tick runs
//     ctx.forms.call("frmTaratura", "ControllaStatoTaratura").
//
// The machine has no widgets: tests drive it directly and read `display`; the window
// renders `display` on every changed() and forwards its events here.
//
// Re-entry: every ECU exchange runs the event loop, so clicks and timer ticks arrive in
// the middle of a poll or an advance. An advance asked for by Next, tmrStep, Chiudi,
// Continua or Tronca while a poll or another advance runs is deferred until that one
// ends, and then runs with the step of that moment, provided its control is still
// usable (Next still enabled, Chiudi still enabled, panel 11 still on display for
// Continua and Tronca). Several deferred Next requests make one advance. The poll's own
// advances (states 199 and 225, step 16) run at once. A poll asked for while an advance
// runs is skipped (the next tick polls again). The communication time-out expiring
// during a poll or an advance ends the calibration as soon as that one returns.
//
// A stop the technician asked for goes before the time-out: Chiudi or Tronca deferred
// behind a running poll or advance runs first, and while the window's close is held
// (closingAfterWait: Chiudi pressed during an exchange) or its question "interrupt?" is
// open, an expired time-out waits for the answer; Yes stops the calibration (with the link
// down, the window closes without a word), No lets the time-out end it.
//
// One conversation with the ECU at a time: with a window given (setWindow), every advance,
// and the RPM factor's write, keeps the window busy (BusyWindow): the rest of the program
// and the window's other controls take no input meanwhile, and its Chiudi is held and asked
// once the exchange is over. The poll, twice a second, is the program's own (OwnExchange):
// a press meanwhile, Next or Chiudi, is held and taken right after it. The load is a
// conversation of its own. While the question "interrupt?" is open the calibration stands
// still: the polls show what they read, and nothing advances or asks the ECU for anything;
// No goes on from the same step (an automatic advance due meanwhile waits its time again).
// The knob's position reached while its write waits is written once that write is over; a
// write that fails says so.

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "platform/EventWait.h"
#include "widgets/VbColor.h"

namespace velmaro {

struct AppContext;
class EcuImage;
class VbTimer;

// What the guided window shows; the machine writes it, the window renders it.
struct DisplayTaratura {
    static constexpr int NumPannelli = 19;       // picStep 0..18
    static constexpr double TermometroMin = 0;    // CWTermometro axis, degrees Celsius
    static constexpr double TermometroMax = 120;
    static constexpr double PressioneMax = 255;   // GaugePressS7/S8 axis 0..255 kPa
    static constexpr int BarraMax = 90;           // PrgBarCamp1..3 run 0..90

    int pannello = 0;                      // the panel on display; -1: none
    bool nextEnabled = false;
    VbColor nextColor = 0;                 // ColoreNextIniziale until made ready
    QString nextCaption;
    bool chiudiEnabled = true;
    std::array<QString, NumPannelli> lblText;
    QString lblStatoTar;                   // "state -- step"
    QString lblTextInjNonCollegati;
    bool barreVisibili = true;             // PrgBarCamp1, lblBarra1, PrgBarCamp2, lblBarra2
    int barre = 0;                         // value of the three progress bars
    bool semaforoVerde = false;            // green light shown, red hidden
    QString lblTridOk;
    QString txtTrid;
    double termometro = 0;                 // CWTermometro pointer 1 (reducer temperature)
    double sogliaTermometro = 0;           // CWTermometro pointer 2 (threshold)
    std::array<bool, 8> ledInjActive{};    // CWledInjActive 0..7
    std::array<QString, 8> txtGroupInj;    // txtGroup_inj0..7
    QString lblRPM;
    double grafRPM = 0;                    // GrafRPM (live RPM)
    int fattRPM = 1;                       // CWFattRPM position
    int fattRPMMax = 5;                    // CWFattRPM maximum
    QString txtTbenzMinS5, txtTbenzMinS6, txtTbenzGasMinS6, txtCorDiretto;
    QString txtTbenzMinS9, txtTbenzGasMinS9, txtCorDirettoS9;
    QString lblIndPressS7, lblIndPressS8;
    double gaugePressS7 = 0, gaugePressS8 = 0;
    double ripart = 0;                     // CWRipart (parameter 14)
};

class GuidedCalibration : public QObject {
    Q_OBJECT
public:
    // ctx.link and ctx.image must be set. The Next button's colour at load.
    static constexpr VbColor ColoreBottone = 0xF0F0F0;
    static constexpr VbColor ColoreVerde = 0x00FF00;

    explicit GuidedCalibration(AppContext& ctx, QObject* parent = nullptr);
    ~GuidedCalibration() override;

    // The window the machine runs in and its Chiudi button (see above).
    void setWindow(QWidget* window, QWidget* closeButton);

    // The window's load: step 0 on panel 0, texts, menus locked, parameters 14 and 31,
    // the knob's range, command 6 (TaraturaInCorso from its acknowledge).
    void Form_Load();
    // The window's unload: timers off, TaraturaInCorso off, the map editor closed, what the
    // calibration changed in the ECU no longer held by the image (once the ECU entered the
    // calibration, however it ended), the hand-off to the save window after a run completed
    // with Fine, menus unlocked. Runs once; later calls do nothing.
    void Form_Unload();

    // The advance as the Next button asks for it (guarded, see above).
    void cmdNext_Click();
    // The per-poll step, once per polling tick.
    void ControllaStatoTaratura();
    void cmdChiudi_Click();
    void cmdContinua_Click();
    void cmdTronca_Click();
    // A change of the RPM-factor knob by the technician.
    void CWFattRPM_ValoreCambiato(int posizione);
    void tmrStep_Timer();
    void tmrTimeout_Timer();
    void tmrToComTar_Timer();
    // The step texts: normal ones, or the cold-reducer text.
    void TestiPassiTaratura(bool freddo);

    // --- the machine's state, by the names the program has always used ---
    int PassoTaratura = 0;
    int PassoPrimaErrore = 0;        // not reset at load
    bool TaraturaCompletata = false;
    int ContaTimeoutTar = 0;
    int ContaRidFreddo = 0;
    VbColor ColoreNextIniziale = ColoreBottone;

    VbTimer* tmrStep;      // 8 s auto-advance
    VbTimer* tmrTimeout;   // 1 s progress bars
    VbTimer* tmrToComTar;  // 5 s communication time-out

    DisplayTaratura display;

    // The threshold came from the ECU or the image: the cold-reducer test is on.
    bool sogliaValida() const { return sogliaValida_; }
    // Form_Unload has run.
    bool scaricata() const { return scaricata_; }

signals:
    void changed();             // display changed: render it
    void nextFocusRequested();  // give the Next button the focus, once it shows ready
    void unloadRequested();     // the window must close (Form_Unload already ran)

private:
    enum class Origine { Next, Chiudi, Continua, Tronca };
    // Who asked for a poll or an advance: the technician (the window is busy with it) or the
    // program (the poll: what the technician does meanwhile is held until it is over).
    enum class Chi { Tecnico, Programma };

    void avanza();                       // the advance, unguarded
    void poll();                         // the per-poll step, unguarded
    void eseguiProtetto(const std::function<void()>& f, Chi chi = Chi::Tecnico);
    // The time-out that ran out during a poll or an advance: it ends the calibration unless a
    // stop is being asked, and only once the presses held meanwhile are handled.
    void timeoutDopoInput(bool inputConsegnato = false);
    void chiedi(Origine origine, std::function<void()> azione);
    bool ancoraUsabile(Origine origine) const;
    void rendiNextPronto(bool riavviaSempre = false);
    void mostraPannello(int pannello);
    void nascondiPannello();
    void scriviRichiesta(int codice, bool pausa = true);
    double leggiParametro(int indice);
    void leggiMinimi(bool anche13);
    void azzeraBarre(bool riavviaTimer);
    void leggiFattoreRpm();
    void fineConErrore();
    void scarica();
    void chiudiMappe();
    int statoStatus() const;
    bool arrestoChiesto() const;         // the technician's stop is being asked
    // f with the window busy.
    void eseguiOccupato(const std::function<void()>& f, Chi chi = Chi::Tecnico);

    AppContext& ctx_;
    int occupato_ = 0;                   // depth of polls and advances running
    bool rinviata_ = false;              // a request waits for the running one to end
    Origine origineRinviata_ = Origine::Next;
    std::function<void()> azioneRinviata_;
    bool timeoutRinviato_ = false;
    bool sogliaValida_ = false;
    bool scaricata_ = false;
    bool fineDaAvanzamento_ = false;     // the unload comes from advance 14 (Fine)
    bool ecuInTaratura_ = false;         // the ECU acknowledged command 6: it may change its data
    int pannelloPrimaErrore_ = 0;        // the panel on display when the interruption came
    bool domandaArresto_ = false;        // the question of Chiudi is open
    bool passoSospeso_ = false;          // the automatic advance fell due under that question
    bool fattoreInScrittura_ = false;    // the RPM factor's write waits for its answer
    std::optional<int> fattoreDaScrivere_;  // the knob's position reached meanwhile
    QPointer<QWidget> finestra_;
    QPointer<QWidget> chiudi_;
};

// What the ECU's guided calibration may change in its memory, from the moment it enters
// the calibration (command 6 acknowledged), whether the run completes or is cut short:
// the injectors it finds active and their groups (parameters 0 to 8, which the injector
// phase reads on every poll), the offset and the minimum petrol time its minimum phase
// measures (parameter 18, cell 418, and parameter 22, cell 12), the multiplier map with
// its petrol-time targets and the RPM and MAP breakpoints they stand on (which the map
// editor, while a calibration runs, reads from the ECU instead of the image). The image
// no longer holds them (EcuImage::known) until a whole read, a map set or the technician
// brings them: the download leaves them as the ECU holds them, and no map set is saved
// without them. Cell 13 (the minimum petrol time on gas) is in no map set and never
// written back; the RPM factor (parameter 13) is what the technician chose on the knob.
void forgetWhatTheCalibrationChanged(EcuImage& image);

}  // namespace velmaro
