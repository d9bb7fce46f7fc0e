#pragma once
// Program-wide variables: the flags and values that several windows and subsystems
// share, with their start-up values. One instance lives in the AppContext; tests
// build a fresh one. Each subsystem keeps its group together; add fields to your
// group with the name the program has always used and a line saying what it is.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace velmaro {

class OB_MappeColl;  // mapsets: the counts of the map-set file being read

struct ProgramState {
    // --- application core (start-up, switches, settings flags) ---
    bool ModoCollaudo = false;    // "/Collaudo" on the command line
    bool ModoJig = false;         // "/JigCollaudo"
    bool ModoSuperUser = false;   // "/SuperUser"

    // --- ECU link ---

    // --- main window and live data ---

    // --- calibration ---
    bool TaraturaInCorso = false;   // a guided calibration runs
    bool ModoMessaggiTest = false;  // calibration states come from MsgTaratura, not the ECU

    // --- map-set files and vehicle configuration ---
    QString PercorsoMappaCorrente;        // the set chosen in the vehicle window; "" when none
    QString FileMappaCorrente;            // the file last opened by the map-set load
    std::uint8_t TipoUgelloCorrente = 0;  // nozzle of the current set, 0..8 in the nozzle list
    std::int16_t MappaPadre = 0;          // the map the current set was derived from
    bool FlagAutoTaratura = false;        // the current set went through the guided calibration
    bool FlagTaraturaAvanzata = false;    // ... through the advanced calibration
    bool FlagTaraturaManuale = false;     // ... was edited by hand
    bool LeggiPrimaDiSalvare = false;     // the save window reads the whole image from the ECU first
    std::shared_ptr<OB_MappeColl> MappaturaCaricata;  // counts of the last file read; made by the first load
};

}  // namespace velmaro
