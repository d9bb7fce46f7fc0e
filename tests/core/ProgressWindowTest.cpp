// The progress window: its texts, its bar, and how it tells its caller that it was
// cancelled or closed.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/frmProgress.h"
#include "support/TestContext.h"

using namespace velmaro;

namespace {

// The progress window knows its caller only by the name in FormChiamante and reports back through
// the caller's AnnullaGener property. A plain widget with that name and property, registered among
// the open forms, is therefore enough to play the caller.
struct ProgressWindowTest : ::testing::Test {
    test::TestContext t;
    QWidget caller;  // the window that opens the progress window, found by name

    ProgressWindowTest()
    {
        caller.setObjectName(QStringLiteral("frmDefVett"));
        caller.setProperty("AnnullaGener", false);
        t.ctx.forms.add(&caller);
    }

    // Opened as every operation opens it.
    frmProgress* open(const QString& status = QStringLiteral("Lettura..."), int max = 10)
    {
        frmProgress* p = frmProgress::Carica(t.ctx);
        p->ImpostaFase(status, max);
        // Hidden by default, so a test that wants to cancel has to show the button first.
        p->cmdAnnulla->hide();
        p->FormChiamante = caller.objectName();
        p->show();
        return p;
    }
    bool callerCancelled() const { return caller.property("AnnullaGener").toBool(); }
};

// The bar runs from 1, not 0, so a phase of 15 starts at 1 and is full after 14 steps.
TEST_F(ProgressWindowTest, LoadTakesItsTextsFromTheLanguageAndTheCallerReplacesTheStatus)
{
    frmProgress* p = frmProgress::Carica(t.ctx);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->objectName(), QStringLiteral("frmProgress"));
    EXPECT_TRUE(p->windowTitle().isEmpty());
    EXPECT_EQ(p->lblStato->text(), QStringLiteral("Operazione in corso..."));
    EXPECT_EQ(p->Label1->text(), QStringLiteral("Stato:"));
    EXPECT_EQ(p->Frame1->title(), QStringLiteral("Attendere..."));
    EXPECT_TRUE(t.dialogs.messages.empty());  // no key missing

    p->ImpostaFase(QStringLiteral("Scrittura..."), 15);
    EXPECT_EQ(p->lblStato->text(), QStringLiteral("Scrittura..."));
    EXPECT_EQ(p->ProgressBar->minimum(), 1);
    EXPECT_EQ(p->ProgressBar->maximum(), 15);
    EXPECT_EQ(p->ProgressBar->value(), 1);
    frmProgress::unloadOpen(t.ctx);
}

// Carica returns the window already open instead of a second one. Three steps from 1 give 4;
// ImpostaFase then puts the bar back to 1 with the new maximum, so operations can follow one
// another in the same window.
TEST_F(ProgressWindowTest, SecondUseReusesTheOpenWindowAndANewPhaseStartsAgain)
{
    frmProgress* first = open(QStringLiteral("A"), 5);
    for (int i = 0; i < 3; ++i) first->Avanza();
    EXPECT_EQ(first->ProgressBar->value(), 4);
    frmProgress* second = frmProgress::Carica(t.ctx);
    EXPECT_EQ(second, first);
    second->ImpostaFase(QStringLiteral("B"), 7);
    EXPECT_EQ(second->ProgressBar->value(), 1);
    EXPECT_EQ(second->ProgressBar->maximum(), 7);
    frmProgress::unloadOpen(t.ctx);
}

TEST_F(ProgressWindowTest, BarStopsAtItsMaximum)
{
    frmProgress* p = open(QStringLiteral("Vettori"), 55);
    // Starting at 1, the bar is full after 54 steps; the remaining 8 must leave it at 55.
    for (int i = 0; i < 62; ++i) p->Avanza();  // more steps than the bar holds
    EXPECT_EQ(p->ProgressBar->value(), 55);
    frmProgress::unloadOpen(t.ctx);
}

// Cancelling only raises flags, Annullato on the window and AnnullaGener on the caller. The window
// remains until the running operation sees a flag and unloads it.
TEST_F(ProgressWindowTest, CancelFlagsTheCallerAndTheWindowStaysOpen)
{
    frmProgress* p = open();
    p->cmdAnnulla->show();
    QTest::mouseClick(p->cmdAnnulla, Qt::LeftButton);
    EXPECT_TRUE(p->Annullato);
    EXPECT_TRUE(callerCancelled());
    EXPECT_TRUE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
    EXPECT_TRUE(p->isVisible());
    frmProgress::unloadOpen(t.ctx);
}

// AnnullaGener alone doesn't tell a cancel from a closed window; Annullato does, and it stays
// false here.
TEST_F(ProgressWindowTest, CloseBoxFlagsTheCallerButIsNoCancel)
{
    QPointer<frmProgress> p = open();
    p->close();  // the user's close box
    EXPECT_TRUE(callerCancelled());
    // Closing may already have destroyed the window, so the pointer is tested before the flag is
    // read.
    EXPECT_FALSE(p && p->Annullato);
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
    // A new operation gets a fresh window in its design state.
    frmProgress* next = frmProgress::Carica(t.ctx);
    EXPECT_NE(next, p.data());
    EXPECT_TRUE(next->FormChiamante.isEmpty());
    EXPECT_FALSE(next->Annullato);
    frmProgress::unloadOpen(t.ctx);
}

// AnnullaGener is raised on a normal end too, so a caller that wants to know whether the user
// stopped the work must read it before calling unloadOpen. The window is destroyed within that
// call, so pointers to it are dead as soon as it returns.
TEST_F(ProgressWindowTest, NormalEndAlsoFlagsTheCallerAndTheWindowIsGoneAtOnce)
{
    QPointer<frmProgress> p = open();
    EXPECT_FALSE(callerCancelled());
    frmProgress::unloadOpen(t.ctx);
    EXPECT_TRUE(callerCancelled());
    EXPECT_TRUE(p.isNull());
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
    frmProgress::unloadOpen(t.ctx);  // nothing open: nothing happens
}

// A name that matches no open form is passed over: the lookup doesn't load that form, and the flag
// doesn't land on another open window instead.
TEST_F(ProgressWindowTest, CallerThatIsNotOpenIsLeftAlone)
{
    frmProgress* p = open();
    p->FormChiamante = QStringLiteral("frmMappe");  // not open
    frmProgress::unloadOpen(t.ctx);
    EXPECT_FALSE(callerCancelled());
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmMappe")));
}

}  // namespace
