// The work area's keys that bring another page to the front. Ctrl+Tab goes back through the
// pages in the order they were in front: pressed and let go at once, or with Ctrl held until
// the work area frames the page it will bring, to the page in front before, and with each
// further Tab to one further back; Ctrl+Shift+Tab, held, the other way round. Around a
// calibration: while the advanced calibration runs (started as a user starts it, with the
// menus locked), Ctrl+Tab and Ctrl+Shift+Tab leave it in front, so that no page below
// (Diagnosi, with its "Azzera diagnosi", among them) comes over it; once it has closed, the
// same keys switch pages again. No other key brings a page over it or closes it. Each key
// goes where the keyboard focus is, which lies in the page in front: on a control of it,
// never on its frame; a page chosen again from its menu takes the focus back into it.
#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRubberBand>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

struct SwitchKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// As the keyboard sends them: with Shift held, Tab comes as Backtab.
const SwitchKey kSwitchKeys[] = {
    {"CtrlTab", Qt::Key_Tab, Qt::ControlModifier},
    {"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
};

void PrintTo(const SwitchKey& k, std::ostream* os) { *os << k.name; }

QString nameOf(const QMdiSubWindow* frame)
{
    return frame && frame->widget() ? frame->widget()->objectName() : QStringLiteral("none");
}

// The program on screen, its pages opened from the menus and the keys pressed in them.
class WorkAreaKeys : public ::testing::Test {
protected:
    WorkAreaKeys() : program(0, true) {}

    frmMDImain* main() const { return qobject_cast<frmMDImain*>(program.main.data()); }
    QMdiArea* area() const { return program.mdiArea(); }
    QWidget* window(const char* name) const { return program.ctx.forms.find(QLatin1String(name)); }

    void use(const char* entry) { program.choose(entry); }

    // The page that lies over the others (the last shown frame of the stacking order).
    QString pageInFront() const
    {
        QMdiSubWindow* top = nullptr;
        for (QMdiSubWindow* s : area()->subWindowList(QMdiArea::StackingOrder))
            if (!s->isHidden()) top = s;
        return nameOf(top);
    }
    QString activePage() const { return nameOf(area()->currentSubWindow()); }

    // This program's window made the active one, as when the user works in it: keys go where
    // the keyboard focus is. Each test program has an X display of its own, where no other
    // program takes the keyboard.
    void bringTheProgramToTheFront()
    {
        program.main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.main, 10000)) << "the main window did not become active";
    }

    // Where the keyboard focus is, in words: the widget, and the page it lies in.
    static std::string whereIs(const QWidget* w)
    {
        if (!w) return "nothing";
        std::string out = w->objectName().isEmpty() ? std::string("a ") + w->metaObject()->className()
                                                    : w->objectName().toStdString();
        if (auto* frame = qobject_cast<const QMdiSubWindow*>(w)) return "the frame of the page " + nameOf(frame).toStdString();
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* frame = qobject_cast<const QMdiSubWindow*>(p)) return out + " in the page " + nameOf(frame).toStdString();
        return out + ", outside the pages";
    }

    // The keyboard focus lies in the page `page`: on the page or on one of its controls, where
    // what the user types goes.
    void expectFocusIn(const char* page)
    {
        ASSERT_NO_FATAL_FAILURE(bringTheProgramToTheFront());
        QWidget* w = window(page);
        ASSERT_NE(w, nullptr) << page;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (w == focus || w->isAncestorOf(focus)))
            << "the focus is on " << whereIs(focus) << ", not in " << page;
    }

    // The key as the user presses it, to the widget that has the keyboard focus, which lies in
    // the page `page`.
    void press(const SwitchKey& k, const char* page)
    {
        ASSERT_NO_FATAL_FAILURE(expectFocusIn(page));
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        program.settle();
    }

    // Ctrl (with Shift, when asked) held down while Tab is pressed `tabs` times, to the widget
    // that has the keyboard focus, which lies in the page `page`; the keys one at a time, as the
    // keyboard sends them. Ctrl is held until the work area frames the page it will bring, as
    // it does once Ctrl is held longer than a quick switch takes, then let go.
    void holdCtrlAndTab(bool shift, int tabs, const char* page)
    {
        ASSERT_NO_FATAL_FAILURE(expectFocusIn(page));
        QWidget* focus = QApplication::focusWidget();
        const Qt::KeyboardModifiers held = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        const Qt::Key tab = shift ? Qt::Key_Backtab : Qt::Key_Tab;
        if (shift) QTest::simulateEvent(focus, true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
        QTest::simulateEvent(focus, true, Qt::Key_Control, held & Qt::ShiftModifier, QString(), false);
        for (int i = 1; i <= tabs; ++i) {
            QTest::simulateEvent(focus, true, tab, held, QString(), false);
            QTest::simulateEvent(focus, false, tab, held, QString(), false);
            if (i == 1) {
                const auto framed = [this] {
                    const auto* band = area()->findChild<QRubberBand*>();
                    return band && band->isVisible();
                };
                ASSERT_TRUE(QTest::qWaitFor(framed, 10000)) << "no page framed 10 s after Tab with Ctrl held";
            }
        }
        QTest::simulateEvent(focus, false, Qt::Key_Control, held, QString(), false);
        if (shift) QTest::simulateEvent(focus, false, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
        program.settle();
    }

    ProgramOnScreen program;
};

class CalibrationRunning : public WorkAreaKeys {
protected:
    // Strumenti -> Taratura Avanzata, "Avvia taratura"; half a second later the dispatcher
    // opens the calibration, which reads the ECU and locks the menus.
    void startAdvancedCalibration()
    {
        ASSERT_NO_FATAL_FAILURE(use("mnuTaraturaAvanzata"));
        QWidget* vehicle = window("frmConfigCentralina");
        ASSERT_NE(vehicle, nullptr);
        auto* start = vehicle->findChild<QAbstractButton*>(QStringLiteral("ComScarica"));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
        program.settle();
        ASSERT_TRUE(main()->TimerEventi->Enabled()) << "no calibration asked for";
        ASSERT_TRUE(main()->TimerEventi->fire());
        program.settle();
    }

    // Diagnosi and Data Logger open, then the advanced calibration started over them.
    void openPagesAndStartTheCalibration()
    {
        ASSERT_NO_FATAL_FAILURE(use("mnuDiagnosi"));
        ASSERT_NO_FATAL_FAILURE(use("mnuDataLogger"));
        ASSERT_NO_FATAL_FAILURE(startAdvancedCalibration());
        ASSERT_NE(window("frmTaraturaAvanzata"), nullptr) << "the calibration did not open";
        ASSERT_TRUE(main()->menuBloccato()) << "the calibration left the menus unlocked";
        ASSERT_EQ(activePage(), QStringLiteral("frmTaraturaAvanzata"));
    }
};

class PageSwitchKeys : public CalibrationRunning, public ::testing::WithParamInterface<SwitchKey> {};

}  // namespace

TEST_P(PageSwitchKeys, LeaveARunningCalibrationInFrontAndSwitchPagesOnceItCloses)
{
    const SwitchKey& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(openPagesAndStartTheCalibration());
    QPointer<QWidget> calibration = window("frmTaraturaAvanzata");

    for (int round = 1; round <= 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(press(k, "frmTaraturaAvanzata"));
        EXPECT_EQ(pageInFront(), QStringLiteral("frmTaraturaAvanzata")) << "round " << round;
        EXPECT_EQ(activePage(), QStringLiteral("frmTaraturaAvanzata")) << "round " << round;
    }
    ASSERT_NE(window("frmDiagnosi"), nullptr);
    ASSERT_NE(window("frmDataLogger"), nullptr);

    // Chiudi ends the calibration and unlocks the menus: the keys switch between the two
    // pages left, each coming to the front.
    auto* chiudi = calibration->findChild<QAbstractButton*>(QStringLiteral("cmdEsc"));
    ASSERT_NE(chiudi, nullptr);
    QTest::mouseClick(chiudi, Qt::LeftButton);
    program.settle();
    ASSERT_TRUE(calibration.isNull() || calibration->isHidden()) << "Chiudi left the calibration open";
    ASSERT_FALSE(main()->menuBloccato());
    const QString before = activePage();
    ASSERT_TRUE(before == "frmDataLogger" || before == "frmDiagnosi") << before.toStdString();
    const QString other = before == "frmDataLogger" ? QStringLiteral("frmDiagnosi") : QStringLiteral("frmDataLogger");
    ASSERT_NO_FATAL_FAILURE(press(k, before.toLatin1().constData()));
    EXPECT_EQ(activePage(), other);
    EXPECT_EQ(pageInFront(), other);
    ASSERT_NO_FATAL_FAILURE(press(k, other.toLatin1().constData()));
    EXPECT_EQ(activePage(), before);
    EXPECT_EQ(pageInFront(), before);
}

// A page that came over another while a window of another program held the keyboard (the
// program opens some by itself, and a window manager may keep it in the background meanwhile):
// once the user is back, the keys bring each page to the front with the keyboard focus in
// it, not on its frame, where what the user types would go nowhere.
TEST_P(PageSwitchKeys, BringThePageWithTheFocusAfterAPageCameOverItInTheBackground)
{
    const SwitchKey& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(use("mnuDiagnosi"));
    {
        QWidget elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("another program"));
        elsewhere.setGeometry(700, 500, 200, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, 10000)) << "the other window did not become active";
        ASSERT_NO_FATAL_FAILURE(use("mnuDataLogger"));
    }
    ASSERT_EQ(activePage(), QStringLiteral("frmDataLogger"));
    ASSERT_NO_FATAL_FAILURE(press(k, "frmDataLogger"));
    EXPECT_EQ(activePage(), QStringLiteral("frmDiagnosi"));
    ASSERT_NO_FATAL_FAILURE(press(k, "frmDiagnosi"));
    EXPECT_EQ(activePage(), QStringLiteral("frmDataLogger"));
    ASSERT_NO_FATAL_FAILURE(expectFocusIn("frmDataLogger"));
}

// Three pages opened one after the other, then brought to the front from their menu entries
// in another order: Data Logger, Altri moltiplicatori, Diagnosi. From Diagnosi, Ctrl+Tab
// brings the page that was in front before it, quick or with Ctrl held; each further Tab with
// Ctrl held goes one page further back, round to Diagnosi again. With Shift held too, the
// pages come the other way round, from the page in front longest ago.
TEST_F(WorkAreaKeys, CtrlTabGoesBackThroughThePagesInTheOrderTheyWereInFront)
{
    struct Row {
        const char* keys;
        bool held;   // Ctrl held until the work area frames a page; else a quick Ctrl+Tab
        bool shift;
        int tabs;
        const char* comesForward;
    };
    const Row rows[] = {
        {"Ctrl+Tab", false, false, 1, "frmVettori"},
        {"Ctrl held, Tab", true, false, 1, "frmVettori"},
        {"Ctrl held, Tab, Tab", true, false, 2, "frmDataLogger"},
        {"Ctrl held, Tab three times", true, false, 3, "frmDiagnosi"},
        {"Ctrl+Shift+Tab", false, true, 1, "frmVettori"},
        {"Ctrl and Shift held, Tab", true, true, 1, "frmDataLogger"},
        {"Ctrl and Shift held, Tab, Tab", true, true, 2, "frmVettori"},
    };
    for (const char* entry : {"mnuDiagnosi", "mnuDataLogger", "mnuAltriMolt"}) ASSERT_NO_FATAL_FAILURE(use(entry));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        for (const char* entry : {"mnuDataLogger", "mnuAltriMolt", "mnuDiagnosi"}) ASSERT_NO_FATAL_FAILURE(use(entry));
        ASSERT_EQ(activePage(), QStringLiteral("frmDiagnosi"));
        if (row.held) ASSERT_NO_FATAL_FAILURE(holdCtrlAndTab(row.shift, row.tabs, "frmDiagnosi"));
        else ASSERT_NO_FATAL_FAILURE(press(kSwitchKeys[row.shift ? 1 : 0], "frmDiagnosi"));
        EXPECT_EQ(activePage(), QString::fromLatin1(row.comesForward));
        EXPECT_EQ(pageInFront(), QString::fromLatin1(row.comesForward));
        EXPECT_NO_FATAL_FAILURE(expectFocusIn(row.comesForward));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PageSwitchKeys, ::testing::ValuesIn(kSwitchKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The other keys a user may try on a running calibration: Tab and Shift+Tab move the focus
// within the calibration only (however often pressed), and Ctrl+F6, Ctrl+F4 and Ctrl+W
// neither switch pages nor close the calibration, whose frame has no menu of its own.
TEST_F(CalibrationRunning, OtherKeysLeaveItInFrontAndOpen)
{
    ASSERT_NO_FATAL_FAILURE(openPagesAndStartTheCalibration());
    struct Round {
        SwitchKey key;
        bool roundTheControls;  // pressed once more than the calibration has controls to Tab to
    };
    const Round rounds[] = {
        {{"Tab", Qt::Key_Tab, Qt::NoModifier}, true},
        {{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier}, true},
        {{"CtrlF6", Qt::Key_F6, Qt::ControlModifier}, false},
        {{"CtrlShiftF6", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier}, false},
        {{"CtrlF4", Qt::Key_F4, Qt::ControlModifier}, false},
        {{"CtrlW", Qt::Key_W, Qt::ControlModifier}, false},
    };
    QPointer<QWidget> calibration = window("frmTaraturaAvanzata");
    int controls = 0;
    for (QWidget* w : calibration->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(calibration) && w->isEnabled()) ++controls;
    ASSERT_GT(controls, 1) << "nothing to Tab to";
    for (const Round& r : rounds) {
        const SwitchKey& k = r.key;
        const int presses = r.roundTheControls ? controls + 1 : 2;
        for (int i = 0; i < presses; ++i) {
            ASSERT_NO_FATAL_FAILURE(press(k, "frmTaraturaAvanzata")) << k.name << " press " << i + 1;
            ASSERT_EQ(activePage(), QStringLiteral("frmTaraturaAvanzata")) << k.name << " press " << i + 1;
            ASSERT_EQ(pageInFront(), QStringLiteral("frmTaraturaAvanzata")) << k.name << " press " << i + 1;
        }
    }
    ASSERT_FALSE(calibration.isNull());
    EXPECT_TRUE(calibration->isVisible());
}

// A page chosen from its menu while it is already the page in front, after the user has
// clicked a control of the panel ("Abilita diagnosi"): the keyboard focus comes back into the
// page, which stays maximised, so that what the user types next goes to it.
TEST_F(WorkAreaKeys, APageChosenAgainFromItsMenuTakesTheFocusBackFromThePanel)
{
    const std::pair<const char*, const char*> pages[] = {
        {"mnuDiagnosi", "frmDiagnosi"},
        {"mnuDataLogger", "frmDataLogger"},
        {"mnuAltriMolt", "frmVettori"},
    };
    for (const auto& [entry, page] : pages) {
        SCOPED_TRACE(page);
        ASSERT_NO_FATAL_FAILURE(use(entry));
        ASSERT_NO_FATAL_FAILURE(expectFocusIn(page));
        QTest::mouseClick(main()->chkAbilDiag, Qt::LeftButton);
        program.settle();
        ASSERT_EQ(QApplication::focusWidget(), main()->chkAbilDiag) << "the click left the focus in the page";
        ASSERT_NO_FATAL_FAILURE(use(entry));
        EXPECT_EQ(activePage(), QString::fromLatin1(page));
        EXPECT_TRUE(area()->currentSubWindow()->isMaximized());
        EXPECT_NO_FATAL_FAILURE(expectFocusIn(page));
    }
}
