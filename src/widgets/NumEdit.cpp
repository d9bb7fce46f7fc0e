#include "widgets/NumEdit.h"

#include "platform/EventWait.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace velmaro {

namespace {
constexpr int kArrowWidth = 16;
constexpr int kEditLeft = 4;        // from the box's left edge to the edit
constexpr int kEditToArrows = 2;    // between the edit and the arrows
constexpr int kArrowsToRight = 2;   // from the arrows to the box's right edge
constexpr int kEditMargins = 2 * 2 + 1;  // a line edit's own margin on either side, and its cursor
}  // namespace

NumEdit::NumEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this))
{
    edit_->setFrame(false);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(fromQColor(QColor(255, 200, 40)));
    QFont f = edit_->font();
    f.setBold(true);
    edit_->setFont(f);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { commitTyped(edit_->text()); });
    setFocusProxy(edit_);
    fitRange();
    showValue();
}

int NumEdit::widthForRange() const
{
    const QFontMetrics fm = edit_->fontMetrics();
    const int text = std::max(fm.horizontalAdvance(format(min_)), fm.horizontalAdvance(format(max_)));
    return kEditLeft + text + kEditMargins + kEditToArrows + kArrowWidth + kArrowsToRight;
}

void NumEdit::fitRange()
{
    // Grows the box when it is narrower (a window then places what follows it); never
    // below the least size of the arrows and a digit.
    setMinimumSize(std::max(50, widthForRange()), 22);
    updateGeometry();
}

double NumEdit::coerce(double v) const
{
    if (std::isnan(v)) return min_;
    return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void NumEdit::setValue(double v)
{
    const double c = coerce(v);
    const bool wasCleared = cleared_;
    cleared_ = false;
    if (c == value_ && !wasCleared) {
        showValue();
        return;
    }
    value_ = c;
    showValue();
    emit ValoreCambiato(c);
}

void NumEdit::clear()
{
    cleared_ = true;
    showValue();
}

void NumEdit::userSet(double v)
{
    if (!isEnabled()) return;
    const double before = value_;
    const bool wasCleared = cleared_;
    setValue(v);
    if (value_ != before || wasCleared) emit valueEdited(value_);
}

void NumEdit::SetMinMax(double minimum, double maximum)
{
    min_ = minimum;
    max_ = maximum;
    value_ = coerce(value_);  // a range change is nobody's edit: no ValoreCambiato
    fitRange();
    showValue();
}

void NumEdit::setDecimals(int d)
{
    decimals_ = std::clamp(d, 0, 10);
    fitRange();
    showValue();
}

void NumEdit::setFormatString(const QString& format)
{
    const int dot = int(format.indexOf(QLatin1Char('.')));
    setDecimals(dot < 0 ? 0 : int(format.size()) - dot - 1);
}

void NumEdit::setTextColor(VbColor c)
{
    // Amber on black as a style sheet of its own: a window's style sheet would otherwise
    // put the box back to the default white face and leave the amber numbers on it.
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(12, 12, 12); color: %1; }")
                             .arg(toQColor(c).name()));
}

QString NumEdit::format(double v) const
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(v, 'f', decimals_);
}

QString NumEdit::text() const { return cleared_ ? QString() : format(value_); }

void NumEdit::showValue()
{
    edit_->setText(text());
    update();
}

void NumEdit::increment()
{
    if (!cleared_) userSet(value_ + step_);
}

void NumEdit::decrement()
{
    if (!cleared_) userSet(value_ - step_);
}

void NumEdit::commitWhenTheEcuIsFree(const QString& typed)
{
    if (!talkingToTheEcu()) {
        commitTyped(typed);
        return;
    }
    // The box was left while the program talks to the ECU (another window came over this
    // one): a commit may write to the ECU, so the value typed is taken once the
    // conversation is over, not inside it.
    const bool queued = typedWhileTalking_.has_value();
    typedWhileTalking_ = typed;
    if (queued) return;
    whenTheEcuIsFree(this, [this] {
        const QString typedThen = typedWhileTalking_.value_or(QString());
        typedWhileTalking_.reset();
        commitTyped(typedThen);
    });
}

void NumEdit::commitTyped(const QString& typed)
{
    bool ok = false;
    const double v = QLocale().toDouble(typed.trimmed(), &ok);
    if (ok) userSet(v);
    showValue();  // a text that is not a number gives the value back
}

QRect NumEdit::upArrowRect() const
{
    const int w = std::min(kArrowWidth, width() / 3);
    return QRect(width() - w - kArrowsToRight, 2, w, (height() - 4) / 2);
}

QRect NumEdit::downArrowRect() const
{
    const QRect up = upArrowRect();
    return QRect(up.left(), up.bottom() + 1, up.width(), height() - 3 - up.bottom());
}

void NumEdit::resizeEvent(QResizeEvent*)
{
    edit_->setGeometry(kEditLeft, 3, upArrowRect().left() - kEditToArrows - kEditLeft, height() - 6);
}

void NumEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Sunken bezel around a dark display.
    p.setPen(QPen(QColor(60, 60, 66), 1));
    p.setBrush(QColor(12, 12, 12));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    for (const QRect& r : {upArrowRect(), downArrowRect()}) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(210, 210, 214));
        g.setColorAt(1, QColor(150, 150, 156));
        p.setPen(QPen(QColor(50, 50, 55), 1));
        p.setBrush(isEnabled() ? QBrush(g) : QBrush(QColor(120, 120, 120)));
        p.drawRect(r);
        const bool up = r == upArrowRect();
        const QPointF c = QRectF(r).center();
        const double s = std::min(r.width(), r.height()) * 0.28;
        QPolygonF tri;
        if (up) tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2) << QPointF(c.x(), c.y() - s);
        else tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2) << QPointF(c.x(), c.y() + s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawPolygon(tri);
    }
}

void NumEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (upArrowRect().contains(e->position().toPoint())) increment();
    else if (downArrowRect().contains(e->position().toPoint())) decrement();
}

void NumEdit::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().y() > 0) increment();
    else if (e->angleDelta().y() < 0) decrement();
    e->accept();
}

bool NumEdit::eventFilter(QObject* o, QEvent* e)
{
    if (o == edit_) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Up) { increment(); return true; }
            if (k->key() == Qt::Key_Down) { decrement(); return true; }
            if (k->key() == Qt::Key_Escape) { showValue(); return true; }
        } else if (e->type() == QEvent::FocusOut) {
            if (edit_->text() != text()) commitWhenTheEcuIsFree(edit_->text());
        } else if (e->type() == QEvent::FontChange) {
            fitRange();  // the window's font or style sheet reached the edit
        }
    }
    return QWidget::eventFilter(o, e);
}

void NumEdit::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

}  // namespace velmaro
