// Editing map cells against the ECU simulator: typed values and percentages over a
// selection, their limits, the hidden first row and column, the order and spacing of
// the writes, the hand-edit mark, the grid's typing rules and a failing ECU.
#include "MapEditorFixture.h"

#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <chrono>

#include "support/LocaleScope.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"

using namespace velmaro;
using namespace velmaro::test;
using ecusim::Fault;

namespace {

// Grid indexes count from 0 while image.Mappa counts from 1, so grid (3, 5) is Mappa(4, 6). Its
// multiplier is ECU cell 69 + 33 + 5 = 107.
int moltCell(int gridRow, int gridCol) { return 69 + 11 * gridRow + gridCol; }
// Same layout from cell 190: grid (1, 1) is 202, the cell above it 191, the one to its left 201
// and the corner 190.
int targetCell(int gridRow, int gridCol) { return 190 + 11 * gridRow + gridCol; }

class MapEdit : public MapEditorTest {
protected:
    void SetUp() override
    {
        simulator();
        ctx.state.RiletturaNecessaria = false;
        open();
        // Traffic from opening the editor must not count, since the tests compare the complete
        // list of writes or expect no frames at all.
        line->ecu().clearLog();
    }

    void typeAndApply(const QString& text)
    {
        w->txtNewVal->setText(text);
        w->cmdNewval->click();
    }

    void applyPercent(int pct)
    {
        w->CWVarPercentuale->setValue(pct);
        w->cmdNewvalPercentuale->click();
    }

    // Exactly one message is required, so a dialog left from an earlier case would make this
    // false. Call reset() between cases.
    bool refused() const
    {
        return t.dialogs.messages.size() == 1 && t.dialogs.last().text == ctx.message(QStringLiteral("MESS_ERR_VAL")) &&
               t.dialogs.last().title == ctx.message(QStringLiteral("INT_ERR_VAL")) && t.dialogs.last().style == (vbOKOnly | vbExclamation);
    }

    // Only the log and the dialogs are cleared. The image, the grid, the selection and the
    // simulator's cells keep their values, and several tests build on what the previous step left.
    void reset()
    {
        line->ecu().clearLog();
        t.dialogs.clear();
    }
};

}  // namespace

TEST_F(MapEdit, MultiplierLimits)
{
    // An empty written means the value must be refused with the message and without any frame.
    struct Case { bool norm; const char* typed; std::optional<std::uint32_t> written; };
    // With norm false one shown unit is 16 ECU units: 4095 gives 65520, while 4096 would give
    // 65536 and no longer fit 16 bits. The limits apply after rounding, so 4095.4 passes as 4095,
    // 4095.5 fails as 4096 and -0.4 passes as 0. With norm true the typed number is stored as it
    // is, up to 65535.
    const Case cases[] = {
        {false, "4095", 65520}, {false, "4096", {}}, {false, "-1", {}}, {false, "4095.5", {}},
        {false, "4095.4", 65520}, {false, "0", 0}, {false, "-0.4", 0},
        {true, "65535", 65535}, {true, "65536", {}}, {true, "16000", 16000},
    };
    for (const Case& c : cases) {
        reset();
        ctx.state.MoltNormale16000 = c.norm;
        select(0, 3, 5, 3, 5);
        typeAndApply(localNumber(c.typed));
        if (c.written) {
            EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), *c.written}})) << c.typed;
            EXPECT_EQ(image.Mappa(4, 6).Molt, std::int32_t(*c.written)) << c.typed;
            EXPECT_EQ(line->ecu().cell(moltCell(3, 5)), *c.written) << c.typed;
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.typed;
        } else {
            EXPECT_TRUE(refused()) << c.typed;
            EXPECT_TRUE(line->frames().empty()) << c.typed;
        }
    }
    // The high half of the cell goes along unchanged.
    reset();
    // The last case left the flag true, where 1000 would be stored as 1000. With false it becomes
    // 16000, and the word sent is 3 * 65536 + 16000 = 212608. The selection is still (3, 5).
    ctx.state.MoltNormale16000 = false;
    image.Mappa(4, 6).ParteAlta = 3;
    typeAndApply(QStringLiteral("1000"));
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 3u * 65536u + 16000u}}));
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "1000");
}

TEST_F(MapEdit, TargetLimitsInMilliseconds)
{
    // The expected ticks below rest on this unit: a tick is 16 microseconds, so 12.5 ms is 12500 /
    // 16 = 781.25, stored as 781.
    ASSERT_EQ(w->UnitaTbenzMappa(), 16.0f);
    struct Case { const char* typed; std::optional<std::uint32_t> written; const char* shown; };
    // The limits of 0 and 30 ms are tested on the rounded value. 30.4 counts as 30 and passes, yet
    // is stored unrounded as 1900 ticks; 30.6 counts as 31 and -0.6 as -1, and both are refused.
    const Case cases[] = {
        {"30.4", 1900, "30.40"}, {"30.6", {}, ""}, {"12.5", 781, "12.50"}, {"0", 0, "0.00"}, {"-0.6", {}, ""},
    };
    for (const Case& c : cases) {
        reset();
        select(1, 3, 5, 3, 5);
        // Read before typing, because a refused value must leave the old text in the cell.
        const QString before = grid(1).TextMatrix(3, 5);
        typeAndApply(localNumber(c.typed));
        if (c.written) {
            EXPECT_EQ(writes(), (Writes{{targetCell(3, 5), *c.written}})) << c.typed;
            EXPECT_EQ(image.Mappa(4, 6).TbenzTarget, std::int32_t(*c.written));
            EXPECT_EQ(grid(1).TextMatrix(3, 5), localNumber(c.shown));
        } else {
            EXPECT_TRUE(refused()) << c.typed;
            EXPECT_TRUE(line->frames().empty());
            EXPECT_EQ(grid(1).TextMatrix(3, 5), before);
        }
    }
}

TEST_F(MapEdit, EmptyOrNonNumericInputRefusedAndNothingWritten)
{
    image.Mappa(4, 6).Molt = 16000;
    w->RefreshMappa();
    for (int tab = 0; tab < 2; ++tab) {
        // "12x" would slip through a parser that stops at the first bad character, and the last
        // entry is a number too large for 32 bits. All four must be refused alike, on both tabs.
        for (const char* typed : {"", "abc", "12x", "99999999999"}) {
            reset();
            select(tab, 3, 5, 4, 6);
            w->txtNewVal->setText(QString::fromLatin1(typed));
            w->txtNewVal_KeyDown(13, 0);  // Enter
            EXPECT_TRUE(refused()) << tab << typed;
            EXPECT_TRUE(line->frames().empty()) << tab << typed;
        }
    }
    EXPECT_EQ(image.Mappa(4, 6).Molt, 16000);
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "1000");
    EXPECT_TRUE(timerSens->Enabled());

    // The percentage does not read the box.
    reset();
    select(0, 3, 5, 3, 5);
    w->txtNewVal->setText(QStringLiteral("abc"));
    // The factor applies to the stored value: 16000 * 1.10 = 17600, whatever the box holds.
    applyPercent(10);
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 17600}}));
}

TEST_F(MapEdit, PercentageCasesWithTheirClamps)
{
    // Tab 1: 1500 ticks show 24.00; +27 % gives 30.48, which rounds to 30 and passes;
    // the cell shows 30.00 and stores 1905 clamped to 1875.
    image.Mappa(4, 6).TbenzTarget = 1500;
    image.Mappa(4, 6).Molt = 16;       // shown 1
    image.Mappa(4, 7).Molt = 65000;    // shown 4062
    image.Mappa(4, 8).Molt = 16000;
    w->RefreshMappa();
    select(1, 3, 5, 3, 5);
    applyPercent(27);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(grid(1).TextMatrix(3, 5), localNumber("30.00"));
    EXPECT_EQ(writes(), (Writes{{targetCell(3, 5), 1875}}));

    // Tab 0, -50 % of a shown 1: text 0 (0.5 to the even neighbour), stored 16 -> 8.
    reset();
    select(0, 3, 5, 3, 5);
    applyPercent(-50);
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "0");
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 8}}));

    // The current cell passes; the others are held to the limits.
    reset();
    // The first pair given to select() is the current cell, the second the opposite corner. Writes
    // still go out in ascending column order, so (3, 6) comes before the current (3, 7). Its 65000
    // * 1.10 = 71500 is held to 65535 in the ECU and to 4095 on screen.
    select(0, 3, 7, 3, 6);  // current (3, 7) shows 1000; (3, 6) shows 4062
    applyPercent(10);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(grid(0).TextMatrix(3, 6), "4095");
    EXPECT_EQ(grid(0).TextMatrix(3, 7), "1100");
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 6), 65535}, {moltCell(3, 7), 17600}}));

    // 0 %: nothing changes, every cell is written again.
    reset();
    select(0, 3, 6, 3, 7);
    // The cells still hold the results of the step before, 65535 and 17600, so these are the
    // values sent again. The hand-edit flag is set even though no value changed.
    applyPercent(0);
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 6), 65535}, {moltCell(3, 7), 17600}}));
    EXPECT_TRUE(ctx.state.FlagTaraturaManuale);
}

TEST_F(MapEdit, RefusedPercentageChangesNothingAndResumesThePolling)
{
    image.Mappa(4, 6).Molt = 65520;  // shown 4095
    w->RefreshMappa();
    w->cmdStartStop->click();  // the cursor stopped
    ASSERT_FALSE(timerSens->Enabled());
    select(0, 3, 5, 3, 5);
    // 4095 plus 1 % is about 4136, above the limit. Here it is the current cell that exceeds it,
    // so the whole request is refused instead of being clamped as for the other cells of a
    // selection.
    applyPercent(1);
    EXPECT_TRUE(refused());
    EXPECT_TRUE(line->frames().empty());
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "4095");
    // The refusal restarts the polling even though the cursor had been stopped by hand before the
    // edit.
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(w->pctSemVerde->isVisibleTo(w.get()));
}

TEST_F(MapEdit, FirstCellWritesTheHiddenRowColumnAndCornerInOrder)
{
    select(1, 1, 1, 1, 1);
    typeAndApply(localNumber("2.4"));
    // 2.4 ms is 2400 / 16 = 150 ticks. The order is the visible cell, the hidden one above, the
    // hidden one to the left, then the corner.
    EXPECT_EQ(writes(), (Writes{{202, 150}, {191, 150}, {201, 150}, {190, 150}}));
    for (auto [r, c] : {std::pair{2, 2}, {1, 2}, {2, 1}, {1, 1}}) EXPECT_EQ(image.Mappa(r, c).TbenzTarget, 150);
    // Between one write and the next, by the program's own times: after each acknowledge
    // the link's 10 ms, then the pause of 5 ms, before the next write goes out.
    const auto quiet = line->writes.quietBeforeWrites();
    // Four writes leave three gaps. Only a lower bound is checked on each, as a busy machine can
    // stretch them.
    ASSERT_EQ(quiet.size(), 3u);
    for (std::size_t i = 0; i < quiet.size(); ++i) EXPECT_GE(quiet[i], std::chrono::milliseconds(10 + 5)) << i;
}

TEST_F(MapEdit, PercentageOnTheFirstCellChangesTheHiddenCornerOnce)
{
    image.Mappa(2, 2).Molt = 16000;
    image.Mappa(1, 2).Molt = 8000;
    image.Mappa(2, 1).Molt = 1000;
    image.Mappa(1, 1).Molt = 100;
    w->RefreshMappa();
    select(0, 1, 1, 1, 1);
    applyPercent(10);
    // Each hidden cell is scaled from its own value, not copied from the visible one. The corner
    // belongs to both the hidden row and the hidden column; changed once it goes from 100 to 110,
    // changed twice it would reach 121.
    EXPECT_EQ(writes(), (Writes{{moltCell(1, 1), 17600}, {moltCell(0, 1), 8800}, {moltCell(1, 0), 1100}, {moltCell(0, 0), 110}}));

    // A new value: all four equal.
    reset();
    typeAndApply(QStringLiteral("500"));
    // A typed value replaces instead of scaling, so 500 * 16 = 8000 goes to all four, in the same
    // order as above.
    EXPECT_EQ(writes(), (Writes{{81, 8000}, {70, 8000}, {80, 8000}, {69, 8000}}));
}

TEST_F(MapEdit, FirstRowAndColumnDragTheirHiddenNeighboursAcrossASelection)
{
    select(1, 1, 2, 2, 1);  // grid cells (1,1) (1,2) (2,1) (2,2); current (1, 2)
    typeAndApply(localNumber("1.6"));  // 100 ticks
    // The selection is walked row by row, each visible cell followed by its hidden neighbours. (1,
    // 1) takes three along, (1, 2) only the cell above it, 192, (2, 1) only the cell to its left,
    // 212, and (2, 2) none: 4 + 2 + 2 + 1 = 9 writes.
    EXPECT_EQ(writes(), (Writes{{202, 100}, {191, 100}, {201, 100}, {190, 100},
                                {203, 100}, {192, 100},
                                {213, 100}, {212, 100},
                                {214, 100}}));
    // Walking the cells must not move the selection: the current cell is again (1, 2), and the box
    // shows its new value in the grid's format.
    EXPECT_EQ(grid(1).Row(), 1);
    EXPECT_EQ(grid(1).Col(), 2);
    EXPECT_EQ(w->txtNewVal->text(), localNumber("1.60"));
}

TEST_F(MapEdit, AnInnerCellTouchesNoHiddenCell)
{
    select(0, 3, 5, 3, 5);
    typeAndApply(QStringLiteral("1000"));
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 16000}}));
    // Row 1 and column 1 of Mappa are the hidden cells. They start at 0, so any stray change would
    // show.
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(image.Mappa(r, 1).Molt, 0);
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(image.Mappa(1, c).Molt, 0);
}

TEST_F(MapEdit, HandEditMarkAndTheVersionGate)
{
    // The major number plus 10 sits above five bits of minor: 1.7 gives 11 * 32 + 7 = 359. A minor
    // of 32 or more would spill into the major part.
    auto word = [](int major, int minor) { return ((major + 10) << 5) | minor; };
    image.ParamValori[12] = 1;  // as a whole read left it
    // With the marks known, the new mark is added to the value in memory, 1 | 4 = 5, without
    // reading cell 412 first.
    image.calibrationMarksKnown = true;
    image.DiagValori[1] = word(1, 7);
    select(0, 3, 5, 3, 5);
    typeAndApply(QStringLiteral("10"));
    // At 1.7 the mark is set in memory only; the map cell is the single write.
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 160}}));
    EXPECT_EQ(image.ParamValori[12], 5);
    EXPECT_TRUE(ctx.state.FlagTaraturaManuale);

    // The gate is not a plain "1.8 or later": 2.5 gets no mark write either.
    for (int wd : {word(2, 5), word(0, 9)}) {
        reset();
        image.DiagValori[1] = wd;
        typeAndApply(QStringLiteral("10"));
        EXPECT_EQ(writes().size(), 1u) << wd;
    }

    reset();
    image.DiagValori[1] = word(1, 8);
    typeAndApply(QStringLiteral("11"));
    // From the same memory value 5, version 1.8 does send the mark, and after the map cell: 11 *
    // 16 = 176 goes first.
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 176}, {412, 5}}));
    EXPECT_EQ(line->ecu().cell(412), 5u);

    // Link down: memory and screen only, but the mark is still written.
    reset();
    ctx.state.EcuConnessa = 0;
    typeAndApply(QStringLiteral("12"));
    EXPECT_EQ(writes(), (Writes{{412, 5}}));
    EXPECT_EQ(image.Mappa(4, 6).Molt, 192);
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "12");

    // Marks nobody read from the ECU: the cell's other bits are the ECU's own, so it is read
    // first and the hand-edit mark goes on top of what it holds; a failed read's -1 takes
    // no mark, and when the ECU does not answer that read nothing is written.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the cell answers" : "the cell does not answer");
        reset();
        ctx.state.EcuConnessa = 1;
        image.ParamValori[12] = -1;
        image.calibrationMarksKnown = false;
        line->ecu().setCell(412, 0x32);
        if (!answered) line->ecu().setCellFault(412, ecusim::Fault::NoReply, 3);
        typeAndApply(QStringLiteral("13"));
        // The mark is bit value 4, so 0x32 becomes 0x36 and the other bits survive. The map write
        // of 13 * 16 = 208 goes out in both cases, because the failing read concerns cell 412
        // alone.
        const Writes expected = answered ? Writes{{moltCell(3, 5), 208}, {412, 0x36}} : Writes{{moltCell(3, 5), 208}};
        EXPECT_EQ(writes(), expected);
        std::vector<int> readCells;
        for (const auto& e : line->exchanges())
            if (e.command == 0) readCells.push_back(e.cell);
        // Exactly one read in either case, and of cell 412 only; an unanswered read also appears
        // as one exchange.
        EXPECT_EQ(readCells, std::vector<int>{412});
        EXPECT_EQ(line->ecu().cell(412), answered ? 0x36u : 0x32u);
        // After the failed read the memory value must stay -1. Setting a bit in -1 would leave it
        // unchanged and make it look like a cell with every mark set.
        EXPECT_EQ(image.ParamValori[12], answered ? 0x36 : -1);
        EXPECT_TRUE(ctx.state.FlagTaraturaManuale);
        line->ecu().clearFaults();
    }
}

TEST_F(MapEdit, DeleteShowsZerosOnScreenOnly)
{
    image.Mappa(4, 6).Molt = 16000;
    image.Mappa(5, 7).Molt = 16000;
    w->RefreshMappa();
    select(0, 3, 5, 4, 6);
    QTest::keyClick(&grid(0), Qt::Key_Delete);
    // The 2 x 2 selection is zeroed as a whole, including the two cells that were already 0.
    for (auto [r, c] : {std::pair{3, 5}, {3, 6}, {4, 5}, {4, 6}}) EXPECT_EQ(grid(0).TextMatrix(r, c), "0");
    EXPECT_EQ(w->txtNewVal->text(), "0");
    EXPECT_EQ(grid(0).Row(), 3);
    EXPECT_EQ(grid(0).Col(), 5);
    // The image keeps 16000, so after Delete the screen and the memory differ until a value is
    // applied or the grid is redrawn.
    EXPECT_EQ(image.Mappa(4, 6).Molt, 16000);
    EXPECT_TRUE(line->frames().empty());
}

TEST_F(MapEdit, TypingOnTheGridMovesToTheNewValueBox)
{
    // The window has to be visible for the grid to take the keyboard focus.
    w->show();
    grid(0).setFocus();
    QTest::keyClick(&grid(0), Qt::Key_7);
    EXPECT_EQ(w->txtNewVal->text(), "7");
    // The caret stands after the first digit, so the next key appends to it instead of going in
    // front.
    EXPECT_EQ(w->txtNewVal->cursorPosition(), 1);
    EXPECT_EQ(grid(0).Text(), "0");
}

TEST_F(MapEdit, ClickCopiesTheCellAndDoubleClickStopsTheCursor)
{
    image.Mappa(5, 8).Molt = 16000;
    w->RefreshMappa();
    w->show();
    FlexGrid& g = grid(0);
    // The mouse events go to the viewport, so its offset inside the grid is subtracted from the
    // centre of the cell.
    const QPoint at = g.cellRect(4, 7).center() - g.viewport()->pos();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->txtNewVal->text(), "1000");
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(w->CursoreAttivo());
    EXPECT_FALSE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemRosso->isVisibleTo(w.get()));
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 7);
    // The double click empties the box that the single click had filled with 1000, while the
    // current cell stays on (4, 7) for the value typed next.
    EXPECT_EQ(w->txtNewVal->text(), "");

    w->txtNewVal->setText(QStringLiteral("900"));
    w->txtNewVal_KeyDown(13, 0);
    EXPECT_EQ(writes(), (Writes{{moltCell(4, 7), 14400}}));
    EXPECT_TRUE(w->CursoreAttivo());  // the edit restarts the cursor
    EXPECT_TRUE(timerSens->Enabled());
}

TEST_F(MapEdit, ASecondRequestWhileWritingIsIgnoredAndAClosingWaits)
{
    w->show();
    select(0, 3, 5, 3, 6);
    w->txtNewVal->setText(QStringLiteral("100"));
    int inner = 0;
    bool openDuringEdit = false;
    // The timer fires only when an event loop runs. The edit below lets events through while it
    // waits on the line, so these calls arrive in the middle of the writing.
    QTimer::singleShot(0, w.get(), [&] {
        ++inner;
        w->CmdNewVal_Click();
        w->cmdNewvalPercentuale_Click();
        w->Griglia1_DblClick(0);
        w->cmdEsc->click();
        openDuringEdit = w->isVisible();
    });
    w->CmdNewVal_Click();
    // Checked before any other event processing in this test, so it proves that the timer ran
    // inside the edit and not after it.
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(openDuringEdit);
    // A frame sent again at once is the next attempt after a reply that came too late on a
    // busy machine (a write started inside another never reaches the line): one exchange.
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 1600}, {moltCell(3, 6), 1600}}));
    EXPECT_FALSE(w->OperazioneInCorso());
    EXPECT_TRUE(w->CursoreAttivo());  // the ignored double click did not stop the cursor
    // The close asked during the edit is carried out from the event loop, the edit over.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MapEdit, AnEcuThatStopsAnsweringStopsTheEditOnce)
{
    image.Mappa(4, 7).Molt = 16000;
    w->RefreshMappa();
    // Starts false so that the true expected at the end can only come from the failed write.
    ctx.state.RiletturaNecessaria = false;
    // The second of the four selected cells fails, so one test covers a cell already written, the
    // failing one and those never reached.
    line->ecu().setCellFault(moltCell(3, 6), Fault::NoReply);
    select(0, 3, 5, 3, 8);
    typeAndApply(QStringLiteral("500"));

    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_EQ(t.dialogs.last().title, ctx.message(QStringLiteral("INT_ERR_SER1")));
    // (3, 5) was acknowledged; (3, 6) was not and stays; (3, 7) and (3, 8) were not tried.
    EXPECT_EQ(image.Mappa(4, 6).Molt, 8000);
    EXPECT_EQ(grid(0).TextMatrix(3, 5), "500");
    EXPECT_EQ(image.Mappa(4, 7).Molt, 16000);
    EXPECT_EQ(grid(0).TextMatrix(3, 6), "1000");
    EXPECT_EQ(image.Mappa(4, 8).Molt, 0);
    EXPECT_EQ(grid(0).TextMatrix(3, 7), "0");
    EXPECT_EQ(writes(), (Writes{{moltCell(3, 5), 8000}, {moltCell(3, 6), 8000}}));
    // The unanswered write is tried three times before the edit gives up, and the user sees one
    // message for all of them.
    EXPECT_EQ(writeAttempts().back(), 3);
    // After the failure a new read is requested and the delay timer runs, while the polling
    // carries on.
    EXPECT_TRUE(ctx.state.RiletturaNecessaria);
    EXPECT_TRUE(w->TimerRitardo->Enabled());
    EXPECT_TRUE(timerSens->Enabled());
}

TEST_F(MapEdit, AFailedHiddenWriteLeavesTheHiddenCellsAsTheyWere)
{
    // A 7 instead of the default 0 tells an untouched cell from one that was zeroed.
    image.Mappa(1, 2).TbenzTarget = 7;
    // 191 is the second write of the order 202, 191, 201, 190. The visible cell is already stored
    // by then, and the failure also keeps the left cell and the corner from being tried.
    line->ecu().setCellFault(191, Fault::NoReply);
    select(1, 1, 1, 1, 1);
    typeAndApply(localNumber("2.4"));
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(image.Mappa(2, 2).TbenzTarget, 150);
    EXPECT_EQ(image.Mappa(1, 2).TbenzTarget, 7);
    EXPECT_EQ(image.Mappa(2, 1).TbenzTarget, 0);
    EXPECT_EQ(grid(1).TextMatrix(1, 1), localNumber("2.40"));
}

TEST_F(MapEdit, LiveCursorFollowsTheEngineWhileTheUserEditsElsewhere)
{
    auto& ecu = line->ecu();
    const std::int16_t map[9] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
    const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    std::copy(std::begin(map), std::end(map), image.VettIntervalliMap.begin());
    std::copy(std::begin(rpm), std::end(rpm), image.VettIntervalliRpm.begin());
    w->RefreshMappa();
    // This selection stands for the user's own place in the grid; it must survive every cursor
    // move below and receive the final edit.
    select(0, 6, 2, 6, 3);

    struct Step { std::uint32_t map, rpm; int x, y; };
    // The cursor goes to the nearest breakpoint, not the one below: 99 lands on 100 (row 8) and
    // 850 on 1000 (column 1). A tie goes to the lower one, as 35 between 30 and 40 gives row 2,
    // and 7000 beyond the end stays on the last column, 10.
    const Step steps[] = {{35, 850, 2, 1}, {44, 2100, 3, 3}, {60, 3100, 5, 5}, {99, 7000, 8, 10}, {21, 1499, 1, 2}};
    int px = 0, py = 0;
    for (const Step& s : steps) {
        ecu.setCell(4, s.map);
        ecu.setCell(6, s.rpm);
        // What the polling tick does with the editor, by name.
        image.SensValori[3] = static_cast<std::int32_t>(line->link.LeggiIndirizzo(4, 2));
        image.SensValori[5] = static_cast<std::int32_t>(line->link.LeggiIndirizzo(6, 2));
        // This call comes first, because the cursor row and column passed to the next one are read
        // from the state after it returns.
        ASSERT_TRUE(ctx.forms.call(QStringLiteral("frmMappe"), "MuoviCursoreMappa"));
        ASSERT_TRUE(QMetaObject::invokeMethod(w.get(), "RefreshLiveMappa", Q_ARG(float, 16.0f),
                                              Q_ARG(int, ctx.state.RigaCursore), Q_ARG(int, ctx.state.ColonnaCursore)));
        EXPECT_EQ(w->XCellaAtt, s.x) << s.map;
        EXPECT_EQ(w->YCellaAtt, s.y) << s.rpm;
        EXPECT_EQ(grid(0).CellBackColorAt(s.x, s.y), vbRed);
        EXPECT_EQ(grid(1).CellBackColorAt(s.x, s.y), vbRed);
        // The previous cell must turn white again, unless the cursor did not move. px is 0 before
        // the first step, when there is no previous cell to check.
        if (px && (px != s.x || py != s.y)) {
            EXPECT_EQ(grid(0).CellBackColorAt(px, py), vbWhite);
        }
        px = s.x;
        py = s.y;
        EXPECT_EQ(w->txtPmap->text(), QString::number(s.map));
        EXPECT_EQ(grid(0).Row(), 6);
        EXPECT_EQ(grid(0).Col(), 2);
        EXPECT_EQ(grid(0).RowSel(), 6);
        EXPECT_EQ(grid(0).ColSel(), 3);
    }
    // The polling reads above are dropped from the log, and the edit must then reach (6, 2) and
    // (6, 3), not the cursor's last cell (1, 2).
    ecu.clearLog();
    typeAndApply(QStringLiteral("1000"));
    EXPECT_EQ(writes(), (Writes{{moltCell(6, 2), 16000}, {moltCell(6, 3), 16000}}));
}
