#pragma once
// The advanced calibration window: the 4 x 4 level grid of working points, the fine
// cursor, the fuel frame with the switch, the live-cursor switch, Nuovo Valore and the
// header editors, the acquisition and computation buttons, the legend and the status
// line. The points, levels and the acquisition are the engine's (AdvancedCalibration);
// the window draws them through its grids and forwards the buttons.
//
// What other subsystems reach by name (registered as "frmTaraturaAvanzata"):
//   - slot PassoAcquisizioneAvanzata(): the per-poll step; the polling tick calls it once
//     per linked tick while the window is loaded (also during the load).
//   - the child QLineEdit "txtTbenz": the live panel writes the petrol time into it.
//   - slots CommutaBenzina() and CommutaGas(): ask the ECU for that fuel and wait for it.
// Creating the window runs its load (whole-image read, presence command 2); the
// dispatcher closes it again when TaraturaAvanzataAttiva is not set. Closing runs its
// unload.
//
// The load's whole-image read may fail (no presence, or a read the download writes back
// failed): the load then stops there, with the polling running again, without any
// further frame, and TaraturaAvanzataAttiva False; the upload's own box is the only
// message.

#include <QPixmap>
#include <memory>

#include "calibration/AdvancedCalibration.h"
#include "core/MaximisedPage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class FlexGrid;
class Led;
class PollingPause;
class VbTimer;

class frmTaraturaAvanzata : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(int XCellaAtt READ xCellaAtt)
    Q_PROPERTY(int YCellaAtt READ yCellaAtt)
public:
    explicit frmTaraturaAvanzata(AppContext& ctx, QWidget* parent = nullptr);
    ~frmTaraturaAvanzata() override;

    AdvancedCalibration& motore() { return *motore_; }
    int xCellaAtt() const { return motore_->XCellaAtt; }
    int yCellaAtt() const { return motore_->YCellaAtt; }

    // --- controls, by the names the program has always used ---
    QLabel* LabelTitoloMappa = nullptr;
    FlexGrid* Griglia1 = nullptr;
    QLabel* lblDescGridCur = nullptr;
    FlexGrid* GridCursFine = nullptr;
    QGroupBox* FrameTipoAcq = nullptr;
    QLabel* LabelGasBenz = nullptr;
    Led *PictureGreen = nullptr, *PictureRed = nullptr;
    QPushButton* CmdCommuta = nullptr;
    Led *LedBenz = nullptr, *LedGas = nullptr;
    QLabel *lblLedBenz = nullptr, *lblLedGas = nullptr;
    QLabel* lblTbenz = nullptr;
    QLineEdit* txtTbenz = nullptr;
    QGroupBox* FrameModifica = nullptr;
    QPushButton* cmdStartStop = nullptr;
    Led *pctSemVerde = nullptr, *pctSemRosso = nullptr;
    QLabel* LblMoltTeo = nullptr;
    QLineEdit* TxtMoltTeorico = nullptr;
    QPushButton *CmdNewVal = nullptr, *CmdResetCella = nullptr;
    QGroupBox* FrameCalcola = nullptr;
    QPushButton *CmdStart = nullptr, *CmdStop = nullptr, *CmdReset = nullptr, *CmdCalcola = nullptr,
                *CmdApplica = nullptr, *ComAcqImmediata = nullptr;
    QGroupBox* FrameLegenda = nullptr;
    QLabel *LabelTBenzAcq = nullptr, *LabelTGasAcq = nullptr, *LblMoltTeorico = nullptr, *LblMoltMedio = nullptr;
    QLabel* LabelRid = nullptr;
    QPushButton* cmdEsc = nullptr;
    QComboBox *ComboMap = nullptr, *ComboRPM = nullptr;
    VbTimer *TimerAttesaCommutazione = nullptr, *TimerControlloTRid = nullptr;

    // The cell pictures (PictureAcq, PictureGasBenz, PictureSoloBenz, PictureSoloGas).
    QPixmap immagine(ImmagineCella which) const;

    // --- state ---
    bool CursoreAttivo() const;
    bool TimerSensFermato() const;
    bool GrigliaAbilitata() const { return grigliaAbilitata_; }
    bool CommutaVersoGas() const { return commutaVersoGas_; }
    int ContaAttesa() const { return contaAttesa_; }
    int RigaModifica() const { return rigaModifica_; }
    VbColor coloreGasBenz() const { return coloreGasBenz_; }

    // Places the list over the grid's current cell, selects the item equal to the cell's
    // text (none when no item matches), shows it and gives it the focus.
    void MSFlexGridEdit(FlexGrid* FlexGrid, QComboBox* Edt);

public slots:
    void PassoAcquisizioneAvanzata();
    void CommutaBenzina();
    void CommutaGas();
    void VisualizzaGasBenz(bool gas);
    void ControlloTempRiduttore();

    void cmdEsc_Click();
    void cmdStartStop_Click();
    void CmdNewVal_Click();
    void CmdReset_Click();
    void CmdResetCella_Click();
    void CmdStart_Click();
    void CmdStop_Click();
    void ComAcqImmediata_Click();
    void CmdCalcola_Click();
    void CmdApplica_Click();
    void CmdCommuta_Click();
    void Griglia1_Click();
    void Griglia1_DblClick();
    void Griglia1_LeaveCell();
    void Griglia1_Scroll();
    void Griglia1_RowColChange();
    void TimerAttesaCommutazione_Timer();
    void TimerControlloTRid_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Vista;

    void buildControls();
    void setTexts();
    void Form_Load();
    void Form_Unload();
    void InizializzaGriglia();
    void CaricaComboMap(int riga);
    void CaricaComboRPM(int colonna);
    void commuta(int comando, bool versoGas);
    void restituisciLabelRid();
    void disabilitaGriglia();
    bool suGas() const;

    AppContext& ctx_;
    std::unique_ptr<Vista> vista_;
    std::unique_ptr<AdvancedCalibration> motore_;
    std::unique_ptr<PollingPause> polling_;
    bool modificaInCorso_ = false;
    int rigaClick_ = 0, colClick_ = 0;
    int rigaModifica_ = 0;
    bool grigliaAbilitata_ = false;
    bool commutaVersoGas_ = false;
    int contaAttesa_ = 0;
    VbColor coloreGasBenz_ = 0;
    bool scaricata_ = false;
};

}  // namespace velmaro
