// The editors' grid: current cell and selection semantics, cell formatting,
// user input, and the live cell painted without disturbing the user.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <set>

#include "Render.h"
#include "widgets/FlexGrid.h"

using namespace velmaro;
using velmaro::test::pixel;
using velmaro::test::render;

namespace {

// A map-editor sized grid: 9 x 11 with one fixed row and column, every cell 40 x 20 px.
struct MapGrid : ::testing::Test {
    // No parent, 9 rows, 11 columns, then one fixed row and one fixed column: data cells run from
    // (1, 1) to (8, 10).
    FlexGrid g{nullptr, 9, 11, 1, 1};
    void SetUp() override
    {
        // Sizes are in twips, 15 to the pixel here: 600 gives 40 px and 300 gives 20 px. Index -1
        // addresses every column or row.
        g.setColWidth(-1, 600);
        g.setRowHeight(-1, 300);
        // The cells take 440 x 180 px; the extra 10 px leave room for the frame, so no cell has to
        // be scrolled to before it is clicked or sampled.
        g.resize(11 * 40 + 10, 9 * 20 + 10);
        g.show();
    }
    QPoint centre(int r, int c) const { return g.cellRect(r, c).center(); }
    // cellRect() answers in the grid's coordinates, as rendered images need. Mouse events go to
    // the viewport, so its offset inside the frame is taken off.
    QPoint viewportPoint(int r, int c) const { return g.cellRect(r, c).center() - g.viewport()->pos(); }
    // Asks about every cell, headers included, so a comparison with the expected set also catches
    // cells selected by mistake.
    std::set<std::pair<int, int>> selection() const
    {
        std::set<std::pair<int, int>> out;
        for (int r = 0; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                if (g.isSelected(r, c)) out.insert({r, c});
        return out;
    }
};

}  // namespace

TEST_F(MapGrid, StartsOnTheFirstDataCell)
{
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 1);
    EXPECT_EQ(g.ColSel(), 1);
}

// The first four are what the test sets: the current cell and the opposite corner. The last four
// are the rectangle expected from them, with inclusive bounds and low before high.
struct SelectionCase {
    int row, col, rowSel, colSel;
    int rowLo, rowHi, colLo, colHi;
};

class Selection : public MapGrid, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, RunsBetweenTheCurrentCellAndTheOtherCorner)
{
    const SelectionCase s = GetParam();
    // The current cell has to be set first: setRow() and setCol() collapse the selection, so a
    // corner set earlier would be lost.
    g.setRow(s.row);
    g.setCol(s.col);
    g.setRowSel(s.rowSel);
    g.setColSel(s.colSel);
    EXPECT_EQ(g.Row(), s.row);  // extending the selection leaves the current cell
    EXPECT_EQ(g.Col(), s.col);
    std::set<std::pair<int, int>> expected;
    for (int r = s.rowLo; r <= s.rowHi; ++r)
        for (int c = s.colLo; c <= s.colHi; ++c) expected.insert({r, c});
    EXPECT_EQ(selection(), expected);
}

// The up-left case shows the ordering: current cell (6, 9) with corner (2, 3) must select rows 2
// to 6 and columns 3 to 9, which is 35 cells.
INSTANTIATE_TEST_SUITE_P(Corners, Selection,
                         ::testing::Values(SelectionCase{3, 4, 3, 4, 3, 3, 4, 4},    // one cell
                                           SelectionCase{2, 2, 5, 7, 2, 5, 2, 7},    // down-right
                                           SelectionCase{6, 9, 2, 3, 2, 6, 3, 9},    // up-left
                                           SelectionCase{8, 1, 1, 10, 1, 8, 1, 10},  // the whole data area
                                           SelectionCase{4, 5, 4, 10, 4, 4, 5, 10}));  // one row

TEST_F(MapGrid, SettingRowOrColFromCodeCollapsesTheSelectionAndRaisesTheEvents)
{
    g.setRowSel(5);
    g.setColSel(6);
    std::vector<std::string> log;
    // The handlers read the position while the signal is being raised, so the log shows that
    // LeaveCell still sees the old cell and RowColChange already the new one.
    QObject::connect(&g, &FlexGrid::LeaveCell, [&] { log.push_back("leave " + std::to_string(g.Row()) + "," + std::to_string(g.Col())); });
    QObject::connect(&g, &FlexGrid::RowColChange, [&] { log.push_back("change " + std::to_string(g.Row()) + "," + std::to_string(g.Col())); });
    QObject::connect(&g, &FlexGrid::SelChange, [&] { log.push_back("sel"); });

    // Setting the row alone also collapses the column side: ColSel falls from 6 back to the
    // current column, 1.
    g.setRow(3);
    EXPECT_EQ(g.RowSel(), 3);
    EXPECT_EQ(g.ColSel(), 1);
    g.setCol(3);
    g.setCol(3);  // no move: no event
    // Row and column change together here and raise one set of three events. Two separate calls
    // would have logged a stop at (4, 3).
    g.setRowCol(4, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"leave 1,1", "change 3,1", "sel", "leave 3,1", "change 3,3", "sel",
                                             "leave 3,3", "change 4,7", "sel"}));
    // Code may make a header cell current.
    g.setRow(0);
    g.setCol(0);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 0);
    // Rows run from 0 to 8, so 9 is the first index outside.
    g.setRow(9);  // beyond the grid: ignored
    EXPECT_EQ(g.Row(), 0);
}

TEST_F(MapGrid, TextsAddressTheCurrentCellOrAnyCell)
{
    g.setTextMatrix(0, 3, "1500");
    g.setRowCol(2, 3);
    g.setText("120");
    EXPECT_EQ(g.TextMatrix(2, 3), "120");
    EXPECT_EQ(g.Text(), "120");
    EXPECT_EQ(g.TextMatrix(0, 3), "1500");
    // Reading outside the grid gives an empty text rather than an error.
    EXPECT_EQ(g.TextMatrix(20, 3), "");
    g.Clear();
    EXPECT_EQ(g.TextMatrix(2, 3), "");
}

TEST_F(MapGrid, FormattingOfTheCurrentCellAndTheEffectiveDefaults)
{
    // Nothing has been formatted yet, so these are the fallbacks: a header cell takes the fixed
    // colour, a data cell is white.
    EXPECT_EQ(g.CellBackColorAt(0, 4), g.BackColorFixed());
    EXPECT_EQ(g.CellBackColorAt(3, 4), vbWhite);
    EXPECT_EQ(g.CellAlignmentAt(3, 4), FlexGrid::AlignGeneral);
    g.setColAlignment(4, FlexGrid::AlignCenterCenter);
    g.setFixedAlignment(4, FlexGrid::AlignRightTop);
    // The column's alignment covers its data cells and the fixed alignment its header cells;
    // neither reaches into the other's area.
    EXPECT_EQ(g.CellAlignmentAt(3, 4), FlexGrid::AlignCenterCenter);
    EXPECT_EQ(g.CellAlignmentAt(0, 4), FlexGrid::AlignRightTop);
    g.setRowCol(3, 4);
    g.setCellAlignment(FlexGrid::AlignLeftBottom);
    g.setCellForeColor(vbBlue);
    g.setCellFontSize(16);
    // A cell's own setting wins over its column's. The cell above, (2, 4), still follows the
    // column.
    EXPECT_EQ(g.CellAlignmentAt(3, 4), FlexGrid::AlignLeftBottom);
    EXPECT_EQ(g.CellAlignmentAt(2, 4), FlexGrid::AlignCenterCenter);
    EXPECT_EQ(g.CellForeColorAt(3, 4), vbBlue);
    EXPECT_DOUBLE_EQ(g.CellFontSizeAt(3, 4), 16);
}

TEST_F(MapGrid, SizesAreTwipsAndZeroHides)
{
    EXPECT_EQ(g.ColWidth(2), 600);
    EXPECT_EQ(g.RowHeight(2), 300);
    EXPECT_EQ(g.cellRect(1, 2).width(), 40);
    g.setColWidth(0, 0);
    g.setRowHeight(0, 0);
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_TRUE(g.isColumnHidden(0));
    // The first visible cell now starts at the grid's left edge.
    g.setRowCol(1, 1);
    // CellLeft() counts from the grid's outer edge, so with the header column hidden the frame's
    // width remains, in twips.
    EXPECT_EQ(g.CellLeft(), pixelsToTwips(g.viewport()->pos().x()));
    EXPECT_EQ(g.CellWidth(), 600);
    EXPECT_EQ(g.CellHeight(), 300);
    // 1234 / 15 is 82.27; the grid keeps 82 whole pixels and reports 82 * 15 = 1230.
    g.setColWidth(3, 1234);  // whole pixels: 82 px
    EXPECT_EQ(g.ColWidth(3), 1230);
}

TEST_F(MapGrid, LiveCellIsPaintedWithoutMovingTheUsersSelection)
{
    g.setRowCol(2, 2);
    g.setRowSel(4);
    g.setColSel(5);
    // The spies start after the selection is made, so any signal they count comes from the
    // painting.
    QSignalSpy changes(&g, &FlexGrid::RowColChange), sel(&g, &FlexGrid::SelChange);

    // Two ticks: the live cell moves from (6, 8) to (7, 9); the left cell goes back to white.
    g.setCellBackColorAt(6, 8, vbRed);
    // The old cell is whitened before the next is lit, as a moving cursor does it; both calls name
    // their cell instead of making it current.
    g.setCellBackColorAt(6, 8, vbWhite);
    g.setCellBackColorAt(7, 9, vbRed);

    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(sel.size(), 0);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.ColSel(), 5);
    const QImage img = render(g);
    EXPECT_EQ(pixel(img, centre(7, 9)), vbRed);
    EXPECT_EQ(pixel(img, centre(6, 8)), vbWhite);
    // The user's selection is drawn as a tint, distinct from both.
    const VbColor selected = pixel(img, centre(3, 4));
    // (3, 4) lies inside the selected rows 2 to 4 and columns 2 to 5. The exact tint is left open;
    // it just may not be mistaken for plain white or the live red.
    EXPECT_NE(selected, vbWhite);
    EXPECT_NE(selected, vbRed);

    // A live cell inside the selection keeps its red as the dominant colour.
    g.setCellBackColorAt(3, 3, vbRed);
    const QColor inside = toQColor(pixel(render(g), centre(3, 3)));
    // The selection tint mixes with the cell's colour, so the test compares channels instead of
    // asking for pure red.
    EXPECT_GT(inside.red(), 2 * inside.green());
    EXPECT_GT(inside.red(), inside.blue());
}

TEST_F(MapGrid, HeaderCornerCanBePaintedToo)
{
    // The first cursor step after opening paints (0, 0) white: header cells take colours.
    g.setCellBackColorAt(0, 0, vbWhite);
    EXPECT_EQ(pixel(render(g), centre(0, 0)), vbWhite);
    // The neighbouring header keeps the fixed colour, so the paint stayed in the one cell.
    EXPECT_EQ(pixel(render(g), centre(0, 1)), g.BackColorFixed());
}

TEST_F(MapGrid, ClickMovesTheCurrentCellShiftClickAndDragExtend)
{
    QSignalSpy clicks(&g, &FlexGrid::Click), dbl(&g, &FlexGrid::DblClick), downs(&g, &FlexGrid::MouseDown);
    // Mouse events must be sent to the viewport, the child widget that receives them in a
    // scrolling view.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, viewportPoint(3, 4));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 4);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(downs.size(), 1);

    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, viewportPoint(5, 6));
    // With Shift held, the click moves the selection's far corner to (5, 6), while (3, 4) stays
    // the current cell.
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.RowSel(), 5);
    EXPECT_EQ(g.ColSel(), 6);

    // A click on a header cell does not make it current.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, viewportPoint(0, 5));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 4);

    // Drag from (2, 2) to (4, 3).
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, viewportPoint(2, 2));
    // In a move event no button changes, hence NoButton, but the left one is reported as held;
    // that is what makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, viewportPoint(4, 3), g.viewport()->mapToGlobal(viewportPoint(4, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, viewportPoint(4, 3));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 3);

    // A double click: press, release, double-click press, release.
    clicks.clear();
    // The click spy was emptied first, so the count below belongs to this sequence and not to the
    // clicks above.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, viewportPoint(6, 7));
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, viewportPoint(6, 7));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, viewportPoint(6, 7));
    EXPECT_EQ(dbl.size(), 1);
    EXPECT_EQ(clicks.size(), 1);  // the click before the double click, not the release after it
    EXPECT_EQ(g.Row(), 6);
    EXPECT_EQ(g.Col(), 7);
}

TEST_F(MapGrid, DisabledGridIgnoresTheUserButTakesPaint)
{
    g.setEnabled(false);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, viewportPoint(5, 5));
    // Row 1 is the starting row: the click on (5, 5) changed nothing, yet painting that same cell
    // from code still works.
    EXPECT_EQ(g.Row(), 1);
    g.setCellBackColorAt(5, 5, vbRed);
    EXPECT_EQ(pixel(render(g), centre(5, 5)), vbRed);
}

TEST_F(MapGrid, KeysReportTheirCodesAndMoveWithinTheDataCells)
{
    QSignalSpy down(&g, &FlexGrid::KeyDown), press(&g, &FlexGrid::KeyPress);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(down.size(), 1);
    // The first argument is the key code, 46 for Delete. Delete types no character, so KeyPress
    // stays silent, whereas the 7 key raises both signals.
    EXPECT_EQ(down[0][0].toInt(), 46);
    EXPECT_EQ(press.size(), 0);
    QTest::keyClick(&g, Qt::Key_7);
    ASSERT_EQ(press.size(), 1);
    EXPECT_EQ(press[0][0].toInt(), int('7'));
    EXPECT_EQ(down[1][0].toInt(), 55);

    QTest::keyClick(&g, Qt::Key_Up);  // already on the first data row
    EXPECT_EQ(g.Row(), 1);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    // Shift with an arrow moves the far corner from (2, 2) to (3, 3) and leaves the current cell
    // behind.
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 3);
    EXPECT_EQ(g.ColSel(), 3);
    // Entry 2 is the Up key, pressed without modifiers after Delete and 7.
    EXPECT_EQ(down[2][1].toInt(), 0);
    EXPECT_EQ(down.back()[1].toInt(), 1);  // the shift mask
}

TEST(FlexGrid, FineCursorGridHasNoHeadersAndABlackBackground)
{
    // With no fixed rows or columns the first data cell is (0, 0), so the current cell starts
    // there.
    FlexGrid f(nullptr, 3, 3, 0, 0);
    f.setBackColor(vbBlack);
    f.setColWidth(-1, 450);
    f.setRowHeight(-1, 300);
    f.resize(3 * 30 + 6, 3 * 20 + 6);
    f.show();
    EXPECT_EQ(f.Row(), 0);
    EXPECT_EQ(f.Col(), 0);
    f.setFocusRect(false);
    // Lit cell: the current cell's colour is yellow; the previous one goes back to black.
    f.setCellBackColor(vbYellow);
    // setCellBackColor() acts on the current cell, so the old one must be darkened before
    // setRowCol() moves on; afterwards the call would reach (2, 1) instead.
    f.setCellBackColor(vbBlack);
    f.setRowCol(2, 1);
    f.setCellBackColor(vbYellow);
    const QImage img = render(f);
    EXPECT_EQ(pixel(img, f.cellRect(2, 1).center()), vbYellow);
    EXPECT_EQ(pixel(img, f.cellRect(0, 0).center()), vbBlack);
    EXPECT_EQ(pixel(img, f.cellRect(1, 1).center()), vbBlack);
}

TEST(FlexGrid, CellPictureStandsAtItsAlignment)
{
    // Cells are 80 x 40 px here, far larger than the 10 px mark, so its place within the cell can
    // be told from single pixels.
    FlexGrid f(nullptr, 6, 6, 1, 1);
    f.setColWidth(-1, 1200);
    f.setRowHeight(-1, 600);
    f.resize(6 * 80 + 6, 6 * 40 + 6);
    f.show();
    QPixmap mark(10, 10);
    mark.fill(Qt::green);
    f.setRowCol(2, 3);
    f.setCellPicture(mark);
    f.setCellPictureAlignment(FlexGrid::AlignLeftCenter);
    f.setText(QStringLiteral("#0\r ! 0"));
    // The text goes to the top right, away from the point sampled for the picture; the two
    // alignments are independent.
    f.setCellAlignment(FlexGrid::AlignRightTop);
    const QRect cell = f.cellRect(2, 3);
    const QImage img = render(f);
    // Seven pixels in from the left falls within the 10 px mark even with a small inset; the same
    // distance from the right edge must miss it.
    EXPECT_EQ(pixel(img, {cell.left() + 7, cell.center().y()}), vbGreen);
    EXPECT_NE(pixel(img, {cell.right() - 7, cell.center().y()}), vbGreen);
    // A null pixmap takes the picture away again.
    f.setCellPicture(QPixmap());
    EXPECT_NE(pixel(render(f), {cell.left() + 7, cell.center().y()}), vbGreen);
}

TEST(FlexGrid, ShrinkingKeepsTheCurrentCellInsideAndTabLeavesTheGrid)
{
    FlexGrid f(nullptr, 6, 6, 1, 1);
    f.setRowCol(5, 5);
    // Four rows leave 3 as the last index and three columns leave 2, so the current cell (5, 5) is
    // pulled in to (3, 2), and the selection's corner with it.
    f.setRows(4);
    f.setCols(3);
    EXPECT_EQ(f.Row(), 3);
    EXPECT_EQ(f.Col(), 2);
    EXPECT_EQ(f.RowSel(), 3);
    EXPECT_EQ(f.ColSel(), 2);
    // With tab navigation off, Tab passes the focus to the next widget instead of stepping through
    // cells.
    EXPECT_FALSE(f.tabKeyNavigation());
}
