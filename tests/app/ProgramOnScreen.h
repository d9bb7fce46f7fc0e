#pragma once
// The whole program as start-up leaves it, for tests that open its windows by name: a
// program folder with the delivered files in one language, every window registered, the
// ECU memory map filled, the simulator on COM1 and the main window loaded and shown.

#include "EcuSimulator.h"
#include "app/Forms.h"
#include "app/StartupHooks.h"
#include "core/AppContext.h"
#include "core/ApplicationINI.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace velmaro::test {

// A delivered language: its index (as [Lingua] "Indice" holds it) and its section.
struct DeliveredLanguage {
    int index;
    QString section;
};

// The languages whose file is delivered in data/.
inline std::vector<DeliveredLanguage> deliveredLanguages()
{
    std::vector<DeliveredLanguage> out;
    const QString ini = deliveredDataFolder() + QStringLiteral("/VELMARO.INI");
    const QStringList& sections = ApplicationINI::languageSections();
    for (int i = 0; i < sections.size(); ++i)
        if (QFile::exists(ApplicationINI::languageFilePath(ini, sections[i]))) out.push_back({i, sections[i]});
    return out;
}

class ProgramOnScreen {
public:
    ProgramOnScreen(int languageIndex, bool superUser) : t(languageIndex)
    {
        std::string error;
        if (!sim.start(&error)) throw std::runtime_error("simulator: " + error);
        qputenv("VELMARO_COM1", QByteArray::fromStdString(sim.path()));
        t.setSetting(QStringLiteral("Impostazioni"), QStringLiteral("PortaSeriale"), QStringLiteral("1"));
        t.setSetting(QStringLiteral("Impostazioni"), QStringLiteral("BaudRate"), QStringLiteral("5"));
        ctx.state.ModoSuperUser = superUser;
        // No re-read offer: the windows show the image as it stands.
        ctx.state.RiletturaNecessaria = false;
        ctx.endProgram = [] {};
        fillEcuMemoryMap(ctx);
        registerForms(ctx);
        main = ctx.forms.load(QStringLiteral("frmMDImain"));
        if (!main) throw std::runtime_error("no main window");
        ctx.mainWindow = main;
        main->setGeometry(0, 0, 1366, 768);
        main->show();
        settle();
    }

    ~ProgramOnScreen()
    {
        if (main) {
            // Gone without the unload's pauses and end-of-session command.
            main->setAttribute(Qt::WA_DeleteOnClose, false);
            delete main.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    // Lets queued events (layouts, deferred closes) run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }

    QMdiArea* mdiArea() const { return main ? main->findChild<QMdiArea*>() : nullptr; }

    // Opens the window as a menu does; nullptr when it has no factory.
    QWidget* open(const QString& name)
    {
        QWidget* w = ctx.forms.show(name);
        settle();
        return w;
    }

    ecusim::SimulatedEcu sim;
    TestContext t;
    AppContext& ctx = t.ctx;
    QPointer<QWidget> main;
};

}  // namespace velmaro::test
