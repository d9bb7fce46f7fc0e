/*
 * Shows the program's icon in the notification area and answers clicks on it. ShellTrayAdd fills
 * the icon record and shows the icon, while AgganciaProcFinestra separately connects its clicks to
 * MessaggioFinestra; either may come first, since both get the one icon object from creaIcona. The
 * two free functions find the object among the main window's direct children, so the window itself
 * is the only place it is registered.
 */
#include "core/SysyTray.h"

#include "core/AppContext.h"
#include "platform/Dialogs.h"

#include <QCursor>
#include <QMenu>
#include <QRegularExpression>

namespace velmaro {

SysyTray::SysyTray(Dialogs& dialogs, int major, int minor, int revision,
                   VersioneShellFn versioneShell, QObject* parent)
    : QObject(parent),
      dialogs_(dialogs),
      major_(major),
      minor_(minor),
      revision_(revision),
      versioneShell_(std::move(versioneShell))
{
}

bool SysyTray::VersioneShell(int n) const
{
    // Without a function, or when it gives no version, the answer is false for every n.
    const std::optional<int> v = versioneShell_ ? versioneShell_() : std::nullopt;
    return v && *v >= n;
}

void SysyTray::ImpostaDimensioneNid()
{
    // The higher version is tested first, because shell 6 also passes the test for 5.
    if (VersioneShell(6))
        DimensioneNid = 504;
    else if (VersioneShell(5))
        DimensioneNid = 488;
    else
        DimensioneNid = 88;
}

QSystemTrayIcon* SysyTray::creaIcona()
{
    // The icon is a child of this object, so Qt deletes it along with the tray support.
    if (!icona_) icona_ = new QSystemTrayIcon(this);
    return icona_;
}

int SysyTray::ShellTrayAdd(QWidget* mainWindow)
{
    // Zero means the size was not worked out yet; a size already set is kept.
    if (DimensioneNid == 0) ImpostaDimensioneNid();
    DatiIconaTray.cbSize = DimensioneNid;
    DatiIconaTray.hWnd = mainWindow;
    DatiIconaTray.uID = IdIcona;
    DatiIconaTray.uFlags = FlagsIcona;
    DatiIconaTray.uCallbackMessage = MessaggioCallback;
    DatiIconaTray.hIcon = mainWindow ? mainWindow->windowIcon() : QIcon();
    DatiIconaTray.szTip = QStringLiteral("Velmaro") + QStringLiteral(" Ver. ") +
                          QStringLiteral("%1.%2.%3").arg(major_).arg(minor_).arg(revision_);

    QSystemTrayIcon* icon = creaIcona();
    icon->setIcon(DatiIconaTray.hIcon);
    icon->setToolTip(DatiIconaTray.szTip);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return 0;
    icon->show();
    return icon->isVisible() ? 1 : 0;
}

void SysyTray::ShellTrayRemove()
{
    if (icona_) icona_->hide();
}

void SysyTray::AgganciaProcFinestra(QWidget* hWnd)
{
    // Dropping the earlier connection first keeps a second call from making two, which would
    // handle each click twice.
    SganciaProcFinestra();
    finestra_ = hWnd;
    aggancio_ = connect(creaIcona(), &QSystemTrayIcon::activated, this, &SysyTray::MessaggioFinestra);
    ProcAgganciata = static_cast<bool>(aggancio_);
}

void SysyTray::SganciaProcFinestra()
{
    if (!ProcAgganciata) return;
    disconnect(aggancio_);
    ProcAgganciata = false;
}

void SysyTray::MessaggioFinestra(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger) {
        dialogs_.MsgBox(QStringLiteral("Left Button was Pressed"), vbOKOnly);
    } else if (reason == QSystemTrayIcon::Context) {
        // finestra_ is a QPointer and turns null when the window is destroyed, so a late click
        // does nothing.
        if (!finestra_) return;
        if (auto* menu = finestra_->findChild<QMenu*>(QStringLiteral("mnuFile")))
            menu->popup(QCursor::pos());
    }
}

SysyTray* traySupport(AppContext& ctx)
{
    if (!ctx.mainWindow) return nullptr;
    if (auto* t = ctx.mainWindow->findChild<SysyTray*>(QString(), Qt::FindDirectChildrenOnly)) return t;
    // "Ver. <major>.<minor>.<revision>"
    static const QRegularExpression numbers(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"));
    // "Ver. 2.22.0" gives 2, 22 and 0; a text that does not match gives empty captures, which
    // toInt turns into 0.
    const auto m = numbers.match(ctx.state.VersioneProgramma);
    auto* t = new SysyTray(ctx.dialogs, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                           {}, ctx.mainWindow);
    t->setObjectName(QStringLiteral("SysyTray"));
    return t;
}

void rimuoviIconaTray(AppContext& ctx)
{
    if (!ctx.mainWindow) return;
    // Looked up here rather than through traySupport, which would create the object during unload.
    auto* t = ctx.mainWindow->findChild<SysyTray*>(QString(), Qt::FindDirectChildrenOnly);
    if (!t) return;
    t->ShellTrayRemove();
    t->SganciaProcFinestra();
}

}  // namespace velmaro
