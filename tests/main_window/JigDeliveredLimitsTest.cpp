// Test-jig mode started the way the program starts, with the delivered settings file,
// against the ECU simulator's idle engine: the delivered limits are in the units of the
// panel's boxes, so the idle values pass and a plainly broken sensor fails. Under a
// decimal point and a decimal comma, since the lambda limits are read as numbers.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "core/SingleInstance.h"
#include "core/StartupSequence.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmMDImain.h"
#include "main_window/frmSensori.h"
#include "platform/VbTimer.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmaro::test {

namespace {

class JigWithTheDeliveredLimits : public ::testing::TestWithParam<QLocale> {
protected:
    void TearDown() override
    {
        if (sensori) {
            sensori->setAttribute(Qt::WA_DeleteOnClose, false);
            delete sensori.data();
        }
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    ecusim::SimulatedEcu sim;
    TestContext t;  // the delivered settings file, the limits untouched
    QPointer<frmMDImain> window;
    QPointer<frmSensori> sensori;
};

}  // namespace

TEST_P(JigWithTheDeliveredLimits, TheIdleEnginePassesAndABrokenSensorFails)
{
    LocaleScope locale(GetParam());
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    qputenv("VELMARO_COM1", QByteArray::fromStdString(sim.path()));
    t.setSetting("Impostazioni", "PortaSeriale", "1");
    t.setSetting("Impostazioni", "BaudRate", "5");
    t.ctx.endProgram = [] {};
    registerMainWindowForms(t.ctx);
    QTemporaryDir lockDir;
    SingleInstance instance(lockDir.filePath("velmaro.lock"));
    StartupSequence::Hooks hooks;
    hooks.showMainWindow = [](AppContext& c) { c.mainWindow = c.forms.show(QStringLiteral("frmMDImain")); };
    hooks.showSensors = [](AppContext& c) { c.forms.show(QStringLiteral("frmSensori")); };
    ASSERT_EQ(StartupSequence(t.ctx, instance, hooks).run(QStringLiteral("/JigCollaudo")),
              StartupSequence::Result::Started);
    EXPECT_TRUE(t.dialogs.messages.empty());

    window = qobject_cast<frmMDImain*>(t.ctx.forms.find("frmMDImain"));
    sensori = qobject_cast<frmSensori*>(t.ctx.forms.find("frmSensori"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(sensori, nullptr);
    // The ticks are driven here.
    window->timerSens->setEnabled(false);
    window->TimerLink->setEnabled(false);
    window->TimerJig->setEnabled(false);
    t.ctx.state.EcuConnessa = 1;

    window->timerSens_Timer();
    ASSERT_EQ(window->txtRPM->text(), "850");  // the panel holds the idle engine
    window->TimerJig->setEnabled(true);
    ASSERT_TRUE(window->TimerJig->fire());
    EXPECT_EQ(sensori->Label51->text(), QStringLiteral("Test OK"));
    for (const char* label : {"Label6", "Label17", "lblTgas", "Label4", "Label1", "Label2", "Label10", "Label11", "Label5"})
        EXPECT_EQ(sensori->findChild<QLabel*>(label)->palette().color(QPalette::WindowText), QColor(0, 255, 0))
            << label;

    // A manifold-pressure sensor that reads nothing.
    sim.ecu.setCell(4, 0);
    window->timerSens_Timer();
    ASSERT_EQ(window->txtPmap->text(), "0");
    ASSERT_TRUE(window->TimerJig->fire());
    EXPECT_EQ(sensori->Label51->text(), QStringLiteral("Test Failed"));
    EXPECT_EQ(sensori->findChild<QLabel*>("Label5")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Locales, JigWithTheDeliveredLimits, ::testing::ValuesIn(bothDecimalLocales()),
                         [](const auto& info) { return info.param.decimalPoint() == "," ? "Comma" : "Point"; });

}  // namespace velmaro::test
