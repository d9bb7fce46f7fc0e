#pragma once
// The sensors window ("Sensori e flags"): created hidden by the main window's load and
// living until the main window closes (its Chiudi only hides it); fuel switch,
// diagnosis enable and, in test-jig mode, the ECU reset, the jig parameters, the
// firmware version and the jig result.

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class Knob;
class Led;
class Slide;

// The whole-image upload without question that the jig parameters end with: when this
// hook is set (tests), it runs in place of ImageTransfer(ctx).ChiediCaricaDatiECU(false).
extern std::function<void(AppContext&)> caricaDatiEcuSenzaDomanda;

class frmSensori : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ChiusuraConsentita MEMBER ChiusuraConsentita)
public:
    explicit frmSensori(AppContext& ctx, QWidget* parent = nullptr);
    bool ChiusuraConsentita = false;

    QGroupBox *Frame1 = nullptr, *FrameGrafici = nullptr;
    QPushButton *CmdCommuta = nullptr, *cmdChiudi = nullptr, *cmdReset = nullptr, *ComJig = nullptr;
    QCheckBox* chkAbilDiag = nullptr;
    QLineEdit* txtSW_VERSION_S = nullptr;
    QLabel *LabelVersione = nullptr, *Label51 = nullptr;
    // The instruments of "Grafici": no code moves them (the live values are on the main panel).
    Slide *GaugePmap = nullptr, *GaugeTrid = nullptr, *GaugeTBenzina = nullptr, *GaugeLevel = nullptr,
          *GaugeTrail = nullptr, *GaugePrail = nullptr, *GaugeLambda = nullptr, *GaugeSfasamento = nullptr;
    Knob* KnobRPM = nullptr;
    Led *LedSensOk = nullptr, *LedCutoff = nullptr, *LedGas = nullptr, *LedSafety = nullptr;
    QLineEdit* txtPassi1 = nullptr;
    // The window's contents at their design size and places: a window made lower by the
    // detail menu entries shows their top part.
    QWidget* designLayout = nullptr;

public slots:
    void Form_Load();
    void cmdChiudi_Click();
    void CmdCommuta_Click();
    void CmdReset_Click();
    void ComJig_Click();
    void chkAbilDiag_Click();

protected:
    void closeEvent(QCloseEvent* e) override;  // Form_QueryUnload

private:
    QLabel* label(QWidget* parent, const char* name, const QString& text);
    QLineEdit* valueBox(QWidget* parent, const char* name);
    void buildGrafici();
    void buildValori();
    // The frame at load: a fixed border, never maximised, at the work area's top-left,
    // at its design size (its height given).
    void placeFrame(int heightTwips);
    QWidget* frameWindow();  // the MDI frame when it has one
    AppContext& ctx_;
};

// Registers "frmSensori", "frmResetECU" and "frmSceltaMetanoGas".
void registerSensorWindows(AppContext& ctx);

}  // namespace velmaro
