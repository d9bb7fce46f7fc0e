// A window closed while it waits for the ECU. Each read or write lets the technician's
// clicks run while the program waits for the answer, and so does a whole read or a
// download: a close then (the window's own button, its frame's, Esc, the program's exit),
// or the control that started the wait pressed again, reaches the window in the middle of
// its own method. The window stays until that method has finished and closes then, once;
// the control pressed again is refused while the first press runs: no second question,
// load or write, and at most one box after the close. The whole program on the simulator,
// each row from a fresh start, every control worked as the technician works it (the
// sanitizer build tells a window used after it was destroyed).
//
// A number box whose typed value writes to the ECU once it is taken, left while the program
// talks to the ECU (another window came over the page): the value goes to the ECU once the
// conversation is over, never inside it.
#include "InTheWait.h"
#include "MapSetSteps.h"

#include "core/ChildWindow.h"
#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "platform/VbTimer.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "widgets/NumEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace close_during_the_wait {

namespace {

constexpr int kInjectorCell = 168;  // injectors 1 and 3, point 1

// What the control that starts the wait is, and how the technician works it.
enum class Kind {
    Click,      // a button or a check box, clicked with the mouse
    ListDown,   // a closed drop-down list, its next entry chosen with the down arrow
    Timer,      // a timer of the window's own (the delayed read offer)
    MenuEntry,  // a menu entry of the main window
};

struct Control {
    Kind kind;
    const char* name;  // its object name (a menu entry's, on the main window)
    const char* window = nullptr;  // the window it is on, when not the one that waits
};

// How the technician closes the window while it waits.
enum class CloseBy {
    OwnButton,  // its own button that closes it (Chiudi), clicked twice
    AccessKey,  // that button's access key (Alt+C), wherever the focus is on the page
    Frame,      // its frame's close box (a window of its own: the window manager's close)
    Escape,     // the Esc key
    Program,    // File -> Esci, the program's end (answered Yes)
};

// What closing does to it.
enum class Closed { Destroyed, Hidden };

// What the ECU does meanwhile.
enum class Ecu {
    Silent,   // answers nothing from the press on: every exchange waits its three attempts
    Answers,  // answers at once: the wait for each answer is short, but there is one
};

class OnTheSimulator;

struct WaitCase {
    const char* name;
    const char* page;       // the window that waits
    Control start;          // the control that starts the wait
    Control again;          // the control that would start it again
    CloseBy closeBy;
    const char* closeWith;  // its own button that closes it
    Ecu ecu;
    Closed closed;
    // Whatever the technician does before: opening the page as a menu does, typing.
    std::function<void(OnTheSimulator&)> before;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// The whole program on the simulator, the ECU found; each test from a fresh start.
class OnTheSimulator : public ::testing::Test {
public:
    OnTheSimulator()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
        // The link supervision finds the ECU: the windows write only to an ECU that answers.
        fireOnce(mainWindow()->TimerLink);
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    frmMDImain* mainWindow() const { return qobject_cast<frmMDImain*>(program.main.data()); }
    // The window of that name, also while it is being opened (before the registry has it).
    QWidget* page(const char* name) const
    {
        if (QWidget* w = program.ctx.forms.find(QLatin1String(name))) return w;
        return program.main ? program.main->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    void fireOnce(VbTimer* timer)
    {
        timer->setEnabled(true);
        timer->fire();
        timer->setEnabled(false);
        program.settle();
    }

    // A menu entry of the main window; File -> "Salva dati su DataBase" leaves its window to
    // the pending-event timer.
    void choose(const char* entry)
    {
        program.choose(entry);
        if (mainWindow()->TimerEventi->Enabled()) mainWindow()->TimerEventi->fire();
        program.settle();
    }

    // A control of the window by its name: one of its own, not one of a page that lies in
    // it (the main window's panel and the sensors window both have a fuel switch).
    template <typename T>
    static T* controlOf(QWidget* window, const char* name)
    {
        for (T* c : window->findChildren<T*>(QLatin1String(name))) {
            bool onAPage = false;
            for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
                onAPage = onAPage || qobject_cast<QMdiSubWindow*>(p);
            if (!onAPage) return c;
        }
        return nullptr;
    }

    // Works the control as the technician does.
    void press(const char* pageName, const Control& c)
    {
        if (c.kind == Kind::MenuEntry) {
            auto* action = program.main->findChild<QAction*>(QLatin1String(c.name));
            ASSERT_NE(action, nullptr) << c.name;
            action->trigger();
            // File -> "Salva dati su DataBase" leaves its window to the pending-event timer.
            if (mainWindow()->TimerEventi->Enabled()) mainWindow()->TimerEventi->fire();
            return;
        }
        if (c.window) pageName = c.window;
        QWidget* w = page(pageName);
        ASSERT_NE(w, nullptr) << pageName << " is not open";
        switch (c.kind) {
        case Kind::Click: {
            auto* button = controlOf<QAbstractButton>(w, c.name);
            ASSERT_NE(button, nullptr) << c.name;
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case Kind::ListDown: {
            auto* list = controlOf<QComboBox>(w, c.name);
            ASSERT_NE(list, nullptr) << c.name;
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            break;
        }
        case Kind::Timer: {
            auto* timer = w->findChild<VbTimer*>(QLatin1String(c.name));
            ASSERT_NE(timer, nullptr) << c.name;
            ASSERT_TRUE(timer->Enabled()) << c.name << " is not armed";
            timer->fire();
            break;
        }
        case Kind::MenuEntry: break;
        }
    }

    // The exchanges the ECU has received so far, retries folded in.
    std::size_t exchangesSoFar() const { return exchanges(writes.frames()).size(); }

    ProgramOnScreen program{0, true};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

class CloseDuringTheWait : public OnTheSimulator, public ::testing::WithParamInterface<WaitCase> {};

// Chooses the delivered set "set.tab" on the vehicle window's tab of redefined sets.
void chooseASetInTheVehicleWindow(OnTheSimulator& f)
{
    writeAnsiLines(f.program.t.folder.file(QStringLiteral("GPLMaps/set.tab")),
                   mapSetLines(*f.program.ctx.image, DatiMappa{}, QLatin1Char('.')), f.program.ctx.dataCodePage());
    f.choose("mnuTaratura");
    QWidget* w = f.page("frmConfigCentralina");
    ASSERT_NE(w, nullptr);
    w->findChild<QTabWidget*>(QStringLiteral("SSTabConfCen"))->setCurrentIndex(1);
    auto* list = w->findChild<QComboBox*>(QStringLiteral("ComboMappeRidefinite"));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findText(QStringLiteral("set.tab")));
    ASSERT_GE(list->currentIndex(), 0);
}

// Dati -> "Carica tutti i dati da ECU" that missed injector 1's word of the first point,
// then the save window with a name typed.
void missAWordThenOpenTheSave(OnTheSimulator& f)
{
    f.ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply, 3);  // the read's three attempts
    f.choose("mnuUploadECU");
    ASSERT_EQ(f.dialogs.last().text, f.text("KoUp") + QStringLiteral(" 1"));
    f.choose("mnuSalvaDB");
    QWidget* w = f.page("frmSalvaConfigurazione");
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("TextNomeMappa")), QStringLiteral("Car"));
}

// Opens a page from the main window's menu.
std::function<void(OnTheSimulator&)> opened(const char* entry)
{
    return [entry](OnTheSimulator& f) { f.choose(entry); };
}

// Types into a box of a page.
void type(OnTheSimulator& f, const char* page, const char* box, const QString& text)
{
    auto* edit = f.page(page)->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

constexpr Control click(const char* name) { return {Kind::Click, name}; }

// The diagnosis page (its read on opening answered No), then its flags page.
void openTheFlags(OnTheSimulator& f)
{
    f.dialogs.queueAnswer(vbNo);
    f.choose("mnuDiagnosi");
    f.press("frmDiagnosi", click("cmdFlags"));
    f.program.settle();
}

// The vector editor, a Portata value typed in it, and its default sets for Portata with the
// shown set confirmed: "Chiudi" then writes that set into the ECU.
void confirmADefaultSet(OnTheSimulator& f)
{
    f.choose("mnuAltriMolt");
    type(f, "frmVettori", "txtNewVal_5", QStringLiteral("1"));
    f.press("frmVettori", click("cmdDefaultPortata"));
    f.program.settle();
    f.press("frmDefVett", click("cmdConfermaPortata"));
    f.program.settle();
}

// A base set that the vehicle window's search finds by its brand becomes the current set,
// with the ECU's version read (its software keeps the calibration marks): the save window
// writes the marks as it opens, reading the ECU's bits of their cell first.
void findACurrentSet(OnTheSimulator& f)
{
    EcuImage set;
    set.DiagValori[1] = (12 << 5) | 22;
    writeAnsiLines(f.program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps/Punto.tab")),
                   mapSetLines(set, DatiMappa{}, QLatin1Char('.')).mid(0, 16) +
                       QStringList{"BASE", "Fiat", "Punto", "188A4", "1242", "44", "4", "8", "1", "Ostven 3.2", "",
                                   "0", "1", "0", "0"},
                   f.program.ctx.dataCodePage());
    f.fireOnce(f.mainWindow()->timerSens);
    searchFromTheVehicleWindow(f.program, QStringLiteral("Fiat"));
    ASSERT_FALSE(f.program.ctx.state.PercorsoMappaCorrente.isEmpty());
}

// The main window's panel and its menus.
constexpr const char* kMain = "frmMDImain";

const WaitCase kCases[] = {
    // The parameter page: the read it offers on opening, a list, the interpolation box, the
    // parameters typed and saved.
    {"ParametriReadOfferedOnOpening", "frmParametriECU", {Kind::Timer, "TimerRitardo"}, click("cmdLeggi"),
     CloseBy::OwnButton, "cmdChiudi", Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.program.ctx.state.RiletturaNecessaria = true;  // the page offers a read after opening
         f.choose("mnuParam");
     }},
    {"ParametriOpening", "frmParametriECU", {Kind::MenuEntry, "mnuParam"}, {Kind::MenuEntry, "mnuParam"},
     CloseBy::Program, "cmdChiudi", Ecu::Silent, Closed::Destroyed, {}},
    {"ParametriSwitchingType", "frmParametriECU", {Kind::ListDown, "cmbTipoComm"}, {Kind::ListDown, "cmbTipoComm"},
     CloseBy::OwnButton, "cmdChiudi", Ecu::Silent, Closed::Destroyed, opened("mnuParam")},
    {"ParametriInterpolation", "frmParametriECU", click("CheckInterpola"), click("CheckInterpola"),
     CloseBy::OwnButton, "cmdChiudi", Ecu::Silent, Closed::Destroyed, opened("mnuParam")},
    {"ParametriSavingTyped", "frmParametriECU", click("cmdAgg"), click("cmdAgg"), CloseBy::Program, "cmdChiudi",
     Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.choose("mnuParam");
         type(f, "frmParametriECU", "txtSoglia_cambio", QStringLiteral("250"));
     }},
    // The diagnosis pages.
    {"DiagnosiReadOnOpening", "frmDiagnosi", {Kind::MenuEntry, "mnuDiagnosi"}, {Kind::MenuEntry, "mnuDiagnosi"},
     CloseBy::AccessKey, "cmdChiudi", Ecu::Silent, Closed::Destroyed, {}},
    {"DiagnosiReset", "frmDiagnosi", click("cmdResDiag"), click("cmdResDiag"), CloseBy::OwnButton, "cmdChiudi",
     Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.dialogs.queueAnswer(vbNo);  // its read on opening
         f.choose("mnuDiagnosi");
     }},
    {"DiagFlagsTick", "frmDiagFlags", click("chkAbilDiag_0"), click("chkAbilDiag_0"), CloseBy::OwnButton, "cmdChiudi",
     Ecu::Silent, Closed::Destroyed,
     openTheFlags},
    {"DiagFlagsReset", "frmDiagFlags", click("cmdResDiag"), click("cmdResDiag"), CloseBy::OwnButton, "cmdChiudi",
     Ecu::Silent, Closed::Destroyed,
     openTheFlags},
    // The editors: the vectors, the per-injector multipliers, the multiplier map.
    {"VettoriNewValue", "frmVettori", click("CmdNewVal_0"), click("CmdNewVal_0"), CloseBy::OwnButton, "cmdEsc",
     Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.choose("mnuAltriMolt");
         type(f, "frmVettori", "txtNewVal_0", QStringLiteral("1500"));
     }},
    // An editor's own whole read: its close is held until the read is over.
    {"VettoriWholeRead", "frmVettori", click("cmdRead"), click("cmdRead"), CloseBy::OwnButton, "cmdEsc",
     Ecu::Answers, Closed::Destroyed, opened("mnuAltriMolt")},
    {"InjectorsNewValue", "frmVettoriMoltInj", click("cmdNewval_1"), click("cmdNewval_1"), CloseBy::OwnButton,
     "cmdEsc", Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.program.open(QStringLiteral("frmVettoriMoltInj"));
         type(f, "frmVettoriMoltInj", "txtNewVal_1", QStringLiteral("1000"));
     }},
    {"MapNewValue", "frmMappe", click("cmdNewval"), click("cmdNewval"), CloseBy::Program, "cmdEsc", Ecu::Silent,
     Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.choose("mnuMoltiplicatori");
         type(f, "frmMappe", "txtNewVal", QStringLiteral("100"));
     }},
    // The map sets: the save, the vehicle window's load and download.
    {"SaveReadingAMissedInjectorWord", "frmSalvaConfigurazione", click("ComSalva"), click("ComSalva"),
     CloseBy::OwnButton, "cmdEsc", Ecu::Silent, Closed::Destroyed, missAWordThenOpenTheSave},
    {"VehicleWindowLoadAndDownload", "frmConfigCentralina", click("ComCarica"), click("ComCarica"),
     CloseBy::OwnButton, "cmdEsc", Ecu::Answers, Closed::Destroyed, chooseASetInTheVehicleWindow},
    {"VehicleWindowDownloadThenTheMenusToo", "frmConfigCentralina", click("ComCarica"),
     {Kind::MenuEntry, "mnuDownloadECU"}, CloseBy::Program, "cmdEsc", Ecu::Answers, Closed::Destroyed,
     chooseASetInTheVehicleWindow},
    {"VehicleWindowDownloadThenASetFromTheFileMenu", "frmConfigCentralina", click("ComCarica"),
     {Kind::MenuEntry, "mnuCaricaDB"}, CloseBy::OwnButton, "cmdEsc", Ecu::Answers, Closed::Destroyed,
     [](OnTheSimulator& f) {
         chooseASetInTheVehicleWindow(f);
         f.dialogs.queueOpenFile(f.program.t.folder.file(QStringLiteral("GPLMaps/set.tab")));
     }},
    // The windows of the main window's own: the sensors window hides, the reset window has a
    // frame of its own.
    {"SensorsDiagnosisBox", "frmSensori", click("chkAbilDiag"), click("chkAbilDiag"), CloseBy::OwnButton,
     "cmdChiudi", Ecu::Silent, Closed::Hidden,
     [](OnTheSimulator& f) {
         f.program.ctx.state.AbilDiagDaCodice = true;
         f.choose("mnuSensori");
     }},
    {"SettingsAppliedToThePort", "frmImpostazioni", click("cmdAggiorna"), click("cmdAggiorna"), CloseBy::Escape,
     "cmdEsci", Ecu::Silent, Closed::Destroyed, opened("mnuParametri")},
    {"EcuReset", "frmResetECU", click("cmdReset"), click("cmdReset"), CloseBy::Frame, "cmdChiudi", Ecu::Silent,
     Closed::Destroyed, opened("mnuResetECU")},
    {"SensorsFuelSwitch", "frmSensori", click("CmdCommuta"), click("CmdCommuta"), CloseBy::OwnButton, "cmdChiudi",
     Ecu::Silent, Closed::Hidden, opened("mnuSensori")},
    {"FuelChoiceWritten", "frmSceltaMetanoGas", {Kind::ListDown, "cmbGplMetano"}, {Kind::ListDown, "cmbGplMetano"},
     CloseBy::Frame, "cmdAvanti", Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) { f.program.open(QStringLiteral("frmSceltaMetanoGas")); }},
    // The vector defaults write the shown set on "Chiudi"; the vector editor beside them is
    // refused meanwhile.
    {"VectorDefaultsWrittenOnClosing", "frmDefVett", click("cmdEsc"), {Kind::Click, "CmdNewVal_5", "frmVettori"},
     CloseBy::Frame, "cmdEsc", Ecu::Silent, Closed::Destroyed, confirmADefaultSet},
    // The frame tester, opened by its name.
    {"FrameTesterSending", "frmDiagSer", click("cmdInvia"), click("cmdInvia"), CloseBy::OwnButton, "cmdChiudi",
     Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.program.open(QStringLiteral("frmDiagSer"));
         type(f, "frmDiagSer", "txtCodice", QStringLiteral("6"));
     }},
    // Windows that read or write as they open.
    {"ExportOpening", "frmExportData", {Kind::MenuEntry, "mnuEsportaMappe"}, {Kind::MenuEntry, "mnuEsportaMappe"},
     CloseBy::Program, "cmdChiudi", Ecu::Silent, Closed::Destroyed, {}},
    {"SaveWindowOpeningOnACurrentSet", "frmSalvaConfigurazione", {Kind::MenuEntry, "mnuSalvaDB"},
     {Kind::MenuEntry, "mnuDownloadECU"}, CloseBy::Program, "cmdEsc", Ecu::Silent, Closed::Destroyed,
     findACurrentSet},
    // The main window's own: "Controllo comunicazione", the panel's fuel switch, "Aggiorna
    // EEProm" (test mode); the program's exit waits for them.
    {"LinkCheckFromTheFileMenu", kMain, {Kind::MenuEntry, "mnuConCom"}, {Kind::MenuEntry, "mnuConCom"},
     CloseBy::Program, "", Ecu::Silent, Closed::Destroyed, {}},
    {"MainPanelFuelSwitch", kMain, click("CmdCommuta"), {Kind::MenuEntry, "mnuConCom"}, CloseBy::Program, "",
     Ecu::Silent, Closed::Destroyed, {}},
    {"EepromUpdate", kMain, {Kind::MenuEntry, "mnuAggiornaEE"}, click("CmdCommuta"), CloseBy::Program, "",
     Ecu::Silent, Closed::Destroyed,
     [](OnTheSimulator& f) {
         f.program.ctx.state.ModoCollaudo = true;  // started with /Collaudo
         f.mainWindow()->mnuAggiornaEE->setVisible(true);
     }},
};

}  // namespace

TEST_P(CloseDuringTheWait, TheWindowClosesOnceItsWaitIsOverAndTheControlIsNotRunTwice)
{
    const WaitCase& c = GetParam();
    if (c.before) c.before(*this);
    if (HasFatalFailure()) return;
    program.settle();
    dialogs.clear();

    int destroyed = 0;
    bool thereAtTheGesture = false, againReached = false, againSaid = false, thereAfterTheClose = false;
    std::size_t boxesBeforeAgain = 0, boxesAfterAgain = 0, boxesAfterTheClose = 0;
    std::size_t exchangesBeforeAgain = 0, exchangesAfterAgain = 0;
    InTheNextWait during(*program.ctx.link, [&] {
        QWidget* w = page(c.page);
        thereAtTheGesture = w != nullptr;
        if (!w) return;
        QObject::connect(w, &QObject::destroyed, [&destroyed] { ++destroyed; });
        boxesBeforeAgain = dialogs.messages.size();
        ReachedControl reached;
        QWidget* againWindow = c.again.window ? page(c.again.window) : w;
        QWidget* againControl = c.again.kind == Kind::MenuEntry || !againWindow
                                    ? nullptr
                                    : controlOf<QWidget>(againWindow, c.again.name);
        if (againControl) againControl->installEventFilter(&reached);
        exchangesBeforeAgain = exchangesSoFar();
        press(c.page, c.again);
        exchangesAfterAgain = exchangesSoFar();
        if (againControl) againControl->removeEventFilter(&reached);
        againReached = reached.presses > 0;
        // A menu entry chosen meanwhile is refused, and the link line says why.
        againSaid = mainWindow()->ComunicazioneSeriale->text() == text("EcuOccupata");
        boxesAfterAgain = dialogs.messages.size();
        const bool shownAtTheClose = windowFrame(w)->isVisible();  // a page still opening is not shown yet
        switch (c.closeBy) {
        case CloseBy::OwnButton: {
            auto* close = w->findChild<QAbstractButton*>(QLatin1String(c.closeWith));
            ASSERT_NE(close, nullptr) << c.closeWith;
            QTest::mouseClick(close, Qt::LeftButton);
            QTest::mouseClick(close, Qt::LeftButton);  // impatient: twice
            break;
        }
        case CloseBy::AccessKey: {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_C, Qt::AltModifier);
            break;
        }
        case CloseBy::Frame: windowFrame(w)->close(); break;
        case CloseBy::Escape: QTest::keyClick(w, Qt::Key_Escape); break;
        case CloseBy::Program:
            press(c.page, {Kind::MenuEntry, "mnuEsci"});
            press(c.page, {Kind::MenuEntry, "mnuEsci"});  // impatient: twice
            break;
        }
        boxesAfterTheClose = dialogs.messages.size();
        // Still inside the wait: the window lives on, shown, and whatever closes it waits.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        thereAfterTheClose =
            page(c.page) != nullptr && windowFrame(page(c.page))->isVisible() == shownAtTheClose && program.main;
    });
    if (c.ecu == Ecu::Silent) ecu().setLinkUp(false);
    press(c.page, c.start);
    program.settle();

    ASSERT_TRUE(during.ran()) << "the program sent nothing after the press";
    EXPECT_TRUE(thereAtTheGesture) << "the window was not there while it waited";
    EXPECT_FALSE(againReached) << c.again.name << " took the press while its window talked to the ECU";
    EXPECT_EQ(exchangesAfterAgain, exchangesBeforeAgain)
        << c.again.name << " started an exchange inside the wait:" << framelog::describe(writes.frames());
    if (c.again.kind == Kind::MenuEntry) {
        EXPECT_TRUE(againSaid) << c.again.name << " was refused without a word";
    }
    EXPECT_EQ(boxesAfterAgain, boxesBeforeAgain) << "pressed again: " << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(thereAfterTheClose) << "closed inside the wait";
    // Whatever the close asks comes after the wait: the program's exit asks its question last.
    std::size_t boxesOfTheClose = 0;
    if (c.closeBy == CloseBy::Program) {
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.last().text, program.ctx.message(QStringLiteral("MESS_EXIT")));
        EXPECT_EQ(dialogs.texts().count(program.ctx.message(QStringLiteral("MESS_EXIT"))), 1);
        boxesOfTheClose = 1;
    }
    EXPECT_LE(dialogs.messages.size() - boxesAfterTheClose, 1u + boxesOfTheClose) << dialogs.texts().join(" | ").toStdString();
    if (c.closed == Closed::Destroyed) {
        EXPECT_EQ(page(c.page), nullptr) << "still open";
        EXPECT_EQ(destroyed, 1);
    } else {
        ASSERT_NE(page(c.page), nullptr);
        EXPECT_FALSE(windowFrame(page(c.page))->isVisible());
        EXPECT_EQ(destroyed, 0);
    }
    if (c.closeBy == CloseBy::Program) {
        EXPECT_EQ(program.main, nullptr) << "the program did not end: " << dialogs.texts().join(" | ").toStdString();
    }
    // The save was refused: no file, not even part of one.
    EXPECT_FALSE(QFile::exists(program.t.folder.file(QStringLiteral("GPLMaps/Car.tab"))));
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseDuringTheWait, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct LeftBoxCase {
    const char* name;
    std::function<void(OnTheSimulator&)> open;
    const char* page;
    const char* box;    // the number box
    const char* typed;  // what the technician types into it
    int cell;           // the ECU cell it writes
    std::uint32_t written;
};

void PrintTo(const LeftBoxCase& c, std::ostream* os) { *os << c.name; }

const LeftBoxCase kLeftBoxes[] = {
    // The cold reducer's threshold, in degrees; the ECU holds kelvin.
    {"FlagsColdReducerThreshold", openTheFlags, "frmDiagFlags", "CWRidFreddo", "35", 422, 308},
    // The RPM factor's second step, 4 in either ECU family.
    {"ParametersRpmFactor", opened("mnuParam"), "frmParametriECU", "CWFattRPM", "2", 413, 4},
};

class ValueBoxLeftDuringAConversation : public OnTheSimulator, public ::testing::WithParamInterface<LeftBoxCase> {};

}  // namespace

TEST_P(ValueBoxLeftDuringAConversation, TakesItsValueOnceTheConversationIsOver)
{
    const LeftBoxCase& c = GetParam();
    program.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.main, 10000)) << "the main window did not become active";
    c.open(*this);
    if (HasFatalFailure()) return;
    auto* box = page(c.page) ? page(c.page)->findChild<NumEdit*>(QLatin1String(c.box)) : nullptr;
    ASSERT_NE(box, nullptr) << c.box;
    // Typed, not taken yet: neither Enter nor the box left.
    box->editor()->setFocus(Qt::MouseFocusReason);
    box->editor()->selectAll();
    QTest::keyClicks(box->editor(), QLatin1String(c.typed));
    ASSERT_TRUE(box->editor()->hasFocus());
    program.settle();
    dialogs.clear();
    (void)writes.frames();
    ecu().clearLog();

    // Data -> "Carica tutti i dati da ECU" (its question answered Yes): in its first wait a
    // window of another program comes over the page and takes the keyboard.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another program"));
    elsewhere.setGeometry(700, 500, 200, 100);
    bool cameOver = false;
    std::size_t exchangesBefore = 0, exchangesAfter = 0;
    QString shownMeanwhile;
    InTheNextWait during(*program.ctx.link, [&] {
        exchangesBefore = exchangesSoFar();
        elsewhere.show();
        elsewhere.activateWindow();
        cameOver = QTest::qWaitForWindowActive(&elsewhere, 10000);
        exchangesAfter = exchangesSoFar();
        shownMeanwhile = box->editor()->text();
    });
    press(c.page, {Kind::MenuEntry, "mnuUploadECU"});
    program.settle();

    ASSERT_TRUE(during.ran()) << "the whole read sent nothing";
    ASSERT_TRUE(cameOver) << "the other window did not become active";
    EXPECT_EQ(exchangesAfter, exchangesBefore)
        << "the box left wrote inside the whole read:" << framelog::describe(writes.frames());
    EXPECT_EQ(shownMeanwhile, QLatin1String(c.typed));
    // Once the read is over: the typed value, written after everything the read asked.
    const std::vector<Exchange> sent = exchanges(writes.frames());
    ASSERT_GT(sent.size(), 1u);
    EXPECT_EQ(sent.back().cell, c.cell);
    EXPECT_EQ(sent.back().command, 1);
    EXPECT_EQ(sent.back().data, c.written);
    EXPECT_EQ(writesOf(writes.frames()), (CellWrites{{c.cell, c.written}}));
    EXPECT_EQ(ecu().cell(c.cell), c.written);
    EXPECT_EQ(box->editor()->text(), QLatin1String(c.typed));
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueBoxLeftDuringAConversation, ::testing::ValuesIn(kLeftBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace close_during_the_wait
