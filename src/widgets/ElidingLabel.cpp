#include "widgets/ElidingLabel.h"

#include <QEvent>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace velmaro {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The test of texts that fit knows this label shortens its text by design.
    setProperty("velmaroElides", true);
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const int shortWidth =
        fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8 + 2 * margin() + 2 * frameWidth() + m.left() + m.right();
    return {std::min(full.width(), shortWidth), full.height()};
}

QString ElidingLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    const QString whole = text();
    const QString shown = shownText();
    if (shown == whole) {
        QLabel::paintEvent(event);
        return;
    }
    QStyleOption opt;
    opt.initFrom(this);
    {
        // The background a style sheet gives the label, then its frame.
        QPainter background(this);
        style()->drawPrimitive(QStyle::PE_Widget, &opt, &background, this);
    }
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), opt.palette,
                          isEnabled(), shown, foregroundRole());
}

bool ElidingLabel::event(QEvent* event)
{
    // The whole text shows as the tooltip only when the label shortens it.
    if (event->type() == QEvent::ToolTip) setToolTip(shownText() == text() ? QString() : text());
    return QLabel::event(event);
}

}  // namespace velmaro
