/*
 * Draws a two-state lamp and turns mouse and key input into changes of its value. Changes by code
 * and by the user both go through setValue, which emits ValoreCambiato when the state really
 * changes; toggleByUser then adds valueEdited, and the input handlers finish with Click.
 * paintEvent and lampCentre both take the lamp's place from lampRect.
 */
#include "widgets/Led.h"

#include <QKeyEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

namespace velmaro {

Led::Led(QWidget* parent, Style style) : QWidget(parent), style_(style)
{
    setMinimumSize(10, 10);
}

void Led::setValue(bool on)
{
    // Setting the present state ends here with no repaint and no signal, so a ValoreCambiato
    // handler that writes the same value back does not loop.
    if (on == value_) return;
    value_ = on;
    update();
    emit ValoreCambiato(on);
}

void Led::setOnColor(VbColor c) { on_ = c; update(); }
void Led::setOffColor(VbColor c) { off_ = c; update(); }

void Led::setBackColor(VbColor c)
{
    // The colour replaces OnColor, so it is still there after the lamp has gone off and on again.
    on_ = c;
    setValue(true);
    // Needed when the lamp is already lit: setValue(true) then returns early without repainting.
    update();
}

void Led::setStyle(Style s) { style_ = s; update(); }
void Led::setCaption(const QString& t) { caption_ = t; update(); }
void Led::setOnText(const QString& t) { onText_ = t; update(); }
void Led::setOffText(const QString& t) { offText_ = t; update(); }

QString Led::shownText() const
{
    const QString& t = value_ ? onText_ : offText_;
    return t.isEmpty() ? caption_ : t;
}

void Led::setInteractive(bool on)
{
    interactive_ = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize Led::sizeHint() const
{
    return style_ == Style::Button ? QSize(110, 36) : QSize(20, 20);
}

QRect Led::lampRect() const
{
    if (style_ == Style::Round) {
        // A round lamp stays round in whatever room a layout gives it, centred there.
        const int side = std::min(width(), height()) - 2;
        return QRect((width() - side) / 2, (height() - side) / 2, side, side);
    }
    if (style_ != Style::Button) return rect().adjusted(1, 1, -1, -1);
    // At the hinted height of 36 the side is 22 and the lamp starts at (7, 7); below a height of
    // 20 the side stays at 6.
    const int side = std::max(6, height() - 14);
    return QRect(7, (height() - side) / 2, side, side);
}

QPoint Led::lampCentre() const { return lampRect().center(); }

void Led::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lamp = toQColor(BackColor());

    if (style_ == Style::Button) {
        QLinearGradient face(0, 0, 0, height());
        face.setColorAt(0, QColor(225, 225, 228));
        face.setColorAt(1, QColor(160, 160, 166));
        p.setPen(QPen(QColor(70, 70, 75), 1));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (hasFocus()) {
            p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
        }
        const QRect l = lampRect();
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(lamp);
        p.drawRect(l);
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(l.right() + 6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, shownText());
        return;
    }

    const QRectF r = QRectF(lampRect());
    // Body in the lamp colour, a darker rim and a highlight when lit.
    p.setPen(QPen(QColor(35, 35, 35), 1.2));
    p.setBrush(lamp);
    if (style_ == Style::Round) p.drawEllipse(r);
    else p.drawRect(r);
    if (value_) {
        QRadialGradient glow(r.center() - QPointF(r.width() * 0.2, r.height() * 0.2), r.width() * 0.35);
        glow.setColorAt(0, QColor(255, 255, 255, 170));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        if (style_ == Style::Round) p.drawEllipse(r);
        else p.drawRect(r);
    }
}

void Led::toggleByUser()
{
    const bool v = !value_;
    // v is fixed before this call, so valueEdited reports the user's choice even if a
    // ValoreCambiato handler changes the value again.
    setValue(v);
    emit valueEdited(v);
}

void Led::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the widget cancels the press: no toggle and no Click.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // The toggle comes before Click, so a Click handler reads the new Value. A lamp that is not
    // interactive still emits Click.
    if (interactive_ && isEnabled()) toggleByUser();
    emit Click();
}

void Led::keyPressEvent(QKeyEvent* e)
{
    if (interactive_ && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return)) {
        toggleByUser();
        emit Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace velmaro
