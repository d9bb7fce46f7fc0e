#pragma once
// The per-injector multiplier editor: one row of ten multipliers per injector (points
// 2..11 over the RPM breakpoints), a new-value box and an apply button per injector, the
// live RPM column marked red in all eight rows, a cursor switch, a re-read button.
//
// Every applied value goes at once into the PC-side image and into the ECU, two
// injectors to one cell. The polling tick reaches the window by name:
// MuoviCursoreVettoriInj() marks the live column; the image upload and the map-set loader
// call RefreshVettoriInj(); the re-read offer is the child timer "TimerRitardo".
//
// With passwords in use the apply buttons start locked; the unlock button runs the
// login gate. One apply runs at a time; a closing asked for meanwhile waits for its end.

#include "core/MaximisedPage.h"
#include "maps/PollingPause.h"
#include "platform/EventWait.h"

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class FlexGrid;
class Led;
class VbTimer;

class frmVettoriMoltInj : public MaximisedWindow {
    Q_OBJECT
public:
    static constexpr int NumIniettori = 8;

    explicit frmVettoriMoltInj(AppContext& ctx, QWidget* parent = nullptr);
    ~frmVettoriMoltInj() override;

    // The load: captions, the polling paused, the grids, the write lock, the cursor
    // running again, the re-read offer armed.
    void Form_Load();

    // Controls of injector i = 1..8 at index i (index 0 unused).
    std::array<QLabel*, NumIniettori + 1> LabInj{};
    std::array<FlexGrid*, NumIniettori + 1> Griglia1{};
    std::array<QLineEdit*, NumIniettori + 1> txtNewVal{};
    std::array<QPushButton*, NumIniettori + 1> cmdNewval{};
    Led* pctSemVerde = nullptr;
    Led* pctSemRosso = nullptr;
    QPushButton* cmdStartStop = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdRead = nullptr;
    QPushButton* cmdEsc = nullptr;
    QPushButton* cmdAbilita = nullptr;  // runs the login gate; shown while the apply buttons are locked
    VbTimer* TimerRitardo = nullptr;    // one-shot re-read offer, 800 ms

    // The whole-image upload (ChiediCaricaDatiECU); tests may replace it.
    std::function<void(bool ask)> ChiediCaricaDati;
    // The pause after each ECU write, in milliseconds (a plain sleep).
    std::function<void(int ms)> Pausa;

    bool TimerSospeso() const { return polling_->timerSospeso(); }
    bool CursoreAttivo() const { return polling_->cursoreAttivo(); }
    bool ScrittureAbilitate() const { return scrittureAbilitate_; }
    bool ApplicazioneInCorso() const { return BusyWindow::busy(this); }

public slots:
    void RefreshVettoriInj();
    void MuoviCursoreVettoriInj();
    void CmdNewVal_Click(int Index);
    void cmdStartStop_Click();
    void cmdRead_Click();
    void cmdEsc_Click();
    void cmdAbilita_Click();
    void TimerRitardo_Timer();

    void Griglia1_Click(int Index);
    void Griglia1_DblClick(int Index);
    void Griglia1_KeyDown(int Index, int KeyCode, int Shift);
    void Griglia1_KeyPress(int Index, int KeyAscii);
    void Griglia1_MouseDown(int Index);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    // Row 1 of an injector's grid from the image's words, the grid enabled when one of
    // them is not 0 and disabled (no injector fitted) when all ten are.
    void showMultipliers(int injector);
    void setCaptions();
    void fitNames();
    void applyWritesAllowed();

    AppContext& ctx_;
    std::unique_ptr<PollingPause> polling_;
    bool scrittureAbilitate_ = true;
    bool dopoDoppioClic_ = false;
    int colonnaCliccata_ = 0;
    int rigaCliccata_ = 0;
};

}  // namespace velmaro
