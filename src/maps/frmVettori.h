#pragma once
// The vector editor: the breakpoint vectors and the multiplier vectors of the PC-side
// image in one grid each, with a new-value box and button per editable vector. Every
// applied value goes to the image and at once to the ECU, point by point. The window
// never reads the ECU itself: the whole-image upload and the map-set loader refill it
// through RefreshVettori.

#include "core/MaximisedPage.h"

#include <QPointer>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmaro {

struct AppContext;
class FlexGrid;
class VbTimer;

class frmVettori : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool AnnullaGener MEMBER AnnullaGener)
    Q_PROPERTY(bool GrigliaCliccata MEMBER GrigliaCliccata)
public:
    static constexpr int N = 6;  // vector index: 0 RPM, 1 MAP, 2 Prail_RPM, 3 Molt_Trail, 4 Molt_Prail, 5 Portata

    explicit frmVettori(AppContext& ctx, QWidget* parent = nullptr);

    QGroupBox* Frame1[N] = {};
    FlexGrid* Griglia1[N] = {};
    QLineEdit* txtNewVal[N] = {};
    QPushButton* CmdNewVal[N] = {};
    QLabel* Stato[N] = {};
    QPushButton* cmdDefaultTrail = nullptr;
    QPushButton* cmdDefaultPrail = nullptr;
    QPushButton* cmdDefaultPortata = nullptr;
    QPushButton* cmdRead = nullptr;
    QPushButton* cmdEsc = nullptr;
    QPushButton* cmdAbilita = nullptr;
    VbTimer* TimerRitardo = nullptr;  // one-shot re-read offer, 800 ms

    bool AnnullaGener = false;
    bool GrigliaCliccata = false;

    // The whole-image upload request (ChiediCaricaDatiECU of the ECU link); tests
    // replace it to see what is asked.
    std::function<void(bool ask)> ChiediCaricaDatiECU;
    // The pause after each ECU write, in milliseconds (a plain sleep).
    std::function<void(int ms)> Pausa;

    // Load: captions, expert frames, the grids, the write lock, the re-read offer.
    void Form_Load();

public slots:
    void RefreshVettori();
    void CmdNewVal_Click(int Index);
    void Griglia1_Click(int Index);
    void Griglia1_KeyDown(int Index, int KeyCode, int Shift);
    void Griglia1_KeyPress(int Index, int KeyAscii);
    void Griglia1_SelChange(int Index);
    void cmdDefaultTrail_Click();
    void cmdDefaultPrail_Click();
    void cmdDefaultPortata_Click();
    void cmdRead_Click();
    void cmdEsc_Click();
    void cmdAbilita_Click();
    void TimerRitardo_Timer();

private:
    void apriDefault(int vettore);
    void bloccaScrittura(bool bloccata);

    AppContext& ctx_;
};

// Registers "frmVettori" and the default-set dialog "frmDefVett" that it opens.
void registerVectorEditor(AppContext& ctx);

}  // namespace velmaro
