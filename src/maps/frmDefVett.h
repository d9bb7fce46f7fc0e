#pragma once
// The default-set dialog: the numbered default sets of Molt_Trail, Molt_Prail and Portata
// kept in section "default" of the settings file. The technician browses the stored sets
// of the vector chosen by VettoreDefault (the vector editor sets it before opening the
// dialog), may change values of the shown set with a value editor shown by a double click
// on the status label, and confirms the shown set, which stores it under its number and
// makes that number the vector's default. Once a set was confirmed, "Chiudi" applies the
// shown set to the vector: in the image, in the vector editor's grid when it is open, and
// in the ECU. The window's close box applies nothing.
//
// A shown set holding a value outside 0.5..2 can be neither confirmed nor applied. A set
// text of the settings file that cannot be read whole is not loaded (one message).
//
// The number label's caption is the only record of the shown set's number.

#include "platform/EventWait.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class FlexGrid;

class frmDefVett : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool AnnullaGener MEMBER AnnullaGener)
public:
    static constexpr int N = 3;  // k: 0 Molt_Trail, 1 Molt_Prail, 2 Portata

    explicit frmDefVett(AppContext& ctx, QWidget* parent = nullptr);

    // The opening: captions, the set numbers and counts, the shown sets, the grids under
    // the progress window, the controls of the chosen vector enabled.
    void Form_Load();

    bool AnnullaGener = false;  // set by the progress window when it goes

    std::array<QGroupBox*, N> Frame1{};
    std::array<FlexGrid*, N> Griglia1{};
    std::array<QLabel*, N> Stato{};
    std::array<QLineEdit*, N> txtNewVal{};
    std::array<QPushButton*, N> cmdNewval{};
    QLabel *lblDefTrail = nullptr, *lblDefPrail = nullptr, *lblDefPortata = nullptr;
    QPushButton *cmdMinusTrail = nullptr, *cmdMinusPrail = nullptr, *cmdMinusPortata = nullptr;
    QPushButton *cmdPlusTrail = nullptr, *cmdPlusPrail = nullptr, *cmdPlusPortata = nullptr;
    QPushButton *cmdConfermaTrail = nullptr, *cmdConfermaPrail = nullptr, *cmdConfermaPortata = nullptr;
    QPushButton* cmdEsc = nullptr;

    // The pause after each ECU write, in milliseconds (a plain sleep).
    std::function<void(int ms)> Pausa;

    // The values of the set shown for vector k, points from index 0.
    const std::vector<float>& valoriDef(int k) const { return valori_[static_cast<std::size_t>(k)]; }
    int numMaxDef(int k) const { return numMax_[static_cast<std::size_t>(k)]; }
    bool DefConfermato() const { return defConfermato_; }
    bool ApplicazioneInCorso() const { return BusyWindow::busy(this); }

public slots:
    void cmdMinusTrail_Click() { meno(0); }
    void cmdMinusPrail_Click() { meno(1); }
    void cmdMinusPortata_Click() { meno(2); }
    void cmdPlusTrail_Click() { piu(0); }
    void cmdPlusPrail_Click() { piu(1); }
    void cmdPlusPortata_Click() { piu(2); }
    void cmdConfermaTrail_Click() { conferma(0); }
    void cmdConfermaPrail_Click() { conferma(1); }
    void cmdConfermaPortata_Click() { conferma(2); }
    void cmdEsc_Click();
    void Stato_DblClick(int k);
    void CmdNewVal_Click(int k);
    void Griglia1_Click(int k);
    void Griglia1_MouseDown(int k);
    void Griglia1_KeyDown(int k, int KeyCode, int Shift);
    void Griglia1_KeyPress(int k, int KeyAscii);
    void Griglia1_SelChange(int k);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setCaptions();
    QLabel* etichetta(int k) const;
    void leggiSet(int k);
    void riempiDati(int k);
    void meno(int k);
    void piu(int k);
    void conferma(int k);
    // Applies the shown set of vector k to the image, the vector editor and the ECU;
    // false when the dialog is to stay (the ECU did not take it, or it went meanwhile).
    bool applica(int k, const std::vector<float>& valori);
    void rifiutaValore();

    AppContext& ctx_;
    std::array<std::vector<float>, N> valori_;
    std::array<int, N> numMax_{};
    std::array<QPushButton*, N> minus_{}, plus_{}, conferma_{};
    bool defConfermato_ = false;
};

}  // namespace velmaro
