/*
 * Turns the raw sensor values of the ECU image into the texts, gauge values and lamp states of the
 * live panel. It reads the image and returns a plain structure, touching no widget, so the
 * conversions can be changed apart from the display code.
 */
#include "main_window/LivePanel.h"

#include "core/FormatStandard.h"
#include "core/GeneralFunction.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

namespace {
constexpr std::int64_t kZeroCelsius = 273;  // temperatures come in kelvin

QString whole(std::int64_t v) { return QString::number(v); }
}  // namespace

double tempoMs(float vMoltQuoz2, std::int32_t counts)
{
    // With a unit of 2 microseconds, 2500 counts give 2 × 2500 / 1000 = 5 ms.
    return static_cast<double>(vMoltQuoz2) * static_cast<double>(counts) / 1000.0;
}

LivePanelFigures livePanelFigures(const EcuImage& image, float vMoltQuoz2, bool moltNormale16000)
{
    const auto& s = image.SensValori;
    const std::int32_t status = s[10];
    LivePanelFigures f;
    f.cutOff = (status & statusbit::CutOff) != 0;

    // A raw 363 shows as 90, and a raw 0, as after the values are cleared, as -273.
    f.txtTrail = whole(std::int64_t(s[0]) - kZeroCelsius);
    f.txtTrid = whole(std::int64_t(s[1]) - kZeroCelsius);
    f.txtPrail = whole(s[2]);
    f.txtPmap = whole(s[3]);
    // The raw value is in thousandths: 980 becomes 0.98 before formatting.
    f.txtLambda = FormatStandard(s[4] / 1000.0);
    f.txtRPM = whole(s[5]);
    f.txtLevel = whole(s[6]);
    const double tbenz = tempoMs(vMoltQuoz2, s[8]);
    f.tbenzLive = FormatStandard(tbenz);
    f.txtTgas = f.cutOff ? FormatStandard(0) : FormatStandard(tempoMs(vMoltQuoz2, s[7]));
    // Cut-off zeroes both injection time boxes, while tbenzLive and the petrol gauge keep the
    // computed time.
    f.txtTbenz = f.cutOff ? FormatStandard(0) : f.tbenzLive;
    f.txtMolt = whole(MoltDaEcu(s[9], moltNormale16000));

    f.GaugeTrail = double(std::int64_t(s[0]) - kZeroCelsius);
    f.GaugeTrid = double(std::int64_t(s[1]) - kZeroCelsius);
    f.GaugePrail = s[2];
    f.GaugePmap = s[3];
    f.GaugeTBenzina = tbenz;  // also in cut-off
    f.rpm = s[5];

    f.LedGas = (status & statusbit::Gas) != 0;
    f.LedCutoff = f.cutOff;
    f.LedSafety = (status & statusbit::Safety) != 0;
    f.LedSensOk = (status & statusbit::SensOk) != 0;
    f.busy = (status & statusbit::Busy) != 0;
    f.diagnosisEnabled = (image.DiagValori[9] & kFlagDiagnosiAbilitata) != 0;
    return f;
}

}  // namespace velmaro
