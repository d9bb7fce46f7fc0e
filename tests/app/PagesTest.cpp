// Every page of the work area, as a user moves between them: the buttons on its frame;
// opened over another page it is the visible, active page in its own state; closed, it
// gives the page below back visible, active and maximised; minimised by code, its menu
// item brings it back; closed, it stays closed while other windows open and close. Then
// the sensors window, which is the one page that is not maximised. Every registered window
// is a page of the table or left out with its reason; the windows of their own stay over
// the main window.
#include "ProgramOnScreen.h"
#include "PageTable.h"
#include "WindowSweep.h"
#include "XProperties.h"

#include "core/ChildWindow.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/Slide.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>
#include <map>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// The windows of their own that stay over the main window (a click on the main window
// leaves them in front), each opened as a user opens it: its menu entry, else by name as
// the window that offers it does.
struct OwnWindowCase {
    const char* name;
    const char* entry;
};

const OwnWindowCase kOwnWindows[] = {
    {"frmAnnotazioni", "mnuNote"},   {"frmBootLoader", "mnuBootLoader"}, {"frmImpostazioni", "mnuParametri"},
    {"frmResetECU", nullptr},        {"frmSceltaMetanoGas", nullptr},    {"frmStoriaMappa", nullptr},
    {"frmDefVett", nullptr},         {"frmSaveMappatura", nullptr},      {"frmDelMappatura", nullptr},
    {"frmPassword", "mnuPassword"},  {"frmTestTaratura", nullptr},
};

void PrintTo(const OwnWindowCase& w, std::ostream* os) { *os << w.name; }

// The other registered windows the page table leaves out, and why.
const LeftOut kOtherLeftOut[] = {
    {"frmMDImain", "the main window itself, which holds the work area"},
    {"frmHelp", "the help pop-up, a borderless window shown by a help icon (MenusTest)"},
    {"frmUpGrade", "the upgrade notice, a borderless window sliding up at the screen's corner"},
    {"frmProgress", "the progress window of the whole-image transfers, shown only while one runs"},
};

std::vector<LeftOut> leftOutOfThePageTable()
{
    std::vector<LeftOut> out(std::begin(kOtherLeftOut), std::end(kOtherLeftOut));
    for (const OwnWindowCase& w : kOwnWindows) out.push_back({w.name, "a window of its own over the main window"});
    return out;
}

class Pages : public ::testing::TestWithParam<PageCase> {
protected:
    Pages() : program(0, true) {}

    QMdiArea* area() { return program.mdiArea(); }

    // Opens (or brings back) the page as a user does: its menu entry, else by name.
    QWidget* openPage(const PageCase& page)
    {
        if (page.entry) {
            auto* entry = program.main->findChild<QAction*>(QLatin1String(page.entry));
            if (!entry) return nullptr;
            entry->trigger();
            program.settle();
            return program.ctx.forms.find(QLatin1String(page.name));
        }
        return program.open(QLatin1String(page.name));
    }

    QString notInItsState(QWidget* w, Shown state) { return velmaro::test::notInItsState(area(), w, state); }

    static bool closed(const QPointer<QWidget>& w)
    {
        return !w || w->isHidden() || !frameOf(w) || frameOf(w)->isHidden();
    }

    ProgramOnScreen program;
};

}  // namespace

TEST_P(Pages, FrameButtonsAreThoseOfThePage)
{
    const PageCase& page = GetParam();
    QWidget* w = openPage(page);
    ASSERT_NE(frameOf(w), nullptr);
    const Qt::WindowFlags flags = frameOf(w)->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << "a title bar";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << "a minimise button";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << "a maximise button";
    const bool close = page.box == Box::CloseOnly;
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), close) << "the close button";
    // The frame's menu and its close button go together.
    EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), close) << "the frame's menu";
}

TEST_P(Pages, OverAnotherPageBackFromMinimisedAndClosed)
{
    const PageCase& page = GetParam();
    const QString name = QLatin1String(page.name);
    ASSERT_NE(area(), nullptr);

    // The page below: the diagnosis page, which opens the flags page (the map editor below it).
    const QString belowName = name == QLatin1String("frmDiagnosi") ? QStringLiteral("frmMappe") : QStringLiteral("frmDiagnosi");
    QPointer<QWidget> below = program.open(belowName);
    ASSERT_NE(frameOf(below), nullptr);
    ASSERT_TRUE(frameOf(below)->isMaximized());

    QPointer<QWidget> w = openPage(page);
    ASSERT_NE(w, nullptr) << "no window opens";
    EXPECT_EQ(notInItsState(w, page.state), QString()) << "opened over " << belowName.toStdString();
    ASSERT_NE(frameOf(below), nullptr) << "the page below closed";
    EXPECT_TRUE(frameOf(below)->isMaximized()) << "the page below keeps its state";

    frameOf(w)->showMinimized();  // by code, or by the window manager
    program.settle();
    QPointer<QWidget> again = openPage(page);
    EXPECT_EQ(again, w) << "opened twice";
    EXPECT_EQ(notInItsState(w, page.state), QString()) << "brought back after it was minimised";

    auto* close = w->findChild<QAbstractButton*>(QLatin1String(page.closeButton));
    ASSERT_NE(close, nullptr);
    close->click();
    program.settle();
    EXPECT_TRUE(closed(w)) << "its own button leaves it open";
    ASSERT_FALSE(below.isNull());
    EXPECT_EQ(notInItsState(below, Shown::Maximised), QString()) << "the page below, after the page closed";

    // Other windows open and close: the closed page does not come back.
    for (const char* other : {"frmVettori", "frmAbout", "frmExportData"}) {
        if (name == QLatin1String(other) || belowName == QLatin1String(other)) continue;
        QPointer<QWidget> o = program.open(QLatin1String(other));
        ASSERT_NE(o, nullptr);
        unloadWindow(o);
        program.settle();
        EXPECT_TRUE(closed(w)) << "back after " << other << " opened and closed";
    }
    EXPECT_EQ(notInItsState(below, Shown::Maximised), QString()) << "the page below, after the others closed";
}

INSTANTIATE_TEST_SUITE_P(EveryPage, Pages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// A window registered later is a page of the table or left out with its reason: it cannot
// slip past these tests.
TEST(PageTable, EveryRegisteredWindowIsAPageOrLeftOutWithItsReason)
{
    ProgramOnScreen program(0, true);
    std::vector<const char*> pages;
    for (const PageCase& page : kPages) pages.push_back(page.name);
    EXPECT_EQ(unaccountedFor(program.ctx.forms.registeredNames(), pages, leftOutOfThePageTable()), QStringList());
}

namespace {
class OwnWindows : public ::testing::TestWithParam<OwnWindowCase> {
protected:
    OwnWindows() : program(0, true) {}
    ProgramOnScreen program;
};
}  // namespace

// Not a page of the work area: a window of its own whose transient parent is the main
// window, so that the window manager keeps it over the main window (maximised or not)
// when the main window is clicked. The X server holds that for the window manager to read
// (WM_TRANSIENT_FOR): the platform writes it only for some kinds of window (dialogs, tool
// windows), not for a plain top-level window with a transient parent. Its menu entry
// brings it back, the same window.
TEST_P(OwnWindows, StayOverTheMainWindow)
{
    const OwnWindowCase& c = GetParam();
    auto open = [&]() -> QWidget* {
        if (!c.entry) return program.open(QLatin1String(c.name));
        auto* entry = program.main->findChild<QAction*>(QLatin1String(c.entry));
        if (!entry) return nullptr;
        entry->trigger();
        program.settle();
        return program.ctx.forms.find(QLatin1String(c.name));
    };
    QPointer<QWidget> w = open();
    ASSERT_NE(w, nullptr) << "no window opens";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(frameOf(w), nullptr) << "a page of the work area";
    ASSERT_NE(w->windowHandle(), nullptr);
    ASSERT_NE(program.main->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), program.main->windowHandle()) << "not held over the main window";
    EXPECT_EQ(xTransientFor(w), program.main->winId()) << "the window manager is not told to keep it over the main window";

    // A click on the main window's work area, then its menu entry again.
    QTest::mouseClick(program.mdiArea()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    program.settle();
    ASSERT_FALSE(w.isNull()) << "closed by a click on the main window";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowHandle()->transientParent(), program.main->windowHandle());
    EXPECT_EQ(xTransientFor(w), program.main->winId());
    if (c.entry) {
        EXPECT_EQ(open(), w.data()) << "opened twice";
    }
    w->setProperty("ChiusuraConsentita", true);
    unloadWindow(w);
    program.settle();
}

INSTANTIATE_TEST_SUITE_P(EveryOwnWindow, OwnWindows, ::testing::ValuesIn(kOwnWindows),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The program with the simulator, for the tests of one sequence of windows.
class PageSequence : public ::testing::Test {
protected:
    explicit PageSequence(bool superUser = true) : program(0, superUser) {}

    QMdiArea* area() { return program.mdiArea(); }
    QAction* entry(const char* name) { return program.main->findChild<QAction*>(QLatin1String(name)); }
    void use(const char* name) { program.choose(name); }
    QWidget* sensori() { return program.ctx.forms.find(QStringLiteral("frmSensori")); }
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name)
    {
        return w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Clicks the window's button of that name, and lets the program take it in.
    void click(QWidget* w, const char* name)
    {
        auto* button = child<QAbstractButton>(w, name);
        if (!button) {
            ADD_FAILURE() << "no button " << name;
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        program.settle();
    }
    // Whether a click on the widget's middle reaches it: nothing lies over it.
    bool reachable(QWidget* w)
    {
        if (!w) return false;
        const QPoint middle = program.main->mapFromGlobal(w->mapToGlobal(w->rect().center()));
        QWidget* hit = program.main->childAt(middle);
        return hit && (hit == w || w->isAncestorOf(hit));
    }

    ProgramOnScreen program;
};

}  // namespace

// Diagnosi, its flags page, the flags page's Chiudi: the diagnosis page is back maximised
// and active, its super-user boxes whole, and its first Chiudi closes it.
TEST_F(PageSequence, DiagnosisPageAfterTheFlagsPageCloses)
{
    use("mnuDiagnosi");
    QPointer<QWidget> diagnosi = program.ctx.forms.find(QStringLiteral("frmDiagnosi"));
    ASSERT_NE(frameOf(diagnosi), nullptr);
    click(diagnosi, "cmdFlags");
    QPointer<QWidget> flags = program.ctx.forms.find(QStringLiteral("frmDiagFlags"));
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(area()->currentSubWindow(), frameOf(flags));

    click(flags, "cmdChiudi");
    EXPECT_TRUE(flags.isNull() || flags->isHidden());
    QMdiSubWindow* frame = frameOf(diagnosi);
    ASSERT_NE(frame, nullptr) << "the diagnosis page closed with the flags page";
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), area()->viewport()->rect());
    EXPECT_EQ(area()->currentSubWindow(), frame);
    for (const char* box : {"txtTIMER", "txtTIMER_GAS"}) {
        QWidget* b = child(diagnosi, box);
        ASSERT_NE(b, nullptr) << box;
        const QRect shown(b->mapTo(area()->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(area()->viewport()->rect().contains(shown)) << box << " is cut";
    }
    QAbstractButton* chiudi = child<QAbstractButton>(diagnosi, "cmdChiudi");
    ASSERT_TRUE(reachable(chiudi));
    QTest::mouseClick(chiudi, Qt::LeftButton);
    program.settle();
    EXPECT_TRUE(diagnosi.isNull()) << "the first Chiudi leaves the page open";
}

// "Sensori e flags": a child of the work area at its design size, at its top-left, without
// control box, never maximised, in front and active on its menu entry, over a maximised page
// it leaves the rest of that page to be used.
TEST_F(PageSequence, SensorsWindowOverAMaximisedPage)
{
    use("mnuAltriMolt");
    QPointer<QWidget> vettori = program.ctx.forms.find(QStringLiteral("frmVettori"));
    ASSERT_NE(frameOf(vettori), nullptr);
    use("mnuSensori");
    QMdiSubWindow* frame = frameOf(sensori());
    ASSERT_NE(frame, nullptr) << "not a child of the work area";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), kSensorsDesign);
    EXPECT_EQ(area()->currentSubWindow(), frame);
    // A fixed border: a drag on its corner leaves the size.
    const QPoint corner(frame->width() - 2, frame->height() - 2);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    QTest::mouseMove(frame, corner + QPoint(60, 40));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, corner + QPoint(60, 40));
    program.settle();
    EXPECT_EQ(frame->geometry(), kSensorsDesign) << "resized by the user";
    EXPECT_TRUE(area()->updatesEnabled()) << "the work area is not drawn";
    ASSERT_NE(frameOf(vettori), nullptr);
    EXPECT_TRUE(frameOf(vettori)->isMaximized());
    EXPECT_TRUE(reachable(child(sensori(), "cmdChiudi")));

    // Maximised by code: it goes back to its design size.
    frame->showMaximized();
    program.settle();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), kSensorsDesign);

    // The page below keeps its buttons where the sensors window does not lie.
    QAbstractButton* leggi = child<QAbstractButton>(vettori, "cmdRead");
    ASSERT_NE(leggi, nullptr);
    EXPECT_TRUE(reachable(leggi)) << "the vector editor's read button is covered";
    QAbstractButton* esc = child<QAbstractButton>(vettori, "cmdEsc");
    ASSERT_TRUE(reachable(esc)) << "the vector editor's Chiudi is covered";
    QTest::mouseClick(esc, Qt::LeftButton);
    program.settle();
    EXPECT_TRUE(vettori.isNull()) << "the vector editor's Chiudi does nothing";
    EXPECT_EQ(area()->currentSubWindow(), frame) << "the sensors window is the page left";

    // Under a page opened later, its menu entry brings it to the front, active.
    use("mnuParam");
    QWidget* parametri = program.ctx.forms.find(QStringLiteral("frmParametriECU"));
    ASSERT_NE(frameOf(parametri), nullptr);
    EXPECT_EQ(area()->currentSubWindow(), frameOf(parametri));
    use("mnuSensori");
    EXPECT_EQ(area()->currentSubWindow(), frame);
    EXPECT_EQ(frame->geometry(), kSensorsDesign);
    EXPECT_TRUE(frameOf(parametri)->isMaximized());
    EXPECT_TRUE(reachable(child(sensori(), "CmdCommuta")));
}

// Visualizza: "Togli dettaglio sensori" leaves 2540 twips of height at the same width, the
// contents at their design places, cut at the bottom; "Aggiungi dettaglio" 6645 twips.
TEST_F(PageSequence, SensorDetailEntriesCutTheContentsWithoutSqueezingThem)
{
    use("mnuSensori");
    QMdiSubWindow* frame = frameOf(sensori());
    ASSERT_NE(frame, nullptr);
    const char* const controls[] = {"CmdCommuta", "LedSensOk", "GaugePmap", "GaugeLambda", "KnobRPM", "txtTrail",
                                    "txtLambda", "chkAbilDiag", "cmdChiudi"};
    std::map<QString, QRect> atDesignSize;
    for (const char* name : controls) {
        QWidget* c = child(sensori(), name);
        ASSERT_NE(c, nullptr) << name;
        atDesignSize[QLatin1String(name)] = QRect(c->mapTo(frame, QPoint(0, 0)), c->size());
    }
    use("mnuTogliDettaglio");
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 11040 / 15, 2540 / 15));
    for (const char* name : controls) {
        QWidget* c = child(sensori(), name);
        EXPECT_EQ(QRect(c->mapTo(frame, QPoint(0, 0)), c->size()), atDesignSize[QLatin1String(name)])
            << name << " moved or changed size";
    }
    // What the lower window still shows is whole: the fuel switch and the lamps.
    for (const char* name : {"CmdCommuta", "LedSensOk", "LedSafety"}) {
        QWidget* c = child(sensori(), name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(frame->rect().contains(QRect(c->mapTo(frame, QPoint(0, 0)), c->size()))) << name;
    }
    use("mnuAggiungiDettaglio");
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 11040 / 15, 6645 / 15));
    for (const char* name : controls) {
        QWidget* c = child(sensori(), name);
        const QRect r(c->mapTo(frame, QPoint(0, 0)), c->size());
        EXPECT_EQ(r, atDesignSize[QLatin1String(name)]) << name;
        EXPECT_TRUE(frame->rect().contains(r)) << name << " is cut with the detail shown";
    }
}

// Hidden with its Chiudi after the work area had it over a maximised page, it does not come
// back when other windows open and close: the advanced calibration, the about window and its
// "System Info".
TEST_F(PageSequence, AClosedSensorsWindowNeverComesBackUnasked)
{
    use("mnuDiagnosi");
    use("mnuSensori");
    ASSERT_NE(frameOf(sensori()), nullptr);
    click(sensori(), "cmdChiudi");
    ASSERT_TRUE(frameOf(sensori())->isHidden());

    QPointer<QWidget> avanzata = program.open(QStringLiteral("frmTaraturaAvanzata"));
    // The advanced calibration is open over the diagnosis page: else this proves nothing.
    ASSERT_NE(frameOf(avanzata), nullptr) << "the advanced calibration did not open";
    EXPECT_TRUE(frameOf(avanzata)->isVisible());
    EXPECT_EQ(area()->currentSubWindow(), frameOf(avanzata));
    EXPECT_TRUE(frameOf(sensori())->isHidden()) << "back with the advanced calibration";
    unloadWindow(avanzata);
    program.settle();
    EXPECT_TRUE(avanzata.isNull() || frameOf(avanzata) == nullptr || frameOf(avanzata)->isHidden())
        << "the advanced calibration stays open";
    EXPECT_TRUE(frameOf(sensori())->isHidden()) << "back after the advanced calibration closed";
    use("mnuInfo");
    QWidget* about = program.ctx.forms.find(QStringLiteral("frmAbout"));
    ASSERT_NE(about, nullptr);
    click(about, "cmdSysInfo");
    click(about, "cmdOK");
    EXPECT_TRUE(frameOf(sensori())->isHidden()) << "back after the about window";
    QWidget* diagnosi = program.ctx.forms.find(QStringLiteral("frmDiagnosi"));
    ASSERT_NE(diagnosi, nullptr);
    EXPECT_EQ(area()->currentSubWindow(), frameOf(diagnosi));
    EXPECT_TRUE(frameOf(diagnosi)->isMaximized());
}

namespace {
class SensorInstruments : public PageSequence, public ::testing::WithParamInterface<bool> {
protected:
    SensorInstruments() : PageSequence(GetParam()) {}
};
}  // namespace

// The frame "Grafici" holds the slide gauges, each beside its title, the RPM knob, the four
// lamps with their labels and the step box; the phase shift only in expert mode. No code
// moves them: the live values go to the main panel.
TEST_P(SensorInstruments, StandBesideTheirTitlesAndStayStill)
{
    const bool expert = GetParam();
    use("mnuSensori");
    QWidget* w = sensori();
    ASSERT_NE(w, nullptr);
    QWidget* grafici = child(w, "FrameGrafici");
    ASSERT_NE(grafici, nullptr);
    const std::pair<const char*, const char*> gauges[] = {
        {"GaugePmap", "lblDescPmap"},   {"GaugeTrid", "lblDescTrid"},   {"GaugeTBenzina", "lblDescTempoBenzina"},
        {"GaugeLevel", "lblDescLevel"}, {"GaugeTrail", "lblDescTrail"}, {"GaugePrail", "lblDescPrail"},
        {"GaugeLambda", "lblDescLambda"}, {"GaugeSfasamento", "lblSfasamento"}};
    std::map<QString, double> before;
    for (const auto& [gauge, title] : gauges) {
        SCOPED_TRACE(gauge);
        auto* g = child<Slide>(w, gauge);
        QLabel* t = child<QLabel>(w, title);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(grafici->isAncestorOf(g));
        const bool shown = expert || QLatin1String(gauge) != QLatin1String("GaugeSfasamento");
        EXPECT_EQ(g->isVisible(), shown);
        EXPECT_EQ(t->isVisible(), shown);
        if (!shown) continue;
        EXPECT_FALSE(t->text().isEmpty());
        // Beside: on the same line, the title to its left, nothing between them.
        const QRect gr(g->mapTo(w, QPoint(0, 0)), g->size()), tr(t->mapTo(w, QPoint(0, 0)), t->size());
        EXPECT_LE(tr.right(), gr.left());
        EXPECT_LT(gr.left() - tr.right(), 24);
        EXPECT_TRUE(tr.center().y() >= gr.top() && tr.center().y() <= gr.bottom());
        before[QLatin1String(gauge)] = g->Value();
    }
    auto* knob = child<Knob>(w, "KnobRPM");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(grafici->isAncestorOf(knob));
    EXPECT_TRUE(knob->ReadOnly());
    for (const char* led : {"LedSensOk", "LedCutoff", "LedGas", "LedSafety"}) {
        auto* l = child<Led>(w, led);
        ASSERT_NE(l, nullptr) << led;
        EXPECT_TRUE(grafici->isAncestorOf(l)) << led;
        QLabel* label = child<QLabel>(w, QByteArray("lbl").append(led).constData());
        ASSERT_NE(label, nullptr) << led;
        EXPECT_FALSE(label->text().isEmpty()) << led;
        EXPECT_FALSE(l->Value()) << led;
    }
    auto* passi = child<QLineEdit>(w, "txtPassi1");
    ASSERT_NE(passi, nullptr);
    EXPECT_TRUE(grafici->isAncestorOf(passi));

    // Live values from the ECU: the main panel shows them, these instruments stay.
    auto* main = static_cast<frmMDImain*>(program.main.data());
    program.stopPolling();
    program.sim.ecu.setCell(6, 3000);  // engine speed
    program.ctx.state.EcuConnessa = 1;
    for (int i = 0; i < 3; ++i) main->timerSens_Timer();
    program.settle();
    ASSERT_EQ(main->txtRPM->text(), QStringLiteral("3000")) << "no live value reached the main panel";
    for (const auto& [gauge, value] : before) EXPECT_EQ(child<Slide>(w, gauge.toLatin1().constData())->Value(), value) << gauge.toStdString();
    EXPECT_EQ(knob->Value(), 0);
    EXPECT_EQ(passi->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Modes, SensorInstruments, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "SuperUser" : "Normal"); });
