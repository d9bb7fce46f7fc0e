#pragma once
// The steps a technician takes with map sets and the ECU, for the tests that follow the
// whole program on the simulator: the ECU found by the link supervision and its version
// read by one tick of the panel, a set loaded and written from the vehicle window, the
// save window opened from the File menu; and a set shorter than the image.

#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/frmConfigCentralina.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "platform/VbTimer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace velmaro::test {

// The lines of a map set shorter than the image, as older sets are: its header counts 30
// parameters and 10 Trail and Prail points (the lines still hold more fields, which a
// reader must not take). `set` gives the values; its Trail points are the shorter set's.
inline QStringList shorterSetLines(const EcuImage& set)
{
    QStringList lines = mapSetLines(set, DatiMappa{}, decimalSeparatorOf());
    lines[2] = QStringLiteral("10");
    lines[3] = QStringLiteral("30");
    return lines;
}

// A base set "Punto.tab" that the vehicle search finds by its brand ("Fiat"): tuned by a
// guided calibration only, and saved from an ECU of the simulator's version (a load takes
// the set's diagnostic values, the version word among them, until the panel reads the
// ECU's again).
inline void installTheBaseSetPunto(const ProgramOnScreen& program)
{
    EcuImage set;
    set.DiagValori[1] = (12 << 5) | 22;
    writeAnsiLines(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps/Punto.tab")),
                   mapSetLines(set, DatiMappa{}, QLatin1Char('.')).mid(0, 16) +
                       QStringList{"BASE", "Fiat", "Punto", "188A4", "1242", "44", "4", "8", "1", "Ostven 3.2", "",
                                   "0", "1", "0", "0"},
                   program.ctx.dataCodePage());
}

inline frmMDImain* mainWindowOf(const ProgramOnScreen& program)
{
    return qobject_cast<frmMDImain*>(program.main.data());
}

// One round of a timer of the main window that the test keeps stopped.
inline void fireOnce(ProgramOnScreen& program, VbTimer* timer)
{
    timer->setEnabled(true);
    timer->fire();
    timer->setEnabled(false);
    program.settle();
}

// The link supervision finds the ECU, and one tick of the panel reads its version word
// (the simulator's 2.22: it keeps the calibration marks and offers the fuel choice).
inline void findTheEcu(ProgramOnScreen& program)
{
    fireOnce(program, mainWindowOf(program)->TimerLink);
    fireOnce(program, mainWindowOf(program)->timerSens);
}

inline frmConfigCentralina* vehicleWindowOf(const ProgramOnScreen& program)
{
    return qobject_cast<frmConfigCentralina*>(program.ctx.forms.find(QStringLiteral("frmConfigCentralina")));
}

// Calibration menu -> the vehicle window; its second tab, the redefined set `fileName` of
// the fuel's folder chosen, and its load button: the set loaded and written into the ECU
// (every question answered Yes).
inline void loadAndWriteFromTheVehicleWindow(ProgramOnScreen& program, const QString& fileName)
{
    program.choose("mnuTaratura");
    frmConfigCentralina* w = vehicleWindowOf(program);
    ASSERT_NE(w, nullptr);
    w->SSTabConfCen->setCurrentIndex(1);
    const int entry = w->ComboMappeRidefinite->findText(fileName);
    ASSERT_GE(entry, 0) << fileName.toStdString();
    w->ComboMappeRidefinite->setCurrentIndex(entry);
    w->ComCarica->click();
    program.settle();
}

// The vehicle window's search tab: `brand` typed, Trova pressed; the set found becomes the
// current set.
inline void searchFromTheVehicleWindow(ProgramOnScreen& program, const QString& brand)
{
    program.choose("mnuTaratura");
    frmConfigCentralina* w = vehicleWindowOf(program);
    ASSERT_NE(w, nullptr);
    w->SSTabConfCen->setCurrentIndex(2);
    w->TextMarca[2]->clear();
    QTest::keyClicks(w->TextMarca[2], brand);
    w->ComTrova->click();
    program.settle();
}

inline frmSalvaConfigurazione* saveWindowOf(const ProgramOnScreen& program)
{
    return qobject_cast<frmSalvaConfigurazione*>(program.ctx.forms.find(QStringLiteral("frmSalvaConfigurazione")));
}

// File -> "Salva dati su DataBase": the menu item leaves the window to the pending-event
// timer, 500 ms later.
inline frmSalvaConfigurazione* openTheSaveWindow(ProgramOnScreen& program)
{
    program.choose("mnuSalvaDB");
    if (mainWindowOf(program)->TimerEventi->Enabled()) mainWindowOf(program)->TimerEventi->fire();
    program.settle();
    return saveWindowOf(program);
}

}  // namespace velmaro::test
