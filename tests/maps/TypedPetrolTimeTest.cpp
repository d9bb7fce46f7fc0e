// The petrol time that the technician types into the map editor's tBenz box (expert mode,
// target tab), with the real main window, its polling tick and the ECU simulator on the
// serial line: what he types stays in the box while he types, whatever the ticks bring,
// and "Inserisci" stores it into the cell that was live when he began to type, wherever
// the engine has moved the live cell since; the live value, with nothing typed, goes into
// the live cell at the click. A value typed while no cell is live yet is for the first cell
// that becomes live after; with none live at the click it is not stored and he is told why.
// The live value shows again when he leaves the box, when he turns to the multiplier tab
// (where the box is locked) and after the insertion; a focus the program moves while it
// talks to the ECU ends his typing only once that is over.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmMDImain.h"
#include "maps/frmMappe.h"
#include "platform/EventWait.h"
#include "support/FrameLog.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// The live cell for MAP 44 kPa and 2100 rpm over the simulator's breakpoints: grid cell
// (3, 3), map cell (4, 4), whose petrol-time target is ECU cell 190 + 11 x 3 + 3.
constexpr int kLiveMap = 44, kLiveRpm = 2100;
constexpr int kLiveRow = 3, kLiveColumn = 3;
constexpr int kLiveTargetCell = 226;
// At MAP 55 kPa the live cell is one row further: grid cell (4, 3), ECU cell 237.
constexpr int kMovedMap = 55;
constexpr int kMovedRow = 4;
constexpr int kMovedTargetCell = 237;

class TypedPetrolTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startOnCom1(sim, t));
        ctx.state.ModoSuperUser = true;
        ctx.state.RiletturaNecessaria = false;
        ctx.endProgram = [] {};
        registerMainWindowForms(ctx);
        registerMapsForms(ctx);
        main = static_cast<frmMDImain*>(ctx.forms.load(QStringLiteral("frmMDImain")));
        ASSERT_NE(main, nullptr);
        ASSERT_NE(ctx.link, nullptr);
        writes = std::make_unique<ProgramWrites>(*ctx.link, sim);
        ctx.state.EcuConnessa = 1;
        // The breakpoints as the simulator holds them, as a read of the image leaves them.
        const std::int16_t map[9] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
        const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
        std::copy(std::begin(map), std::end(map), ctx.image->VettIntervalliMap.begin());
        std::copy(std::begin(rpm), std::end(rpm), ctx.image->VettIntervalliRpm.begin());
        sim.ecu.setCell(4, kLiveMap);
        sim.ecu.setCell(6, kLiveRpm);
        main->setGeometry(0, 0, 1366, 768);
        main->show();
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));

        openEditor();
        tick();
        ASSERT_EQ(editor->XCellaAtt, kLiveRow);
        ASSERT_EQ(editor->YCellaAtt, kLiveColumn);
        ASSERT_EQ(box().text(), live);
        t.dialogs.clear();
    }

    void TearDown() override
    {
        if (main) {
            // Gone without the unload's pauses and end-of-session command.
            main->setAttribute(Qt::WA_DeleteOnClose, false);
            delete main.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    // The technician opens the editor from the menu and turns to the target tab.
    void openEditor()
    {
        auto* entry = main->findChild<QAction*>(QStringLiteral("mnuMoltiplicatori"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        editor = qobject_cast<frmMappe*>(ctx.forms.find(QStringLiteral("frmMappe")));
        ASSERT_NE(editor, nullptr);
        chooseTab(1);
        ASSERT_TRUE(editor->cmdInsTbenz->isVisible());
    }

    // He closes the editor and opens it again: a new window, whose live cell no tick has
    // placed yet.
    void reopenEditor()
    {
        QTest::mouseClick(editor->cmdEsc, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(editor.isNull()) << "the editor is still there after its close button";
        openEditor();
        ASSERT_EQ(editor->XCellaAtt, 0);
        ASSERT_EQ(editor->YCellaAtt, 0);
    }

    QLineEdit& box() { return *editor->txtTbenz; }

    // One polling tick of the main window.
    void tick() { main->timerSens_Timer(); }

    void chooseTab(int index)
    {
        QTabBar* bar = editor->tbsOptions->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(editor->tbsOptions->currentIndex(), index);
    }

    // As a user types over what the box shows: a click into it, all of it selected, a
    // polling tick before the first key (unless no tick is due), the keys.
    void typeIntoBox(const QString& text, bool tickBeforeTheKeys = true)
    {
        QTest::mouseClick(&box(), Qt::LeftButton);
        ASSERT_TRUE(box().hasFocus());
        QTest::keyClick(&box(), Qt::Key_A, Qt::ControlModifier);
        if (tickBeforeTheKeys) tick();
        QTest::keyClicks(&box(), text);
    }

    ecusim::SimulatedEcu sim;
    TestContext t;
    AppContext& ctx = t.ctx;
    std::unique_ptr<ProgramWrites> writes;
    QPointer<frmMDImain> main;
    QPointer<frmMappe> editor;
    // The simulator's idle petrol time: 160 ticks of 16 us (cell 399).
    const QString live = localNumber(QStringLiteral("2.56"));
};

}  // namespace

TEST_F(TypedPetrolTime, InserisciStoresWhatTheTechnicianTypedWhileHeTypes)
{
    enum class Leave { No, ForTheNewValueBox, ForTheMultiplierTabAndBack, ForTheMenuBarAndBack };
    // When the editor's first live cell comes: before the typing, after it, or not before
    // the click (a new editor has no live cell until a tick places one).
    enum class Live { BeforeTheTyping, AfterTheTyping, NotBeforeTheClick };
    struct Row {
        const char* what;
        QString typed;  // empty: nothing typed
        Leave leave;    // how the focus went away from the box after the typing, if it did
        int map;        // the live MAP (kPa) at the last tick before "Inserisci"
        std::optional<std::uint32_t> ticks;  // the target written; none: refused
        int cell;       // the ECU cell written
        int gridRow;    // its grid row in the target grid (column kLiveColumn)
        QString shown;  // what the box and that grid cell show after "Inserisci"
        Live live = Live::BeforeTheTyping;
    };
    const QString typed = localNumber(QStringLiteral("3.10"));
    const QString grouped = QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("000");
    const Row rows[] = {
        // 3.10 ms x 1000 / 16 us = 193.75
        {"typed", typed, Leave::No, kLiveMap, 194, kLiveTargetCell, kLiveRow, typed},
        {"nothing typed", {}, Leave::No, kLiveMap, 160, kLiveTargetCell, kLiveRow, live},
        {"typed, then the new-value box", typed, Leave::ForTheNewValueBox, kLiveMap, 160, kLiveTargetCell, kLiveRow,
         live},
        {"typed, then the multiplier tab and back", typed, Leave::ForTheMultiplierTabAndBack, kLiveMap, 160,
         kLiveTargetCell, kLiveRow, live},
        // Refused as any petrol time with a digit group is: the typed text stays to be put right.
        {"typed with a digit group", grouped, Leave::No, kLiveMap, std::nullopt, kLiveTargetCell, kLiveRow, grouped},
        // The engine moves on while the typed value waits: it is for the cell it was typed at.
        {"typed, then the MAP moves", typed, Leave::No, kMovedMap, 194, kLiveTargetCell, kLiveRow, typed},
        {"nothing typed, the MAP moved", {}, Leave::No, kMovedMap, 160, kMovedTargetCell, kMovedRow, live},
        // Alt alone hands the keyboard to the menu bar and a second Alt gives it back.
        {"typed, then Alt and Alt again", typed, Leave::ForTheMenuBarAndBack, kMovedMap, 194, kLiveTargetCell,
         kLiveRow, typed},
        // Typed in a new editor before any tick: for the first cell that becomes live after,
        // not the one live at the click.
        {"typed before any cell is live, then the MAP moves", typed, Leave::No, kMovedMap, 194, kLiveTargetCell,
         kLiveRow, typed, Live::AfterTheTyping},
        // No cell live at the click: nothing is stored, he is told why and the typed text stays.
        {"typed, no cell live at the click", typed, Leave::No, kLiveMap, std::nullopt, kLiveTargetCell, kLiveRow, typed,
         Live::NotBeforeTheClick},
    };
    const QString noLiveCell = ctx.caption(QStringLiteral("frmMappe"), QStringLiteral("msgNessunaCellaViva"));
    ASSERT_FALSE(noLiveCell.isEmpty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sim.ecu.setCell(4, kLiveMap);
        if (row.live == Live::BeforeTheTyping) {
            tick();
            ASSERT_EQ(editor->XCellaAtt, kLiveRow);
        } else {
            reopenEditor();
        }
        if (!row.typed.isEmpty()) {
            typeIntoBox(row.typed, row.live == Live::BeforeTheTyping);
            EXPECT_EQ(box().text(), row.typed);
        }
        const bool stillTyping = !row.typed.isEmpty() && (row.leave == Leave::No || row.leave == Leave::ForTheMenuBarAndBack);
        switch (row.leave) {
        case Leave::No:
            break;
        case Leave::ForTheNewValueBox:
            QTest::mouseClick(editor->txtNewVal, Qt::LeftButton);
            ASSERT_TRUE(editor->txtNewVal->hasFocus());
            EXPECT_EQ(box().text(), live);
            break;
        case Leave::ForTheMultiplierTabAndBack:
            chooseTab(0);
            EXPECT_EQ(box().text(), live);
            // Locked there: keys change nothing, the ticks show the live value.
            ASSERT_TRUE(box().hasFocus());
            QTest::keyClicks(&box(), QStringLiteral("9"));
            tick();
            EXPECT_EQ(box().text(), live);
            chooseTab(1);
            break;
        case Leave::ForTheMenuBarAndBack: {
            QTest::keyClick(&box(), Qt::Key_Alt);
            auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
            ASSERT_NE(bar, nullptr) << "Alt alone gave the focus to no menu bar";
            for (int i = 0; i < 3; ++i) tick();
            EXPECT_EQ(box().text(), row.typed);
            QTest::keyClick(bar, Qt::Key_Alt);
            ASSERT_TRUE(box().hasFocus());
            break;
        }
        }
        if (row.live != Live::NotBeforeTheClick) {
            for (int i = 0; i < 3; ++i) tick();
            // The engine where the row puts it, at the last tick before the click.
            sim.ecu.setCell(4, row.map);
            tick();
            ASSERT_EQ(editor->XCellaAtt, row.map == kLiveMap ? kLiveRow : kMovedRow);
            EXPECT_EQ(box().text(), stillTyping ? row.typed : live);
        }

        sim.ecu.clearLog();
        t.dialogs.clear();
        const QString gridBefore = editor->Griglia1[1]->TextMatrix(row.gridRow, kLiveColumn);
        QTest::mouseClick(editor->cmdInsTbenz, Qt::LeftButton);
        if (row.ticks) {
            EXPECT_EQ(writesOf(writes->frames()), (CellWrites{{row.cell, *row.ticks}}));
            EXPECT_EQ(sim.ecu.cell(row.cell), *row.ticks);
            EXPECT_EQ(ctx.image->Mappa(row.gridRow + 1, kLiveColumn + 1).TbenzTarget, std::int32_t(*row.ticks));
            EXPECT_EQ(editor->Griglia1[1]->TextMatrix(row.gridRow, kLiveColumn), row.shown);
            EXPECT_TRUE(t.dialogs.messages.empty());
        } else {
            EXPECT_TRUE(writesOf(writes->frames()).empty());
            EXPECT_EQ(editor->Griglia1[1]->TextMatrix(row.gridRow, kLiveColumn), gridBefore);
            ASSERT_EQ(t.dialogs.messages.size(), 1u);
            EXPECT_EQ(t.dialogs.last().text,
                      row.live == Live::NotBeforeTheClick ? noLiveCell : ctx.message(QStringLiteral("MESS_ERR_VAL")));
        }
        // At once and with the ticks after.
        EXPECT_EQ(box().text(), row.ticks ? live : row.shown);
        tick();
        EXPECT_EQ(box().text(), row.ticks ? live : row.shown);
        if (!row.ticks) {
            // Put right: the typed text is done with, and the next row begins from the live value.
            QTest::mouseClick(editor->txtNewVal, Qt::LeftButton);
            tick();
        }
    }
}

// A live value that changes after the technician selected the box's text to type over it:
// the new value shows, still selected, and his keys replace it.
TEST_F(TypedPetrolTime, TheSelectionToTypeOverOutlivesANewLiveValue)
{
    QTest::mouseClick(&box(), Qt::LeftButton);
    ASSERT_TRUE(box().hasFocus());
    QTest::keyClick(&box(), Qt::Key_A, Qt::ControlModifier);
    sim.ecu.setCell(9, 170);  // 170 ticks of 16 us
    tick();
    EXPECT_EQ(box().text(), localNumber(QStringLiteral("2.72")));
    EXPECT_EQ(box().selectedText(), box().text());
    QTest::keyClicks(&box(), localNumber(QStringLiteral("3.10")));
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(box().text(), localNumber(QStringLiteral("3.10")));
    sim.ecu.clearLog();
    QTest::mouseClick(editor->cmdInsTbenz, Qt::LeftButton);
    EXPECT_EQ(writesOf(writes->frames()), (CellWrites{{kLiveTargetCell, 194}}));
    EXPECT_EQ(box().text(), localNumber(QStringLiteral("2.72")));
}

// While the program talks to the ECU the technician's input is refused, but the program may
// move the focus itself: his typing does not end inside the conversation. Once it is over
// it ends when the focus is elsewhere still, and goes on when the focus is back in the box.
TEST_F(TypedPetrolTime, AFocusMovedDuringAConversationWithTheEcuEndsTheTypingOnlyAfterIt)
{
    const QString typed = localNumber(QStringLiteral("3.10"));
    for (const bool backInTheBox : {false, true}) {
        SCOPED_TRACE(backInTheBox ? "the focus back in the box before the end" : "the focus elsewhere at the end");
        typeIntoBox(typed);
        {
            const EcuConversation talking;
            editor->txtNewVal->setFocus(Qt::OtherFocusReason);
            tick();
            EXPECT_EQ(box().text(), typed);
            if (backInTheBox) box().setFocus(Qt::OtherFocusReason);
        }
        QCoreApplication::processEvents();
        tick();
        EXPECT_EQ(box().text(), backInTheBox ? typed : live);
        editor->txtNewVal->setFocus(Qt::OtherFocusReason);  // leaves the box: the typing ends
        ASSERT_EQ(box().text(), live);
    }
}
