/*
 * Asks for a user and password and leaves the result in public fields that the caller reads.
 * Form_Load fills the name list from the archive and starts the countdown; cmdOK_Click then hands
 * the typed values to checkLogin and translates its outcome into those fields. Success and cancel
 * only hide the window, whereas an unload resets the answer to a failed one and schedules
 * deletion. The caller must therefore read a successful answer before the window is unloaded. The
 * unloaded_ flag makes sure the unload work is done once, whichever path starts it.
 */
#include "core/frmLogin.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "core/LoginGate.h"
#include "platform/VbTimer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace velmaro {

frmLogin::frmLogin(AppContext& ctx) : QDialog(nullptr), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Autorizzazione"));

    cmbUserList = new QComboBox(this);
    cmbUserList->setObjectName(QStringLiteral("cmbUserList"));
    cmbUserList->setEditable(false);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblLabels[0] = new QLabel(QStringLiteral("&User Name:"), this);
    lblLabels[1] = new QLabel(QStringLiteral("&Password:"), this);
    lblLabels[0]->setBuddy(cmbUserList);
    lblLabels[1]->setBuddy(txtPassword);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(cmbUserList, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    cmbUserList->setMinimumWidth(180);
    // Centred on the screen when shown, with the size its captions give it.
    centreWhenShown(this);

    // Both timers are created stopped: Form_Load starts this one, and changeEvent starts and stops
    // the flashing one.
    tmrUnload = new VbTimer(this, 10000, false);
    tmrFlash = new VbTimer(this, 1000, false);
    // Neither talks to the ECU nor asks anything, and a wait may be waiting for this window.
    tmrUnload->setHeldWhileTalking(false);
    tmrFlash->setHeldWhileTalking(false);
    connect(tmrUnload, &VbTimer::Timer, this, &frmLogin::tmrUnload_Timer);
    connect(tmrFlash, &VbTimer::Timer, this, &frmLogin::tmrFlash_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
}

// Call once after construction, then check isUnloaded before showing the window, since a missing
// or damaged archive has already scheduled its deletion.
void frmLogin::Form_Load()
{
    setWindowTitle(ctx_.caption("frmLogin"));
    lblLabels[0]->setText(ctx_.caption("frmLogin", "lblLabels0"));
    lblLabels[1]->setText(ctx_.caption("frmLogin", "lblLabels1"));
    cmdOK->setText(ctx_.caption("frmLogin", "cmdOk"));
    cmdCancel->setText(ctx_.caption("frmLogin", "cmdCancel"));

    int damaged = -1;
    switch (UserArchive::read(UserArchive::path(ctx_), users_, ctx_.dataCodePage(), &damaged)) {
    case UserArchive::ReadResult::Missing:
        ctx_.dialogs.MsgBox(QStringLiteral("Archivio password non trovato!"), vbCritical);
        Unload();
        return;
    case UserArchive::ReadResult::Damaged:
        // Nobody logs in from a damaged archive: the gate answers at once, unlocking nothing.
        ctx_.dialogs.MsgBox(ctx_.languageText(QStringLiteral("ArchivioUtentiDanneggiato")).arg(damaged + 1), vbCritical);
        Unload();
        return;
    case UserArchive::ReadResult::Unreadable:
        ctx_.dialogs.MsgBox(QStringLiteral("Impossibile caricare archivio password!"), vbCritical);
        return;
    case UserArchive::ReadResult::Ok:
        break;
    }
    // Seven ticks of 10 s: the first six take the counter from 7 to 1, and the seventh, at 70 s,
    // finds 1 and unloads.
    countdown_ = 7;
    tmrUnload->setEnabled(true);
    cmbUserList->addItems(UserArchive::loginList(users_));
    if (cmbUserList->count() > 0) cmbUserList->setCurrentIndex(0);
}

void frmLogin::cmdOK_Click()
{
    // Set before the check, so every outcome counts as an answer, a wrong password included.
    UserRisp = -1;
    // With an empty list nothing is chosen: the empty name matches no user.
    const LoginOutcome r = checkLogin(users_, cmbUserList->currentText(), txtPassword->text(), ctx_.dataCodePage());
    switch (r.kind) {
    case LoginOutcome::UnknownUser:
        ctx_.showMessage("MESS_ERRUSER", vbCritical, "INT_ERRPASSW");
        // An unknown user ends the login like a cancel, whereas a wrong password leaves the window
        // open for another try.
        cmdCancel_Click();
        break;
    case LoginOutcome::WrongPassword:
        LoginSucceeded = false;
        LoginUserLevel = -1;
        LoginAdministrator = false;
        ctx_.showMessage("MESS_ERRPASSW", vbExclamation, "INT_ERRPASSW");
        break;
    case LoginOutcome::Success:
        LoginSucceeded = true;
        // Meaningful only while LoginSucceeded is true, because the failure paths leave the index
        // as it was.
        LoginUserIndex = r.index;
        LoginAdministrator = r.administrator;
        LoginUserLevel = r.level;
        // Hidden rather than unloaded, since Form_Unload would wipe the answer just stored.
        hide();
        break;
    }
    // Reached after each outcome, so a typed password does not stay in the box of a hidden or
    // retried window.
    txtPassword->clear();
}

void frmLogin::cmdCancel_Click()
{
    LoginSucceeded = false;
    LoginUserLevel = -1;
    LoginAdministrator = false;
    UserRisp = -1;
    hide();
}

void frmLogin::tmrUnload_Timer()
{
    if (countdown_ <= 1) {
        tmrUnload->setEnabled(false);
        LoginSucceeded = false;
        LoginAdministrator = false;
        UserRisp = -1;
        Unload();
    } else {
        --countdown_;
    }
}

void frmLogin::tmrFlash_Timer() { QApplication::alert(this); }

// Marks the window as finished and leaves a failed answer, so a caller waiting on UserRisp is
// released. Stopping the timers keeps them from acting on a window that awaits deletion.
void frmLogin::Form_Unload()
{
    LoginSucceeded = false;
    LoginUserLevel = -1;
    LoginAdministrator = false;
    UserRisp = -1;
    unloaded_ = true;
    tmrUnload->setEnabled(false);
    tmrFlash->setEnabled(false);
}

// A second call does nothing. Deletion is left to the event loop because this can run inside the
// window's own timer slot, where an immediate delete would destroy the object still executing.
void frmLogin::Unload()
{
    if (unloaded_) return;
    Form_Unload();
    hide();
    deleteLater();
}

// The title-bar close does the same work as Unload, without hide, because accepting the event
// hides the window. After an unload it only accepts, so the answer is not reset again.
void frmLogin::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (unloaded_) return;
    Form_Unload();
    deleteLater();
}

void frmLogin::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        // While another application is active, activeWindow is null and flashing is not started.
        // The unloaded_ test matters because hiding the window also changes its activation, which
        // could otherwise restart a timer Form_Unload has stopped.
        if (isActiveWindow())
            tmrFlash->setEnabled(false);  // Form_Activate
        else if (QApplication::activeWindow() && !unloaded_)
            tmrFlash->setEnabled(true);   // Form_Deactivate: another window of ours is active
    }
    QDialog::changeEvent(e);
}

// QDialog calls this for the Escape key, so Escape counts as a cancel and leaves a failed answer.
void frmLogin::reject() { cmdCancel_Click(); }

}  // namespace velmaro
