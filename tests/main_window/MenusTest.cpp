// The main window's commands driven headless: menu entries, big buttons, the lock
// while a calibration window is open, the map-set load, the manual, the help pop-up.
#include "MainWindowFixture.h"

#include "core/ApplicationINI.h"
#include "core/ChildWindow.h"
#include "core/SmallWindows.h"
#include "core/frmHelp.h"
#include "ecu_link/EcuImage.h"
#include "ecu_pages/frmParametriECU.h"
#include "main_window/MdiChild.h"
#include "main_window/ProgramEnd.h"
#include "main_window/frmSensori.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>

namespace velmaro::test {

namespace {

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool visible(QWidget* w)
{
    // Child windows count as shown on their own, whether or not the main window is.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    return sub ? !sub->isHidden() && !w->isHidden() : w->isVisible();
}

// A calibration window as the main window sees one: its load locks the menus and,
// when the ECU acknowledges, sets its running flag; its unload clears the flag and
// unlocks the menus.
class FakeCalibrationWindow : public QWidget {
public:
    FakeCalibrationWindow(AppContext& ctx, const QString& name, bool ProgramState::*flag, bool ack)
        : ctx_(ctx), flag_(flag)
    {
        setObjectName(name);
        ctx_.forms.call("frmMDImain", "BloccaMenu");
        if (ack) ctx_.state.*flag_ = true;
    }
    ~FakeCalibrationWindow() override
    {
        ctx_.state.*flag_ = false;
        ctx_.forms.call("frmMDImain", "SbloccaMenu");
    }

private:
    AppContext& ctx_;
    bool ProgramState::*flag_;
};

}  // namespace

class MenusTest : public MainWindowTest {
protected:
    frmMDImain* load()
    {
        // Windows of the lower subsystems registered by the program itself.
        for (const char* name : {"frmBootLoader", "frmAbout", "frmPassword", "frmHelp", "frmUpGrade"}) {
            ctx->forms.registerFactory(name, [name] {
                auto* w = new QWidget;
                w->setObjectName(name);
                w->setAttribute(Qt::WA_DeleteOnClose);
                return w;
            });
        }
        ctx->forms.registerFactory("frmTaratura", [this] {
            ++created["frmTaratura"];
            return adoptAsMdiChild(*ctx, new FakeCalibrationWindow(*ctx, "frmTaratura", &ProgramState::TaraturaInCorso,
                                                                    guidedAck));
        });
        ctx->forms.registerFactory("frmTaraturaAvanzata", [this] {
            ++created["frmTaraturaAvanzata"];
            return adoptAsMdiChild(*ctx, new FakeCalibrationWindow(*ctx, "frmTaraturaAvanzata",
                                                                    &ProgramState::TaraturaAvanzataAttiva, advancedAck));
        });
        ctx->CaricaFileMappa = [this](const QString& path) {
            loads << path;
            return loadSucceeds;
        };
        ctx->AggiornaFileMappa = [this](const QString& path) {
            updates << path;
            return false;
        };
        loadMainWindow();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // Posts a request and lets the dispatcher's tick come.
    void dispatch(int code)
    {
        ctx->state.EventoPendente = static_cast<std::int16_t>(code);
        window->TimerEventi->setEnabled(true);
        window->TimerEventi->fire();
        flushDeletes();
    }

    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    bool guidedAck = true;
    bool advancedAck = true;
    bool loadSucceeds = true;
    QStringList loads, updates;
    std::map<QString, int> created;
};

// ---------------- entries that open windows ----------------

TEST_F(MenusTest, EachEntryOpensItsWindowOnceAndBringsItBack)
{
    load();
    const std::pair<const char*, const char*> entries[] = {
        {"mnuDelMappaDB", "frmDelMappatura"}, {"mnuResetECU", "frmResetECU"},
        {"mnuNote", "frmAnnotazioni"},        {"mnuEsportaMappe", "frmExportData"},
        {"mnuSensori", "frmSensori"},         {"mnuMoltiplicatori", "frmMappe"},
        {"mnuAltriMolt", "frmVettori"},       {"mnuParam", "frmParametriECU"},
        {"mnuBootLoader", "frmBootLoader"},   {"mnuDataLogger", "frmDataLogger"},
        {"mnuDiagnosi", "frmDiagnosi"},       {"mnuParametri", "frmImpostazioni"},
        {"mnuPassword", "frmPassword"},       {"mnuInfo", "frmAbout"},
    };
    for (const auto& [entry, form] : entries) {
        ASSERT_NE(action(entry), nullptr) << entry;
        action(entry)->trigger();
        QWidget* first = ctx->forms.find(form);
        ASSERT_NE(first, nullptr) << entry << " opens " << form;
        EXPECT_TRUE(visible(first)) << form;
        action(entry)->trigger();
        EXPECT_EQ(ctx->forms.find(form), first) << form << " is brought back, not opened twice";
        EXPECT_EQ(ctx->forms.loadedNames().count(form), 1) << form;
    }
}

// The editing windows without control box: a title bar and no close, minimise or maximise
// button; maximised in the main window, and maximised again when restored or resized.
// Outside super-user mode the multiplier box is hidden, and its help icon with it.
TEST_F(MenusTest, TheMultiplierHelpIconGoesWithItsBox)
{
    load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(window->txtMolt->isVisible());
    int shownIcons = 0;
    for (QLabel* icon : window->findChildren<QLabel*>())
        if (icon->objectName().startsWith("PictureHelp") && icon->isVisible()) ++shownIcons;
    EXPECT_EQ(shownIcons, 8);
}

TEST_F(MenusTest, EditingWindowsHaveNoControlBoxAndStayMaximised)
{
    load();
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const char* name : {"frmMappe", "frmVettori", "frmDiagnosi", "frmParametriECU"}) {
        SCOPED_TRACE(name);
        QWidget* w = ctx->forms.show(name);
        ASSERT_NE(w, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        const Qt::WindowFlags flags = frame->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_TRUE(frame->isMaximized());

        frame->showMinimized();  // as a minimise button would, if there were one
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->isMaximized()) << "minimised";
        EXPECT_TRUE(w->isVisible()) << "minimised";
        frame->resize(300, 200);
        EXPECT_TRUE(frame->isMaximized()) << "resized";
        EXPECT_EQ(frame->pos(), QPoint(0, 0));
        EXPECT_TRUE(frame->isVisible());

        unloadWindow(w);
        flushDeletes();
        EXPECT_FALSE(ctx->forms.isLoaded(name));
    }
}

TEST_F(MenusTest, ALabelClickDoesWhatItsPictureDoes)
{
    load();
    window->show();
    QTest::mouseClick(window->LabelBottoni[1], Qt::LeftButton);
    EXPECT_TRUE(ctx->forms.isLoaded("frmVettori"));
    QTest::mouseClick(window->PictureButton[2], Qt::LeftButton);
    EXPECT_TRUE(ctx->forms.isLoaded("frmParametriECU"));
    // Raised again once the command ran.
    EXPECT_EQ(static_cast<QFrame*>(window->PictureButton[2])->frameShape(), QFrame::Panel);
}

TEST_F(MenusTest, CalibrationEntriesOpenOneVehicleWindowAndSetItsTag)
{
    load();
    action("mnuTaratura")->trigger();
    action("mnuTaratura")->trigger();
    EXPECT_EQ(ctx->forms.loadedNames().count("frmConfigCentralina"), 1);
    EXPECT_EQ(ctx->forms.property("frmConfigCentralina", "Tag").toString(), "1");
    EXPECT_FALSE(ctx->forms.isLoaded("frmTestTaratura")) << "tstr is 0 in the delivered settings";
    action("mnuTaraturaAvanzata")->trigger();
    EXPECT_EQ(ctx->forms.loadedNames().count("frmConfigCentralina"), 1);
    EXPECT_EQ(ctx->forms.property("frmConfigCentralina", "Tag").toString(), "3");

    setSetting("Generale", "tstr", "1");
    window->PictureButton_Click(5);
    EXPECT_TRUE(ctx->forms.isLoaded("frmTestTaratura"));
    EXPECT_EQ(ctx->forms.property("frmConfigCentralina", "Tag").toString(), "1");
}

// ---------------- commands on the link ----------------

TEST_F(MenusTest, LinkCheckWritesTheOutcomeInTheLinkLabel)
{
    load();
    port.commands.clear();
    port.replies = {true, false};
    action("mnuConCom")->trigger();
    EXPECT_EQ(ctx->state.EcuConnessa, 1);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), text("iniMESS_OKCOMSER"));
    action("mnuConCom")->trigger();
    EXPECT_EQ(ctx->state.EcuConnessa, 0);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), text("iniINT_ERR_SER1") + ". " + text("iniMESS_ERR_SER1"));
    EXPECT_EQ(port.commands, (std::vector<int>{2, 2}));
}

TEST_F(MenusTest, EepromUpdateReportsACommandNotAcknowledged)
{
    load();
    dialogs().clear();
    port.commands.clear();
    port.replies = {true};
    action("mnuAggiornaEE")->trigger();
    EXPECT_TRUE(dialogs().messages.empty());
    port.replies = {false};
    action("mnuAggiornaEE")->trigger();
    EXPECT_EQ(port.commands, (std::vector<int>{11, 11}));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_ERR_SER1"));
    EXPECT_EQ(dialogs().last().title, text("iniINT_ERR_SER1"));
    EXPECT_EQ(msgIcon(dialogs().last().style), vbExclamation);
}

TEST_F(MenusTest, PollingRestartAndLinkInterruption)
{
    load();
    window->timerSens->setEnabled(false);
    action("mnuTimerSens")->trigger();
    EXPECT_TRUE(window->timerSens->Enabled());
    EXPECT_EQ(window->timerSens->Interval(), 500);
    ctx->state.EcuConnessa = 1;
    action("mnuInterrCom")->trigger();
    EXPECT_EQ(ctx->state.EcuConnessa, 0);
}

// ---------------- exit ----------------

TEST_F(MenusTest, ExitAsksAndEndsOnlyOnYes)
{
    load();
    dialogs().clear();
    dialogs().queueAnswer(vbNo);
    action("mnuEsci")->trigger();
    EXPECT_EQ(programEnds, 0);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_EXIT"));
    EXPECT_EQ(dialogs().last().title, text("iniINT_EXIT"));
    EXPECT_EQ(dialogs().last().style, vbYesNo | vbQuestion);
    dialogs().queueAnswer(vbYes);
    window->PictureButton_Click(6);
    EXPECT_EQ(programEnds, 1);
}

// ---------------- lock while a calibration window is open ----------------

TEST_F(MenusTest, ACalibrationWindowLocksButtonsAndMenusButNotTheExit)
{
    load();
    window->show();
    ctx->forms.show("frmTaratura");
    ASSERT_TRUE(window->menuBloccato());

    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(window->PictureButton[i]->isEnabled()) << i;
    QTest::mouseClick(window->LabelBottoni[0], Qt::LeftButton);
    QTest::mouseClick(window->PictureButton[4], Qt::LeftButton);
    EXPECT_FALSE(ctx->forms.isLoaded("frmMappe"));
    EXPECT_FALSE(ctx->forms.isLoaded("frmDiagnosi"));
    // The entries of locked menus cannot fire, shortcuts included.
    for (const char* entry : {"mnuConCom", "mnuTimerSens", "mnuEsci", "mnuSensori", "mnuBootLoader", "mnuParametri",
                              "mnuInfo", "mnuAggiornaEE", "mnuAggiungiDettaglio"})
        EXPECT_FALSE(action(entry)->isEnabled()) << entry;

    dialogs().clear();
    dialogs().queueAnswer(vbYes);
    QTest::mouseClick(window->LabelBottoni[6], Qt::LeftButton);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_EXIT"));
    EXPECT_EQ(programEnds, 1);
}

// A locked big button looks disabled: its caption is no longer printed in white; the exit
// button, still usable, keeps its white caption.
TEST_F(MenusTest, LockedBigButtonsLookDisabled)
{
    load();
    window->show();
    // Pixels of a caption printed in white (or nearly), as it shows on the bar's picture.
    QWidget* bar = window->Toolbar3->widgetForAction(window->Toolbar3->actions().value(0));
    ASSERT_NE(bar, nullptr);
    auto whitePixels = [bar](QWidget* w) {
        const QImage picture = bar->grab(QRect(w->mapTo(bar, QPoint(0, 0)), w->size())).toImage();
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                n += c.red() > 235 && c.green() > 235 && c.blue() > 235;
            }
        return n;
    };
    for (int i = 0; i <= 6; ++i) EXPECT_GT(whitePixels(window->LabelBottoni[i]), 0) << i;

    window->BloccaMenu();
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(whitePixels(window->LabelBottoni[i]), 0) << i;
    EXPECT_GT(whitePixels(window->LabelBottoni[6]), 0);

    window->SbloccaMenu();
    for (int i = 0; i <= 5; ++i) EXPECT_GT(whitePixels(window->LabelBottoni[i]), 0) << i;
}

TEST_F(MenusTest, ClosingTheCalibrationUnlocksButTheWindowMenuStaysUnreachable)
{
    load();
    ctx->forms.show("frmTaratura");
    closeForm(*ctx, "frmTaratura");
    flushDeletes();
    EXPECT_FALSE(window->menuBloccato());
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(window->PictureButton[i]->isEnabled()) << i;
    EXPECT_TRUE(action("mnuConCom")->isEnabled());
    EXPECT_FALSE(window->mnuFinestra->menuAction()->isVisible());
    for (const char* entry : {"mnuCascata", "mnuTileHor", "mnuTileVer"})
        EXPECT_FALSE(action(entry)->isEnabled()) << entry;
}

TEST_F(MenusTest, ACalibrationRequestRefusedDuringAnotherKeepsTheMenusLocked)
{
    load();
    dispatch(1);
    ASSERT_TRUE(ctx->forms.isLoaded("frmTaratura"));
    ASSERT_TRUE(ctx->state.TaraturaInCorso);
    ASSERT_TRUE(window->menuBloccato());

    dispatch(3);  // created and closed at once: a guided calibration runs
    EXPECT_EQ(created["frmTaraturaAvanzata"], 1);
    EXPECT_FALSE(ctx->forms.isLoaded("frmTaraturaAvanzata"));
    EXPECT_TRUE(window->menuBloccato());
    EXPECT_FALSE(window->PictureButton[0]->isEnabled());
    EXPECT_FALSE(action("mnuMoltiplicatori")->isEnabled());

    closeForm(*ctx, "frmTaratura");
    flushDeletes();
    EXPECT_FALSE(window->menuBloccato());
    EXPECT_TRUE(action("mnuMoltiplicatori")->isEnabled());
}

TEST_F(MenusTest, AGuidedRequestRefusedDuringAnAdvancedCalibrationKeepsTheMenusLocked)
{
    load();
    dispatch(3);
    ASSERT_TRUE(ctx->forms.isLoaded("frmTaraturaAvanzata"));
    ASSERT_TRUE(ctx->state.TaraturaAvanzataAttiva);
    dispatch(1);
    EXPECT_EQ(created["frmTaratura"], 1);
    EXPECT_FALSE(ctx->forms.isLoaded("frmTaratura"));
    EXPECT_TRUE(window->menuBloccato());
}

TEST_F(MenusTest, JigModeLeavesNoShortcutOfTheHiddenMenus)
{
    ctx->state.ModoJig = true;
    load();
    for (const char* entry : {"mnuConCom", "mnuTimerSens", "mnuEsci"}) EXPECT_FALSE(action(entry)->isEnabled()) << entry;
    EXPECT_TRUE(action("mnuParametri")->isEnabled());
}

// ---------------- access keys of the menu bar ----------------

namespace {
// A key as the user types it: to the open menu, else to the widget with the keyboard focus.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}
}  // namespace

class MenuAccessKeys : public MenusTest, public ::testing::WithParamInterface<int> {};

// In every delivered language: Alt with the access key of a menu shown on the bar opens that
// menu, each time it is pressed. A hidden menu takes no access key from it: Finestra (always
// hidden) shares "F" with File in Italian, and "&Aggiorna EEProm" (hidden without /Collaudo)
// shares "A" with Affichage, Archivo, Adatok and Ansicht; the two took turns, and every
// second press opened nothing.
TEST_P(MenuAccessKeys, OpenTheirMenuEachTimeTheyArePressed)
{
    newContext(GetParam());
    load();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the main window did not become active";

    QStringList withAKey;
    for (QMenu* menu : {window->mnuFile, window->mnuvisualizza, window->mnuDati, window->mnuStrumenti,
                        window->mnuImpostazioni, window->mnuFinestra, window->mnuHelp}) {
        const QKeySequence key = QKeySequence::mnemonic(menu->title());
        if (!menu->menuAction()->isVisible() || key.isEmpty()) continue;
        withAKey << menu->objectName();
        for (int press = 1; press <= 3; ++press) {
            typeKey(key[0].key(), Qt::AltModifier);
            EXPECT_EQ(QApplication::activePopupWidget(), menu)
                << key.toString().toStdString() << " for \"" << menu->title().toStdString() << "\", press " << press
                << " opened "
                << (QApplication::activePopupWidget() ? QApplication::activePopupWidget()->objectName().toStdString()
                                                      : std::string("nothing"));
            // Escape closes the menu, a second one leaves the menu bar.
            typeKey(Qt::Key_Escape);
            typeKey(Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stays open after Escape";
        }
    }
    EXPECT_EQ(withAKey, QStringList({"mnuFile", "mnuvisualizza", "mnuDati", "mnuStrumenti", "mnuImpostazioni"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuAccessKeys, ::testing::Range(0, 8), [](const auto& info) {
    return ApplicationINI::languageSections().at(info.param).toStdString();
});

// ---------------- pending-event dispatcher ----------------

TEST_F(MenusTest, GuidedRequestInTestMessageModeStartsWithoutAcknowledge)
{
    load();
    guidedAck = false;
    ctx->state.ModoMessaggiTest = true;
    dispatch(1);
    QWidget* w = ctx->forms.find("frmTaratura");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(visible(w));
    EXPECT_TRUE(ctx->state.TaraturaInCorso);
    EXPECT_FALSE(window->TimerEventi->Enabled());

    // A second request only brings it back: no new window.
    ctx->state.TaraturaInCorso = false;
    dispatch(1);
    EXPECT_EQ(created["frmTaratura"], 1);
    EXPECT_FALSE(ctx->state.TaraturaInCorso);
}

TEST_F(MenusTest, GuidedRequestWithoutAcknowledgeClosesTheWindowAgain)
{
    load();
    guidedAck = false;
    dispatch(1);
    EXPECT_EQ(created["frmTaratura"], 1);
    EXPECT_FALSE(ctx->forms.isLoaded("frmTaratura"));
    EXPECT_FALSE(ctx->state.TaraturaInCorso);
    EXPECT_FALSE(window->menuBloccato());
}

TEST_F(MenusTest, AdvancedRequestIsRefusedInTestMessageMode)
{
    load();
    ctx->state.ModoMessaggiTest = true;
    dispatch(3);
    EXPECT_EQ(created["frmTaraturaAvanzata"], 1);
    EXPECT_FALSE(ctx->forms.isLoaded("frmTaraturaAvanzata"));
}

TEST_F(MenusTest, SaveRequestMarksAHandTunedSetEvenWithTheWindowOpen)
{
    load();
    action("mnuSalvaDB")->trigger();
    EXPECT_EQ(ctx->state.EventoPendente, 2);
    ASSERT_TRUE(window->TimerEventi->Enabled());
    window->TimerEventi->fire();
    ASSERT_TRUE(ctx->forms.isLoaded("frmSalvaConfigurazione"));
    EXPECT_TRUE(visible(ctx->forms.find("frmSalvaConfigurazione")));
    EXPECT_TRUE(ctx->state.FlagTaraturaManuale);

    ctx->state.FlagTaraturaManuale = false;
    dispatch(2);
    EXPECT_TRUE(ctx->state.FlagTaraturaManuale);
    EXPECT_EQ(ctx->forms.loadedNames().count("frmSalvaConfigurazione"), 1);

    ctx->state.FlagTaraturaManuale = false;
    ctx->state.PercorsoMappaCorrente = "c:/mappe/auto.tab";
    dispatch(2);
    EXPECT_FALSE(ctx->state.FlagTaraturaManuale);
}

TEST_F(MenusTest, FuelChoiceRequestCreatesAHiddenDialog)
{
    load();
    dispatch(4);
    QWidget* w = ctx->forms.find("frmSceltaMetanoGas");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isWindow()) << "a dialog of its own, not a child in the MDI area";
}

TEST_F(MenusTest, UnknownCodesOpenNothing)
{
    load();
    const QStringList before = ctx->forms.loadedNames();
    for (int code : {0, 5, -1, 99}) {
        dispatch(code);
        EXPECT_FALSE(window->TimerEventi->Enabled()) << code;
        EXPECT_EQ(ctx->state.EventoPendente, code) << "the code is kept";
    }
    EXPECT_EQ(ctx->forms.loadedNames(), before);
}

TEST_F(MenusTest, TwoPostsBeforeTheTickDispatchOnlyTheLater)
{
    load();
    action("mnuSalvaDB")->trigger();
    ctx->state.EventoPendente = 4;
    window->TimerEventi->setEnabled(true);
    window->TimerEventi->fire();
    EXPECT_TRUE(ctx->forms.isLoaded("frmSceltaMetanoGas"));
    EXPECT_FALSE(ctx->forms.isLoaded("frmSalvaConfigurazione"));
    EXPECT_FALSE(window->TimerEventi->Enabled());
    window->TimerEventi->fire();  // disabled: no second dispatch
    EXPECT_FALSE(ctx->forms.isLoaded("frmSalvaConfigurazione"));
}

// ---------------- map-set load ----------------

struct FuelCase {
    int fuel;
    const char* folder;  // under the program folder; nullptr: the folder of the last dialog
};

class MapSetLoadFolder : public MenusTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(MapSetLoadFolder, DialogStartsInTheFuelsFolder)
{
    const FuelCase c = GetParam();
    load();
    ctx->image->ParamValori[38] = 1;
    action("mnuCaricaDB")->trigger();  // cancelled, in CNGMaps
    ctx->image->ParamValori[38] = c.fuel;
    action("mnuCaricaDB")->trigger();
    ASSERT_EQ(dialogs().fileDialogs.size(), 2u);
    const auto& ask = dialogs().fileDialogs.back();
    const QString expected = ctx->paths.resolve(c.folder ? QString(c.folder) : QStringLiteral("\\CNGMaps\\"));
    EXPECT_EQ(QDir::cleanPath(ask.folder), QDir::cleanPath(expected));
    EXPECT_EQ(ask.title, text("CaricaMappeDaDB"));
    EXPECT_EQ(ask.filter, "Program (*.tab)");
}

INSTANTIATE_TEST_SUITE_P(Fuels, MapSetLoadFolder,
                         ::testing::Values(FuelCase{0, "\\GPLMaps\\"}, FuelCase{1, "\\CNGMaps\\"}, FuelCase{2, nullptr}));

TEST_F(MenusTest, CancelledMapSetDialogChangesNothing)
{
    load();
    const QString label = window->LabelNomeMappa->text();
    action("mnuCaricaDB")->trigger();
    EXPECT_EQ(window->LabelNomeMappa->text(), label);
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(updates.isEmpty());
}

TEST_F(MenusTest, TheLabelNamesAMapSetOnlyOnceItIsLoaded)
{
    load();
    const QString label = window->LabelNomeMappa->text();
    const QString bad = ctx->paths.resolve("\\GPLMaps\\rotto.tab");
    const QString good = ctx->paths.resolve("\\GPLMaps\\Panda 1200.tab");
    loadSucceeds = false;
    dialogs().queueOpenFile(bad);
    action("mnuCaricaDB")->trigger();
    EXPECT_EQ(window->LabelNomeMappa->text(), label);
    loadSucceeds = true;
    dialogs().queueOpenFile(good);
    action("mnuCaricaDB")->trigger();
    EXPECT_EQ(window->LabelNomeMappa->text(), "Panda 1200.tab");
    // The old layout is brought up to date before each load.
    EXPECT_EQ(updates, (QStringList{bad, good}));
    EXPECT_EQ(loads, (QStringList{bad, good}));
}

// ---------------- manual, help pop-up, notice ----------------

struct ManualCase {
    const char* section;
    const char* file;
};

class ManualFile : public MenusTest, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualFile, OpensTheManualOfTheLanguage)
{
    load();
    ctx->state.SezioneLingua = GetParam().section;
    const QString manual = ctx->paths.programFolder() + "/Manuals/" + GetParam().file;
    QDir().mkpath(ctx->paths.programFolder() + "/Manuals");
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dialogs().openedDocuments.clear();
    action("mnuManualeInstalQuor")->trigger();
    ASSERT_EQ(dialogs().openedDocuments.size(), 1);
    EXPECT_EQ(QDir::cleanPath(dialogs().openedDocuments[0]), QDir::cleanPath(manual));
    EXPECT_TRUE(dialogs().messages.empty());

    // Without the file the technician is told which manual was not found.
    ASSERT_TRUE(QFile::remove(manual));
    dialogs().openedDocuments.clear();
    action("mnuManualeInstalQuor")->trigger();
    EXPECT_TRUE(dialogs().openedDocuments.empty());
    // (A language without a file of its own also reports the text it lacks.)
    ASSERT_FALSE(dialogs().messages.empty());
    EXPECT_TRUE(dialogs().last().text.contains(GetParam().file)) << dialogs().last().text.toStdString();
    EXPECT_EQ(dialogs().last().style, vbOKOnly | vbExclamation);
}

INSTANTIATE_TEST_SUITE_P(Languages, ManualFile,
                         ::testing::Values(ManualCase{"Tedesco", "QUOR_MAN_GER.pdf"},
                                           ManualCase{"Italiano", "QUOR_MAN_ITA.pdf"},
                                           ManualCase{"Inglese", "QUOR_MAN_ENG.pdf"},
                                           ManualCase{"Ungherese", "QUOR_MAN_HUN.pdf"},
                                           ManualCase{"tedesco", "QUOR_MAN_.pdf"},
                                           ManualCase{"Klingon", "QUOR_MAN_.pdf"}));

TEST_F(MenusTest, HelpPopUpFollowsTheLastPointOverTheClientArea)
{
    load();
    registerSmallWindows(*ctx);  // the real help pop-up, with its size
    window->MDIForm_MouseMove(0, 0, 0, 0);
    window->PictureHelp_MouseMove(3, 0, 0, 10, 10);
    QWidget* help = ctx->forms.find("frmHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->pos(), QPoint(1000 / 15, 500 / 15));

    window->MDIForm_MouseMove(0, 0, 3000.5, 1500);
    EXPECT_EQ(window->myX, 3000);  // halves go to the even neighbour
    flushDeletes();
    EXPECT_FALSE(ctx->forms.isLoaded("frmHelp")) << "moving back onto the client area closes it";
    window->PictureHelp_MouseMove(0, 0, 0, 0, 0);
    help = ctx->forms.find("frmHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->pos(), QPoint(static_cast<int>((3000 * 0.75 + 1000) / 15), (1500 + 500) / 15));
    window->PictureHelp_MouseDown(0, 1, 0, 0, 0);
    flushDeletes();
    EXPECT_FALSE(ctx->forms.isLoaded("frmHelp"));

    // Far beyond 16 bits: kept inside the range, the program goes on.
    window->MDIForm_MouseMove(0, 0, 1e6, 40000);
    EXPECT_EQ(window->myX, 32767);
    window->PictureHelp_MouseMove(0, 0, 0, 0, 0);
    EXPECT_TRUE(ctx->forms.isLoaded("frmHelp"));
}

// Near the screen's lower or right edge the pop-up keeps its place from the last mouse
// position, moved just enough to lie wholly inside the screen's free area.
TEST_F(MenusTest, HelpPopUpNearTheEdgesLiesWhollyOnTheScreen)
{
    load();
    registerSmallWindows(*ctx);  // the real help pop-up: 4605 x 2910 twips
    const QRect area = window->screen()->availableGeometry();
    ASSERT_GE(area.width(), 307 + 216);
    ASSERT_GE(area.height(), 194 + 133);
    const int lowest = area.bottom() + 1 - 194, rightmost = area.right() + 1 - 307;
    struct Case {
        const char* where;
        double x, y;  // the last mouse position over the client area, in twips
        QPoint place;
    };
    const Case cases[] = {
        {"well inside", 3000, 1500, {216, 133}},  // (3000 x 0,75 + 1000) / 15, (1500 + 500) / 15
        {"near the bottom", 3000, 15.0 * area.bottom() - 200, {216, lowest}},
        {"near the right edge", 20.0 * area.right(), 1500, {rightmost, 133}},
        {"near the lower right corner", 20.0 * area.right(), 15.0 * area.bottom(), {rightmost, lowest}},
        {"beyond 16 bits", 1e6, 40000, {rightmost, lowest}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        window->MDIForm_MouseMove(0, 0, c.x, c.y);
        flushDeletes();
        window->PictureHelp_MouseMove(4, 0, 0, 0, 0);
        QWidget* help = ctx->forms.find("frmHelp");
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->size(), QSize(307, 194));
        EXPECT_EQ(help->pos(), c.place);
        EXPECT_TRUE(area.contains(help->frameGeometry()));
    }
}

namespace {

// The help icon a user finds beside a value box: on the same bar, right of the box and
// level with it. Null when there is none.
QLabel* helpIconBeside(QWidget* box)
{
    QLabel* found = nullptr;
    const QRect boxRect(box->mapTo(box->window(), QPoint(0, 0)), box->size());
    for (QLabel* icon : box->window()->findChildren<QLabel*>()) {
        if (!icon->objectName().startsWith("PictureHelp") || icon->parentWidget() != box->parentWidget()) continue;
        const QRect r(icon->mapTo(box->window(), QPoint(0, 0)), icon->size());
        if (r.left() < boxRect.right() || r.center().y() < boxRect.top() || r.center().y() > boxRect.bottom())
            continue;
        if (!found || r.left() < found->mapTo(box->window(), QPoint(0, 0)).x()) found = icon;
    }
    return found;
}

}  // namespace

TEST_F(MenusTest, EachHelpIconShowsTheTopicOfTheBoxItStandsBeside)
{
    ctx->state.ModoSuperUser = true;  // the multiplier box is shown
    load();
    registerSmallWindows(*ctx);       // the real help pop-up
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The panel's own boxes (the sensors window has boxes of the same names).
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {window->txtTrail, "TRAIL"}, {window->txtTrid, "TRID"},     {window->txtPrail, "PRAIL"},
        {window->txtPmap, "MAP"},    {window->txtTbenz, "TBENZ"},   {window->txtTgas, "TGAS"},
        {window->txtLevel, "LEVEL"}, {window->txtLambda, "LAMBDA"}, {window->txtMolt, "MOLT"},
    };
    std::set<QLabel*> icons;
    for (const auto& [box, title] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        QLabel* icon = helpIconBeside(box);
        ASSERT_NE(icon, nullptr) << "no help icon beside the box";
        ASSERT_TRUE(icon->isVisible());
        icons.insert(icon);
        QMouseEvent hover(QEvent::MouseMove, QPointF(4, 4), icon->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(icon, &hover);
        auto* help = qobject_cast<frmHelp*>(ctx->forms.find("frmHelp"));
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->LabelTitolo->text(), QString::fromLatin1(title));
        // The mouse leaves the icon: the pop-up closes, whatever lies beyond the icon.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(icon, &leave);
        flushDeletes();
        EXPECT_FALSE(ctx->forms.isLoaded("frmHelp"));
    }
    EXPECT_EQ(icons.size(), 9u);
    // There is no help topic for the engine speed, so no icon beside its box.
    EXPECT_EQ(helpIconBeside(window->txtRPM), nullptr);
    int iconsOnTheTopBar = 0;
    for (QLabel* l : window->Toolbar3->findChildren<QLabel*>())
        if (l->objectName().startsWith("PictureHelp")) ++iconsOnTheTopBar;
    EXPECT_EQ(iconsOnTheTopBar, 0);
}

// Each value box of the panel carries its name just above it, from the language file; the
// name goes with its box (the multiplier's box is shown in expert mode only).
class PanelBoxNames : public MenusTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PanelBoxNames, NameEveryShownBoxAndNoHiddenOne)
{
    const bool superUser = GetParam();
    ctx->state.ModoSuperUser = superUser;
    load();
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {window->txtTrail, "Temp. rail"}, {window->txtTrid, "Temp. riduttore"}, {window->txtPrail, "Press. rail"},
        {window->txtPmap, "Press. MAP"},  {window->txtTbenz, "Tempo benzina"},  {window->txtTgas, "Tempo gas"},
        {window->txtLevel, "Livello"},    {window->txtLambda, "Lambda"},        {window->txtMolt, "Moltiplicatore"},
        {window->txtRPM, "Giri motore"},
    };
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const auto& [box, name] = boxes[i];
        SCOPED_TRACE(box->objectName().toStdString());
        if (!box->isVisible()) {
            EXPECT_FALSE(window->lblNomeCasella[i]->isVisible()) << "a name over a hidden box";
            continue;
        }
        QLabel* found = nullptr;
        const QRect boxRect(box->mapTo(window, QPoint(0, 0)), box->size());
        for (QLabel* l : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRect r(l->mapTo(window, QPoint(0, 0)), l->size());
            if (r.bottom() <= boxRect.top() && r.bottom() >= boxRect.top() - 8 && r.left() <= boxRect.left() + 4 &&
                r.right() > boxRect.left())
                found = l;
        }
        ASSERT_NE(found, nullptr) << "no name over the box";
        EXPECT_EQ(found->text(), QString::fromLatin1(name));
        EXPECT_TRUE(found->isVisible());
    }
    EXPECT_EQ(window->txtMolt->isVisible(), superUser);
}

INSTANTIATE_TEST_SUITE_P(Modes, PanelBoxNames, ::testing::Bool());

// The help pop-up of the rail-temperature icon appears at its place (it is placed before it
// shows), and stays while the mouse goes from the icon onto it; leaving it for the work area
// closes it.
TEST_F(MenusTest, HelpPopUpShowsAtItsPlaceAndStaysUnderTheMouse)
{
    load();
    // Where the pop-up is at the moment it shows.
    struct ShowPlace : QObject {
        std::vector<QPoint> places;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show) places.push_back(static_cast<QWidget*>(o)->pos());
            return false;
        }
    } recorder;
    ctx->forms.registerFactory("frmHelp", [this, &recorder] {
        auto* help = new frmHelp(*ctx, ctx->mainWindow);
        help->installEventFilter(&recorder);
        return help;
    });
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    window->MDIForm_MouseMove(0, 0, 1200, 3000);
    QLabel* icon = window->PictureHelp[0];
    QMouseEvent hover(QEvent::MouseMove, QPointF(4, 4), icon->mapToGlobal(QPointF(4, 4)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(icon, &hover);
    QWidget* help = ctx->forms.find("frmHelp");
    ASSERT_NE(help, nullptr);
    const QPoint place(static_cast<int>((1200 * 0.75 + 1000) / 15), (3000 + 500) / 15);
    ASSERT_EQ(recorder.places.size(), 1u);
    EXPECT_EQ(recorder.places.front(), place) << "first shown elsewhere";
    EXPECT_EQ(help->pos(), place);

    // The mouse leaves the icon onto the pop-up: it stays.
    QCursor::setPos(help->mapToGlobal(help->rect().center()));
    QEvent leaveIcon(QEvent::Leave);
    QCoreApplication::sendEvent(icon, &leaveIcon);
    flushDeletes();
    ASSERT_TRUE(ctx->forms.isLoaded("frmHelp")) << "closed with the mouse over it";
    EXPECT_TRUE(help->isVisible());

    // From the pop-up onto the work area: it goes.
    QCursor::setPos(window->mdiArea()->mapToGlobal(window->mdiArea()->rect().bottomRight() - QPoint(5, 5)));
    QEvent leaveHelp(QEvent::Leave);
    QCoreApplication::sendEvent(help, &leaveHelp);
    flushDeletes();
    EXPECT_FALSE(ctx->forms.isLoaded("frmHelp"));
}

TEST_F(MenusTest, SensorDetailEntriesResizeTheSensorsWindow)
{
    load();
    QWidget* sensori = ctx->forms.find("frmSensori");
    ASSERT_NE(sensori, nullptr);
    QWidget* frame = qobject_cast<QMdiSubWindow*>(sensori->parentWidget()) ? sensori->parentWidget() : sensori;
    action("mnuAggiungiDettaglio")->trigger();
    EXPECT_EQ(frame->height(), 6645 / 15);
    action("mnuTogliDettaglio")->trigger();
    EXPECT_EQ(frame->height(), 2540 / 15);
}

// The sensors window has no close box: its Chiudi stays in sight at every height the window
// takes (its design height, with the detail added, with the detail taken away).
TEST_F(MenusTest, TheSensorsWindowsChiudiStaysInSightAtEveryHeight)
{
    load();
    window->resize(1366, 768);
    window->show();
    action("mnuSensori")->trigger();
    auto* sensori = qobject_cast<frmSensori*>(ctx->forms.find("frmSensori"));
    ASSERT_NE(sensori, nullptr);
    QWidget* frame = windowFrame(sensori);
    const struct {
        const char* entry;
        int heightTwips;
    } heights[] = {{nullptr, 6375}, {"mnuAggiungiDettaglio", 6645}, {"mnuTogliDettaglio", 2540}};
    for (const auto& h : heights) {
        if (h.entry) action(h.entry)->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->height(), h.heightTwips / 15);
        ASSERT_TRUE(sensori->isVisible());
        // What the window shows of its contents: its own rectangle inside the frame.
        const QRect chiudi(sensori->cmdChiudi->mapTo(sensori, QPoint(0, 0)), sensori->cmdChiudi->size());
        EXPECT_TRUE(sensori->cmdChiudi->isVisible()) << h.heightTwips;
        EXPECT_TRUE(sensori->rect().contains(chiudi))
            << "at " << h.heightTwips << " twips Chiudi lies at " << chiudi.y() << ".." << chiudi.bottom()
            << ", the window shows 0.." << sensori->rect().bottom();
    }
    QTest::mouseClick(sensori->cmdChiudi, Qt::LeftButton);
    EXPECT_TRUE(frame->isHidden());
}

// The sensors window's fuel switch runs the panel's switch: a calibration locks both, also
// when the sensors window was open before it started, and its end unlocks both.
TEST_F(MenusTest, ACalibrationLocksTheSensorsWindowsFuelSwitchWithThePanels)
{
    load();
    window->show();
    action("mnuSensori")->trigger();
    auto* sensori = qobject_cast<frmSensori*>(ctx->forms.find("frmSensori"));
    ASSERT_NE(sensori, nullptr);
    ASSERT_TRUE(sensori->CmdCommuta->isEnabled());
    ASSERT_TRUE(window->CmdCommuta->isEnabled());

    for (const char* calibration : {"frmTaratura", "frmTaraturaAvanzata"}) {
        ctx->forms.show(calibration);
        ASSERT_TRUE(window->menuBloccato()) << calibration;
        EXPECT_FALSE(window->CmdCommuta->isEnabled()) << calibration;
        EXPECT_FALSE(sensori->CmdCommuta->isEnabled()) << calibration;

        closeForm(*ctx, calibration);
        flushDeletes();
        ASSERT_FALSE(window->menuBloccato()) << calibration;
        EXPECT_TRUE(window->CmdCommuta->isEnabled()) << calibration;
        EXPECT_TRUE(sensori->CmdCommuta->isEnabled()) << calibration;
    }

    // Closed after its Chiudi and made again while a calibration runs, it comes locked.
    ctx->forms.show("frmTaratura");
    sensori->cmdChiudi->click();
    unloadWindow(sensori);
    flushDeletes();
    ASSERT_FALSE(ctx->forms.isLoaded("frmSensori"));
    auto* again = qobject_cast<frmSensori*>(ctx->forms.show("frmSensori"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->CmdCommuta->isEnabled());
    closeForm(*ctx, "frmTaratura");
    flushDeletes();
    EXPECT_TRUE(again->CmdCommuta->isEnabled());
}

}  // namespace velmaro::test
