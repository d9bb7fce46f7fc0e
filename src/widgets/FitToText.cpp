#include "widgets/FitToText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>

namespace velmaro {

int widenToText(QWidget* control, int least)
{
    if (!control) return 0;
    const int width = std::max({least, control->width(), control->sizeHint().width()});
    control->resize(width, control->height());
    return width;
}

int lineEditWidthToShow(QLineEdit* edit, const QStringList& texts)
{
    if (!edit) return 0;
    edit->ensurePolished();  // the font a style sheet gives it
    const QFontMetrics fm = edit->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
    // As the edit counts its own size: 2 px of margin either side of the text, 1 for the
    // cursor, its text margins; then what its style puts around that.
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const QSize contents(widest + 2 * 2 + 1 + margins.left() + margins.right(), fm.height());
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, edit).width();
}

}  // namespace velmaro
