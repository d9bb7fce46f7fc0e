/*
 * Lets the user pick the serial port and speed of the link and keeps the choice only after a trial
 * opening. The constructor builds the widgets and ends in Form_Load, which probes the ports and
 * fills the lists from the settings file. cmdAggiorna_Click then works on the shared link port
 * itself: it closes it, tries the chosen entry and either stores and applies it or goes back to
 * the earlier port. The flag PortaNonAperta ties the steps together: it disables the exit button,
 * and closeEvent ends the program while it is set. Every way of closing therefore has to pass
 * through closeEvent.
 */
#include "main_window/frmImpostazioni.h"

#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/LoginGate.h"
#include "ecu_link/ComPort.h"
#include "ecu_link/LinkState.h"
#include "main_window/LinkPort.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/PortSettings.h"
#include "main_window/ProgramEnd.h"
#include "platform/EventWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

bool ProvaPortaCom(int n, const LinkPort& link)
{
    // Held open by our own link: present, and left alone.
    const QString device = resolveComPort(n);
    // A number that resolves to no device is absent, and there is nothing to probe.
    if (device.isEmpty()) return false;
    // Devices are compared, not numbers, so a number leading to the link's device counts as
    // present whatever number the link was given.
    if (link.PortOpen() && link.openDevice() == device) return true;
    // Opened and closed on a port of its own; a port another program holds is present too.
    const int rc = probeComPort(n);
    // Any other result code leaves the port out of the list.
    return rc == comOpenOk || rc == comPortAlreadyOpen;
}

// Shared by the message box and the main window's link label, so both word the failure alike.
QString portNotOpenText(AppContext& ctx, const QString& entry)
{
    return ctx.message(QStringLiteral("MESS_UNABLETOOPEN")) + QLatin1Char(' ') + portDescription(entry);
}

void showPortNotOpen(AppContext& ctx, const QString& entry)
{
    // Titled with what happened (the port did not open), not with a wrong code.
    ctx.dialogs.MsgBox(portNotOpenText(ctx, entry), vbOKOnly,
                       ctx.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("TitoloPortaNonAperta")));
}

frmImpostazioni::frmImpostazioni(AppContext& ctx, LinkPort& link, PortProbe probe, QWidget* parent)
    : QDialog(parent), ctx_(ctx), link_(link), probe_(std::move(probe))
{
    setObjectName(QStringLiteral("frmImpostazioni"));
    // The object deletes itself once a close is accepted: create it on the heap, and guard any
    // pointer kept across code that may run events.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // The default probe captures this window and reads link_; it is stored in the window, so it
    // does not outlive either use.
    if (!probe_) probe_ = [this](int n) { return ProvaPortaCom(n, link_); };

    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    LblPorta = new QLabel(Frame1);
    LblPorta->setObjectName(QStringLiteral("LblPorta"));
    cmbCommPort = new QComboBox(Frame1);
    cmbCommPort->setObjectName(QStringLiteral("cmbCommPort"));
    cmbCommPort->setEditable(true);
    // Typed text stays in the edit box without becoming an entry, which is why cmdAggiorna_Click
    // reads the current text rather than the current index.
    cmbCommPort->setInsertPolicy(QComboBox::NoInsert);
    LblVelocita = new QLabel(Frame1);
    LblVelocita->setObjectName(QStringLiteral("LblVelocita"));
    cmbVel = new QComboBox(Frame1);
    cmbVel->setObjectName(QStringLiteral("cmbVel"));
    cmbVel->setEditable(true);
    cmbVel->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(LblPorta, 0, 0);
    grid->addWidget(cmbCommPort, 0, 1);
    grid->addWidget(LblVelocita, 1, 0);
    grid->addWidget(cmbVel, 1, 1);
    layout->addWidget(Frame1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QVBoxLayout(Frame2);
    chkPass = new QCheckBox(Frame2);
    chkPass->setObjectName(QStringLiteral("chkPass"));
    cmdAbilita = new QPushButton(Frame2);
    cmdAbilita->setObjectName(QStringLiteral("cmdAbilita"));
    f2->addWidget(chkPass);
    f2->addWidget(cmdAbilita);
    layout->addWidget(Frame2);
    // Nothing in the program shows the password frame.
    Frame2->hide();

    auto* buttons = new QHBoxLayout;
    cmdAggiorna = new QPushButton(this);
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    cmdEsci = new QPushButton(this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    buttons->addWidget(cmdAggiorna);
    buttons->addWidget(cmdEsci);
    layout->addLayout(buttons);

    connect(cmdAggiorna, &QPushButton::clicked, this, &frmImpostazioni::cmdAggiorna_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmImpostazioni::cmdEsci_Click);
    connect(cmdAbilita, &QPushButton::clicked, this, &frmImpostazioni::cmdAbilita_Click);

    // Has to come last: it fills the widgets made above and calls probe_, which must be set by
    // then.
    Form_Load();
}

void frmImpostazioni::Form_Load()
{
    // Override cursors stack, so this one needs the restore at the end; a return added in between
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    setWindowTitle(ctx_.caption(QStringLiteral("frmImpostazioni")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("Frame1")));
    LblPorta->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("lblPorta")));
    LblVelocita->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("LblVelocita")));
    cmdAggiorna->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("cmdAggiorna")));
    cmdEsci->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("cmdEsci")));
    Frame2->setTitle(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("Frame2")));
    chkPass->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("chkPass")));
    cmdAbilita->setText(ctx_.caption(QStringLiteral("frmImpostazioni"), QStringLiteral("cmdAbilita")));

    for (int n = 1; n <= 8; ++n) {
        if (!probe_(n)) continue;
        // Each entry tells the device behind it.
        const QString entry = QStringLiteral("COM%1").arg(n);
        cmbCommPort->addItem(entry);
        cmbCommPort->setItemData(cmbCommPort->count() - 1, resolveComPort(n), Qt::ToolTipRole);
    }
    cmbVel->addItems(speedListEntries());

    // With no port there is nothing to apply, so leaving is the one button that works.
    if (cmbCommPort->count() == 0) {
        ctx_.dialogs.MsgBox(ctx_.message(QStringLiteral("MESS_NOCOMM")), vbExclamation,
                            ctx_.message(QStringLiteral("INT_READALL")));
        cmdEsci->setEnabled(true);
        cmdAggiorna->setEnabled(false);
        cmbCommPort->setEnabled(false);
        cmbVel->setEnabled(false);
    } else {
        // A failed search leaves the last entry selected, hence the step back to the first. With
        // COM3 and COM5 listed and 4 stored, the search stops on COM5 and this line selects COM3.
        if (!ComInserita(ValInt(ctx_.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("PortaSeriale")))))
            cmbCommPort->setCurrentIndex(0);
        // A stored position outside the list selects nothing.
        const int speed = ValInt(ctx_.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("BaudRate")));
        // The stored value is a position in the speed list, not a baud rate.
        cmbVel->setCurrentIndex(speed >= 0 && speed < cmbVel->count() ? speed : -1);
        chkPass->setChecked(ctx_.state.UsaPassword);
        // A password already in use locks the box; cmdAbilita is then enabled to unlock it.
        chkPass->setEnabled(!ctx_.state.UsaPassword);
        cmdAbilita->setEnabled(ctx_.state.UsaPassword);
        if (ctx_.state.PortaNonAperta) cmdEsci->setEnabled(false);
    }

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Sized after the captions are set, since their length decides the size hint. Centring
        // example: a 400 by 300 window in a 1920 by 1040 area goes to x 760, y 370.
        adjustSize();
        setFixedSize(sizeHint());
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    aggiornato_ = false;
    QApplication::restoreOverrideCursor();
}

bool frmImpostazioni::ComInserita(int port)
{
    // Clears the selection first, so an empty list ends with nothing selected.
    cmbCommPort->setCurrentIndex(-1);
    for (int i = 0; i < cmbCommPort->count(); ++i) {
        cmbCommPort->setCurrentIndex(i);
        if (portNumberFromEntry(cmbCommPort->itemText(i)) == port) return true;
    }
    return false;
}

void frmImpostazioni::cmdAggiorna_Click()
{
    const BusyWindow busy(this, cmdEsci);
    // Set before the outcome is known: after a failed attempt too, cmdEsci_Click closes without
    // asking.
    aggiornato_ = true;
    // Number and open state are saved before the link is touched; the failure path below restores
    // from them.
    const int previousPort = link_.CommPort();
    const bool wasOpen = link_.PortOpen();
    if (wasOpen) link_.setPortOpen(false);

    // The chosen port is tried with the speed the link already has.
    const QString chosen = cmbCommPort->currentText();
    const bool portSet = link_.setCommPort(portNumberFromEntry(chosen));
    const bool opened = link_.setPortOpen(true);

    // Both results count: a refused number must not pass because the opening succeeded on the port
    // set before.
    if (portSet && opened) {
        link_.setPortOpen(false);
        // Drops the three letters of the prefix: "COM4" gives "4".
        const QString number = chosen.mid(3);
        ctx_.ini.IniWrite(QStringLiteral("Impostazioni"), QStringLiteral("PortaSeriale"), ValStr(number));
        ctx_.state.NumPortaCom = static_cast<std::int16_t>(portNumberFromEntry(chosen));
        // The list position of the text in the box: a typed speed that is no entry of the
        // list is -1 (the index of the entry it was typed over stays in the combo).
        const int speed = cmbVel->findText(cmbVel->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A speed outside the list is stored as -1, and the next Form_Load then selects no speed.
        ctx_.ini.IniWrite(QStringLiteral("Impostazioni"), QStringLiteral("BaudRate"), QString::number(speed));
        ctx_.state.IndiceBaudRate = static_cast<std::int16_t>(speed);
        link_.setCommPort(ctx_.state.NumPortaCom);
        link_.setSettings(portSettingsText(speed));
        if (!link_.PortOpen()) link_.setPortOpen(true);
        ctx_.ini.IniWrite(QStringLiteral("Generale"), QStringLiteral("Usps"), chkPass->isChecked() ? QStringLiteral("1")
                                                                                                  : QStringLiteral("0"));
        ctx_.state.UsaPassword = chkPass->isChecked();
        cmdEsci->setEnabled(true);
        // Cleared so that closing the window no longer ends the program.
        ctx_.state.PortaNonAperta = false;
        mostraEsitoNelPannello(true, chosen);
        return;
    }

    // The port is put back as it was.
    link_.setPortOpen(false);
    link_.setCommPort(previousPort);
    // Reopened only if it was open at the start, so a link that was closed stays closed.
    if (wasOpen) link_.setPortOpen(true);
    showPortNotOpen(ctx_, chosen);
    // Only a link port that is closed now keeps the window from closing normally.
    ctx_.state.PortaNonAperta = !link_.PortOpen();
    // If COM3 was open, COM5 fails and COM3 reopens, the flag is false and the button stays
    // enabled. If nothing was open before, the flag is true, the button is disabled and closing
    // ends the program.
    cmdEsci->setEnabled(!ctx_.state.PortaNonAperta);
    mostraEsitoNelPannello(false, chosen);
}

void frmImpostazioni::mostraEsitoNelPannello(bool applicato, const QString& porta)
{
    QLabel* label = ctx_.mainWindow ? ctx_.mainWindow->findChild<QLabel*>(QStringLiteral("ComunicazioneSeriale")) : nullptr;
    // Without the label the ECU is not queried either, and the connection state stays as it was.
    if (!label) return;
    if (!applicato) {
        label->setText(portNotOpenText(ctx_, porta));
        return;
    }
    // The port is open with the new settings: whether the ECU answers on it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Needs the port already open, so the caller applies the settings before coming here.
    const bool risponde = link_.InviaComando(0, 2);
    QApplication::restoreOverrideCursor();
    setEcuConnessa(ctx_.state, ctx_.image, risponde);
    label->setText(risponde ? ctx_.message(QStringLiteral("MESS_OKCOMSER")) : linkFailureText(ctx_));
}

void frmImpostazioni::cmdEsci_Click()
{
    // The question concerns settings not applied; with an empty list there are none to lose.
    if (cmbCommPort->count() > 0 && !aggiornato_) {
        const int answer = ctx_.dialogs.MsgBox(ctx_.message(QStringLiteral("MESS_EXITPARAM")), vbYesNo | vbQuestion,
                                               ctx_.message(QStringLiteral("INT_EXITPARAM")));
        if (answer == vbNo) return;
    }
    close();
}

void frmImpostazioni::cmdAbilita_Click()
{
    // The window may be closed, and so deleted, while the request is running; the guarded pointer
    // is tested before chkPass is touched.
    QPointer<frmImpostazioni> self(this);
    if (RichiediAbilitazione(ctx_) && self) chkPass->setEnabled(true);
}

void frmImpostazioni::reject()
{
    // QDialog's own rejection would close the window behind its close handling.
    close();
}

// The base handler is not called: QDialog's calls reject(), which here leads back to close(). A
// disabled exit button does not block this path, since Esc and the close box still arrive here.
void frmImpostazioni::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Without an open port the program cannot work: it ends here, with no unload.
    if (ctx_.state.PortaNonAperta) endProgram(ctx_);
}

}  // namespace velmaro
