// Velmaro's entry point: Main runs the start-up sequence, then the program runs on the
// main window's events until it closes.
#include "app/Forms.h"
#include "app/StartupHooks.h"
#include "core/AppContext.h"
#include "core/QtTranslations.h"
#include "core/SingleInstance.h"
#include "core/StartupSequence.h"
#include "core/frmSplash.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "platform/Dialogs.h"
#include "platform/IconTheme.h"

#include <QApplication>
#include <QStringList>

namespace velmaro {

int Main(QApplication& app)
{
    QtDialogs dialogs(QStringLiteral("VELMARO"));
    AppContext ctx(Paths::fromEnvironment(), dialogs);
    // The PC-side ECU image and the serial conversation live for the whole run.
    EcuImage image;
    ConnSeriale link(ctx.state, image);
    ctx.image = &image;
    ctx.link = &link;
    registerForms(ctx);
    SingleInstance instance;

    StartupSequence::Hooks hooks;
    hooks.fillMemoryMap = fillEcuMemoryMap;
    // Qt's own texts (the standard buttons) follow the language: the one of the settings
    // file while the splash is up, then the one the user picked in it.
    QtTranslations qtTexts;
    hooks.showSplash = [&qtTexts](AppContext& c) {
        qtTexts.install(c.state.SezioneLingua);
        frmSplash splash(c);
        splash.exec();
        qtTexts.install(c.state.SezioneLingua);
    };
    hooks.showMainWindow = [](AppContext& c) { c.mainWindow = c.forms.show(QStringLiteral("frmMDImain")); };
    hooks.showSensors = [](AppContext& c) { c.forms.show(QStringLiteral("frmSensori")); };

    // The splash closes before the main window opens: that must not end the program.
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments().mid(1);
    StartupSequence startup(ctx, instance, hooks);
    const auto result = startup.run(args.join(' '));
    if (result != StartupSequence::Result::Started) return StartupSequence::exitCode(result);
    if (!ctx.mainWindow) return 1;
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}

}  // namespace velmaro

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    velmaro::useInstalledIconTheme();
    return velmaro::Main(app);
}
