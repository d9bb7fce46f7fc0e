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
    bool UsaPassword = false;     // [Generale] "Usps" is "1": writing windows start locked

    // --- ECU link ---
    std::int16_t EcuConnessa = 0;      // 1 while the ECU answers, 0 while it does not
    bool ModoBootLoader = false;       // the firmware window holds the port: frames fail at once
    bool RiletturaNecessaria = true;   // the PC-side image may no longer match the ECU
    bool CaricamentoInCorso = false;   // a whole-image upload is running

    // --- main window and live data ---
    std::int16_t NumPortaCom = 0;      // COM port number of the ECU link
    std::int16_t IndiceBaudRate = 0;   // speed index 0..5 of the ECU link
    bool PortaNonAperta = false;       // the link port is not open (failed at start or after a failed apply)
    std::int16_t EventoPendente = 0;   // request waiting for the pending-event timer

    // --- ECU parameters, diagnostics and data logger ---
    bool LetturaSenzaConferma = false; // the parameter page's next read asks no question of its own

    // --- calibration ---
    bool TaraturaInCorso = false;   // a guided calibration runs
    bool ModoMessaggiTest = false;  // calibration states come from MsgTaratura, not the ECU

    // --- map-set files and vehicle configuration ---
    std::int16_t MappaPadre = 0;          // parent-map number of the current map set
    std::uint8_t TipoUgelloCorrente = 0;  // nozzle-type index 0..8 of the current map set
};

}  // namespace velmaro
