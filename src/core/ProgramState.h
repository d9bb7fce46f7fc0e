#pragma once
// Program-wide variables: the flags and values that several windows and subsystems
// share, with their start-up values. One instance lives in the AppContext; tests
// build a fresh one. Each subsystem keeps its group together; add fields to your
// group with the name the program has always used and a line saying what it is.

#include "platform/LooseValue.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace velmaro {

class OB_MappeColl;  // mapsets: the counts of the map-set file being read
struct AdvancedCalibrationData;  // calibration: the advanced calibration's points and levels

struct ProgramState {
    // --- application core (start-up, switches, settings flags) ---
    QString NomeProgramma = QStringLiteral("VELMARO");
    QString VersioneProgramma;          // "Ver. 2.22.0", built by start-up
    std::int16_t TipoECU = 40;          // ECU family: 40 four cylinders, 80 eight cylinders
    std::int16_t TipoECUFirmware = 0;   // family not read from the ECU yet
    std::int16_t NumeroLingue = 0;      // [Lingua] "MaxLingue": languages the splash offers
    std::int16_t IndiceLingua = 0;      // [Lingua] "Indice" at start-up; a later choice keeps it
    QString SezioneLingua;              // language section every caption is read from; "" until chosen
    bool MoltNormale16000 = false;      // [Generale] "NormMolt" is "16000": multipliers shown unscaled
    // Comparator thresholds, [Generale] "SOGLIACOMP1".."SOGLIACOMP5".
    std::int16_t SogliaComparatore1 = 0, SogliaComparatore2 = 0, SogliaComparatore3 = 0,
                 SogliaComparatore4 = 0, SogliaComparatore5 = 0;
    bool MappaAppenaCaricata = false;   // a map set was just loaded into the image
    // Test-jig limits, read only with "/JigCollaudo" ([Generale] "RangeInferiore..", "RangeSuperiore..").
    std::int16_t LimInfJigRpm = 0, LimSupJigRpm = 0;
    std::int16_t LimInfJigTBenz = 0, LimSupJigTBenz = 0;
    std::int16_t LimInfJigTGas = 0, LimSupJigTGas = 0;
    std::int16_t LimInfJigTRid = 0, LimSupJigTRid = 0;
    std::int16_t LimInfJigTRail = 0, LimSupJigTRail = 0;
    std::int16_t LimInfJigPRail = 0, LimSupJigPRail = 0;
    float LimInfJigLambda = 0, LimSupJigLambda = 0;
    std::int16_t LimInfJigLevel = 0, LimSupJigLevel = 0;
    std::int16_t LimInfJigMap = 0, LimSupJigMap = 0;

    bool ModoCollaudo = false;    // "/Collaudo" on the command line
    bool ModoJig = false;         // "/JigCollaudo"
    bool ModoSuperUser = false;   // "/SuperUser"
    bool UsaPassword = false;     // [Generale] "Usps" is "1": writing windows open locked behind the login gate
    bool GplMetanoAbilitato = false;  // the ECU software offers the LPG/CNG choice (set at each version read)
    std::int16_t LivelloAccessoCorrente = 10;  // the access level the program runs at

    // --- ECU link ---
    std::int16_t EcuConnessa = 0;      // 1 while the ECU answers, 0 while it does not
    bool ModoBootLoader = false;       // the firmware window holds the port: frames fail at once
    bool RiletturaNecessaria = true;   // the PC-side image may no longer match the ECU
    bool CaricamentoInCorso = false;   // a whole-image upload is running
    bool ScaricamentoInCorso = false;  // a whole-image download is running
    // A whole-image transfer runs: another one, or a map-set load into the image it
    // moves, waits for its end (the request is dropped).
    bool transferRunning() const { return CaricamentoInCorso || ScaricamentoInCorso; }
    // Something filled the image since start-up: an upload that read every cell the
    // download writes back, or a map-set load. Until then the image holds nothing of
    // this car: the download refuses it, and so does the save of a map set (a set
    // saved now would carry its zeros into an ECU later). The per-injector cells carry
    // read marks of their own (EcuImage::VettMoltInjLetto): the download writes back
    // only those whose words were read, loaded or typed.
    bool imageFilled = false;
    // The last upload failed to read a cell that the download writes back: the image
    // must not go to the ECU until a complete upload or a map-set load replaces it.
    bool ImmagineIncompleta = false;
    // The image's parameters are what the ECU holds: a whole read reached its end, or a
    // download wrote every cell, since the start or the last map-set load.
    bool ParametriDallaEcu = false;

    // --- main window and live data ---
    std::int16_t NumPortaCom = 0;      // COM port number of the ECU link
    std::int16_t IndiceBaudRate = 0;   // speed index 0..5 of the ECU link
    bool PortaNonAperta = false;       // the link port is not open (failed at start or after a failed apply)
    bool AbilDiagDaCodice = false;     // false while the live panel sets the diagnosis box by code
    std::int16_t EventoPendente = 0;   // request waiting for the pending-event timer
    // The program is ending: the main window's unload has begun, or another path ended
    // it. The windows that go with it give the port nothing back and show nothing.
    bool programEnding = false;

    // Where the polling tick's cursor steps found the live point; kept between ticks.
    std::int16_t RigaCursore = 0;     // MAP index 1..8 of the map cursor
    std::int16_t ColonnaCursore = 0;  // RPM index 1..10 of the last cursor step of either editor
    std::int16_t RigaFine = 0;        // fine cursor row 0..2 (MAP below, inside, above the band)
    std::int16_t ColonnaFine = 0;     // fine cursor column 0..2 (RPM)

    // --- ECU parameters, diagnostics and data logger ---
    bool LetturaSenzaConferma = false; // the parameter page's next read asks no question of its own
    // The data logger's seven channels: petrol time (ms), MAP, RPM, rail pressure, gas time (ms),
    // rail temperature, lambda (V); filled by the live panel while the logger follows the ECU.
    std::array<LooseValue, 7> DatiLogger{};

    // --- maps and vectors ---
    std::int16_t VettoreDefault = 0;  // vector of the default-set dialog: 1 Molt_Trail, 2 Molt_Prail, 3 Portata

    // --- calibration ---
    bool TaraturaInCorso = false;   // a guided calibration runs
    bool ModoMessaggiTest = false;  // calibration states come from MsgTaratura, not the ECU
    bool TimeoutComTaratura = false;      // the guided calibration's communication time-out is armed
    bool TaraturaAvanzataAttiva = false;  // the advanced calibration window is open with a working link
    // The advanced calibration's acquisition; kept for the whole run, through Stop, Start and the window.
    bool AcquisizioneInCorso = false;  // sampling runs (Start to Stop, or the window's close)
    std::int16_t RigaCellaAcq = 0;     // grid row 2..5 where the last acquiring poll found the live point; 0 before
    std::int16_t ColCellaAcq = 0;      // grid column 2..5 of that cell; 0 before
    std::int16_t ContaStabile = 0;     // consecutive polls with the live point inside its cell's window, 0..3
    // The 6 x 6 points (CelleTaratura) and the level tables (MapTaratura, RpmTaratura); made by the first window.
    std::shared_ptr<AdvancedCalibrationData> advancedCalibration;

    // --- map-set files and vehicle configuration ---
    QString PercorsoMappaCorrente;        // the set chosen in the vehicle window; "" when none
    QString FileMappaCorrente;            // the file last opened by the map-set load
    QString NSerieCorrente;               // serial number of the current set, as last stored in the map archive
    QString AnnotazioniCorrenti;          // notes of the current set, as last stored in the map archive
    std::uint8_t TipoUgelloCorrente = 0;  // nozzle of the current set, 0..8 in the nozzle list
    std::int16_t MappaPadre = 0;          // the map the current set was derived from
    bool FlagAutoTaratura = false;        // the current set went through the guided calibration
    bool FlagTaraturaAvanzata = false;    // ... through the advanced calibration
    bool FlagTaraturaManuale = false;     // ... was edited by hand
    bool LeggiPrimaDiSalvare = false;     // the save window reads the whole image from the ECU first
    std::shared_ptr<OB_MappeColl> MappaturaCaricata;  // counts of the last file read; made by the first load
    // Export paths browsed this run, by the language key of their row ("frmExportDatalblFileMappaBenz").
    std::map<QString, QString> PercorsiEsportazione;
};

}  // namespace velmaro
