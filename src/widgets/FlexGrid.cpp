/*
 * Implements a grid on QTableWidget that keeps its own current cell, selection and colours, while
 * the table's items store the text and per-cell settings. Mouse and key input ends in moveCurrent
 * or setSelectionCorner, which update that state, ask for a repaint and emit the change signals.
 * The delegate then paints each cell by asking the grid for its values, where a cell's own setting
 * goes before the column or grid default. Sizes are given and returned in twips but applied in
 * whole pixels. Resizing must leave an item in every cell, since writes to a cell without one are
 * dropped.
 */
#include "widgets/FlexGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace velmaro {

namespace {
// Slots for per-cell settings in a table item, numbered above Qt::UserRole so they stay clear of
// the roles Qt uses itself. An unset slot reads as an invalid QVariant, which the getters take as
// "use the default".
enum Role {
    BackRole = Qt::UserRole + 1,
    ForeRole,
    AlignRole,
    FontSizeRole,
    PictureRole,
    PictureAlignRole,
};

// Codes outside the nine listed, AlignGeneral among them, depend on the content: numbers go right,
// everything else left, both centred vertically.
Qt::Alignment toQt(int code, bool number)
{
    switch (code) {
    case FlexGrid::AlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::AlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::AlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::AlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::AlignCenterCenter: return Qt::AlignCenter;
    case FlexGrid::AlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::AlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::AlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::AlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

// Tries the user's locale first and the plain C notation second, so under a German locale both
// "1,5" and "1.5" count as numbers. Empty text does not.
bool looksNumeric(const QString& t)
{
    bool ok = false;
    QLocale().toDouble(t.trimmed(), &ok);
    if (!ok) t.trimmed().toDouble(&ok);
    return ok;
}
}  // namespace

// Paints one cell from the grid's own state: its colours, picture and text, the
// raised edge of fixed cells, the selection tint and the current-cell frame.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the parent: setItemDelegate takes no ownership, so this is what deletes the
    // delegate along with the grid.
    explicit FlexGridDelegate(FlexGrid* g) : QStyledItemDelegate(g), grid_(g) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const int r = idx.row(), c = idx.column();
        const QRect box = opt.rect;
        p->save();
        // The order of painting matters from here on: background, lines, picture, text, tint and
        // frame each cover what came before.
        p->fillRect(box, toQColor(grid_->CellBackColorAt(r, c)));
        p->setPen(toQColor(grid_->gridColor_));
        // Only the right and bottom edges are drawn, so neighbouring cells share one line instead
        // of showing two.
        p->drawLine(box.topRight(), box.bottomRight());
        p->drawLine(box.bottomLeft(), box.bottomRight());
        const bool fixed = grid_->fixedCell(r, c);
        // White above and to the left with dark grey below and to the right makes the cell look
        // raised; the dark lines replace the grid lines just drawn.
        if (fixed) {
            p->setPen(QColor(255, 255, 255));
            p->drawLine(box.topLeft(), box.topRight());
            p->drawLine(box.topLeft(), box.bottomLeft());
            p->setPen(QColor(64, 64, 64));
            p->drawLine(box.bottomLeft(), box.bottomRight());
            p->drawLine(box.topRight(), box.bottomRight());
        }
        const QRect inner = box.adjusted(2, 1, -2, -1);
        const QPixmap pic = grid_->CellPictureAt(r, c);
        if (!pic.isNull()) {
            // A picture larger than the cell is limited to the cell's inner size, while a smaller
            // one keeps its own size.
            const QSize s = pic.size().boundedTo(inner.size());
            const Qt::Alignment a = toQt(grid_->CellPictureAlignmentAt(r, c), false);
            QRect at(QPoint(), s);
            // QRect::right() is the last pixel inside, hence the + 1: with inner covering 2 to 41,
            // a picture 10 wide starts at 41 - 10 + 1 = 32 and ends at 41. The bottom edge below
            // works the same way.
            at.moveLeft(a & Qt::AlignRight ? inner.right() - s.width() + 1
                        : a & Qt::AlignHCenter ? inner.center().x() - s.width() / 2 : inner.left());
            at.moveTop(a & Qt::AlignBottom ? inner.bottom() - s.height() + 1
                       : a & Qt::AlignVCenter ? inner.center().y() - s.height() / 2 : inner.top());
            p->drawPixmap(at, pic.scaled(s, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        QString text = grid_->TextMatrix(r, c);
        if (!text.isEmpty()) {
            // The pair "\r\n" must be replaced first; otherwise its "\r" would become a second
            // line break.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QFont f = opt.font;
            const double size = grid_->CellFontSizeAt(r, c);
            // A font sized in pixels reports a point size of -1; the option's font then keeps its
            // size.
            if (size > 0) f.setPointSizeF(size);
            p->setFont(f);
            p->setPen(toQColor(grid_->CellForeColorAt(r, c)));
            p->drawText(inner, int(toQt(grid_->CellAlignmentAt(r, c), looksNumeric(text))) | Qt::TextWordWrap, text);
        }
        if (grid_->highlight_) {
            // The tint appears only when the selection spans more than one cell; a single current
            // cell is marked by the focus frame alone.
            const bool multi = grid_->rowSel_ != grid_->row_ || grid_->colSel_ != grid_->col_;
            if (multi && grid_->isSelected(r, c)) {
                QColor tint = toQColor(grid_->backSel_);
                // 90 of 255 is about 35 % opacity, so the text and picture already painted stay
                // visible under the tint.
                tint.setAlpha(90);
                p->fillRect(box, tint);
            }
        }
        if (grid_->focusRect_ && r == grid_->row_ && c == grid_->col_) {
            p->setPen(QPen(QColor(0, 0, 0), 2));
            p->setBrush(Qt::NoBrush);
            // The pen is 2 pixels wide and centred on its path, so moving the path in by 1 keeps
            // the frame inside the cell, where a neighbour's repaint cannot cut it.
            p->drawRect(QRectF(box).adjusted(1, 1, -1, -1));
        }
        // The same painter goes on to the next cell, so the pen, brush and font set here must not
        // leak out.
        p->restore();
    }

private:
    FlexGrid* grid_;
};

FlexGrid::FlexGrid(QWidget* parent, int rows, int cols, int fixedRows, int fixedCols) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt's usual minimum section size would stop narrow columns and rows from getting the size
    // asked for.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(20);
    // Qt's own selection is off because row_, col_, rowSel_ and colSel_ hold the selection and the
    // delegate paints it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setItemDelegate(new FlexGridDelegate(this));
    setShowGrid(false);  // the delegate draws the lines in GridColor
    setGridColor(gridColor_);
    setBackColor(back_);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    fixedRows_ = fixedRows;
    fixedCols_ = fixedCols;
    setRows(rows);
    setCols(cols);
    // Starts on the first cell that is not fixed: 5 rows with 1 fixed give row 1, while a single
    // fixed row gives min(1, 0) = 0. The fields are set directly, so this step emits no signals.
    row_ = rowSel_ = std::max(0, std::min(fixedRows_, rows - 1));
    col_ = colSel_ = std::max(0, std::min(fixedCols_, cols - 1));
}

QTableWidgetItem* FlexGrid::cell(int r, int c) const { return valid(r, c) ? item(r, c) : nullptr; }

// Gives an invalid QVariant both for a cell that does not exist and for a setting never made, so
// callers treat the two alike.
QVariant FlexGrid::dataAt(int r, int c, int role) const
{
    const QTableWidgetItem* it = cell(r, c);
    return it ? it->data(role) : QVariant();
}

void FlexGrid::setDataAt(int r, int c, int role, const QVariant& v)
{
    if (QTableWidgetItem* it = cell(r, c)) it->setData(role, v);
}

// Fills only the gaps, so existing cells keep their contents when the grid grows.
void FlexGrid::ensureItems()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (!item(r, c)) setItem(r, c, new QTableWidgetItem);
}

void FlexGrid::setRows(int n)
{
    setRowCount(std::max(0, n));
    ensureItems();
    // Runs when either end of the selection has lost its row. Going from 10 rows to 4 with row_ 2
    // and rowSel_ 7 keeps row 2 current, collapses the selection onto it and emits only SelChange.
    if (row_ >= n || rowSel_ >= n) moveCurrent(std::max(0, std::min(row_, n - 1)), col_, true);
}

void FlexGrid::setCols(int n)
{
    setColumnCount(std::max(0, n));
    // The alignment lists must stay as long as the column count. New columns start with general
    // alignment, and -1 in fixedAlign_ means that the fixed cells follow their column.
    colAlign_.resize(std::max(0, n), AlignGeneral);
    fixedAlign_.resize(std::max(0, n), -1);
    ensureItems();
    if (col_ >= n || colSel_ >= n) moveCurrent(row_, std::max(0, std::min(col_, n - 1)), true);
}

// Changing the number of fixed rows or columns does not move the current cell, even when it now
// lies among them.
void FlexGrid::setFixedRows(int n) { fixedRows_ = std::max(0, n); repaintCells(); }
void FlexGrid::setFixedCols(int n) { fixedCols_ = std::max(0, n); repaintCells(); }

void FlexGrid::repaintCells() { viewport()->update(); }

// Makes a cell current; with collapse the selection shrinks to that cell, otherwise its far corner
// stays. A position that is not valid is ignored without a signal.
void FlexGrid::moveCurrent(int r, int c, bool collapse)
{
    if (!valid(r, c)) return;
    const bool moves = r != row_ || c != col_;
    // Both comparisons must be made before the fields change, as they decide which signals follow.
    const bool selMoves = collapse && (rowSel_ != r || colSel_ != c);
    // Emitted while row_ and col_ still name the old cell, so a handler can store what was edited
    // there; EnterCell and RowColChange come once the new cell is in place.
    if (moves) emit LeaveCell();
    row_ = r;
    col_ = c;
    if (collapse) {
        rowSel_ = r;
        colSel_ = c;
    }
    repaintCells();
    if (moves) {
        emit EnterCell();
        emit RowColChange();
    }
    if (selMoves || (moves && !collapse)) emit SelChange();
}

void FlexGrid::setRow(int r) { moveCurrent(r, col_, true); }
void FlexGrid::setCol(int c) { moveCurrent(row_, c, true); }
void FlexGrid::setRowCol(int r, int c) { moveCurrent(r, c, true); }

// Moves only the far corner of the selection; the current cell stays as its anchor. An unchanged
// corner returns early, so dragging about within one cell does not repeat SelChange.
void FlexGrid::setSelectionCorner(int r, int c)
{
    if (!valid(r, c) || (r == rowSel_ && c == colSel_)) return;
    rowSel_ = r;
    colSel_ = c;
    repaintCells();
    emit SelChange();
}

void FlexGrid::setRowSel(int r) { setSelectionCorner(r, colSel_); }
void FlexGrid::setColSel(int c) { setSelectionCorner(rowSel_, c); }

// The far corner may lie above or left of the current cell, hence min and max: row_ 5 with rowSel_
// 2 selects rows 2 to 5.
bool FlexGrid::isSelected(int r, int c) const
{
    return r >= std::min(row_, rowSel_) && r <= std::max(row_, rowSel_) && c >= std::min(col_, colSel_) &&
           c <= std::max(col_, colSel_);
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    const QTableWidgetItem* it = cell(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString& t)
{
    if (QTableWidgetItem* it = cell(r, c)) it->setText(t);
}

// Fresh items drop the text together with each cell's colours, font size, alignment and picture.
// Row and column sizes, column alignments and the current cell stay.
void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete takeItem(r, c);
            setItem(r, c, new QTableWidgetItem);
        }
}

VbColor FlexGrid::CellBackColorAt(int r, int c) const
{
    const QVariant v = dataAt(r, c, BackRole);
    if (v.isValid()) return v.toUInt();
    return fixedCell(r, c) ? backFixed_ : back_;
}

void FlexGrid::setCellBackColorAt(int r, int c, VbColor color)
{
    setDataAt(r, c, BackRole, uint(color));
}

VbColor FlexGrid::CellForeColorAt(int r, int c) const
{
    const QVariant v = dataAt(r, c, ForeRole);
    if (v.isValid()) return v.toUInt();
    return fixedCell(r, c) ? foreFixed_ : fore_;
}

void FlexGrid::setCellForeColorAt(int r, int c, VbColor color)
{
    setDataAt(r, c, ForeRole, uint(color));
}

// Looks in the cell itself first, then in the fixed or ordinary alignment of its column.
int FlexGrid::CellAlignmentAt(int r, int c) const
{
    const QVariant v = dataAt(r, c, AlignRole);
    if (v.isValid()) return v.toInt();
    if (!valid(r, c)) return AlignGeneral;
    return fixedCell(r, c) ? FixedAlignment(c) : ColAlignment(c);
}

void FlexGrid::setCellAlignmentAt(int r, int c, int a)
{
    setDataAt(r, c, AlignRole, a);
}

double FlexGrid::CellFontSizeAt(int r, int c) const
{
    const QVariant v = dataAt(r, c, FontSizeRole);
    return v.isValid() ? v.toDouble() : font().pointSizeF();
}

void FlexGrid::setCellFontSizeAt(int r, int c, double points)
{
    setDataAt(r, c, FontSizeRole, points);
}

QPixmap FlexGrid::CellPictureAt(int r, int c) const { return dataAt(r, c, PictureRole).value<QPixmap>(); }

void FlexGrid::setCellPictureAt(int r, int c, const QPixmap& p)
{
    // A null picture is stored as an invalid QVariant, which puts the cell back to having none.
    setDataAt(r, c, PictureRole, p.isNull() ? QVariant() : QVariant(p));
}

int FlexGrid::CellPictureAlignmentAt(int r, int c) const
{
    const QVariant v = dataAt(r, c, PictureAlignRole);
    return v.isValid() ? v.toInt() : AlignLeftCenter;
}

void FlexGrid::setCellPictureAlignmentAt(int r, int c, int a)
{
    setDataAt(r, c, PictureAlignRole, a);
}

int FlexGrid::ColAlignment(int c) const { return c >= 0 && c < colAlign_.size() ? colAlign_[c] : AlignGeneral; }

// Column -1 means all columns; any other number without a matching column changes nothing.
void FlexGrid::setColAlignment(int c, int a)
{
    for (int k = 0; k < colAlign_.size(); ++k)
        if (c == -1 || k == c) colAlign_[k] = a;
    repaintCells();
}

int FlexGrid::FixedAlignment(int c) const
{
    if (c < 0 || c >= fixedAlign_.size()) return AlignGeneral;
    // A negative entry passes the question on to the column's ordinary alignment, so a later
    // setColAlignment shows in the fixed cells too.
    return fixedAlign_[c] >= 0 ? fixedAlign_[c] : ColAlignment(c);
}

void FlexGrid::setFixedAlignment(int c, int a)
{
    for (int k = 0; k < fixedAlign_.size(); ++k)
        if (c == -1 || k == c) fixedAlign_[k] = a;
    repaintCells();
}

int FlexGrid::ColWidth(int c) const
{
    if (c < 0 || c >= columnCount() || isColumnHidden(c)) return 0;
    return pixelsToTwips(columnWidth(c));
}

// Column -1 sets all columns. A width that comes to 0 pixels hides the column, and a larger one
// shows it again. The value passes through whole pixels, so ColWidth need not return exactly what
// was set.
void FlexGrid::setColWidth(int c, int twips)
{
    for (int k = 0; k < columnCount(); ++k) {
        if (c != -1 && k != c) continue;
        const int px = twipsToPixels(std::max(0, twips));
        setColumnHidden(k, px == 0);
        if (px > 0) setColumnWidth(k, px);
    }
}

int FlexGrid::RowHeight(int r) const
{
    if (r < 0 || r >= rowCount() || isRowHidden(r)) return 0;
    return pixelsToTwips(rowHeight(r));
}

void FlexGrid::setRowHeight(int r, int twips)
{
    for (int k = 0; k < rowCount(); ++k) {
        if (r != -1 && k != r) continue;
        const int px = twipsToPixels(std::max(0, twips));
        setRowHidden(k, px == 0);
        // The base class must be named: this class's setRowHeight takes twips and would call
        // itself.
        if (px > 0) QTableWidget::setRowHeight(k, px);
    }
}

QRect FlexGrid::cellRect(int r, int c) const
{
    const QTableWidgetItem* it = cell(r, c);
    if (!it) return {};
    // visualItemRect counts from the viewport; adding its position gives coordinates in the grid
    // widget, which suit a control placed over the cell as the grid's child.
    return visualItemRect(it).translated(viewport()->pos());
}

int FlexGrid::CellLeft() const { return pixelsToTwips(cellRect(row_, col_).left()); }
int FlexGrid::CellTop() const { return pixelsToTwips(cellRect(row_, col_).top()); }
int FlexGrid::CellWidth() const { return pixelsToTwips(cellRect(row_, col_).width()); }
int FlexGrid::CellHeight() const { return pixelsToTwips(cellRect(row_, col_).height()); }

void FlexGrid::setBackColor(VbColor c)
{
    back_ = c;
    QPalette pal = palette();
    // Base and Window also colour the area beyond the last row and column, which the delegate
    // never paints.
    pal.setColor(QPalette::Base, toQColor(c));
    pal.setColor(QPalette::Window, toQColor(c));
    setPalette(pal);
    repaintCells();
}

void FlexGrid::setForeColor(VbColor c) { fore_ = c; repaintCells(); }
void FlexGrid::setBackColorFixed(VbColor c) { backFixed_ = c; repaintCells(); }
void FlexGrid::setForeColorFixed(VbColor c) { foreFixed_ = c; repaintCells(); }
void FlexGrid::setBackColorSel(VbColor c) { backSel_ = c; repaintCells(); }

void FlexGrid::setGridColor(VbColor c)
{
    gridColor_ = c;
    repaintCells();
}

void FlexGrid::setHighLight(bool on) { highlight_ = on; repaintCells(); }
void FlexGrid::setFocusRect(bool on) { focusRect_ = on; repaintCells(); }

// The point holds the column in x and the row in y; both are -1 when the position lies outside the
// cells.
QPoint FlexGrid::cellAt(QPoint viewportPos) const
{
    const int r = rowAt(viewportPos.y()), c = columnAt(viewportPos.x());
    if (r < 0 || c < 0) return {-1, -1};
    return {c, r};
}

// Adds 1 for Shift, 2 for Ctrl and 4 for Alt, so Shift with Alt gives 5.
int FlexGrid::shiftMask(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int FlexGrid::vbKeyCode(int k)
{
    // Qt numbers these keys by their upper-case ASCII codes, which are already the wanted values.
    // The function keys follow on from 112, so F5 gives 116; keys not covered give 0.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = e->position();
    // Sent before the current cell changes, so a handler still sees the previous one and must work
    // out the pressed cell from the coordinates.
    emit MouseDown(e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4,
                   shiftMask(e->modifiers()), pixelsToTwips(int(pos.x())), pixelsToTwips(int(pos.y())));
    afterDouble_ = false;
    const QPoint at = cellAt(pos.toPoint());
    // Set for fixed cells too: a click on a heading emits Click on release although the current
    // cell does not move.
    pressed_ = e->button() == Qt::LeftButton && at.x() >= 0;
    if (!pressed_ || fixedCell(at.y(), at.x())) return;
    if (e->modifiers() & Qt::ShiftModifier) setSelectionCorner(at.y(), at.x());
    else moveCurrent(at.y(), at.x(), true);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint at = cellAt(e->position().toPoint());
    if (at.x() < 0) return;
    // A drag over the headings is held at the first cell that is not fixed: with one fixed row,
    // row 0 becomes row 1.
    setSelectionCorner(std::max(at.y(), fixedRows_), std::max(at.x(), fixedCols_));
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // A double click arrives as press, release, double click, release. The first release emits
    // Click; the second must not, as DblClick has already been sent.
    const bool click = pressed_ && !afterDouble_;
    pressed_ = false;
    afterDouble_ = false;
    if (click) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    afterDouble_ = true;
    pressed_ = false;
    const QPoint at = cellAt(e->position().toPoint());
    if (at.x() < 0) return;
    // The press that began the double click has already made the cell current.
    if (!fixedCell(at.y(), at.x())) moveCurrent(at.y(), at.x(), true);
    // Sent for fixed cells as well, whose double click leaves the current cell where it was.
    emit DblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    emit KeyDown(vbKeyCode(e->key()), shiftMask(e->modifiers()));
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    // Read after KeyDown, so a move made by its handler counts. With Shift the keys move the far
    // corner of the selection instead of the current cell.
    int r = extend ? rowSel_ : row_, c = extend ? colSel_ : col_;
    bool navigation = true;
    switch (e->key()) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Home: c = fixedCols_; break;
    case Qt::Key_End: c = columnCount() - 1; break;
    default: navigation = false;
    }
    if (navigation) {
        r = std::clamp(r, fixedRows_, rowCount() - 1);
        c = std::clamp(c, fixedCols_, columnCount() - 1);
        if (extend) setSelectionCorner(r, c);
        else moveCurrent(r, c, true);
        // Brings the cell into view, also when the selection was extended and the current cell
        // stayed behind.
        if (const QTableWidgetItem* it = cell(r, c)) scrollToItem(it);
        return;
    }
    const QString t = e->text();
    // Enter, Escape and Ctrl combinations yield no printable character, so they are reported
    // through KeyDown alone.
    if (t.size() == 1 && t[0].isPrint()) emit KeyPress(t[0].unicode());
}

}  // namespace velmaro
