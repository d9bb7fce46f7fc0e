// The map editor window: what it shows of the image, its load, the re-read offer, the
// calibration constant, the live cursor and boxes, the suggestion, the cursor switch,
// closing and the login gate.
#include "MapEditorFixture.h"

#include <QCheckBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "support/LocaleScope.h"
#include "support/ValueBoxFit.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"
#include "widgets/Render.h"

using namespace velmaro;
using namespace velmaro::test;
using ecusim::Fault;

namespace {

// Fills the 9 MAP and 11 RPM breakpoints. Index 0 belongs to the row and column the grid hides, so
// grid row r is headed by map[r] and grid column c by rpm[c]: row 1 reads 20, row 8 reads 100,
// column 10 reads 6500.
void setBreakpoints(EcuImage& image)
{
    const std::int16_t map[9] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
    const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    std::copy(std::begin(map), std::end(map), image.VettIntervalliMap.begin());
    std::copy(std::begin(rpm), std::end(rpm), image.VettIntervalliRpm.begin());
}

}  // namespace

TEST_F(MapEditorTest, ZeroImageShowsZerosEverywhere)
{
    open();
    for (int tab = 0; tab < 2; ++tab) {
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(grid(tab).TextMatrix(r, 0), "0");
        for (int c = 1; c <= 10; ++c) EXPECT_EQ(grid(tab).TextMatrix(0, c), "0");
        for (int r = 1; r <= 8; ++r)
            for (int c = 1; c <= 10; ++c)
                ASSERT_EQ(grid(tab).TextMatrix(r, c), tab == 0 ? QStringLiteral("0") : localNumber("0.00")) << r << c;
        EXPECT_EQ(grid(tab).TextMatrix(0, 0), "");
        EXPECT_EQ(grid(tab).CellForeColorAt(0, 3), vbBlue);
        EXPECT_EQ(grid(tab).Row(), 1);
        EXPECT_EQ(grid(tab).Col(), 1);
    }
    // With K Tar at 0 there is no base for a percentage, so the K Tar box stays empty instead of
    // showing 0.
    EXPECT_EQ(w->TextKMoltTar->text(), "");
    EXPECT_EQ(w->CWKEdit->Value(), 0);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(MapEditorTest, GridsShowTheImageInDisplayUnits)
{
    setBreakpoints(image);
    // Mappa counts from 1 and includes the hidden row and column, so grid (r, c) is Mappa(r + 1, c
    // + 1). Multipliers are shown divided by 16 (16000 gives 1000, 65520 gives 4095) and targets
    // as ticks of 16 us in milliseconds (150 gives 2.40, 1875 gives 30.00). The middle value, 7,
    // must not affect what is shown.
    image.Mappa(2, 2) = {16000, 7, 150};  // grid cell (1, 1)
    image.Mappa(9, 11) = {65520, 0, 1875};
    image.Mappa(1, 1) = {999, 0, 999};  // hidden: never shown
    open();
    EXPECT_EQ(grid(0).TextMatrix(1, 0), "20");
    EXPECT_EQ(grid(0).TextMatrix(8, 0), "100");
    EXPECT_EQ(grid(0).TextMatrix(0, 1), "1000");
    EXPECT_EQ(grid(0).TextMatrix(0, 10), "6500");
    EXPECT_EQ(grid(0).TextMatrix(1, 1), "1000");
    EXPECT_EQ(grid(0).TextMatrix(8, 10), "4095");
    EXPECT_EQ(grid(1).TextMatrix(1, 1), localNumber("2.40"));
    EXPECT_EQ(grid(1).TextMatrix(8, 10), localNumber("30.00"));

    // With this flag the multiplier is shown as stored, without the division by 16. A refresh is
    // enough to switch units; no reload is needed.
    ctx.state.MoltNormale16000 = true;
    w->RefreshMappa();
    EXPECT_EQ(grid(0).TextMatrix(1, 1), "16000");
}

TEST_F(MapEditorTest, TickUnitReadOnceAtLoading)
{
    auto& ecu = simulator();
    image.Mappa(2, 2).TbenzTarget = 150;
    struct Case { std::uint32_t cell399; const char* shown; };
    // The same 150 ticks are shown under three tick lengths: cell 399 at 0 means 16 us (2.40 ms),
    // 5 about 5.33 us (0.80 ms), 4 means 4 us (0.60 ms). Each case needs its own open(), since the
    // unit is fetched while loading.
    for (const Case c : {Case{0, "2.40"}, {5, "0.80"}, {4, "0.60"}}) {
        ecu.setCell(399, c.cell399);
        open();
        EXPECT_EQ(grid(1).TextMatrix(1, 1), localNumber(c.shown)) << c.cell399;
    }
    // Read once: a later change of the cell is not seen by a refresh.
    ecu.setCell(399, 0);
    // The log is emptied so that the check for no frames below covers the refresh alone and not
    // the load before it.
    ecu.clearLog();
    w->RefreshMappa();
    EXPECT_EQ(grid(1).TextMatrix(1, 1), localNumber("0.60"));
    EXPECT_TRUE(line->frames().empty());
}

TEST_F(MapEditorTest, LoadingReadsCells20And399AndLeavesTheCursorRunning)
{
    auto& ecu = simulator();
    // A 0 in cell 20 is taken as 1, which is what ValoreCella20() must return below.
    ecu.setCell(20, 0);
    timerSens->setEnabled(true);
    open();
    const auto frames = line->exchanges();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].cell, 20);
    EXPECT_EQ(frames[1].cell, 399);
    EXPECT_EQ(w->ValoreCella20(), 1);
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(w->pctSemVerde->isVisibleTo(w.get()));
    EXPECT_FALSE(w->pctSemRosso->isVisibleTo(w.get()));
}

TEST_F(MapEditorTest, LinkDownAtLoadingGivesTheDefaults)
{
    auto& ecu = simulator();
    // simulator() has just set EcuConnessa to 1. The load is what finds the link dead: it sets the
    // flag back to 0 and falls back to 16 us ticks and a cell 20 value of 1.
    ecu.setLinkUp(false);
    open();
    EXPECT_EQ(w->UnitaTbenzMappa(), 16.0f);
    EXPECT_EQ(w->ValoreCella20(), 1);
    EXPECT_EQ(ctx.state.EcuConnessa, 0);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(MapEditorTest, ReReadYesFillsTheImageAndRefreshesBothGrids)
{
    auto& ecu = simulator();
    // Multipliers start at ECU cell 69 and targets at 190, eleven to a row: Mappa(r, c) is at base
    // + 11 * (r - 1) + (c - 1), which gives 81 and 202 for (2, 2).
    ecu.setCell(69 + 11 + 1, 32000);  // map cell (2, 2)
    ecu.setCell(190 + 11 + 1, 150);
    // Cell 16 carries K Tar and cell 17 carries K. 8400 is 105 percent of 8000, so the percentage
    // box must read 5.
    ecu.setCell(16, 8000);
    ecu.setCell(17, 8400);
    open();
    ctx.state.ModoSuperUser = true;
    t.dialogs.queueAnswer(vbYes);
    // Fires the delayed offer by hand instead of waiting for the timer. The vbYes queued above
    // answers its question, so it has to be queued first.
    w->TimerRitardo->fire();
    EXPECT_EQ(grid(0).TextMatrix(1, 1), "2000");
    EXPECT_EQ(grid(1).TextMatrix(1, 1), localNumber("2.40"));
    EXPECT_EQ(grid(0).TextMatrix(0, 1), "1000");  // the simulator's breakpoints
    EXPECT_EQ(w->TextKMoltTar->text(), "8000");
    EXPECT_EQ(w->CWKEdit->Value(), 5);
    EXPECT_FALSE(ctx.state.RiletturaNecessaria);
}

TEST_F(MapEditorTest, CalibrationConstantAsPercentage)
{
    open();
    image.SensValori[12] = 0;
    image.SensValori[13] = 8400;
    w->RefreshMappa();  // K Tar 0: nothing changes
    EXPECT_EQ(w->TextKMoltTar->text(), "");
    EXPECT_EQ(w->CWKEdit->Value(), 0);
    EXPECT_EQ(w->CWKEdit->Minimum(), -25);
    EXPECT_EQ(w->CWKEdit->Maximum(), 400);

    // The limits are K from 4000 to 64000, expressed as a percentage above or below K Tar. For K
    // Tar 8000 that is 4000 / 8000 - 1 = -50 percent and 64000 / 8000 - 1 = 700 percent. The order
    // of the rows matters: 500 percent comes right after a range starting at 900, so it only
    // passes if the new range is set before the value.
    struct Case { std::int32_t kTar, k; double value, min, max; };
    const Case cases[] = {
        {8000, 8400, 5, -50, 700},
        {20000, 20100, 0, -80, 220},   // 0.5 goes to the even neighbour
        {20000, 20300, 2, -80, 220},   // 1.5
        {400, 402, 900, 900, 15900},   // K below 4000: the box holds the percentage to its range
        {4000, 24000, 500, 0, 1500},  // beyond the range the box had before: not held to it
        {16000, 15200, -5, -75, 300},
    };
    for (const Case& c : cases) {
        image.SensValori[12] = c.kTar;
        image.SensValori[13] = c.k;
        w->RefreshMappa();
        EXPECT_EQ(w->TextKMoltTar->text(), QString::number(c.kTar));
        EXPECT_EQ(w->CWKEdit->Value(), c.value) << c.k;
        EXPECT_EQ(w->CWKEdit->Minimum(), c.min) << c.k;
        EXPECT_EQ(w->CWKEdit->Maximum(), c.max) << c.k;
    }
}

// K's range follows K Tar: a small K Tar gives a seven-digit range. The box widens to show
// it whole, and its frame (the "%" beside it, the button under it) and the edit frame
// beside that make room for it. A technician's desktop with large fonts makes it wider.
TEST_F(MapEditorTest, TheKBoxWidensWithItsRangeAndItsFrameWithIt)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(14);
    QApplication::setFont(large);
    // The application font is shared by the whole test process. The destructor puts it back even
    // when the ASSERT below leaves the test early, so later tests don't inherit the large font.
    struct Restore {
        QFont f;
        ~Restore() { QApplication::setFont(f); }
    } restore{before};

    ctx.state.ModoSuperUser = true;
    open();
    EXPECT_EQ(valueBoxProblems(w.get()), QStringList());
    image.SensValori[12] = 1;  // K Tar 1: from 399900 to 6399900 percent
    image.SensValori[13] = 1;
    w->RefreshMappa();
    // The geometry checks mean something only once the box has its seven-digit range, hence
    // ASSERT: 64000 / 1 - 1 is 6399900 percent.
    ASSERT_EQ(w->CWKEdit->Maximum(), 6399900);
    // The first pixel past the widget, in its parent's coordinates. A child's edge can therefore
    // be compared directly with the width of the frame that holds it.
    auto right = [](const QWidget* c) { return c->x() + c->width(); };
    EXPECT_GE(w->Label3->x(), right(w->CWKEdit));
    EXPECT_LE(right(w->Label3), w->FrameKTar->width());
    EXPECT_LE(right(w->cmdInsK), w->FrameKTar->width());
    EXPECT_GT(w->FrameModifica->x(), right(w->FrameKTar));
    EXPECT_LE(right(w->FrameModifica), w->width());
    EXPECT_EQ(valueBoxProblems(w.get()), QStringList());
}

TEST_F(MapEditorTest, LayoutWithAndWithoutSuperUser)
{
    // The version is packed with the major number plus 10 above the low five bits and the minor
    // number in them: 11 - 10 = 1 and 5 give 1.05. The history button needs both this version and
    // the super user mode, so it is still hidden in the first half.
    image.DiagValori[1] = (11 << 5) | 5;  // 1.05
    open();
    // isVisibleTo() asks whether the widget would appear if the window were shown. isVisible()
    // would be false for every one of them, because this test never shows the window.
    for (QWidget* c : std::initializer_list<QWidget*>{w->FrameKTar, w->chkSuggerimento, w->CWNumSugg, w->txtTbenz,
                                                       w->txtTgas, w->txtTbenzTarget, w->CmdMoltInj, w->cmdStoria})
        EXPECT_FALSE(c->isVisibleTo(w.get())) << c->objectName().toStdString();
    EXPECT_EQ(w->FrameModifica->x(), twipsToPixels(2120));
    EXPECT_EQ(w->txtRPM->x(), twipsToPixels(9550));

    ctx.state.ModoSuperUser = true;
    open();
    for (QWidget* c : std::initializer_list<QWidget*>{w->FrameKTar, w->chkSuggerimento, w->CWNumSugg, w->txtTbenz,
                                                       w->txtTgas, w->txtTbenzTarget, w->CmdMoltInj, w->cmdStoria})
        EXPECT_TRUE(c->isVisibleTo(w.get())) << c->objectName().toStdString();
    // The two frames side by side, the edit frame where the design has it unless the
    // calibration frame's texts need the room.
    EXPECT_GE(w->FrameModifica->x(), twipsToPixels(4120));
    EXPECT_GT(w->FrameModifica->x(), w->FrameKTar->x() + w->FrameKTar->width());
    EXPECT_FALSE(w->cmdInsTbenz->isVisibleTo(w.get()));

    // Tab 1 shows the petrol-time insertion and unlocks its box; tab 0 again hides it.
    w->chkSuggerimento->click();
    w->tbsOptions->setCurrentIndex(1);
    EXPECT_TRUE(w->cmdInsTbenz->isVisibleTo(w.get()));
    EXPECT_FALSE(w->txtTbenz->isReadOnly());
    EXPECT_FALSE(w->chkSuggerimento->isVisibleTo(w.get()));
    w->tbsOptions->setCurrentIndex(0);
    EXPECT_FALSE(w->cmdInsTbenz->isVisibleTo(w.get()));
    EXPECT_TRUE(w->txtTbenz->isReadOnly());
    EXPECT_TRUE(w->chkSuggerimento->isChecked());
    EXPECT_TRUE(w->EnSugg);

    // One minor version lower, with the super user mode still on, is enough to hide the history
    // button.
    image.DiagValori[1] = (11 << 5) | 4;  // 1.04
    open();
    EXPECT_FALSE(w->cmdStoria->isVisibleTo(w.get()));
}

TEST_F(MapEditorTest, LiveCellPaintedRedWhileTheUserKeepsTheSelection)
{
    setBreakpoints(image);
    open();
    // The rendering check below needs a laid-out window, and the selection made next must outlast
    // the cursor's moves.
    w->show();
    select(0, 6, 7, 7, 8);
    image.SensValori[3] = 44;    // MAP: nearest breakpoint 40, grid row 3
    image.SensValori[5] = 2100;  // RPM: nearest breakpoint 2000, grid column 3
    w->MuoviCursoreMappa();
    EXPECT_EQ(w->XCellaAtt, 3);
    EXPECT_EQ(w->YCellaAtt, 3);
    EXPECT_EQ(ctx.state.RigaCursore, 3);
    EXPECT_EQ(ctx.state.ColonnaCursore, 3);
    for (int tab = 0; tab < 2; ++tab) EXPECT_EQ(grid(tab).CellBackColorAt(3, 3), vbRed);
    EXPECT_EQ(grid(0).CellBackColorAt(0, 0), vbWhite);  // the first tick restores the header corner
    // Painting the live cell must not move the user's current cell or shrink the selection, since
    // the next write applies to that selection.
    EXPECT_EQ(grid(0).Row(), 6);
    EXPECT_EQ(grid(0).Col(), 7);
    EXPECT_EQ(grid(0).RowSel(), 7);
    EXPECT_EQ(grid(0).ColSel(), 8);

    // Checks that the red reaches the drawn grid and is not just stored as the cell's colour.
    const QImage img = render(grid(0));
    const QRect cell = grid(0).cellRect(3, 3);
    EXPECT_EQ(pixel(img, {cell.left() + 4, cell.center().y()}), vbRed);

    // MAP 90 is nearer to 85 than to 100, giving row 7; RPM 6100 is nearer to 6500 than to 5500,
    // giving column 10. The cell left behind must turn white again on both tabs.
    image.SensValori[3] = 90;
    image.SensValori[5] = 6100;
    w->MuoviCursoreMappa();
    EXPECT_EQ(grid(1).CellBackColorAt(3, 3), vbWhite);
    EXPECT_EQ(grid(1).CellBackColorAt(7, 10), vbRed);
    EXPECT_EQ(grid(0).CellBackColorAt(7, 10), vbRed);
}

TEST_F(MapEditorTest, FineCursorLightsOneCell)
{
    const std::int16_t map[9] = {20, 30, 40, 50, 60, 70, 80, 90, 100};
    setBreakpoints(image);
    std::copy(std::begin(map), std::end(map), image.VettIntervalliMap.begin());
    open();
    // The fine grid shows where the reading lies around the nearest breakpoint. MAP 40 sits on its
    // breakpoint, so row 1; RPM 1900 is under 2000 - 25, so column 0. Next, 42 is above 40 and
    // gives row 2, while 2000 is on its breakpoint and gives column 1.
    image.SensValori[3] = 40;    // on the band
    image.SensValori[5] = 1900;  // below 2000 - 25
    w->MuoviCursoreMappa();
    EXPECT_EQ(ctx.state.RigaFine, 1);
    EXPECT_EQ(ctx.state.ColonnaFine, 0);
    EXPECT_EQ(w->GridCursFine->CellBackColorAt(1, 0), vbYellow);
    image.SensValori[3] = 42;
    image.SensValori[5] = 2000;
    w->MuoviCursoreMappa();
    EXPECT_EQ(w->GridCursFine->CellBackColorAt(1, 0), vbBlack);
    EXPECT_EQ(w->GridCursFine->CellBackColorAt(2, 1), vbYellow);
}

TEST_F(MapEditorTest, LiveBoxesAndSuggestion)
{
    setBreakpoints(image);
    open();
    image.Mappa(4, 4) = {16000, 0, 3000};
    auto& live = image.SensValori;
    // The temperature is in kelvin (303 - 273 = 30). MAP 44 and RPM 2100 select grid cell (3, 3),
    // that is Mappa(4, 4), whose target is 3000 ticks. The gas time is 150 ticks, the petrol time
    // 3300.
    live[0] = 303; live[2] = 1200; live[3] = 44; live[5] = 2100; live[7] = 150; live[8] = 3300; live[10] = 0;
    // Has to run before the boxes are refreshed: it sets XCellaAtt and YCellaAtt, which are passed
    // on below.
    w->MuoviCursoreMappa();

    w->chkSuggerimento->click();
    ASSERT_TRUE(w->EnSugg);
    w->RefreshLiveMappa(16.0f, w->XCellaAtt, w->YCellaAtt);
    EXPECT_EQ(w->txtTrail->text(), "30");
    EXPECT_EQ(w->txtPrail->text(), "1200");
    EXPECT_EQ(w->txtPmap->text(), "44");
    EXPECT_EQ(w->txtRPM->text(), "2100");
    EXPECT_EQ(w->txtTgas->text(), localNumber("2.40"));
    EXPECT_EQ(w->txtTbenz->text(), localNumber("52.80"));
    EXPECT_EQ(w->txtTbenzTarget->text(), localNumber("48.00"));
    // The stored multiplier is scaled by petrol time over target and then shown divided by 16:
    // 16000 * 3300 / 3000 = 17600, and 17600 / 16 = 1100.
    EXPECT_EQ(w->CWNumSugg->Value(), 1100);

    // Suggestion off: the box keeps its value.
    w->chkSuggerimento->click();
    // With the suggestion on, this petrol time would give 2000, so an unchanged 1100 shows that
    // nothing was calculated.
    live[8] = 6000;
    w->RefreshLiveMappa(16.0f, w->XCellaAtt, w->YCellaAtt);
    EXPECT_EQ(w->CWNumSugg->Value(), 1100);

    // Cut-off: the times and the suggestion are 0, even with the suggestion off; the
    // target comes from the tick's X and Y.
    live[10] = 2;
    image.Mappa(1, 1).TbenzTarget = 100;
    // X and Y of 0 address the hidden corner Mappa(1, 1): 100 ticks of 16 us are 1.60 ms.
    w->RefreshLiveMappa(16.0f, 0, 0);
    EXPECT_EQ(w->CWNumSugg->Value(), 0);
    EXPECT_EQ(w->txtTbenz->text(), localNumber("0.00"));
    EXPECT_EQ(w->txtTgas->text(), localNumber("0.00"));
    EXPECT_EQ(w->txtTbenzTarget->text(), localNumber("1.60"));

    // Target 0: suggestion 0.
    live[10] = 0;
    w->chkSuggerimento->click();
    // The box already holds 0 from the cut-off step. The 77 makes sure the 0 checked below was
    // written by this refresh.
    w->CWNumSugg->setValue(77);
    image.Mappa(4, 4).TbenzTarget = 0;
    w->RefreshLiveMappa(16.0f, w->XCellaAtt, w->YCellaAtt);
    EXPECT_EQ(w->CWNumSugg->Value(), 0);

    // The link lost: zeroed values and unit 0.
    live.fill(0);
    // Zero kelvin reads as -273, and with a unit of 0 the 100 ticks still stored in Mappa(1, 1)
    // come out as 0.00.
    w->RefreshLiveMappa(0.0f, 0, 0);
    EXPECT_EQ(w->txtTrail->text(), "-273");
    EXPECT_EQ(w->txtTbenzTarget->text(), localNumber("0.00"));
}

TEST_F(MapEditorTest, CursorSwitchStopsThePollingAndClosingRestartsIt)
{
    open();
    ASSERT_TRUE(timerSens->Enabled());
    w->cmdStartStop->click();
    EXPECT_FALSE(w->CursoreAttivo());
    EXPECT_FALSE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemRosso->isVisibleTo(w.get()));
    w->cmdStartStop->click();
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemVerde->isVisibleTo(w.get()));

    // This time the cursor is left stopped, so closing has to restart the polling that the editor
    // itself had paused.
    w->cmdStartStop->click();
    w->cmdEsc->click();
    EXPECT_TRUE(timerSens->Enabled());
}

TEST_F(MapEditorTest, ClosingWithTheCursorRunningLeavesThePollingAlone)
{
    open();
    // The editor's own switch was not used, so it has no pause of its own to undo when it closes.
    timerSens->setEnabled(false);  // stopped by someone else
    w->cmdEsc->click();
    EXPECT_FALSE(timerSens->Enabled());
}

TEST_F(MapEditorTest, WithoutTheSensorsWindowThePollingIsNotTouched)
{
    // The editor finds the sensors window by its object name, so renaming it has the effect of
    // that window not being loaded.
    sensori.setObjectName(QStringLiteral("other"));
    timerSens->setEnabled(false);
    open();
    EXPECT_FALSE(w->TimerSospeso());
    EXPECT_FALSE(w->CursoreAttivo());
    w->cmdStartStop->click();
    EXPECT_FALSE(timerSens->Enabled());
}

TEST_F(MapEditorTest, PasswordsLockEveryWriteUntilTheGateGrantsIt)
{
    auto& ecu = simulator();
    ctx.state.UsaPassword = true;  // "Usps" = 1
    open();
    EXPECT_FALSE(w->ScrittureAbilitate());
    EXPECT_FALSE(w->cmdNewval->isEnabled());
    EXPECT_FALSE(w->cmdNewvalPercentuale->isEnabled());
    EXPECT_TRUE(w->cmdAbilita->isVisibleTo(w.get()));
    EXPECT_EQ(w->cmdAbilita->text(), ctx.caption(QStringLiteral("frmMappe"), QStringLiteral("cmdAbilita")));

    ecu.clearLog();
    select(0, 2, 2, 2, 2);
    // The handlers are called directly because a disabled button ignores clicks. This shows that
    // each of them checks the gate itself; 13 is the Enter key.
    w->txtNewVal->setText(QStringLiteral("100"));
    w->txtNewVal_KeyDown(13, 0);
    w->cmdNewvalPercentuale_Click();
    w->CmdNewVal_Click();
    EXPECT_TRUE(line->frames().empty());
    EXPECT_EQ(image.Mappa(3, 3).Molt, 0);
    EXPECT_EQ(grid(0).TextMatrix(2, 2), "0");
}

TEST_F(MapEditorTest, CalibrationTimeLoadReadsTheBreakpointsAndTheMapFromTheEcu)
{
    auto& ecu = simulator();
    ecu.setCell(20, 3);
    // One ECU cell carries two values: the high 16 bits go to ParteAlta (2) and the low 16 bits to
    // Molt (16000).
    ecu.setCell(69, 0x00020000u | 16000u);  // map cell (1, 1): high half 2
    ecu.setCell(69 + 11 * 8 + 10, 32000);  // (9, 11)
    ecu.setCell(190 + 11 * 8 + 10, 150);
    ecu.setCellFault(190 + 11 + 1, Fault::NoReply, 3);  // the target of (2, 2) fails once
    // An old value is put in place so that the 0 expected below proves the failed read overwrote
    // it. The load also carries on past the failure, since the last cell, (9, 11), still arrives.
    image.Mappa(2, 2).TbenzTarget = 55;
    ctx.state.TaraturaInCorso = true;
    ctx.state.ModoSuperUser = true;
    open();

    EXPECT_EQ(w->txtMOLT_QUOZ->text(), "3");
    EXPECT_EQ(w->ValoreCella20(), 3);
    EXPECT_EQ(image.VettIntervalliRpm[10], 6500);
    EXPECT_EQ(image.VettIntervalliMap[8], 100);
    EXPECT_EQ(image.Mappa(1, 1).Molt, 16000);
    EXPECT_EQ(image.Mappa(1, 1).ParteAlta, 2);
    EXPECT_EQ(image.Mappa(2, 2).TbenzTarget, 0);  // a failed read leaves 0
    EXPECT_EQ(grid(0).TextMatrix(8, 10), "2000");
    EXPECT_EQ(grid(1).TextMatrix(8, 10), localNumber("2.40"));
    EXPECT_EQ(grid(0).TextMatrix(0, 10), "6500");
    int polls = 0;
    for (const auto& e : line->exchanges()) polls += e.command == 8;
    // 99 is 9 x 11, the full map with its hidden row and column.
    EXPECT_EQ(polls, 99);
}
