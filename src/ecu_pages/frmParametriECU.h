#pragma once
// The general-parameter page: a maximised child window of the main window showing the
// ECU's general parameters from the image. Text boxes are saved with "Salva parametri";
// combos, the RPM-factor and offset boxes and the interpolation box write at once. The
// rules live in ParamTable / ParamRules; this window puts them on screen.
//
// Public operations reached by name: RefreshParam (slot), cmdLeggi_Click (slot), the
// one-shot VbTimer child "TimerRitardo", and cmbGplMetano / lblGplMetano (hidden by the
// polling tick when the ECU software has no fuel choice).

#include <QWidget>
#include <array>

#include "core/MaximisedPage.h"
#include "ecu_pages/ParamTable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class NumEdit;
class VbTimer;

class frmParametriECU : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool EventiAttivi MEMBER EventiAttivi)
public:
    explicit frmParametriECU(AppContext& ctx, QWidget* parent = nullptr);

    // The load: texts, layout of the mode, lists, login lock, first refresh, read offer.
    void Form_Load();

    bool EventiAttivi = false;
    std::array<bool, 40> ParamModificato{};  // by parameter number 1..39

    // Whether the writing controls are locked behind the login gate.
    bool scrittureBloccate() const { return scrittureBloccate_; }

    // --- controls ---
    QGroupBox* Frame1;
    std::array<QLineEdit*, 8> txtGroup_inj{};
    std::array<QLabel*, 8> lblGroupInj{};
    QLineEdit *txtInj_stato, *txtEnablePre, *txtSfasam, *txtSoglia_cambio, *txtPrail_soglia, *txtT_out_cambio,
        *txtTrid_cambio, *txtOffsetPre;
    QLineEdit *txtTbenzMin, *txtDeltaTar, *txtRPMMin, *txtMapMin, *txtDPTar, *txtKappa;
    NumEdit *CWCorDiretto, *CWFattRPM;
    QComboBox *cmbTipoComm, *cmbTipoSensore, *cmbTipoPickup, *cmbTipoInj, *cmbSogliaComp, *cmbGplMetano;
    QCheckBox* CheckInterpola;
    QLabel *lblInjStato, *lblEnablePre, *lblSfas, *lblSogliaRPM, *lblSogliaPrail, *lblTOcambio, *lblSogliaTrid,
        *lblOffsetPre, *lblCorDiretto, *lblTipoComm, *lblTipoLev, *lblFattRPM, *lblTipoPickup, *lblTipoIniettori,
        *lblSogliaCompar, *lblGplMetano, *lblTbenzMin, *lblDeltaTar, *lblRPMMin, *lblMapMin, *lblDPTar, *lblKappa;
    QLabel *lblUnitaRPM, *lblUnitaS, *lblUnitaGradi;
    QPushButton *cmdLeggi, *cmdAgg, *cmdAbilita, *cmdChiudi;
    VbTimer* TimerRitardo;

public slots:
    void RefreshParam();
    void cmdLeggi_Click();
    void cmdAgg_Click();
    void cmdChiudi_Click();
    void cmdAbilita_Click();
    void TimerRitardo_Timer();

    void cmbTipoComm_Click();
    void cmbTipoSensore_Click();
    void cmbTipoPickup_Click();
    void cmbSogliaComp_Click();
    void cmbTipoInj_Click();
    void cmbGplMetano_Click();
    void CWFattRPM_ValueChanged();
    void CWCorDiretto_ValueChanged();
    // A mouse button released over the interpolation box: writes the box's state.
    void CheckInterpola_MouseUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setCaptions();
    void applyLayout();
    // Sets the columns' widths and places from the texts they show now (the language's
    // captions, the combos' items), so that every text fits; the tops stay the design's.
    void fitColumns();
    void fillLists();
    // The injector-type list of the software family the image's version word says now;
    // the family it was built for is kept in listaTipiNuova_.
    void fillInjectorList();
    void setWritesLocked(bool locked);
    // The text box of a parameter number (nullptr for numbers without one).
    QLineEdit* casellaDi(int n) const;
    // Shows the image's value of a parameter entry in its box of the main window's panel, for
    // the five entries that have one (all five when entry is -1), by the rules of this page.
    void mostraInPrincipale(int entry = -1) const;
    // Shows the serial-error message once for a write that was not acknowledged.
    void segnalaErroreSeriale() const;
    void segnala(EsitoScrittura esito) const;

    AppContext& ctx_;
    ParamTable table_;
    bool scrittureBloccate_ = false;
    // The injector list holds the types of new software (true) or of older software: the
    // value a choice stores and the item a value selects follow the list on screen, even
    // when the version word has changed since it was built.
    bool listaTipiNuova_ = false;
};

// Registers the page's factory under "frmParametriECU": a child window of the main
// window's MDI area (when there is one), loaded when created.
void registerParamPage(AppContext& ctx);

}  // namespace velmaro
