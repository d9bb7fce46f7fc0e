// The main window's load and unload: texts, menus per command-line mode, the link
// port from the settings file, the sensors window, the timers and the end of session.
#include "MainWindowFixture.h"

#include "core/SysyTray.h"
#include "main_window/MdiChild.h"
#include "widgets/Led.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"
#include "widgets/VbColor.h"
#include "main_window/frmImpostazioni.h"
#include "main_window/RestoredFrame.h"
#include "platform/EventWait.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>

namespace velmaro::test {

namespace {
// An action's isVisible() is its own flag, but a widget's isVisible() is also false while an
// ancestor is not shown. !isHidden() ignores the ancestors, so both overloads give an answer that
// holds for a main window that is loaded but not yet on the screen.
bool shown(QAction* a) { return a->isVisible(); }
bool shown(QWidget* w) { return !w->isHidden(); }
// A form placed in the MDI area is the child of a QMdiSubWindow, and it is that frame that is
// hidden, sized and closed. A form without such a parent, or with none at all, is its own frame.
QWidget* frameOf(QWidget* w)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : w;
}
}  // namespace

// One stored BaudRate value and what the load must make of it. The value is an index into the
// speeds, not a speed.
struct BaudCase {
    const char* stored;  // nullptr: key missing
    const char* expectedSettings;
    // How many "Value for ... not found" boxes the load shows.
    int missingBoxes;
};

class BaudRateLoad : public MainWindowTest, public ::testing::WithParamInterface<BaudCase> {};

// The load turns the stored index into the port's settings text: "5" gives 38400 and "3" gives
// 14400, with N,8,1 after it in each case. A missing key falls back to index 0, that is 2400, and
// is told from a stored "0" only by the box it shows.
TEST_P(BaudRateLoad, ConfiguresThePortFromTheSettingsFile)
{
    const BaudCase c = GetParam();
    // Written before loadMainWindow(), because the load reads the file and configures the port.
    // The fixture has already stored "5", so the missing case must remove the key and not just
    // leave it unset.
    if (c.stored) setSetting("Impostazioni", "BaudRate", c.stored);
    else removeSetting("Impostazioni", "BaudRate");
    loadMainWindow();

    EXPECT_EQ(port.settings, QString::fromLatin1(c.expectedSettings));
    EXPECT_EQ(port.port, 1);
    EXPECT_TRUE(port.open);
    EXPECT_EQ(missingKeyBoxes().size(), c.missingBoxes);
    if (c.missingBoxes) {
        // front() needs a non-empty list, hence the check on the expected count around it.
        EXPECT_EQ(missingKeyBoxes().front(), "Value for BaudRate not found");
    }
    EXPECT_EQ(ctx->state.IndiceBaudRate, c.stored ? QString(c.stored).toInt() : 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BaudRateLoad,
                         ::testing::Values(BaudCase{"5", "38400,N,8,1", 0}, BaudCase{"0", "2400,N,8,1", 0},
                                           BaudCase{"3", "14400,N,8,1", 0}, BaudCase{nullptr, "2400,N,8,1", 1}));

// Runs on the fixture's defaults, COM1 and index 5, so the port opens. Link supervision and sensor
// polling then run at their own intervals, while the jig and event timers stay off.
TEST_F(MainWindowTest, LoadWithAnOpenPortStartsSupervisionAndPolling)
{
    loadMainWindow();
    EXPECT_TRUE(dialogs().messages.empty()) << dialogs().texts().join(" | ").toStdString();
    EXPECT_FALSE(ctx->state.PortaNonAperta);
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_EQ(window->TimerLink->Interval(), 300);
    EXPECT_TRUE(window->timerSens->Enabled());
    EXPECT_EQ(window->timerSens->Interval(), 500);
    EXPECT_FALSE(window->TimerJig->Enabled());
    EXPECT_FALSE(window->TimerEventi->Enabled());
    EXPECT_EQ(window->TimerEventi->Interval(), 500);
    // Only the interval is checked here: 0 means that no period has been set for this timer at
    // load.
    EXPECT_EQ(window->TimerSeriale->Interval(), 0);
    for (VbTimer* t : {window->TimerAggiornamentoManuali, window->TimerAggiornamentoMappeCng,
                       window->TimerAggiornamentoMappeGpl}) {
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(t->Interval(), 7000);
    }
    EXPECT_EQ(port.receiveResets, 1);
    // The settings window comes up by itself only when the port cannot be opened.
    EXPECT_FALSE(ctx->forms.isLoaded("frmImpostazioni"));
    EXPECT_FALSE(window->flags().VersioneSegnalata);
    EXPECT_FALSE(window->flags().VerificaLinkInCorso);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, LoadSetsEveryCaptionFromTheLanguageFile)
{
    loadMainWindow();
    EXPECT_EQ(window->windowTitle(), text("frmMDImainCaption"));
    EXPECT_EQ(window->mnuvisualizza->title(), text("mnuVisualizza"));
    EXPECT_EQ(window->mnuConCom->text(), text("mnuConCom"));
    EXPECT_EQ(window->mnuManualeInstalQuor->text(), text("mnuManualeInstalQuor"));
    // Entries without a key keep their own captions.
    EXPECT_EQ(window->mnuDelMappaDB->text(), "Elimina mappatura su Database");
    EXPECT_EQ(window->mnuResetECU->text(), "Reset centralina");
    EXPECT_EQ(window->mnuHelp->title(), "?");
    EXPECT_EQ(window->mnuAggiornaEE->text(), "&Aggiorna EEProm");
    // Both arrays follow the index order of LabelBottoni and PictureButton, so entry i names the
    // caption and the tip of button i. The label and the picture share one tip; a new button needs
    // an entry at the same place in both arrays and a higher loop bound.
    const char* buttons[] = {"butMappe", "butVettori", "butParametriECU", "butDataLogger",
                             "butDiagnosi", "butTaratura", "butUscita"};
    const char* tips[] = {"ToolTipMappe", "ToolTipVettori", "ToolTipParametriECU", "ToolTipDataLogger",
                          "ToolTipDiagnosi", "ToolTipTaratura", "ToolTipUscita"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(window->LabelBottoni[i]->text(), text(buttons[i]));
        EXPECT_EQ(window->LabelBottoni[i]->toolTip(), text(tips[i]));
        EXPECT_EQ(window->PictureButton[i]->toolTip(), text(tips[i]));
    }
    // The panel borrows keys named after other windows. The check box even takes its caption from
    // one window's key and its tip from another's, so renaming those keys in the language file
    // changes the main window too.
    EXPECT_EQ(window->lblLedCutoff->text(), text("frmSensorilblLedCutoff"));
    EXPECT_EQ(window->lblLedSensOk->text(), text("frmSensorilblLedSensOk"));
    EXPECT_EQ(window->chkAbilDiag->text(), text("frmDiagFlagschkAbilDiag_2"));
    EXPECT_EQ(window->chkAbilDiag->toolTip(), text("frmSensorichkAbilDiag"));
    EXPECT_EQ(window->LabelNomeMappa->text(), "MAPA NON CARICATA");
}

TEST_F(MainWindowTest, EachDeliveredLanguageBringsUpTheMainWindowInIt)
{
    // The position in the language list and four texts expected in that language: the window
    // title, a menu title, the first button's caption and the last button's tip.
    struct Case { int index; const char* title; const char* file; const char* maps; const char* exitTip; };
    for (const Case& c : std::vector<Case>{
             {0, "VELMARO - Gestione centralina iniezione gas", "&File", "Mappe", "Esci dal programma"},
             {1, "VELMARO - Gas injection ECU manager", "&File", "Maps", "Leave the program"},
             {2, "VELMARO - Gestion du calculateur d'injection gaz", "&Fichier", "Cartographies", "Quitter le programme"},
             {3, "VELMARO - Gestión de centralita de inyección de gas", "&Archivo", "Mapas", "Salir del programa"},
             {4, "VELMARO - Obsługa sterownika wtrysku gazu", "&Plik", "Mapy", "Zakończ program"},
             {5, "VELMARO - Gestão da centralina de injeção de gás", "&Ficheiro", "Mapas", "Sair do programa"},
             {6, "VELMARO - Gázbefecskendező vezérlőegység kezelése", "&Fájl", "Térképek", "Kilépés a programból"},
             {7, "VELMARO - Verwaltung Gaseinspritz-Steuergerät", "&Datei", "Kennfelder", "Programm beenden"},
         }) {
        // Each round starts from a new folder and context in Italian, and newContext() also
        // deletes the previous round's window. The language is then switched and its messages are
        // loaded before the main window, which takes its captions while loading.
        newContext();
        ctx->ImpostaLingua(c.index);
        ctx->CaricaMessaggi();
        loadMainWindow();
        // The expected texts hold accented letters, so they are decoded as UTF-8; a Latin-1
        // conversion would turn each such letter into two characters.
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title)) << c.index;
        EXPECT_EQ(window->mnuFile->title(), QString::fromUtf8(c.file)) << c.index;
        EXPECT_EQ(window->LabelBottoni[0]->text(), QString::fromUtf8(c.maps)) << c.index;
        EXPECT_EQ(window->LabelBottoni[6]->toolTip(), QString::fromUtf8(c.exitTip)) << c.index;
        // A caption key missing from one language's section would show its box here, so an empty
        // list also tells that the load found the keys it asked for.
        EXPECT_TRUE(dialogs().messages.empty()) << c.index << ": " << dialogs().texts().join(" | ").toStdString();
    }
}

TEST_F(MainWindowTest, AMissingCaptionKeyShowsItsBoxAndLeavesTheCaptionEmpty)
{
    // The section is "Italiano" because the fixture's context starts with language index 0.
    removeSetting("Italiano", "mnuDati");
    loadMainWindow();
    EXPECT_EQ(missingKeyBoxes(), QStringList{"Value for mnuDati not found"});
    EXPECT_EQ(window->mnuDati->title(), "");
    // The sensor timer is running, so the missing caption did not cut the load short.
    EXPECT_TRUE(window->timerSens->Enabled());
}

// The three mode switches, which can be combined.
struct ModeCase {
    bool collaudo, superUser, jig;
};

class ModeLoad : public MainWindowTest, public ::testing::WithParamInterface<ModeCase> {};

// The jig switch wins where it meets the others: with all three set, mnuAggiornaEE and txtMolt are
// hidden although their own modes are on. The entries that follow super user alone keep their
// visible flag even then.
TEST_P(ModeLoad, ShowsTheMenusAndControlsOfTheMode)
{
    const ModeCase m = GetParam();
        // The switches go into the state before the load, which reads them to choose the menus and
        // controls.
        ctx->state.ModoCollaudo = m.collaudo;
    ctx->state.ModoSuperUser = m.superUser;
    ctx->state.ModoJig = m.jig;
    loadMainWindow();

    EXPECT_EQ(shown(window->mnuAggiornaEE), m.collaudo && !m.jig);
    EXPECT_EQ(shown(window->mnuCaricaDB), m.superUser);
    EXPECT_EQ(shown(window->mnuEsportaMappe), m.superUser);
    EXPECT_EQ(shown(window->mnuSepH11), m.superUser);
    EXPECT_EQ(shown(window->txtMolt), m.superUser && !m.jig);
    for (QMenu* menu : {window->mnuFile, window->mnuvisualizza, window->mnuDati, window->mnuStrumenti,
                        window->mnuHelp})
        EXPECT_EQ(shown(menu->menuAction()), !m.jig) << menu->objectName().toStdString();
    // From here to the password entry the result is the same in each mode: the settings menu
    // stays, and the other three are hidden.
    EXPECT_TRUE(shown(window->mnuImpostazioni->menuAction()));
    EXPECT_FALSE(shown(window->mnuFinestra->menuAction()));
    EXPECT_FALSE(shown(window->mnuDelMappaDB));
    EXPECT_FALSE(shown(window->mnuPassword));
    for (QWidget* b : window->PictureButton) EXPECT_EQ(shown(b), !m.jig);
    EXPECT_EQ(window->TimerJig->Enabled(), m.jig);

    QWidget* sensori = ctx->forms.find("frmSensori");
    ASSERT_NE(sensori, nullptr);
    // The sensors window is loaded in each mode, but its frame is on view only in jig mode. The
    // frame is asked, not the form, because the frame is what gets hidden.
    EXPECT_EQ(shown(frameOf(sensori)), m.jig);
    if (m.jig) {
        // The height is given in twips and goes through the program's own conversion, so the
        // expected pixels follow that function.
        EXPECT_EQ(frameOf(sensori)->height(), twipsToPixels(7345));
    }
}

// No switch, each switch alone, and all three together, the last to check which one prevails.
INSTANTIATE_TEST_SUITE_P(Switches, ModeLoad,
                         ::testing::Values(ModeCase{false, false, false}, ModeCase{true, false, false},
                                           ModeCase{false, true, false}, ModeCase{false, false, true},
                                           ModeCase{true, true, true}));

// Un-maximised by a window manager that gives back the whole available area rather than
// the normal geometry the window asked for, the main window keeps its whole frame, title
// bar and its buttons included, inside the screen's available area.
TEST_F(MainWindowTest, TheRestoredFrameLiesInsideTheAvailableScreen)
{
    loadMainWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect area = window->screen()->availableGeometry();
    // The platform may report the maximised state only after some events, so the test lets them
    // run for up to 3000 ms. The wait itself does not fail on a timeout; the assertion after it
    // does.
    waitWithEvents(3000, [&] { return window->isMaximized(); });
    ASSERT_TRUE(window->isMaximized());

    // The window manager restores it to the whole area, its frame around that.
    window->setWindowState(Qt::WindowNoState);
    // setGeometry() places the window without its frame. Given the whole area, the title bar would
    // lie above the area's top edge, which is the position the main window has to correct.
    window->setGeometry(area);
    waitWithEvents(3000, [&] { return window->frameGeometry().topLeft() == area.topLeft(); });
    EXPECT_FALSE(window->isMaximized());
    // The platform frames the window (else there is nothing to keep on the screen).
    ASSERT_LT(window->frameGeometry().top(), window->geometry().top());
    const QRect frame = window->frameGeometry();
    // This local text, added to the failure messages, hides the helper functions of the same name
    // for the rest of the test.
    const std::string shown = "frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                              std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " on " +
                              std::to_string(area.width()) + "x" + std::to_string(area.height());
    EXPECT_EQ(frame.topLeft(), area.topLeft()) << shown;
    // Inside the area, as far as the window's minimum size allows.
    EXPECT_TRUE(frame.right() <= area.right() || window->width() == window->minimumWidth()) << shown;
    // QRect's bottom() and right() are both inclusive edges, so comparing them directly allows a
    // frame that just touches the area's border. A window already at its smallest height may stick
    // out.
    EXPECT_TRUE(frame.bottom() <= area.bottom() || window->height() == window->minimumHeight()) << shown;
}

// The frame is moved, and shrunk only where it is larger than the area.
TEST(RestoredFrame, MovedAndShrunkJustEnoughToLieInsideTheArea)
{
    // The area is 1366 x 728. A frame of 600 x 400 at 900,500 fits by size and is only moved, to
    // 1366 - 600 = 766 and 728 - 400 = 328. One 758 high does not fit, so it goes to the top and
    // is cut to 728.
    const QRect area(0, 0, 1366, 728);
    struct Case {
        const char* what;
        QRect frame, inside;
    };
    const Case cases[] = {
        {"inside", {10, 20, 800, 600}, {10, 20, 800, 600}},
        {"title bar above the screen", {0, -30, 1366, 758}, {0, 0, 1366, 728}},
        {"past the lower right corner", {900, 500, 600, 400}, {766, 328, 600, 400}},
        {"larger than the area", {-5, -5, 1400, 800}, {0, 0, 1366, 728}},
    };
    for (const Case& c : cases) EXPECT_EQ(frameInside(c.frame, area), c.inside) << c.what;
}

// The main window's normal geometry, which a window manager gives back at the first
// restore: a tenth smaller each way and centred in the available area, so that a title bar
// and borders lie on the screen around it; at least the window's smallest size, at most
// the area.
TEST(RestoredFrame, TheNormalGeometryLeavesRoomForAFrameOnTheScreen)
{
    struct Case {
        const char* what;
        QRect available;
        QSize minimum;
        QRect normal;
    };
    // Sizes and offsets are rounded down. For 1366 x 728, nine tenths are 1229 x 655, and half of
    // the rest gives 68 and 36. For a width of 1024, nine tenths are 921, below the minimum of
    // 1000, so 1000 is taken and x is 12. An area starting at y 40 adds that offset: 40 + 36 = 76.
    // Where the minimum exceeds the area, the area wins.
    const Case cases[] = {
        {"1366 x 768 with a task bar at the foot", {0, 0, 1366, 728}, {813, 638}, {68, 36, 1229, 655}},
        {"1280 x 1024", {0, 0, 1280, 1024}, {813, 638}, {64, 51, 1152, 921}},
        {"1024 x 768, the window's smallest width wider than nine tenths", {0, 0, 1024, 768}, {1000, 638},
         {12, 38, 1000, 691}},
        {"a task bar at the top", {0, 40, 1366, 728}, {813, 638}, {68, 76, 1229, 655}},
        {"a screen smaller than the window's smallest size", {0, 0, 800, 600}, {813, 638}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(normalGeometryIn(c.available, c.minimum), c.normal) << c.what;
}

TEST_F(MainWindowTest, APortThatCannotBeOpenedShowsTheSettingsWindow)
{
    // The settings window's probe does find port 7, since presentPorts holds it. So the failed
    // opening gives the only box, without a second one about there being no ports.
    setSetting("Impostazioni", "PortaSeriale", "7");  // not among the ports that open
    loadMainWindow();

    ASSERT_EQ(dialogs().messages.size(), 1u);
    // The box names the port and the device behind it.
    EXPECT_EQ(dialogs().last().text, text("iniMESS_UNABLETOOPEN") + " COM7 (/dev/velmaro-com7)");
    EXPECT_EQ(dialogs().last().title, "Porta seriale non aperta");  // what happened, not "Codice errato"
    EXPECT_EQ(dialogs().last().style, vbOKOnly);
    EXPECT_TRUE(ctx->state.PortaNonAperta);
    EXPECT_TRUE(ctx->forms.isLoaded("frmImpostazioni"));
    EXPECT_TRUE(ctx->forms.find("frmImpostazioni")->isVisible());
    EXPECT_FALSE(window->TimerLink->Enabled());
    // Only link supervision depends on the port being open; the sensor timer starts all the same,
    // at its usual interval.
    EXPECT_TRUE(window->timerSens->Enabled());
    EXPECT_EQ(window->timerSens->Interval(), 500);
}

// The program starts with a port that cannot be opened: the port's box, then (with no port
// at all) the settings window's own box, and once the main window is up the settings
// window stands over it with the focus, so that the user can choose a port at once.
TEST_F(MainWindowTest, StartWithAFailingPortLeavesTheSettingsWindowActiveOverTheMainWindow)
{
    // The ports the settings window's probe finds, and the boxes that must follow. With no ports
    // at all, a second box comes after the one for the failed opening.
    struct Case {
        std::set<int> present;
        QStringList boxes;  // language keys, in order
    };
    const Case cases[] = {{{1, 2, 3, 7}, {"iniMESS_UNABLETOOPEN"}},
                          {{}, {"iniMESS_UNABLETOOPEN", "iniMESS_NOCOMM"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.size());
        newContext();
        // The probe registered by newContext() reads this member when it is called, so setting it
        // afterwards still counts. newContext() does not reset it, so each round sets its own.
        presentPorts = c.present;
        setSetting("Impostazioni", "PortaSeriale", "7");
        // newContext() replaces the scripted port, so the list of ports that open has to be set
        // after it and before the window is shown.
        port.openablePorts = {1, 2, 3};
        // Shown and not just loaded as in the other tests, because a window must be on the screen
        // for the question of which one is active to mean anything.
        window = static_cast<frmMDImain*>(ctx->forms.show(QStringLiteral("frmMDImain")));
        ASSERT_NE(window, nullptr);
        QWidget* settings = ctx->forms.find("frmImpostazioni");
        ASSERT_NE(settings, nullptr);
        waitWithEvents(3000, [&] { return QApplication::activeWindow() == settings; });

        QStringList expected;
        for (const QString& key : c.boxes)
            expected << (key == "iniMESS_UNABLETOOPEN" ? text(key) + " COM7 (/dev/velmaro-com7)" : text(key));
        EXPECT_EQ(dialogs().texts(), expected);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(settings->isVisible());
        // On top: a window of its own that stays over the main window, and the active one.
        EXPECT_TRUE(settings->isWindow());
        // A widget has no window handle until its native window exists; without this check the
        // next line could dereference null.
        ASSERT_NE(settings->windowHandle(), nullptr);
        EXPECT_EQ(settings->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_EQ(QApplication::activeWindow(), settings);
        // Deleted before the next round's newContext() replaces the context this window was made
        // in.
        delete settings;
        ctx->state.PortaNonAperta = false;
    }
}

TEST_F(MainWindowTest, AMissingOrUnusablePortSettingCountsAsAPortThatCannotBeOpened)
{
    // A port text that is missing, not a number or 0 ends up as COM0, which names no device. With
    // the speed index 6 or -1 the port number itself is good, so the box names COM1 and its device
    // although the speed is what was refused.
    struct Case {
        const char* port;  // nullptr: missing
        const char* baud;
        int missingBoxes;
        const char* told;  // the port the box names
    };
    // A missing port key is reported by the main window's load and again by the settings window's.
    const Case cases[] = {{nullptr, "5", 2, "COM0"},
                          {"COM1", "5", 0, "COM0"},
                          {"0", "5", 0, "COM0"},
                          {"1", "6", 0, "COM1 (/dev/velmaro-com1)"},
                          {"1", "-1", 0, "COM1 (/dev/velmaro-com1)"}};
    for (const Case& c : cases) {
        // The missing port is a null pointer, from which a std::string must not be built, hence
        // the substitute text.
        SCOPED_TRACE(std::string(c.port ? c.port : "(missing)") + " / " + c.baud);
        newContext();
        if (c.port) setSetting("Impostazioni", "PortaSeriale", c.port);
        else removeSetting("Impostazioni", "PortaSeriale");
        setSetting("Impostazioni", "BaudRate", c.baud);
        loadMainWindow();

        EXPECT_EQ(missingKeyBoxes().size(), c.missingBoxes);
        EXPECT_FALSE(port.open);
        EXPECT_TRUE(ctx->state.PortaNonAperta);
        // The filter leaves out the missing-key boxes, so the check is that the failed opening is
        // told exactly once, whatever other boxes come with it.
        EXPECT_EQ(dialogs().texts().filter(text("iniMESS_UNABLETOOPEN")),
                  QStringList{text("iniMESS_UNABLETOOPEN") + " " + c.told});
        EXPECT_TRUE(ctx->forms.isLoaded("frmImpostazioni"));
        EXPECT_FALSE(window->TimerLink->Enabled());
        EXPECT_TRUE(window->timerSens->Enabled());
    }
}

TEST_F(MainWindowTest, TheSensorsWindowExistsHiddenAndRefusesToCloseUntilChiudi)
{
    loadMainWindow();
    QWidget* sensori = ctx->forms.find("frmSensori");
    ASSERT_NE(sensori, nullptr);
    EXPECT_FALSE(frameOf(sensori)->isVisible());

    // Shown first, so that the close that follows is tried on a window in use. close() returning
    // false means that the window refused it.
    ctx->forms.show("frmSensori");
    EXPECT_FALSE(frameOf(sensori)->close());
    EXPECT_TRUE(ctx->forms.isLoaded("frmSensori"));

    // Called by name through the meta-object, since the window is held here as a plain QWidget.
    QMetaObject::invokeMethod(sensori, "cmdChiudi_Click");
    EXPECT_FALSE(frameOf(sensori)->isVisible());
    EXPECT_TRUE(ctx->forms.isLoaded("frmSensori"));
    // Chiudi hides the window and sets this property, but does not unload it, so the form can
    // still be found and shown again.
    EXPECT_TRUE(ctx->forms.property("frmSensori", "ChiusuraConsentita").toBool());
}

class MainWindowUnload : public MainWindowTest {
protected:
    // The window deletes itself on closing, so the fixture's pointer is cleared or TearDown would
    // delete it a second time. No event loop runs here to carry out deferred deletions; they are
    // sent by hand, and on return the objects waiting for deletion are gone.
    void closeMainWindow()
    {
        window->close();
        window = nullptr;  // deleted by its close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(MainWindowUnload, WithTheLinkUpSendsTheEndOfSessionOnceAndClosesThePort)
{
    loadMainWindow();
    ctx->forms.show("frmDataLogger");
    ctx->forms.setProperty("frmDataLogger", "SensTrack", true);
    // A QPointer turns null when its object is destroyed, which lets the test ask about the data
    // logger after the main window has closed.
    QPointer<QWidget> logger = ctx->forms.find("frmDataLogger");
    ctx->state.EcuConnessa = 1;
    port.defaultReply = true;
    VbTimer* timerSens = window->timerSens;
    VbTimer* timerLink = window->TimerLink;
    QObject::connect(timerSens, &QObject::destroyed, [&] { timerSens = nullptr; });
    QObject::connect(timerLink, &QObject::destroyed, [&] { timerLink = nullptr; });

    closeMainWindow();

    // The vector holds each command sent, so this checks both that command 3 went out and that
    // nothing else did.
    EXPECT_EQ(port.commands, std::vector<int>{3});
    EXPECT_FALSE(port.open);
    EXPECT_EQ(port.closeCalls, 1);
    // The fixture's endProgram only counts its calls, so the test process goes on after the unload
    // ends the program.
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(ctx->forms.isLoaded("frmSensori"));
    EXPECT_TRUE(logger.isNull());
}

TEST_F(MainWindowUnload, WithTheLinkDownSendsNothing)
{
    loadMainWindow();
    // The port is open all the same: the command depends on the ECU having answered, while closing
    // the port and ending the program do not.
    ctx->state.EcuConnessa = 0;
    closeMainWindow();
    EXPECT_TRUE(port.commands.empty());
    EXPECT_EQ(port.closeCalls, 1);
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowUnload, AfterAFailedOpeningThePortIsNotTouched)
{
    setSetting("Impostazioni", "PortaSeriale", "7");
    loadMainWindow();
    // The settings window stays open; closing the main window closes the program anyway.
    closeMainWindow();
    // Both counters are checked, so the unload did not even try to close a port that was never
    // opened.
    EXPECT_EQ(port.closeCalls, 0);
    EXPECT_EQ(port.closeAttemptsWhileClosed, 0);
    EXPECT_TRUE(port.commands.empty());
}

TEST_F(MainWindowUnload, StopsThePollingAndSupervisionTimersBeforeTheEndOfSession)
{
    loadMainWindow();
    ctx->state.EcuConnessa = 1;
    port.defaultReply = true;
    // The timers' pointers are copied because the callback runs in the middle of the unload, while
    // the timers still exist. After closeMainWindow() they must no longer be used.
    VbTimer* sens = window->timerSens;
    VbTimer* link = window->TimerLink;
    VbTimer* eventi = window->TimerEventi;
    // The load leaves this timer off, so it is switched on here; otherwise finding it running
    // later could not show that the unload left it alone.
    eventi->setEnabled(true);
    std::vector<bool> seen;
    port.onCommand = [&](int) {
        // The state at the moment of the end-of-session command, in the order of the expected
        // values: enabled and interval 0 for polling, the same two for supervision, then the event
        // timer.
        seen = {sens->Enabled(), sens->Interval() == 0, link->Enabled(), link->Interval() == 0, eventi->Enabled()};
    };
    closeMainWindow();
    // Polling and supervision are off with interval 0; the pending-event timer is not stopped.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));
}

TEST_F(MainWindowUnload, RemovesTheTrayHookLast)
{
    loadMainWindow();
    SysyTray& tray = window->tray();
    // Hooked by the test itself, with the assertion after it making sure that there is a hook to
    // remove.
    tray.AgganciaProcFinestra(window);
    ASSERT_TRUE(tray.ProcAgganciata);
    bool hookedAtCommand = false;
    ctx->state.EcuConnessa = 1;
    // Takes down whether the hook is still there when the unload sends its command. Together with
    // the check after close() this gives the order: command first, hook removed later.
    port.onCommand = [&](int) { hookedAtCommand = tray.ProcAgganciata; };
    window->close();  // the window is destroyed later: its tray can still be read
    EXPECT_TRUE(hookedAtCommand);
    EXPECT_FALSE(tray.ProcAgganciata);
    window = nullptr;
    // Only now is the window really deleted, and the tray reference with it, so nothing may read
    // the tray from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, ThePanelShowsItsInstrumentsAtRest)
{
    loadMainWindow();
    EXPECT_EQ(window->PictureLedComunicazioneSeriale->BackColor(), vbRed);
    // At rest each segment of the bar has the unlit colour; one lit segment would fail the loop.
    for (int i = 0; i < RpmBar::kSegments; ++i) EXPECT_EQ(window->PictureRPM->SegmentColor(i), RpmBar::kUnlit);
    EXPECT_EQ(window->GaugeTrail->Axis().Minimum(), -20);
    EXPECT_EQ(window->GaugeTrail->Axis().Maximum(), 120);
    EXPECT_EQ(window->GaugeTBenzina->Axis().Maximum(), 50);
    // The first ten labels are five pairs of scale ends, lowest value first; the first pair
    // matches the axis of GaugeTrail checked above. The last five are captions. The order is that
    // of the label indexes, so a label put in between shifts all those after it.
    const QStringList scale = {"-20", "120", "0", "120", "0", "255", "0", "255", "0", "50",
                               "TIPO DI CAMBIO:", "SOGLIA RPM", "RITARDO CAMBIO", "SOGLIA TRID", "TIPO INIETTORI"};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(window->LabelScritteLivelliSensori[i]->text(), scale[i]) << i;
    EXPECT_EQ(window->txtRPM->text(), "0000");
    for (QLineEdit* box : {window->txtRPM, window->txtTrail, window->txtLambda, window->TextSogliaRPM})
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(window->FileList->isHidden());
}

}  // namespace velmaro::test
