#pragma once
// The map editor: the multiplier map (tab 0) and the petrol-time target map (tab 1) over
// MAP and RPM, the calibration constant K as a percentage of K Tar, the live boxes, the
// live cell cursor with the fine cursor and the suggested multiplier, and the typed and
// percentage edits of a selection of cells.
//
// The polling tick reaches it by name: MuoviCursoreMappa() moves the live cell and the
// fine cursor, RefreshLiveMappa(unit, X, Y) fills the live boxes and the suggestion;
// the image upload and the map-set loader call RefreshMappa().
//
// The live cell is painted in place: the grids' current cell and selection stay where
// the user put them, so an edit applies to the user's selection while the cursor runs.
// Every operation that writes to the ECU runs alone (a second request is ignored until
// the running one has finished) and, with passwords in use, only after the login gate.
//
// The insertions put one value at the live cell with one click: the calibration
// constant K as a percentage of K Tar (then the whole image is read again), the
// suggested multiplier and the live petrol time as the cell's target. Each value is
// checked before the polling pauses; a refusal changes nothing.

#include "core/MaximisedPage.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "maps/MapCellEdit.h"
#include "maps/PollingPause.h"
#include "platform/EventWait.h"

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velmaro {

struct AppContext;
class FlexGrid;
class Led;
class NumEdit;
class TypedLiveBox;
class VbTimer;

// Always maximised inside the main window, at every show and resize (MaximisedWindow).
class frmMappe : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool EnSugg MEMBER EnSugg)
    Q_PROPERTY(int XCellaAtt MEMBER XCellaAtt)
    Q_PROPERTY(int YCellaAtt MEMBER YCellaAtt)
    Q_PROPERTY(bool AnnullaGener MEMBER AnnullaGener)
public:
    explicit frmMappe(AppContext& ctx, QWidget* parent = nullptr);
    ~frmMappe() override;

    // The load: captions, layout, cells 20 and 399, the grids, the polling restarted,
    // the re-read offer armed. The factory runs it right after creating the window.
    void Form_Load();

    // --- public members read and written by the polling tick and the insertions ---
    bool EnSugg = false;
    int XCellaAtt = 0;  // grid row of the live cell, 0 until the first tick
    int YCellaAtt = 0;  // grid column of the live cell
    bool AnnullaGener = false;

    float UnitaTbenzMappa() const { return unitaTbenzMappa_; }
    std::int32_t ValoreCella20() const { return cella20_; }
    bool TimerSospeso() const { return polling_->timerSospeso(); }
    bool CursoreAttivo() const { return polling_->cursoreAttivo(); }
    // Writing to the ECU is allowed (always, unless passwords are in use and the gate
    // has not granted it yet).
    bool ScrittureAbilitate() const { return scrittureAbilitate_; }
    // An ECU operation of this window is running.
    bool OperazioneInCorso() const { return BusyWindow::busy(this); }

    // The whole-image upload (ChiediCaricaDatiECU); tests may replace it.
    std::function<void(bool ask)> ChiediCaricaDati;
    // The blocking wait after writing K, in milliseconds (a plain sleep); tests may replace it.
    std::function<void(int ms)> Pausa;

    // --- controls ---
    QTabWidget* tbsOptions;
    std::array<FlexGrid*, 2> Griglia1{};
    QGroupBox* FrameModifica;
    NumEdit* CWVarPercentuale;
    QLabel* Label4;
    QPushButton* cmdNewvalPercentuale;
    QLineEdit* txtNewVal;
    QPushButton* cmdNewval;
    QPushButton* cmdStartStop;
    Led* pctSemVerde;
    Led* pctSemRosso;
    QPushButton* cmdAbilita;  // runs the login gate; shown while writing is locked

    QGroupBox* FrameKTar;
    QLabel* lblKMoltTar;
    QLineEdit* TextKMoltTar;
    QLabel* lblK;
    NumEdit* CWKEdit;
    QLabel* Label3;
    QPushButton* cmdInsK;

    QLineEdit *txtTrail, *txtPrail, *txtPmap, *txtRPM, *txtTgas, *txtTbenz, *txtTbenzTarget;
    QLabel *Label1, *Label2, *Label5, *Label6, *lblTgas, *Label17_0, *lblTbenzTarget;
    QPushButton* cmdInsTbenz;

    QCheckBox* chkSuggerimento;
    NumEdit* CWNumSugg;
    QPushButton* cmdInsSugg;
    QLabel* lblDescGridCur;
    FlexGrid* GridCursFine;

    QLineEdit* txtMOLT_QUOZ;
    QPushButton* cmdGrafico;
    QPushButton* cmdStoria;
    QPushButton* CmdMoltInj;
    QPushButton* cmdReadRAM;
    QPushButton* cmdEsc;
    VbTimer* TimerRitardo;
    std::array<QFrame*, 4> Line{};

public slots:
    void RefreshMappa();
    void MuoviCursoreMappa();
    void RefreshLiveMappa(float vMoltQuoz2, int X, int Y);

    void cmdStartStop_Click();
    void CmdNewVal_Click();
    void cmdNewvalPercentuale_Click();
    void txtNewVal_KeyDown(int KeyCode, int Shift);
    void tbsOptions_Click();
    void chkSuggerimento_Click();
    void TimerRitardo_Timer();
    void cmdReadRAM_Click();
    void cmdEsc_Click();
    void cmdGrafico_Click();
    void cmdAbilita_Click();
    void cmdInsK_Click();
    void cmdInsSugg_Click();
    void cmdInsTbenz_Click();
    void CmdMoltInj_Click();
    void cmdStoria_Click();

    void Griglia1_Click(int Index);
    void Griglia1_DblClick(int Index);
    void Griglia1_KeyDown(int Index, int KeyCode, int Shift);
    void Griglia1_KeyPress(int Index, int KeyAscii);
    void Griglia1_RowColChange(int Index);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void setCaptions();
    void layoutBySuperUser();
    // Sizes the controls whose texts come from the language file to those texts and places
    // their rows so that nothing covers anything.
    void fitTexts();
    void fillGrid(int index);
    void fillHeaders(int index);
    void fillDataCell(int index, int row, int column);
    void sizeGridCells(double rowDivisor);
    void loadDuringCalibration();
    void readTickCells();

    void SospendiPolling() { polling_->sospendi(); }  // the polling pause
    void RiprendiPolling() { polling_->riprendi(); }  // the polling resume
    void applyWritesAllowed();
    void applica(ModoModifica modo);
    // Puts an accepted value (display units on tab 0, milliseconds on tab 1) into grid
    // cell (riga, colonna) of a tab's map, with the polling paused. False when a write
    // failed or the window went meanwhile.
    bool inserisciCella(int tab, const QString& testo, int riga, int colonna);
    // The chart, when it is open, drawn again from the image.
    void ridisegnaGrafico();
    // The end of map writes: after a write the ECU did not acknowledge, the image is due
    // for a re-read (offered by TimerRitardo) and the user is told once; what the ECU did
    // not get otherwise (`nonArrivata`: the link down, the hand-edit mark unanswered) is
    // said the same way, without the re-read.
    void fineScrittureMappa(bool fallita, bool nonArrivata = false);
    void rifiutaValore();

    AppContext& ctx_;
    float unitaTbenzMappa_ = 16.0f;
    std::int32_t cella20_ = 1;
    std::unique_ptr<PollingPause> polling_;
    // The petrol-time box: the live value, or what the technician types for cmdInsTbenz.
    std::unique_ptr<TypedLiveBox> tbenz_;
    // The live cell when the technician began to type in the petrol-time box (or, when
    // none was live then, the first one live after): the cell his typed value is for,
    // wherever the live cell has gone since; 0 while there is none.
    int rigaDigitata_ = 0;
    int colonnaDigitata_ = 0;
    bool scrittureAbilitate_ = true;
    int colonnaCliccata_ = 0;
    int rigaCliccata_ = 0;
};

// Registers the factories of "frmMappe", "frmVettoriMoltInj" and "frmGraficoMappa" (each
// created, made a child of the main window's MDI area when there is one, and loaded) and
// of the dialog "frmStoriaMappa".
void registerMapsForms(AppContext& ctx);

}  // namespace velmaro
