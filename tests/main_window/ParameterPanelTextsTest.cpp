// The texts of the main window's five parameter boxes, made from the image by the parameter
// page's rules: the combos' item texts of the language, the list of injector types of the
// ECU software and the mode, the reducer threshold in degrees, an empty box for a failed
// read, and no change for a changeover type the list does not have.
#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "main_window/ParameterPanel.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmaro::test {

namespace {

constexpr std::int32_t kSoftware222 = (12 << 5) | 22;  // new software: types 2..5, or 1..5 in expert mode
constexpr std::int32_t kSoftware105 = (11 << 5) | 5;   // older software: types 1 and 2

struct TextsCase {
    const char* name;
    bool expert;
    std::int32_t version;
    std::int32_t changeover, delay, reducerKelvin, rpm, injector;  // entries 9, 15, 16, 17, 26
    QStringList texts;  // changeover, RPM threshold, delay, reducer threshold, injector type
};

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.name; }

const TextsCase kCases[] = {
    {"NewSoftware", false, kSoftware222, 1, 5, 308, 1800, 2, {"Accelerazione", "1800", "5", "35", "Ostven nuovo"}},
    {"NewSoftwareFirstType", false, kSoftware222, 0, 0, 263, 200, 0, {"Decelerazione", "200", "0", "-10", "Ostven vecchio"}},
    {"NewSoftwareExpert", true, kSoftware222, 2, 600, 373, 3500, 0, {"Diretta", "3500", "600", "100", "Brisen vecchio"}},
    {"NewSoftwareExpertUnknownType", true, kSoftware222, 2, 7, 300, 2500, 9, {"Diretta", "2500", "7", "27", "Ostven Plus"}},
    {"OlderSoftware", false, kSoftware105, 1, 5, 308, 1800, 1, {"Accelerazione", "1800", "5", "35", "Ostven vecchio"}},
    {"OlderSoftwareUnknownType", true, kSoftware105, 1, 5, 308, 1800, 3, {"Accelerazione", "1800", "5", "35", "Ostven vecchio"}},
    {"FailedReads", false, kSoftware222, -1, -1, -1, -1, -1, {"", "", "", "", ""}},
    // A changeover type the list does not have leaves its box as it was.
    {"UnknownChangeover", false, kSoftware222, 5, 5, 308, 1800, 2, {"as before", "1800", "5", "35", "Ostven nuovo"}},
};

class ParameterPanelTexts : public ::testing::TestWithParam<TextsCase> {};

}  // namespace

TEST_P(ParameterPanelTexts, ByTheParameterPagesRules)
{
    const TextsCase& c = GetParam();
    TestContext t;
    EcuImage image;
    t.ctx.image = &image;
    t.ctx.state.ModoSuperUser = c.expert;
    t.ctx.state.TipoECU = 40;
    image.DiagValori[1] = c.version;
    image.ParamValori[9] = c.changeover;
    image.ParamValori[15] = c.delay;
    image.ParamValori[16] = c.reducerKelvin;
    image.ParamValori[17] = c.rpm;
    image.ParamValori[26] = c.injector;

    // The main window's panel as the boxes stand before.
    QWidget panel;
    for (const char* name : {"TXTTipoDiCambio", "TextSogliaRPM", "TextRitardoCambio", "TextSogliaTrid",
                             "TextTipoIniettori"}) {
        auto* box = new QLineEdit(QStringLiteral("as before"), &panel);
        box->setObjectName(QLatin1String(name));
    }
    showParametersOnPanel(t.ctx, &panel);
    QStringList shown;
    for (const char* name : {"TXTTipoDiCambio", "TextSogliaRPM", "TextRitardoCambio", "TextSogliaTrid",
                             "TextTipoIniettori"})
        shown << panel.findChild<QLineEdit*>(QLatin1String(name))->text();
    EXPECT_EQ(shown, c.texts);

    blankParameterPanel(&panel);
    for (QLineEdit* box : panel.findChildren<QLineEdit*>()) EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Images, ParameterPanelTexts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace velmaro::test
