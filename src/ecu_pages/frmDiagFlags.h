#pragma once
// The diagnostic flags page: the ECU's fault flags as LEDs (eight petrol and eight gas
// injectors from cell 451, seven sensors from cell 442), the diagnostic-enable mask
// (cell 449) as check boxes written as soon as one is clicked, and, in expert mode, the
// cold-reducer threshold (cell 422, kelvin, shown in degrees Celsius) written as soon as
// it is changed. The threshold is parameter 30 of the image, which a map set carries: a
// read that answered or a value typed makes it known there, a failed read unknown
// (EcuImage::known). Opened by the diagnosis page's flags button.
//
// Reached by name: the children "cmdResDiag" and "cmdAbilita", and the slot
// applyWriteGrant() that the diagnosis page calls when a login there unlocks writing.

#include "core/MaximisedPage.h"

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velmaro {

struct AppContext;
class Led;
class NumEdit;

namespace diagflags {

// The sensor-flag bit each sensor LED shows: LED 5 bit 7, LED 6 bit 5; bit 6 has none.
inline constexpr std::array<int, 7> kSensorLedBit{0, 1, 2, 3, 4, 7, 5};

// The mask the check boxes stand for: the shown boxes' bits, and bit 2 (the diagnosis
// switch, whose box is hidden here) as the image holds it now.
std::int32_t maskFromBoxes(const std::array<bool, 8>& checked, std::int32_t imageMask);

}  // namespace diagflags

class frmDiagFlags : public MaximisedWindow {
    Q_OBJECT
    Q_PROPERTY(bool InAggiornamento MEMBER InAggiornamento)
public:
    explicit frmDiagFlags(AppContext& ctx, QWidget* parent = nullptr);

    // True while the page fills its controls from the image.
    bool InAggiornamento = false;

    std::array<Led*, 8> ledDiagInjB{};  // petrol injectors A..H: bits 0..7 of cell 451
    std::array<Led*, 8> ledDiagInjG{};  // gas injectors A..H: bits 8..15
    std::array<Led*, 7> ledDiagSens{};  // sensors, bits as kSensorLedBit
    std::array<QLabel*, 8> lblLedDiagInjB{};
    std::array<QLabel*, 8> lblLedDiagInjG{};
    std::array<QLabel*, 7> lblLedDiagSens{};
    std::array<QCheckBox*, 8> chkAbilDiag{};  // bit k of the mask; box 2 hidden
    QGroupBox *frameInjBenz = nullptr, *frameInjGas = nullptr, *frameEnableDiag = nullptr,
              *frameDiagSens = nullptr;
    QPushButton *cmdLeggi = nullptr, *cmdResDiag = nullptr, *cmdAbilita = nullptr, *cmdChiudi = nullptr;
    QLabel* lblRidFreddo = nullptr;
    NumEdit* CWRidFreddo = nullptr;

    // The pause after the reset command, in milliseconds (a plain sleep; tests record it).
    std::function<void(int ms)> Pausa;

    // Opening: captions, the write lock, the expert threshold, then the refresh.
    void Form_Load();

    // Whether the writing controls are locked behind the login gate.
    bool scrittureBloccate() const { return bloccata_; }

public slots:
    void RefreshFlags();
    void cmdLeggi_Click();
    void chkAbilDiag_Click(int Index);
    void CWRidFreddo_ValoreCambiato();
    void cmdResDiag_Click();
    void cmdAbilita_Click();
    void cmdChiudi_Click();
    // A login on this page or on the diagnosis page unlocked writing: enables the
    // writing controls (the mask boxes only after a mask that was read).
    void applyWriteGrant();

private:
    void setCaptions();
    void mostraMaschera(std::int32_t mask);
    void mostraSoglia(std::int32_t kelvin);
    void aggiornaAbilitazioni();
    void erroreSeriale() const;

    AppContext& ctx_;
    bool bloccata_ = false;
    bool mascheraLetta_ = false;  // the last refresh read the mask
};

// Registers "frmDiagFlags": a child window of the main window's MDI area, loaded when created.
void registerDiagFlagsPage(AppContext& ctx);

}  // namespace velmaro
