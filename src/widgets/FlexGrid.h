#pragma once
// The grid of the editors: a QTableWidget that works like the flex grid the
// editing windows were designed around.
//
// - Cells are addressed (row, col) from 0, fixed rows and columns included; the
//   first FixedRows rows and FixedCols columns are header cells in the button-face
//   look. A row or column of size 0 is hidden.
// - The current cell is (Row, Col); the selection runs from it to the other corner
//   (RowSel, ColSel). Setting Row or Col from code moves the current cell and
//   collapses the selection onto it; RowSel/ColSel then extend it. Code may make a
//   fixed cell current; the user cannot.
// - Text, CellBackColor, CellForeColor, CellAlignment, CellFontSize and CellPicture
//   act on the current cell; TextMatrix and the ...At functions address any cell
//   without moving the current cell or the selection (the live cell is painted so).
// - Colours are &HBBGGRR values. Sizes are twips (15 to a pixel).
// - Events: LeaveCell (before the current cell changes, still on the old cell),
//   EnterCell and RowColChange (after), SelChange (the selection changed), Click,
//   DblClick, MouseDown, KeyDown (key code and shift mask as the windows know them:
//   Delete 46, Enter 13; Shift 1, Ctrl 2, Alt 4), KeyPress (a printable character)
//   and Scroll. They fire for changes made by code as well as by the user.
// - The selection (when it spans more than one cell) is drawn as a translucent
//   tint over the cells' own colours, and the current cell as a frame, so a
//   painted cell keeps its colour whether or not it is selected.

#include <QPixmap>
#include <QTableWidget>
#include <QVector>

#include "widgets/VbColor.h"

namespace velmaro {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // Alignment codes of cells and columns.
    enum Alignment {
        AlignLeftTop = 0, AlignLeftCenter, AlignLeftBottom,
        AlignCenterTop, AlignCenterCenter, AlignCenterBottom,
        AlignRightTop, AlignRightCenter, AlignRightBottom,
        AlignGeneral  // text left, numbers right, vertically centred
    };

    explicit FlexGrid(QWidget* parent = nullptr, int rows = 2, int cols = 2, int fixedRows = 1, int fixedCols = 1);

    // Shape.
    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // Current cell and selection.
    int Row() const { return row_; }
    void setRow(int r);
    int Col() const { return col_; }
    void setCol(int c);
    void setRowCol(int r, int c);  // both at once: one LeaveCell/RowColChange
    int RowSel() const { return rowSel_; }
    void setRowSel(int r);
    int ColSel() const { return colSel_; }
    void setColSel(int c);
    bool isSelected(int r, int c) const;

    // Texts.
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }
    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& t);
    void Clear();  // every text, colour, alignment, font size and picture

    // Formatting of the current cell.
    VbColor CellBackColor() const { return CellBackColorAt(row_, col_); }
    void setCellBackColor(VbColor c) { setCellBackColorAt(row_, col_, c); }
    VbColor CellForeColor() const { return CellForeColorAt(row_, col_); }
    void setCellForeColor(VbColor c) { setCellForeColorAt(row_, col_, c); }
    int CellAlignment() const { return CellAlignmentAt(row_, col_); }
    void setCellAlignment(int a) { setCellAlignmentAt(row_, col_, a); }
    double CellFontSize() const { return CellFontSizeAt(row_, col_); }
    void setCellFontSize(double points) { setCellFontSizeAt(row_, col_, points); }
    QPixmap CellPicture() const { return CellPictureAt(row_, col_); }
    void setCellPicture(const QPixmap& p) { setCellPictureAt(row_, col_, p); }
    int CellPictureAlignment() const { return CellPictureAlignmentAt(row_, col_); }
    void setCellPictureAlignment(int a) { setCellPictureAlignmentAt(row_, col_, a); }

    // The same for any cell; the current cell and the selection stay where they are.
    VbColor CellBackColorAt(int r, int c) const;  // the effective colour
    void setCellBackColorAt(int r, int c, VbColor color);
    VbColor CellForeColorAt(int r, int c) const;
    void setCellForeColorAt(int r, int c, VbColor color);
    int CellAlignmentAt(int r, int c) const;  // the effective alignment
    void setCellAlignmentAt(int r, int c, int a);
    double CellFontSizeAt(int r, int c) const;
    void setCellFontSizeAt(int r, int c, double points);
    QPixmap CellPictureAt(int r, int c) const;
    void setCellPictureAt(int r, int c, const QPixmap& p);
    int CellPictureAlignmentAt(int r, int c) const;
    void setCellPictureAlignmentAt(int r, int c, int a);

    // Column alignment of the data cells and of the fixed cells of a column.
    int ColAlignment(int c) const;
    void setColAlignment(int c, int a);
    int FixedAlignment(int c) const;
    void setFixedAlignment(int c, int a);

    // Sizes in twips; c or r = -1 sets every column or row.
    int ColWidth(int c) const;
    void setColWidth(int c, int twips);
    int RowHeight(int r) const;
    void setRowHeight(int r, int twips);
    int widthTwips() const { return pixelsToTwips(width()); }
    int heightTwips() const { return pixelsToTwips(height()); }
    // Place and size of the current cell within the grid, in twips.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // Grid colours.
    VbColor BackColor() const { return back_; }
    void setBackColor(VbColor c);
    VbColor ForeColor() const { return fore_; }
    void setForeColor(VbColor c);
    VbColor BackColorFixed() const { return backFixed_; }
    void setBackColorFixed(VbColor c);
    VbColor ForeColorFixed() const { return foreFixed_; }
    void setForeColorFixed(VbColor c);
    VbColor BackColorSel() const { return backSel_; }
    void setBackColorSel(VbColor c);
    VbColor GridColor() const { return gridColor_; }
    void setGridColor(VbColor c);
    // Whether the selection tint and the current-cell frame are drawn.
    bool HighLight() const { return highlight_; }
    void setHighLight(bool on);
    bool FocusRect() const { return focusRect_; }
    void setFocusRect(bool on);

    // Rectangle of a cell in widget (grab) coordinates.
    QRect cellRect(int r, int c) const;
    // The cell under a point of the viewport, or (-1, -1).
    QPoint cellAt(QPoint viewportPos) const;
    // The key code the windows expect for a key.
    static int vbKeyCode(int qtKey);

signals:
    void Click();
    void DblClick();
    void RowColChange();
    void EnterCell();
    void LeaveCell();
    void SelChange();
    void Scroll();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void MouseDown(int Button, int Shift, double X, double Y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class FlexGridDelegate;
    QTableWidgetItem* cell(int r, int c) const;
    QVariant dataAt(int r, int c, int role) const;
    void setDataAt(int r, int c, int role, const QVariant& v);
    bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < rowCount() && c < columnCount(); }
    bool fixedCell(int r, int c) const { return r < fixedRows_ || c < fixedCols_; }
    void ensureItems();
    void moveCurrent(int r, int c, bool collapse);
    void setSelectionCorner(int r, int c);
    void repaintCells();
    static int shiftMask(Qt::KeyboardModifiers m);

    int fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    QVector<int> colAlign_, fixedAlign_;
    VbColor back_ = vbWhite, fore_ = vbBlack, backFixed_ = 0xC8D0D4, foreFixed_ = vbBlack;
    VbColor backSel_ = 0x6A240A, gridColor_ = 0x808080;
    bool highlight_ = true, focusRect_ = true;
    bool pressed_ = false, afterDouble_ = false;
};

}  // namespace velmaro
