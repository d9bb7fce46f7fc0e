#pragma once
// The live-value panel's arithmetic: what each value box, slide gauge, lamp and the
// RPM bar of the main window show for the sensor values of the ECU image and the
// ECU's time unit. The main window's RefreshSensoriNuovo puts these figures on screen
// and feeds the windows that follow the engine.

#include <QString>
#include <cstdint>

namespace velmaro {

class EcuImage;

// Bits of the ECU status word (sensor entry 10).
namespace statusbit {
constexpr std::int32_t Safety = 1;
constexpr std::int32_t CutOff = 2;
constexpr std::int32_t Gas = 4;
constexpr std::int32_t Busy = 16;  // the ECU asks the technician to wait
constexpr std::int32_t SensOk = 16384;
}  // namespace statusbit

// Bit of the diagnostic flags byte (diagnostic entry 9) that enables the diagnosis.
constexpr std::int32_t kFlagDiagnosiAbilitata = 4;

struct LivePanelFigures {
    // Box texts. Whole numbers as plain digits; times and lambda in the "Standard" format.
    QString txtTrail, txtTrid, txtPrail, txtPmap, txtLambda, txtRPM, txtLevel, txtTgas, txtTbenz, txtMolt;
    // The petrol time whatever the cut-off bit (the advanced calibration's box).
    QString tbenzLive;
    // Gauge values.
    double GaugeTrail = 0, GaugeTrid = 0, GaugePrail = 0, GaugePmap = 0, GaugeTBenzina = 0;
    std::int32_t rpm = 0;  // what the RPM bar shows
    bool LedGas = false, LedCutoff = false, LedSafety = false, LedSensOk = false;
    bool cutOff = false;
    bool busy = false;              // the wait notice stands open
    bool diagnosisEnabled = false;  // the main window's diagnosis box is ticked
};

// The figures for the image's sensor values, with vMoltQuoz2 microseconds per ECU time
// count; multipliers in display units through the program's scale.
LivePanelFigures livePanelFigures(const EcuImage& image, float vMoltQuoz2, bool moltNormale16000);

// Milliseconds of an ECU time: unit × counts / 1000, in double precision.
double tempoMs(float vMoltQuoz2, std::int32_t counts);

}  // namespace velmaro
