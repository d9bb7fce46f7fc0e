#pragma once
// The steps a technician takes with the guided calibration, for the tests that follow the
// whole program on the simulator with the ECU's side of the calibration (CalibrationScript):
// the ECU found and read whole, Strumenti -> "Taratura", "Avvia taratura" in the vehicle
// window, and the calibration followed to a step.

#include "MapSetSteps.h"

#include "CalibrationScript.h"
#include "calibration/frmTaratura.h"
#include "support/SimulatedEcuLine.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace velmaro::test {

// The ECU found and read whole (Dati > "Carica tutti i dati da ECU", "ReqUp" answered Yes);
// then Strumenti -> "Taratura", "Avvia taratura", and the dispatcher's next turn opens the
// guided calibration. Null when it did not open.
inline frmTaratura* askForTheGuidedCalibration(ProgramOnScreen& program)
{
    FakeDialogs& dialogs = program.t.dialogs;
    findTheEcu(program);
    program.choose("mnuUploadECU");
    EXPECT_EQ(dialogs.last().text, program.ctx.languageText(QStringLiteral("OkUp")));
    dialogs.clear();

    program.choose("mnuTaratura");
    frmConfigCentralina* vehicle = vehicleWindowOf(program);
    EXPECT_NE(vehicle, nullptr);
    if (!vehicle) return nullptr;
    vehicle->ComScarica->click();
    program.settle();
    EXPECT_TRUE(mainWindowOf(program)->TimerEventi->fire()) << "no calibration asked for";
    program.settle();
    return qobject_cast<frmTaratura*>(program.ctx.forms.find(QStringLiteral("frmTaratura")));
}

// The technician follows the calibration (Next whenever it is offered, else a tick of the
// panel) until it stands at `step`.
inline void followTheCalibrationTo(ProgramOnScreen& program, const QPointer<frmTaratura>& calibration, int step)
{
    for (int action = 0; action < 200 && calibration && calibration->passoTaratura() != step; ++action) {
        if (calibration->cmdNext->isEnabled()) {
            calibration->cmdNext->click();
            program.settle();
        } else {
            fireOnce(program, mainWindowOf(program)->timerSens);
        }
    }
    ASSERT_FALSE(calibration.isNull()) << "the calibration ended before step " << step;
    ASSERT_EQ(calibration->passoTaratura(), step);
}

// The whole program from a fresh start, its polling and link supervision left to the test,
// on the simulator with the ECU's side of the calibration: every phase one poll long, the
// minimum phase going on to the second timed phase at once.
class GuidedCalibrationOnTheSimulator : public ::testing::Test {
protected:
    GuidedCalibrationOnTheSimulator()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        script = ecusim::CalibrationScript::install(ecu(), ecusim::CalibrationScript::brevi());
        script->setPressureScript({119});
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    frmMDImain* mainWindow() const { return mainWindowOf(program); }

    ProgramOnScreen program{0, false};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
    std::shared_ptr<ecusim::CalibrationScript> script;
    QPointer<frmTaratura> calibration;
};

}  // namespace velmaro::test
