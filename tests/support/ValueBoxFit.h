#pragma once
// Numeric boxes wide enough for their values. A line edit narrower than its text scrolls it
// to keep the cursor in view: right-aligned, "1143" then reads "143". Each numeric box a
// window shows is filled with both ends of its range, and its edit must hold the text
// whole in the font it has in that window.

#include "widgets/NumEdit.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <functional>

namespace velmaro::test {

// The width a line edit needs to show `text` whole: the text in the edit's own font, the
// one-pixel cursor, the edit's margin of 2 px on either side, its text margins, and
// whatever its frame and style take from its width.
inline int lineEditWidthFor(const QLineEdit* e, const QString& text)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    const int chrome = e->width() - contents.width() + m.left() + m.right() + 2 * 2 + 1;
    return e->fontMetrics().horizontalAdvance(text) + chrome;
}

// One line per end of a box's range that its edit cannot show whole.
inline void checkValueEnds(QWidget* box, QLineEdit* edit, const std::function<QString(double)>& show,
                           double minimum, double maximum, QStringList& out)
{
    for (double end : {minimum, maximum}) {
        const QString text = show(end);
        if (edit->text() != text)
            out << QStringLiteral("%1 shows \"%2\" for %3").arg(box->objectName(), edit->text(), text);
        else if (const int need = lineEditWidthFor(edit, text); edit->width() < need)
            out << QStringLiteral("%1: its edit is %2 px wide, \"%3\" needs %4")
                       .arg(box->objectName())
                       .arg(edit->width())
                       .arg(text)
                       .arg(need);
    }
}

// The numeric boxes of `window` that cannot show the widest value of their range whole;
// `checked` collects the names of the boxes looked at. The boxes are left holding their
// maximum; no change event is raised (no box writes to the ECU).
inline QStringList valueBoxProblems(QWidget* window, QStringList* checked = nullptr)
{
    QStringList out;
    auto shown = [window](const QWidget* w) { return w->isVisibleTo(window) && !w->isHidden(); };
    for (NumEdit* n : window->findChildren<NumEdit*>()) {
        if (!shown(n)) continue;
        if (checked) *checked << n->objectName();
        const QSignalBlocker quiet(n);
        const auto show = [n](double v) {
            n->setValue(v);
            return n->text();
        };
        checkValueEnds(n, n->editor(), show, n->Minimum(), n->Maximum(), out);
    }
    for (QAbstractSpinBox* s : window->findChildren<QAbstractSpinBox*>()) {
        auto* edit = s->findChild<QLineEdit*>();
        // Number boxes only (a date box has no numeric range).
        if (!shown(s) || !edit || !s->property("minimum").canConvert<double>()) continue;
        if (checked) *checked << s->objectName();
        const QSignalBlocker quiet(s);
        const auto show = [s](double v) {
            s->setProperty("value", v);
            return s->text();
        };
        checkValueEnds(s, edit, show, s->property("minimum").toDouble(), s->property("maximum").toDouble(), out);
    }
    return out;
}

}  // namespace velmaro::test
