#pragma once
// The guided calibration window: one panel per step of the step machine
// (GuidedCalibration), the Next and Chiudi buttons, the machine's timers and the hidden
// diagnostics. The window renders the machine's display and forwards its events. It is a
// page of the work area that stays maximised (MaximisedWindow).
//
// What other subsystems reach by name (registered as "frmTaratura"):
//   - slot ControllaStatoTaratura(): the per-poll step; the polling tick calls it once per
//     tick while TaraturaInCorso and the link is up
//     (ctx.forms.call("frmTaratura", "ControllaStatoTaratura")). InterrogaTaratura() is the
//     same slot under its other name.
//   - slot cmdNext_Click(): the advance, as the Next button asks for it.
//   - the VbTimer children "tmrStep", "tmrTimeout" and "tmrToComTar": the polling tick arms
//     tmrToComTar (interval 5000, enabled) when it finds the link down while
//     TaraturaInCorso and not TimeoutComTaratura, and then sets TimeoutComTaratura.
// Creating the window runs its load (command 6); closing it runs its unload.

#include <QWidget>
#include <array>

#include "calibration/GuidedCalibration.h"
#include "core/MaximisedPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace velmaro {

struct AppContext;
class Knob;
class Led;
class NumEdit;
class Slide;
class VbTimer;

class frmTaratura : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(int PassoTaratura READ passoTaratura)
    Q_PROPERTY(bool TaraturaCompletata READ taraturaCompletata)
public:
    explicit frmTaratura(AppContext& ctx, QWidget* parent = nullptr);
    ~frmTaratura() override;

    GuidedCalibration& macchina() { return machine_; }
    int passoTaratura() const { return machine_.PassoTaratura; }
    bool taraturaCompletata() const { return machine_.TaraturaCompletata; }

    // --- controls, by the names the program has always used ---
    QStackedWidget* pannelli = nullptr;               // holds picStep 0..18
    std::array<QWidget*, 19> picStep{};
    std::array<QGroupBox*, 19> frmStep{};             // frames 12..17 are empty
    std::array<QLabel*, 19> lblText{};
    QPushButton *cmdNext = nullptr, *cmdChiudi = nullptr, *cmdPrec = nullptr, *cmdTestTar = nullptr;
    QPushButton *cmdContinua = nullptr, *cmdTronca = nullptr, *cmdVisMappa = nullptr;
    QPushButton *cmdTipoMappaMolt = nullptr, *cmdTipoMappaOffs = nullptr;
    QGroupBox* frameStatoTar = nullptr;
    QLabel* lblStatoTar = nullptr;
    // panel 1
    Led *pctSemRosso = nullptr, *pctSemVerde = nullptr;
    Slide* CWTermometro = nullptr;
    QLineEdit* txtTrid = nullptr;
    QLabel* lblTridOk = nullptr;
    // panel 2
    std::array<Led*, 8> CWledInjActive{};
    std::array<QLabel*, 8> lblInjActive{};
    std::array<QLineEdit*, 8> txtGroup_inj{};
    std::array<QLabel*, 8> lblGroupInj{};
    // panel 3
    QLabel* lblRPM = nullptr;
    Knob* GrafRPM = nullptr;
    Knob* CWFattRPM = nullptr;
    QLabel* lblFattRPM = nullptr;
    // panels 4, 8, 9
    QProgressBar *PrgBarCamp1 = nullptr, *PrgBarCamp2 = nullptr, *PrgBarCamp3 = nullptr;
    QLabel *lblBarra1 = nullptr, *lblBarra2 = nullptr, *lblBarra3 = nullptr;
    Led *CWledMolt = nullptr, *CWledOffset = nullptr;
    NumEdit* CWRipart = nullptr;
    QLabel* lblFattRipart = nullptr;
    // panels 6, 7
    Slide *GaugePressS7 = nullptr, *GaugePressS8 = nullptr;
    QLabel *lblIndPressS7 = nullptr, *lblIndPressS8 = nullptr, *lblPressS7 = nullptr, *lblPressS8 = nullptr;
    // panel 10
    QLabel* lblTextInjNonCollegati = nullptr;
    // diagnostics (hidden until a double click on a step frame)
    QLineEdit *txtTbenzMinS5 = nullptr, *txtTbenzMinS6 = nullptr, *txtTbenzMinS9 = nullptr;
    QLineEdit *txtTbenzGasMinS6 = nullptr, *txtTbenzGasMinS9 = nullptr, *txtCorDiretto = nullptr,
              *txtCorDirettoS9 = nullptr;
    QLabel *lblTbenzMinS5 = nullptr, *lblTbenzMinS6 = nullptr, *lblTbenzMinS9 = nullptr;
    QLabel *lblTbenzGasMinS6 = nullptr, *lblTbenzGasMinS9 = nullptr, *lblCorDirettoS6 = nullptr,
           *lblCorDirettoS9 = nullptr;

    VbTimer *tmrStep, *tmrTimeout, *tmrToComTar;

    // The fourteen diagnostics that a double click shows or hides.
    std::array<QWidget*, 14> diagnostica() const;

public slots:
    void ControllaStatoTaratura();
    void InterrogaTaratura() { ControllaStatoTaratura(); }
    void cmdNext_Click();
    void cmdChiudi_Click();
    void cmdContinua_Click();
    void cmdTronca_Click();
    void frmStep_DblClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void setTexts();
    void render();
    void closeWindow();

    AppContext& ctx_;
    GuidedCalibration machine_;
    QWidget* pannelloVuoto_ = nullptr;
};

}  // namespace velmaro
