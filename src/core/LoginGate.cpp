#include "core/LoginGate.h"

#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "core/frmLogin.h"
#include "platform/EventWait.h"

#include <QApplication>
#include <QPointer>

namespace velmaro {

bool ScrittureProtette(const AppContext& ctx) { return ctx.state.UsaPassword; }

LoginOutcome checkLogin(const ElencoUtenti& users, const QString& name, const QString& typed, CodePage codePage)
{
    LoginOutcome out;
    const int i = UserArchive::findName(users, name);
    if (i < 0 || name.isEmpty()) return out;
    if (!PasswordHash::verify(users[i].password, typed, codePage)) {
        out.kind = LoginOutcome::WrongPassword;
        return out;
    }
    out.kind = LoginOutcome::Success;
    out.index = i;
    out.administrator = UserArchive::isAdministratorName(users[i].name);
    out.level = users[i].level;
    return out;
}

bool RichiediAbilitazione(AppContext& ctx)
{
    if (ctx.forms.isLoaded(QStringLiteral("frmLogin"))) {
        QApplication::beep();
        ctx.dialogs.MsgBox(QStringLiteral("Risulta già attiva un'altra finestra di accesso!"), vbCritical);
        return false;
    }

    QPointer<frmLogin> login = new frmLogin(ctx);
    ctx.forms.add(login);
    // What the wait below waits for: its close is its answer.
    closesDuringWaits(login);
    login->Form_Load();
    if (login && !login->isUnloaded()) login->show();

    // Sleeps on the event loop until the window answers or is destroyed; without an
    // answer (an unreadable archive stops the self-close) it waits as long as it takes.
    const auto answered = [&login] { return !login || login->UserRisp != 0; };
    while (!answered()) waitWithEvents(60000, answered);

    bool unlock = false;
    if (login && login->LoginSucceeded) {
        if (login->LoginUserLevel > 1 || login->LoginAdministrator) {
            unlock = true;
        } else {
            QApplication::beep();
            ctx.dialogs.MsgBox(QStringLiteral("Livello di accesso insufficiente!"), vbExclamation);
        }
    }
    delete login.data();
    return unlock;
}

}  // namespace velmaro
