/*
 * Registers the factories that build the main window, the settings window and the sensor windows.
 * One overload creates whatever link objects the context lacks and ties their life to the window;
 * the other works on a port the caller supplies. Both publish the window in ctx.mainWindow, which
 * the settings factory reads, so that factory returns null while no main window exists.
 */
#include "main_window/MainWindowForms.h"

#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/SerialLinkPort.h"
#include "main_window/frmImpostazioni.h"
#include "main_window/frmMDImain.h"
#include "main_window/frmSensori.h"

#include <QPointer>

namespace velmaro {

namespace {

// The ECU link objects a main window creates when the context brings none.
struct OwnedLink : QObject {
    OwnedLink(AppContext& ctx, QObject* owner) : QObject(owner), ctx_(ctx)
    {
        // The image comes first because ConnSeriale is built on *ctx.image, be it this one or the
        // context's own.
        if (!ctx.image) {
            image = std::make_unique<EcuImage>();
            ctx.image = image.get();
        }
        if (!ctx.link) {
            conn = std::make_unique<ConnSeriale>(ctx.state, *ctx.image);
            ctx.link = conn.get();
        }
        port = std::make_unique<SerialLinkPort>(*ctx.link);
    }
    ~OwnedLink() override
    {
        // Clears only pointers that still lead to this object's own parts; a link or image the
        // context brought stays in place.
        if (conn && ctx_.link == conn.get()) ctx_.link = nullptr;
        if (image && ctx_.image == image.get()) ctx_.image = nullptr;
    }
    AppContext& ctx_;
    std::unique_ptr<EcuImage> image;
    std::unique_ptr<ConnSeriale> conn;
    std::unique_ptr<SerialLinkPort> port;
};

frmMDImain* createMainWindow(AppContext& ctx, LinkPort& port)
{
    auto* w = new frmMDImain(ctx, port);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.mainWindow = w;
    // Windows made later look for their MDI parent here: never leave it dangling.
    QObject::connect(w, &QObject::destroyed, [&ctx, w] {
        if (ctx.mainWindow == w) ctx.mainWindow = nullptr;
    });
    ctx.forms.add(w);
    return w;
}

void registerCommon(AppContext& ctx, std::function<bool(int)> probe)
{
    // The settings window works on the main window's port control.
    ctx.forms.registerFactory(QStringLiteral("frmImpostazioni"), [&ctx, probe]() -> QWidget* {
        auto* main = qobject_cast<frmMDImain*>(ctx.mainWindow);
        if (!main) return nullptr;
        return new frmImpostazioni(ctx, main->Comm1(), probe, main);
    });
    registerSensorWindows(ctx);  // frmSensori, frmResetECU, frmSceltaMetanoGas
}

}  // namespace

void registerMainWindowForms(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmMDImain"), [&ctx]() -> QWidget* {
        // Has no parent yet, because the window's constructor already needs the port.
        auto* owned = new OwnedLink(ctx, nullptr);
        frmMDImain* w = createMainWindow(ctx, *owned->port);
        // As a child it is deleted in the window's QObject destructor, after ~frmMDImain has run,
        // so the port outlives that code.
        owned->setParent(w);
        // Every write to the ECU pauses the polling timer.
        ctx.link->setPollingTimer(w->timerSens);
        w->MDIForm_Load();
        return w;
    });
    registerCommon(ctx, {});
}

void registerMainWindowForms(AppContext& ctx, LinkPort& port, std::function<bool(int)> probe)
{
    // The port is captured by reference and must still exist whenever this factory runs.
    ctx.forms.registerFactory(QStringLiteral("frmMDImain"), [&ctx, &port]() -> QWidget* {
        frmMDImain* w = createMainWindow(ctx, port);
        w->MDIForm_Load();
        return w;
    });
    registerCommon(ctx, std::move(probe));
}

}  // namespace velmaro
