#pragma once
// The polling loop: one tick of the main window's timerSens (every 500 ms) reads the
// ECU's 17 live sensor cells, the flags byte and the software-version word into the
// image; on a thinning schedule it re-reads the version word to set the ECU family and
// the LPG/CNG capability and to report, once, an ECU whose major version differs from
// the program's; it reads the time unit; it moves the live cursors of the open map
// editors, refreshes the panel, runs the calibration steps, and shows the link state.
//
// Every read waits for its reply with the event loop running, so the tick's own timer
// may come in during a tick: such a tick is dropped (TickInCorso), never queued.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace velmaro {

struct AppContext;
struct ParolaVersioneEcu;
struct MainWindowFlags;
class VbTimer;

// The program's own version, compared with the ECU's.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    static ProgramVersion current();
};

// The ECU's time unit (microseconds per count of its petrol and gas times) from the
// read of its cell: not above 0 (a failed read included) counts as 16, the code 5 as
// 5.3333 (the single 5.3333001), any other value as read.
float UnitaTempo(double letto);

class PollingLoop {
public:
    // What the tick shows through the main window.
    struct Panel {
        std::function<void()> ResetSensori;
        std::function<void(float vMoltQuoz2, int X, int Y)> RefreshSensori;
        std::function<void(bool linkUp)> MostraStatoLink;  // the link lamp and its label
    };

    PollingLoop(AppContext& ctx, MainWindowFlags& flags, VbTimer& timerLink, Panel panel);
    ~PollingLoop();

    // One tick (frmMDImain.timerSens_Timer).
    void timerSens_Timer();

    // Whether the build of the program for that ECU major version is installed: the file
    // "velmaro" in the subfolder "Velmaro<major>" of the program folder.
    bool EsisteVersioneProgramma(std::int16_t major) const;

    // --- the tick's state, kept for the whole run ---
    bool TickInCorso() const { return tickInCorso_; }
    int ContaTickVersione() const { return contaTickVersione_; }
    int PassoVersione() const { return passoVersione_; }

    void setProgramVersion(ProgramVersion v) { version_ = v; }
    const ProgramVersion& programVersion() const { return version_; }

    // The version adapter and the other builds, as files of the program folder.
    static const QString kVersionAdapter;  // "\Galdrin"

private:
    double Leggi(int cell, int width);
    bool invioInCorso() const;
    // Each step returns false when the tick must stop at once: the loop is gone (the
    // main window closed during a wait) or the program has ended.
    bool LettureSensori();
    // The version handling of a re-read tick.
    bool GestioneVersione(const std::weak_ptr<int>& vivo);
    // The report of an ECU whose major version differs from the program's (false: the tick
    // stops, the program ends or the loop is gone).
    bool SegnalaVersione(const ParolaVersioneEcu& ver, const std::weak_ptr<int>& vivo);
    // The linked part after the version: time unit, cursors, panel, calibration steps.
    bool ParteCollegata(const std::weak_ptr<int>& vivo);
    void IndicazioneLink();

    AppContext& ctx_;
    MainWindowFlags& flags_;
    VbTimer& timerLink_;
    Panel panel_;
    ProgramVersion version_ = ProgramVersion::current();

    bool tickInCorso_ = false;
    int contaTickVersione_ = 0;
    int passoVersione_ = 0;
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);  // gone with the loop
};

}  // namespace velmaro
