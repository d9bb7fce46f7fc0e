/*
 * Fills the user archive and works the login window from a timer while the gate waits. loginAs
 * builds the action, withLoginWindow arms the timer before running the trigger, and
 * loginThroughGate joins both with a button click.
 */
#include "support/LoginThroughGate.h"

#include "core/AppContext.h"
#include "core/frmLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace velmaro::test {

bool usePasswords(AppContext& ctx, const std::vector<RecordUtente>& users)
{
    // Users beyond the list's fixed size are dropped; entries past the given ones keep their
    // defaults.
    ElencoUtenti list;
    for (std::size_t i = 0; i < users.size() && i < list.size(); ++i) list[i] = users[i];
    // Set before the write, so it stays on even when this returns false.
    ctx.state.UsaPassword = true;
    return UserArchive::write(UserArchive::path(ctx), list, ctx.dataCodePage());
}

std::function<void(frmLogin*)> loginAs(int entry, const QString& password)
{
    return [entry, password](frmLogin* w) {
        w->cmbUserList->setCurrentIndex(entry);
        w->txtPassword->setText(password);
        w->cmdOK->click();
    };
}

void withLoginWindow(AppContext& ctx, const std::function<void(frmLogin*)>& act, const std::function<void()>& trigger)
{
    // The gate waits with events running: the login window is there by the first turn.
    QTimer kick;
    kick.setSingleShot(true);
    bool shown = false;
    QObject::connect(&kick, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<frmLogin*>(ctx.forms.find(QStringLiteral("frmLogin")))) {
            shown = true;
            act(w);
            return;
        }
        // Not known by its name: cancelled, so that the gate stops waiting for it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmLogin*>(top); w && w->isVisible()) w->cmdCancel->click();
    });
    // Armed before the trigger, which may not return until the login window is dealt with. If the
    // trigger runs no events, the timer dies unfired and the check below fails.
    kick.start(0);
    trigger();
    EXPECT_TRUE(shown) << "the gate showed no login window known by the name frmLogin";
}

void loginThroughGate(AppContext& ctx, QAbstractButton* unlock, int entry, const QString& password)
{
    withLoginWindow(ctx, loginAs(entry, password), [unlock] { unlock->click(); });
}

}  // namespace velmaro::test
