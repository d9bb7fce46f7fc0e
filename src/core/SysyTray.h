#pragma once
// The program's icon in the desktop's notification area (over QSystemTrayIcon) and the
// hook that routes the icon's clicks to the main window. The main window owns one of
// these and calls it from its own operations of the same names; at exit it calls
// ShellTrayRemove and then SganciaProcFinestra. No code adds the icon or installs the
// hook, so at exit both find nothing to undo.

#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <optional>

namespace velmaro {

struct AppContext;
class Dialogs;

// The icon record as the program fills it when it adds the icon; all zero before.
struct RecordIconaTray {
    int cbSize = 0;                 // DimensioneNid
    QPointer<QWidget> hWnd;         // the main window
    int uID = 0;                    // 125
    int uFlags = 0;                 // 7: callback message, icon and tip are valid
    int uCallbackMessage = 0;       // 1025
    QIcon hIcon;                    // the main window's icon
    QString szTip;                  // "Velmaro Ver. <major>.<minor>.<revision>"
};

class SysyTray : public QObject {
    Q_OBJECT
public:
    // The major file version of the desktop shell, when the platform has one (no shell
    // library here by default, so the smallest record size applies).
    using VersioneShellFn = std::function<std::optional<int>()>;

    SysyTray(Dialogs& dialogs, int major, int minor, int revision,
             VersioneShellFn versioneShell = {}, QObject* parent = nullptr);

    static constexpr int IdIcona = 125;
    static constexpr int FlagsIcona = 7;
    static constexpr int MessaggioCallback = 1025;

    int DimensioneNid = 0;
    RecordIconaTray DatiIconaTray;
    bool ProcAgganciata = false;

    // Whether the shell's major version is at least n.
    bool VersioneShell(int n) const;
    // 504 from shell 6 on, 488 for shell 5, else 88.
    void ImpostaDimensioneNid();

    // Adds the icon of mainWindow; not zero when the desktop shows it.
    int ShellTrayAdd(QWidget* mainWindow);
    // Removes the icon; nothing happens when none was added.
    void ShellTrayRemove();
    // Routes the icon's clicks to MessaggioFinestra (once, however often it is called).
    void AgganciaProcFinestra(QWidget* hWnd);
    // Stops routing the icon's clicks; nothing happens when they were not routed.
    void SganciaProcFinestra();
    // A click on the icon: the left button shows a box, the right one the "File" menu.
    void MessaggioFinestra(QSystemTrayIcon::ActivationReason reason);

    // The icon object, nullptr until the icon is added or the hook installed.
    QSystemTrayIcon* icona() const { return icona_; }

private:
    QSystemTrayIcon* creaIcona();

    Dialogs& dialogs_;
    int major_, minor_, revision_;
    VersioneShellFn versioneShell_;
    QSystemTrayIcon* icona_ = nullptr;
    QPointer<QWidget> finestra_;
    QMetaObject::Connection aggancio_;
};

// The main window's tray support: a child object of ctx.mainWindow, made on first use
// with the program's version; nullptr while there is no main window.
SysyTray* traySupport(AppContext& ctx);

// The last step of the main window's unload: ShellTrayRemove, then SganciaProcFinestra,
// on the main window's tray support; nothing at all when it was never made.
void rimuoviIconaTray(AppContext& ctx);

}  // namespace velmaro
