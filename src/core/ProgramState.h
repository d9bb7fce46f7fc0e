#pragma once
// Program-wide variables: the flags and values that several windows and subsystems
// share, with their start-up values. One instance lives in the AppContext; tests
// build a fresh one. Each subsystem keeps its group together; add fields to your
// group with the name the program has always used and a line saying what it is.

#include <QString>
#include <array>
#include <cstdint>

namespace velmaro {

struct ProgramState {
    // --- application core (start-up, switches, settings flags) ---
    bool ModoCollaudo = false;    // "/Collaudo" on the command line
    bool ModoJig = false;         // "/JigCollaudo"
    bool ModoSuperUser = false;   // "/SuperUser"
    bool UsaPassword = false;     // [Generale] "Usps" is "1": writing windows open locked behind the login gate

    // --- ECU link ---

    // --- main window and live data ---

    // --- calibration ---
    bool TaraturaInCorso = false;   // a guided calibration runs
    bool ModoMessaggiTest = false;  // calibration states come from MsgTaratura, not the ECU

    // --- map-set files and vehicle configuration ---
};

}  // namespace velmaro
