/*
 * Drives RichiediAbilitazione, which asks for a login and returns whether it was granted, through
 * the real login window. A test typically writes a password archive, then lets gate() start the
 * call and hand the waiting window to an action that types, clicks or fires timers by hand. The
 * outcome is read from the returned bool, the recorded dialogs and the list of loaded forms. Where
 * the call ends before any window waits, the tests call it directly, as there would be nothing to
 * act on. Recorded dialogs pile up, so tests with several rounds clear them where they count.
 */
#include "UserFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "core/LoginGate.h"
#include "core/PasswordHash.h"
#include "core/frmLogin.h"
#include "platform/VbTimer.h"
#include "support/LoginThroughGate.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

class LoginGate : public UserFixture {
protected:
    // Runs the gate; `act` runs once the gate is waiting, with the login window it shows.
    bool gate(const std::function<void(frmLogin*)>& act)
    {
        // Starts as refused, so a run in which the gate never returns a grant counts as no access.
        bool granted = false;
        withLoginWindow(
            ctx,
            [&](frmLogin* w) {
                // Recorded before the action runs, because an action may delete the window.
                shown = w;
                act(w);
            },
            [&] { granted = RichiediAbilitazione(ctx); });
        return granted;
    }

    // Turns null when the window is destroyed, which lets a test check after the gate has returned
    // that the window was disposed of.
    QPointer<frmLogin> shown;
};

QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

}  // namespace

// Level 1 is not enough, level 2 is. The administrator gets in by name whatever the level, here 0
// and -5, and with either case of the first letter. Zero's empty password is accepted as correct,
// so the refusal names the access level and not the password.
TEST_F(LoginGate, UnlocksAboveLevelOneOrForTheAdministrator)
{
    writeArchive({{"Uno", "pw1", 1},
                  {"Due", "pw2", 2},
                  {"administrator", "adm", 0},
                  {"Administrator", "adm2", -5},
                  {"Zero", "", 0}});
    struct Case { int entry; QString password; bool unlocks; QString message; };
    const std::vector<Case> cases = {
        {0, "pw1", false, "Livello di accesso insufficiente!"},
        {1, "pw2", true, ""},
        {2, "adm", true, ""},
        {3, "adm2", true, ""},
        {4, "", false, "Livello di accesso insufficiente!"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        EXPECT_EQ(gate(loginAs(c.entry, c.password)), c.unlocks) << c.entry;
        EXPECT_EQ(dialogs.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.entry;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.last().style, vbExclamation);
            EXPECT_TRUE(dialogs.last().title.isEmpty());
        }
        EXPECT_TRUE(shown.isNull()) << "the gate disposes of its window";
        EXPECT_FALSE(ctx.forms.isLoaded("frmLogin"));
    }
}

TEST_F(LoginGate, WrongPasswordOrCancelAnswersAtOnceWithoutAFurtherMessage)
{
    writeArchive({{"Due", "pw2", 2}});
    // The password comparison is case-sensitive: "PW2" does not match "pw2". One wrong try ends
    // the gate.
    EXPECT_FALSE(gate(loginAs(0, "PW2")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERRPASSW"));
    EXPECT_EQ(dialogs.last().title, ctx.message("INT_ERRPASSW"));
    EXPECT_EQ(dialogs.last().style, vbExclamation);

    // The next press opens a fresh window with a fresh count.
    dialogs.clear();
    // The right password is typed before Esc, so the refusal can only come from the cancel.
    EXPECT_FALSE(gate([](frmLogin* w) {
        EXPECT_EQ(w->countdown(), 7);
        EXPECT_TRUE(w->tmrUnload->Enabled());
        w->txtPassword->setText("pw2");
        QTest::keyClick(w, Qt::Key_Escape);  // Esc is Cancel
    }));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(gate([](frmLogin* w) {
        w->txtPassword->setText("pw2");
        QTest::keyClick(w->txtPassword, Qt::Key_Return);  // Enter is OK
    }));
}

// Slot 5 is left unused, so the list ends there and the user in slot 6 is not offered. The names
// run downwards from U4 to U0, which a sorted list would turn round.
TEST_F(LoginGate, ListRunsFromSlotZeroToTheFirstUnusedSlotUnsorted)
{
    ElencoUtenti users;
    for (int i = 0; i < 5; ++i) users[i] = {QString("U%1").arg(4 - i), "p", 2};
    users[6] = {"Nascosto", "p", 9};
    writeRecords(users);
    gate([](frmLogin* w) {
        EXPECT_EQ(entries(w->cmbUserList), (QStringList{"U4", "U3", "U2", "U1", "U0"}));
        EXPECT_EQ(w->cmbUserList->currentIndex(), 0);
        w->cmdCancel->click();
    });
}

// There are 301 slots, 0 to 300. Only slot 300 has level 2, so a grant proves that this very
// record was used; any other would be refused at level 1.
TEST_F(LoginGate, AUserInTheLastSlotCanLogIn)
{
    ElencoUtenti users;
    for (int i = 0; i < kNumUtenti; ++i) users[i] = {QString("U%1").arg(i), QString("p%1").arg(i), 1};
    users[300].level = 2;
    writeRecords(users);
    EXPECT_TRUE(gate([](frmLogin* w) {
        EXPECT_EQ(w->cmbUserList->count(), 301);
        loginAs(300, "p300")(w);
        EXPECT_EQ(w->LoginUserIndex, 300);
    }));
}

// The chosen entry is looked up again by name, and the first match wins. Picking row 1 therefore
// checks the password of record 0 and yields its index and its level 2, not the 5 of the record
// behind the row.
TEST_F(LoginGate, WithDuplicateNamesTheFirstRecordsPasswordIsChecked)
{
    writeArchive({{"Rossi", "primo", 2}, {"Rossi", "secondo", 5}});
    EXPECT_FALSE(gate(loginAs(1, "secondo")));
    EXPECT_EQ(dialogs.texts(), QStringList{ctx.message("MESS_ERRPASSW")});
    EXPECT_TRUE(gate([](frmLogin* w) {
        // The action is called in place so that the result can be read from the window before the
        // gate disposes of it.
        loginAs(1, "primo")(w);
        EXPECT_EQ(w->LoginUserIndex, 0);
        EXPECT_EQ(w->LoginUserLevel, 2);
    }));
}

// Both forms of stored password may stand in one archive. Against a hashed record only the clear
// password works; entering a hash text in its place is refused.
TEST_F(LoginGate, HashedAndOldClearPasswordsBothLogIn)
{
    writeArchive({{"Chiaro", "uno", 2}, {"Hash", PasswordHash::make("due", CodePage::Windows1252, 1000), 2}});
    EXPECT_TRUE(gate(loginAs(0, "uno")));
    EXPECT_TRUE(gate(loginAs(1, "due")));
    EXPECT_FALSE(gate(loginAs(1, PasswordHash::make("due", CodePage::Windows1252, 1000))));
}

// A file of zero bytes is not treated as damaged or missing: the window opens with an empty list
// and its countdown runs. OK without a user gives the critical box, where a wrong password gives
// only an exclamation.
TEST_F(LoginGate, AnEmptyArchiveReadsAsUnusedSlotsAndLogsNobodyIn)
{
    writeBytes({});
    EXPECT_FALSE(gate([](frmLogin* w) {
        EXPECT_EQ(w->cmbUserList->count(), 0);
        EXPECT_TRUE(w->tmrUnload->Enabled());
        w->cmdOK->click();
    }));
    EXPECT_EQ(dialogs.texts(), QStringList{ctx.message("MESS_ERRUSER")});
    EXPECT_EQ(dialogs.last().style, vbCritical);
    EXPECT_EQ(dialogs.last().title, ctx.message("INT_ERRPASSW"));
}

// fire() runs a tick by hand, so the test doesn't wait. Six ticks leave UserRisp at 0 and the
// window visible; the seventh sets -1 and stops the timer. A failed ASSERT leaves only this
// lambda, not the whole test.
TEST_F(LoginGate, SelfClosesAtTheSeventhTickWithoutAMessage)
{
    writeArchive({{"Due", "pw2", 2}});
    EXPECT_FALSE(gate([](frmLogin* w) {
        w->cmbUserList->setCurrentIndex(0);
        w->txtPassword->setText("pw2");  // typing restarts nothing
        for (int tick = 1; tick < 7; ++tick) {
            ASSERT_TRUE(w->tmrUnload->fire());
            ASSERT_EQ(w->UserRisp, 0) << tick;
            ASSERT_TRUE(w->isVisible());
        }
        w->tmrUnload->fire();
        EXPECT_EQ(w->UserRisp, -1);
        EXPECT_FALSE(w->tmrUnload->Enabled());
    }));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A missing archive closes the window while it loads, so the call returns by itself and needs no
// action on the window.
TEST_F(LoginGate, WithoutAnArchiveTheWindowClosesInsideItsLoad)
{
    EXPECT_FALSE(RichiediAbilitazione(ctx));
    EXPECT_EQ(dialogs.texts(), QStringList{"Archivio password non trovato!"});
    EXPECT_EQ(dialogs.last().style, vbCritical);
    EXPECT_FALSE(ctx.forms.isLoaded("frmLogin"));
}

// One bad record bars the whole archive, even for a user whose own record is good, as Due's is in
// the first case. Records are counted from 1 in the message, so the second user is record 2. The
// excessive iteration count is refused at load, before anyone enters a password.
TEST_F(LoginGate, ADamagedArchiveIsSaidAndLogsNobodyIn)
{
    const QString hash = PasswordHash::make("pw2", CodePage::Windows1252, 1000);
    struct Case { const char* what; std::vector<UserSpec> users; int record; };
    const std::vector<Case> cases{
        {"a name with a control character", {{"Due", hash, 2}, {"Tre\x1b", hash, 3}}, 2},
        {"a password longer than the field", {{"Due", QString(70000, 'p'), 2}}, 1},
        {"a hash asking for 10,000,000 iterations", {{"Due", QString(hash).replace("$1000$", "$10000000$"), 2}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeArchive(c.users);
        dialogs.clear();
        EXPECT_FALSE(RichiediAbilitazione(ctx));
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("L'archivio password è danneggiato (record %1): non "
                                                                 "viene usato finché non è ripristinato.")
                                                   .arg(c.record)});
        EXPECT_EQ(dialogs.last().style, vbCritical);
        EXPECT_FALSE(ctx.forms.isLoaded("frmLogin"));
    }
}

TEST_F(LoginGate, AnUnreadableArchiveWaitsUntilTheWindowIsClosedOrDestroyed)
{
    // A directory at the archive's path exists but cannot be read as a file, which separates this
    // case from a missing archive.
    ASSERT_TRUE(QDir().mkpath(archivePath()));
    // No countdown runs here, so only the user can end the wait. Closing the window and destroying
    // it must both release the gate; after a delete it may not touch the window again.
    for (const bool destroy : {false, true}) {
        dialogs.clear();
        EXPECT_FALSE(gate([destroy](frmLogin* w) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->cmbUserList->count(), 0);
            EXPECT_FALSE(w->tmrUnload->Enabled());
            if (destroy)
                delete w;
            else
                w->close();
        }));
        EXPECT_EQ(dialogs.texts(), QStringList{"Impossibile caricare archivio password!"});
        EXPECT_FALSE(ctx.forms.isLoaded("frmLogin"));
    }
}

TEST_F(LoginGate, ASecondGateWhileOneWaitsIsRefused)
{
    writeArchive({{"Due", "pw2", 2}});
    // Starts as true so that the refusal of the inner call shows. That call must return at once
    // and leave the waiting window usable, since the outer login still has to succeed.
    bool inner = true;
    EXPECT_TRUE(gate([&](frmLogin* w) {
        inner = RichiediAbilitazione(ctx);
        loginAs(0, "pw2")(w);
    }));
    EXPECT_FALSE(inner);
    EXPECT_EQ(dialogs.texts(), QStringList{"Risulta già attiva un'altra finestra di accesso!"});
    EXPECT_EQ(dialogs.last().style, vbCritical);
}

TEST_F(LoginGate, WritesAreLockedOnlyWhenPasswordsAreInUse)
{
    EXPECT_FALSE(ScrittureProtette(ctx));
    ctx.state.UsaPassword = true;
    EXPECT_TRUE(ScrittureProtette(ctx));
}

// Compares the whole file byte for byte after one granted and one refused login.
TEST_F(LoginGate, TheLoginWindowNeverWritesTheArchive)
{
    writeArchive({{"Due", "pw2", 2}}, "coda");
    const QByteArray before = archiveBytes();
    gate(loginAs(0, "pw2"));
    gate(loginAs(0, "sbagliata"));
    EXPECT_EQ(archiveBytes(), before);
}

TEST_F(LoginGate, CaptionFlashesWhileAnotherWindowOfTheProgramIsActive)
{
    writeArchive({{"Due", "pw2", 2}});
    // Built without the gate, so the load step has to be called by hand before the window is
    // shown.
    frmLogin w(ctx);
    w.Form_Load();
    QWidget other;
    w.show();
    other.show();
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.tmrFlash->Enabled());
    // The flash timer follows activation: it starts when another window of the program becomes
    // active and stops once the login window is active again.
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(w.tmrFlash->Enabled());
    EXPECT_TRUE(w.tmrFlash->fire());
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.tmrFlash->Enabled());
}
