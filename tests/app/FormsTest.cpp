// Every name the program registers gives the window of that name, of its own class, with
// the operations and flags its neighbours reach by that name.
#include "ProgramOnScreen.h"
#include "WindowSweep.h"

#include "archive/frmDelMappatura.h"
#include "archive/frmSaveMappatura.h"
#include "calibration/frmTaratura.h"
#include "calibration/frmTaraturaAvanzata.h"
#include "calibration/frmTestTaratura.h"
#include "core/ChildWindow.h"
#include "core/frmAbout.h"
#include "core/frmHelp.h"
#include "core/frmPassword.h"
#include "core/frmProgress.h"
#include "core/frmUpGrade.h"
#include "ecu_link/frmBootLoader.h"
#include "ecu_link/frmDiagSer.h"
#include "ecu_pages/frmDataLogger.h"
#include "ecu_pages/frmDiagFlags.h"
#include "ecu_pages/frmDiagnosi.h"
#include "ecu_pages/frmParametriECU.h"
#include "main_window/ResetAndFuelWindows.h"
#include "main_window/frmAnnotazioni.h"
#include "main_window/frmImpostazioni.h"
#include "main_window/frmMDImain.h"
#include "main_window/frmSensori.h"
#include "maps/frmDefVett.h"
#include "maps/frmGraficoMappa.h"
#include "maps/frmMappe.h"
#include "maps/frmStoriaMappa.h"
#include "maps/frmVettori.h"
#include "maps/frmVettoriMoltInj.h"
#include "mapsets/frmConfigCentralina.h"
#include "mapsets/frmExportData.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "support/QStringPrinter.h"

#include <QMetaMethod>
#include <vector>

using namespace velmaro;
using namespace velmaro::test;

namespace {

template <class Window>
bool is(const QObject* w)
{
    return qobject_cast<const Window*>(w) != nullptr;
}

struct Registered {
    const char* name;
    bool (*isExpectedClass)(const QObject*);
    // The slots, properties and named children that other windows reach through this name
    // (FormRegistry::call, property, setProperty, findChild): a missing one fails there
    // without a word.
    std::vector<const char*> reachedByName;
};

const Registered kRegistered[] = {
    {"frmAbout", is<frmAbout>, {}},
    {"frmAnnotazioni", is<frmAnnotazioni>, {}},
    {"frmBootLoader", is<frmBootLoader>, {}},
    {"frmConfigCentralina", is<frmConfigCentralina>, {"Tag", "ComScarica_Click", "TimerRitardo"}},
    {"frmDataLogger", is<frmDataLogger>, {"SensTrack", "EsecChart"}},
    {"frmDefVett", is<frmDefVett>, {}},
    {"frmDelMappatura", is<frmDelMappatura>, {}},
    {"frmDiagFlags", is<frmDiagFlags>, {"applyWriteGrant"}},
    {"frmDiagSer", is<frmDiagSer>, {}},
    {"frmDiagnosi", is<frmDiagnosi>, {"AbilWriteOk", "applyWriteGrant"}},
    {"frmExportData", is<frmExportData>, {}},
    {"frmGraficoMappa", is<frmGraficoMappa>, {"cmdDisegna_Click"}},
    {"frmHelp", is<frmHelp>, {}},
    {"frmImpostazioni", is<frmImpostazioni>, {}},
    {"frmMDImain", is<frmMDImain>, {"BloccaMenu", "SbloccaMenu", "timerSens_Timer"}},
    {"frmMappe", is<frmMappe>,
     {"RefreshMappa", "MuoviCursoreMappa", "RefreshLiveMappa", "EnSugg", "XCellaAtt", "TimerRitardo"}},
    {"frmParametriECU", is<frmParametriECU>, {"RefreshParam", "TimerRitardo", "cmbGplMetano", "lblGplMetano"}},
    {"frmPassword", is<frmPassword>, {}},
    {"frmProgress", is<frmProgress>, {}},
    {"frmResetECU", is<frmResetECU>, {}},
    {"frmSalvaConfigurazione", is<frmSalvaConfigurazione>, {}},
    {"frmSaveMappatura", is<frmSaveMappatura>, {}},
    {"frmSceltaMetanoGas", is<frmSceltaMetanoGas>, {}},
    {"frmSensori", is<frmSensori>, {"ChiusuraConsentita", "txtSW_VERSION_S"}},
    {"frmStoriaMappa", is<frmStoriaMappa>, {}},
    {"frmTaratura", is<frmTaratura>, {"ControllaStatoTaratura", "tmrToComTar"}},
    {"frmTaraturaAvanzata", is<frmTaraturaAvanzata>, {"PassoAcquisizioneAvanzata", "txtTbenz"}},
    {"frmTestTaratura", is<frmTestTaratura>, {}},
    {"frmUpGrade", is<frmUpGrade>, {"slideIn"}},
    {"frmVettori", is<frmVettori>, {"RefreshVettori", "AnnullaGener", "TimerRitardo"}},
    {"frmVettoriMoltInj", is<frmVettoriMoltInj>, {"RefreshVettoriInj", "MuoviCursoreVettoriInj", "TimerRitardo"}},
};

// The windows that speak as they load here, and why; every other one loads without a box.
const QStringList kSpeakOnLoading{
    QStringLiteral("frmDelMappatura"),      // this program names no archive: the failed open is told
    QStringLiteral("frmDiagnosi"),          // asks whether to read the diagnosis
    QStringLiteral("frmTaraturaAvanzata"),  // reads the ECU's image and says it is done
};

// A slot, invokable method, declared property or child object of that name (a property
// set on a window that does not declare it is only a dynamic one, which it never reads).
bool offers(const QObject* w, const char* member)
{
    const QMetaObject* meta = w->metaObject();
    if (meta->indexOfProperty(member) >= 0 || w->findChild<QObject*>(QLatin1String(member))) return true;
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() != QMetaMethod::Signal && meta->method(i).name() == member) return true;
    return false;
}

}  // namespace

TEST(RegisterForms, EachNameGivesItsOwnWindowClass)
{
    ProgramOnScreen program(0, false);
    std::vector<const char*> names;
    for (const Registered& r : kRegistered) names.push_back(r.name);
    EXPECT_EQ(unaccountedFor(program.ctx.forms.registeredNames(), names, {}), QStringList());

    for (const Registered& r : kRegistered) {
        SCOPED_TRACE(r.name);
        const QString name = QLatin1String(r.name);
        program.t.dialogs.clear();
        QPointer<QWidget> w = program.ctx.forms.load(name);
        if (!w) {
            ADD_FAILURE() << "no window";
            continue;
        }
        EXPECT_TRUE(r.isExpectedClass(w)) << "registered as " << w->metaObject()->className();
        EXPECT_EQ(w->objectName(), name);
        if (!kSpeakOnLoading.contains(name)) {
            EXPECT_EQ(program.t.dialogs.texts(), QStringList()) << "a box on loading";
        }
        EXPECT_EQ(program.ctx.forms.find(name), w.data());
        for (const char* member : r.reachedByName) EXPECT_TRUE(offers(w, member)) << member;
        if (w != program.main) {
            w->setProperty("ChiusuraConsentita", true);
            unloadWindow(w);
        }
        program.settle();
    }
}
