// The splash window: its language list, its 13 ticks and what stops and restarts them.
#include <gtest/gtest.h>

#include "core/MousePointer.h"
#include "core/PrivateProfile.h"
#include "core/frmSplash.h"
#include "platform/VbTimer.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <vector>

using namespace velmaro;
using velmaro::test::TestContext;

namespace {

// A context as start-up leaves it before the splash: languages counted, start-up index set.
struct SplashFixture {
    // The context can only be built for a language that exists, 0 to 7, so any other index builds
    // it for 0. The body then puts the raw index in the state and in the settings file: for 8, the
    // Italian context with 8 in both places.
    explicit SplashFixture(int indice = 0, int maxLingue = 2) : t(indice >= 0 && indice < 8 ? indice : 0)
    {
        t.ctx.state.NumeroLingue = static_cast<std::int16_t>(maxLingue);
        t.ctx.state.IndiceLingua = static_cast<std::int16_t>(indice);
        t.ctx.state.VersioneProgramma = "Ver. 2.22.0";
        t.setSetting("Lingua", "Indice", QString::number(indice));
    }
    // Reads the settings file itself, not the state. "?" stands for a missing key, so that it
    // cannot pass for an empty value.
    QString indiceWritten() const { return PrivateProfile::Find(t.folder.iniPath(), "Lingua", "Indice").value_or("?"); }
    TestContext t;
};

// Fires the splash timer n times; returns how many ticks it took.
int fire(frmSplash& s, int n)
{
    // A stopped timer refuses to fire and is not counted. The tests therefore need no real
    // waiting, and a result below n shows that the timer stopped on the way.
    int fired = 0;
    for (int i = 0; i < n; ++i) fired += s.Timer1->fire() ? 1 : 0;
    return fired;
}

}  // namespace

TEST(Splash, LoadListsTheLanguagesSelectsTheStartIndexAndShowsTheVersion)
{
    SplashFixture f(1);
    // Emptied so that the text found later can only come from a reload made while the window was
    // being built.
    f.t.ctx.messages.MESS_EXIT.clear();
    frmSplash s(f.t.ctx);
    ASSERT_EQ(s.ComboLingua->count(), 2);
    EXPECT_EQ(s.ComboLingua->itemText(0), "Italiano");
    EXPECT_EQ(s.ComboLingua->itemText(1), "English");
    EXPECT_EQ(s.ComboLingua->currentIndex(), 1);
    EXPECT_EQ(s.lblVersion->text(), "Ver. 2.22.0");
    EXPECT_EQ(s.lblDescr->text(), "Diagnostic interface for injection systems");
    EXPECT_EQ(f.t.ctx.messages.MESS_EXIT, "Exit the program?");  // reloaded by the selection
    EXPECT_EQ(f.indiceWritten(), "1");
    EXPECT_TRUE(s.Timer1->Enabled());
    // In milliseconds: 13 ticks make a splash of 6.5 seconds.
    EXPECT_EQ(s.Timer1->Interval(), 500);
    EXPECT_TRUE(f.t.dialogs.messages.empty());
}

TEST(Splash, AnIndexWithoutAnEntrySelectsNothingAndReadsNoMessages)
{
    // With two entries listed, 8 lies past the end and -1 before the start.
    for (int indice : {8, -1}) {
        SplashFixture f(indice, 2);
        f.t.ctx.messages.MESS_EXIT = "unchanged";
        frmSplash s(f.t.ctx);
        EXPECT_EQ(s.ComboLingua->currentIndex(), -1) << indice;
        // Without a selection the language is not applied, so the messages already loaded stay.
        EXPECT_EQ(f.t.ctx.messages.MESS_EXIT, "unchanged") << indice;
        // The index in the file is kept too, and not replaced by the combo's -1.
        EXPECT_EQ(f.indiceWritten(), QString::number(indice));
        // The ticks start all the same, so the splash still ends by itself.
        EXPECT_TRUE(s.Timer1->Enabled());
    }
}

TEST(Splash, ClosesOnItsThirteenthTick)
{
    SplashFixture f;
    frmSplash s(f.t.ctx);
    s.show();
    // The twelfth tick must leave the window open with the hourglass still on; only the next one
    // closes it.
    EXPECT_EQ(fire(s, 12), 12);
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(screenHourglass());
    EXPECT_EQ(fire(s, 1), 1);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // Closing has to stop the timer and give back the normal pointer, or the hourglass would stay
    // on over the main window.
    EXPECT_FALSE(s.Timer1->Enabled());
    EXPECT_FALSE(screenHourglass());
}

TEST(Splash, TheListTakingTheFocusStopsTheTimerAndAPickRestartsItWithoutResettingTheCount)
{
    // Ticks taken before the list is opened. They must still count after the pick.
    for (int n : {0, 5, 10, 12}) {
        SplashFixture f;
        frmSplash s(f.t.ctx);
        s.show();
        fire(s, n);
        s.ComboLingua_GotFocus();  // the user opens the list
        EXPECT_FALSE(s.Timer1->Enabled());
        EXPECT_FALSE(screenHourglass());
        // The timer is stopped, so none of the 30 attempts is taken and the window cannot close
        // while the user chooses.
        EXPECT_EQ(fire(s, 30), 0);
        EXPECT_TRUE(s.isVisible());

        // Picking "English" applies it and lets the remaining ticks run out.
        s.ComboLingua->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), which Qt keeps for choices of the
        // user, so the test emits it.
        emit s.ComboLingua->activated(1);
        EXPECT_EQ(f.t.ctx.state.SezioneLingua, "Inglese");
        EXPECT_EQ(f.t.ctx.state.IndiceLingua, 0);  // keeps the start-up index
        // The pick changes the section and the texts now, while the new index goes only to the
        // file, where the next start reads it.
        EXPECT_EQ(f.indiceWritten(), "1");
        EXPECT_EQ(s.lblDescr->text(), "Diagnostic interface for injection systems");
        EXPECT_EQ(f.t.ctx.messages.MESS_EXIT, "Exit the program?");
        EXPECT_TRUE(s.Timer1->Enabled());
        // The focus coming back from the closed drop-down does not stop it again.
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        // The handler has to look at the reason of the focus: a popup closing is not the user
        // opening the list.
        QApplication::sendEvent(s.ComboLingua, &back);
        EXPECT_TRUE(s.Timer1->Enabled());
        // For n = 5, seven more ticks keep the window open and the eighth closes it; for n = 12
        // none are left before the closing one.
        fire(s, 13 - n - 1);
        EXPECT_TRUE(s.isVisible()) << n;
        fire(s, 1);
        EXPECT_FALSE(s.isVisible()) << n;
    }
}

TEST(Splash, TheHiddenTextHoldsTheFocusSoTheTimerRuns)
{
    SplashFixture f;
    frmSplash s(f.t.ctx);
    s.show();
    QApplication::setActiveWindow(&s);
    // Qt reports a focus widget only for an active window, so the test cannot go on without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    EXPECT_EQ(QApplication::focusWidget(), s.Text1);
    EXPECT_TRUE(s.Timer1->Enabled());

    // The list taking the focus stops the timer; the mouse over the window gives the
    // focus back to Text1 without restarting it.
    s.ComboLingua->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(s.Timer1->Enabled());
    QTest::mouseMove(&s, QPoint(5, s.height() - 5));
    // Sent straight to the window, so that the result does not depend on whether the platform
    // reports the cursor move above.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, s.height() - 5), QPointF(5, s.height() - 5), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
    EXPECT_EQ(QApplication::focusWidget(), s.Text1);
    // Only the focus moves back; the ticks stay stopped.
    EXPECT_FALSE(s.Timer1->Enabled());
    EXPECT_TRUE(s.isVisible());
}

TEST(Splash, ADoubleClickOnTheBackgroundClosesItAtOnce)
{
    SplashFixture f;
    frmSplash s(f.t.ctx);
    s.show();
    // Three ticks are far from thirteen, so only the double click can have closed the window.
    fire(s, 3);
    QTest::mouseDClick(&s, Qt::LeftButton, Qt::NoModifier, QPoint(5, s.height() - 5));
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(screenHourglass());
}

TEST(Splash, EscapeIsNoKeyOfTheSplash)
{
    SplashFixture f;
    frmSplash s(f.t.ctx);
    s.show();
    fire(s, 3);
    // On the hidden text that holds the focus, and on the window itself.
    QTest::keyClick(s.Text1, Qt::Key_Escape);
    // A QDialog rejects itself on Escape, so the splash has to swallow the key. A key the text
    // does not use travels up to the window, which is why both are tried.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(s.Timer1->Enabled());
    // The ticks still close it, accepted, on the thirteenth.
    EXPECT_EQ(fire(s, 10), 10);
    // 3 ticks before the keys and 10 after make 13: Escape has not changed the count.
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST(Splash, AMissingLanguageNameLeavesAnEmptyEntryThatStillSelectsItsLanguage)
{
    SplashFixture f;
    // The number in the key is the list position plus one, so this takes away the name at position
    // 1.
    f.t.removeSetting("Italiano", "frmSplash2");
    frmSplash s(f.t.ctx);
    EXPECT_EQ(f.t.dialogs.texts(), QStringList{"Value for frmSplash2 not found"});
    ASSERT_EQ(s.ComboLingua->count(), 2);
    // The empty entry keeps its place. Leaving it out would shift the later entries onto the wrong
    // languages.
    EXPECT_EQ(s.ComboLingua->itemText(1), QString());
    s.ComboLingua->setCurrentIndex(1);
    emit s.ComboLingua->activated(1);
    EXPECT_EQ(f.t.ctx.state.SezioneLingua, "Inglese");
}

TEST(Splash, PickingFromTheOpenedListLeavesTheTimerRunning)
{
    SplashFixture f;
    frmSplash s(f.t.ctx);
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    fire(s, 4);
    QTest::mouseClick(s.ComboLingua, Qt::LeftButton);  // opens the drop-down: the list has the focus
    EXPECT_FALSE(s.Timer1->Enabled());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QWidget* view = s.ComboLingua->view();
    // Down moves from "Italiano" to "English" and Return picks it. This is the real route, where
    // the combo itself emits activated() and the focus returns from the popup.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(f.t.ctx.state.SezioneLingua, "Inglese");
    EXPECT_TRUE(s.Timer1->Enabled());
    // 4 ticks before and 8 now make 12, so one is still needed to close.
    fire(s, 8);
    EXPECT_TRUE(s.isVisible());
    fire(s, 1);
    EXPECT_FALSE(s.isVisible());
}

TEST(Splash, ListsTheEightLanguagesAsTheCurrentLanguageFileNamesThem)
{
    struct Case { int indice; std::vector<const char*> names; };
    for (const Case& c : std::vector<Case>{
             {0, {"Italiano", "English", "Français", "Español", "Polski", "Português", "Magyar", "Deutsch"}},
             {2, {"Italiano", "English", "Français", "Español", "Polski", "Português", "Magyar", "Deutsch"}},
             // Windows-1250 has no "ñ" or "ê": those two are named in the file's own tongue.
             {4, {"Italiano", "English", "Français", "Hiszpański", "Polski", "Portugalski", "Magyar", "Deutsch"}},
             {6, {"Italiano", "English", "Français", "Spanyol", "Polski", "Portugál", "Magyar", "Deutsch"}},
         }) {
        SplashFixture f(c.indice, 8);
        frmSplash s(f.t.ctx);
        QStringList listed, expected;
        for (int i = 0; i < s.ComboLingua->count(); ++i) listed << s.ComboLingua->itemText(i);
        for (const char* n : c.names) expected << QString::fromUtf8(n);
        // The names come from the file of the language in use, so the expected list changes with
        // the start index and not only the selected entry.
        EXPECT_EQ(listed, expected) << c.indice;
        EXPECT_EQ(s.ComboLingua->currentIndex(), c.indice);
        EXPECT_TRUE(f.t.dialogs.messages.empty()) << c.indice;
    }
}

TEST(Splash, PickingEachDeliveredLanguageSwitchesTheDescriptionAndTheMessages)
{
    struct Case { int index; const char* section; const char* descr; const char* exit; const char* wrongPassword; };
    for (const Case& c : std::vector<Case>{
             {0, "Italiano", "Interfaccia diagnostica per sistemi ad iniezione", "Uscire dal programma?",
              "Password errata."},
             {1, "Inglese", "Diagnostic interface for injection systems", "Exit the program?", "Wrong password."},
             {2, "Francese", "Interface de diagnostic pour systèmes à injection", "Quitter le programme ?",
              "Mot de passe erroné."},
             {3, "Spagnolo", "Interfaz de diagnóstico para sistemas de inyección", "¿Salir del programa?",
              "Contraseña errónea."},
             {4, "Polacco", "Interfejs diagnostyczny do układów wtryskowych", "Zakończyć program?",
              "Błędne hasło."},
             {5, "Portoghese", "Interface de diagnóstico para sistemas de injeção", "Sair do programa?",
              "Palavra-passe errada."},
             {6, "Ungherese", "Diagnosztikai felület befecskendezős rendszerekhez", "Kilép a programból?",
              "Hibás jelszó."},
             {7, "Tedesco", "Diagnoseschnittstelle für Einspritzsysteme", "Programm beenden?",
              "Falsches Passwort."},
         }) {
        // Started in another language, so that the pick has something to change.
        SplashFixture f(c.index == 1 ? 0 : 1, 8);
        frmSplash s(f.t.ctx);
        s.ComboLingua->setCurrentIndex(c.index);
        emit s.ComboLingua->activated(c.index);
        // Sections keep their Italian names, whatever language is shown.
        EXPECT_EQ(f.t.ctx.state.SezioneLingua, c.section);
        EXPECT_EQ(s.lblDescr->text(), QString::fromUtf8(c.descr)) << c.section;
        EXPECT_EQ(f.t.ctx.messages.MESS_EXIT, QString::fromUtf8(c.exit)) << c.section;
        // A second text, looked up by its key, shows that more of the table than MESS_EXIT has
        // been reloaded.
        EXPECT_EQ(f.t.ctx.message("iniMESS_ERRPASSW"), QString::fromUtf8(c.wrongPassword)) << c.section;
        EXPECT_TRUE(f.t.dialogs.messages.empty()) << c.section;
        // The fixed line under the list belongs to no language: the program's name and version.
        EXPECT_EQ(s.Label1->text(), "VELMARO 2.22.0") << c.section;
    }
}
