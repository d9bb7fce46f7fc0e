#pragma once
// The diagnosis page: reads the ECU's 33 diagnostic cells into the image (after a
// question) and shows them: the counters, the software version, the running times of
// petrol and gas, the injector counters and the failure history; resets the counters
// (command 9) and, in expert mode, the running times (command 10); opens the flags page.

#include "core/MaximisedPage.h"
#include "ecu_link/AskedWrite.h"

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmDiagnosi : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool AbilWriteOk MEMBER AbilWriteOk)
public:
    explicit frmDiagnosi(AppContext& ctx, QWidget* parent = nullptr);

    // Writing to the ECU is allowed on this page (no passwords, or unlocked).
    bool AbilWriteOk = false;

    QLineEdit* txtDIAGN_GEN = nullptr;
    QLineEdit* txtSW_VERSION = nullptr;
    QLineEdit* txtDiagn_Trail = nullptr;
    QLineEdit* txtDiagn_Trid = nullptr;
    QLineEdit* txtDiagn_Prail = nullptr;
    QLineEdit* txtDiagn_Pmap = nullptr;
    QLineEdit* txtDiagn_Lambda = nullptr;
    QLineEdit* txtContRid_Freddo = nullptr;
    QLineEdit* txtDiagn_Rele = nullptr;
    QLineEdit* txtTIMER = nullptr;
    QLineEdit* txtTIMER_GAS = nullptr;
    QLineEdit* txtDIA_INJA[8] = {};  // txtDIA_INJ0A .. txtDIA_INJ7A: gas counters
    QLineEdit* txtDIA_INJB[8] = {};  // txtDIA_INJ0B .. txtDIA_INJ7B: petrol counters
    QLineEdit* txtFail[5] = {};      // txtFail1 .. txtFail5
    QLineEdit* txtTempoFail[5] = {}; // txtTempoFail1 .. txtTempoFail5

    QPushButton* cmdLeggi = nullptr;
    QPushButton* cmdFlags = nullptr;
    QPushButton* cmdResDiag = nullptr;
    QPushButton* cmdAbilita = nullptr;
    QPushButton* cmdAgg = nullptr;
    QPushButton* cmdChiudi = nullptr;
    QPushButton* cmdResTim = nullptr;
    std::array<QPushButton*, 24> cmdWsingle{};  // indices 4..9 and 23 exist (hidden)

    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *frameCntDiagnostici = nullptr, *FrameTimer = nullptr,
              *frameCntInjGas = nullptr, *frameCntInjBenz = nullptr, *frameStorico = nullptr;
    QLabel *TimerBenzina = nullptr, *TimerGas = nullptr, *LabelVersione = nullptr, *LabelRidFreddo = nullptr,
           *LabelRele = nullptr, *lblFail = nullptr, *lblTempo = nullptr;

    // The pause after a reset command, in milliseconds (a plain sleep; tests record it).
    std::function<void(int ms)> Pausa;

    // Opening: captions, the expert button, the write lock, a repaint, then the read.
    void Form_Load();

public slots:
    void cmdLeggi_Click();
    void cmdResDiag_Click();
    void cmdResTim_Click();
    void cmdFlags_Click();
    void cmdChiudi_Click();
    void cmdAbilita_Click();
    // A login on this page or on the flags page unlocked writing: sets AbilWriteOk and
    // enables the page's writing controls.
    void applyWriteGrant();
    void cmdWsingle_Click(int Index);
    void cmdAgg_Click();

private:
    void Mostra();
    void Reset(int comando);
    void AzzeraTimer();
    // Takes the value of W button `index` into the image and writes it while the link is up.
    EsitoScrittura scriviVoce(int index);

    AppContext& ctx_;
    std::array<bool, 33> nonLetta_{};  // entries the last read could not reach: shown empty
};

// Registers "frmDiagnosi" and the flags page "frmDiagFlags" it opens.
void registerDiagnosisPage(AppContext& ctx);

}  // namespace velmaro
