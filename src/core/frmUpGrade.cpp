/*
 * Shows a notice that grows from the bottom edge of the screen and shrinks back before it closes.
 * Both slides are plain loops that resize by one pixel and then run pending events, so a click, a
 * drop or a close can arrive in the middle of a slide. For this reason each loop checks after
 * every step that the window still exists, and inChiusura_ tells the growing loop, the focus
 * handler and further clicks that closing has begun. The event filter turns releases and drops on
 * the child widgets into calls to ChiudiFinestra.
 */
#include "core/frmUpGrade.h"

#include "core/Twips.h"
#include "platform/EventWait.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace velmaro {

frmUpGrade::frmUpGrade(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), altezza_(twipsToPixels(2055))
{
    setObjectName(QStringLiteral("frmUpGrade"));
    // Closing also deletes the object, so code that lets events run must test a QPointer before it
    // touches a member again.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(3045), altezza_);
    setMinimumHeight(0);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));  // yellow
    setPalette(pal);

    FrameUpGrade = new QGroupBox(QStringLiteral("UpGrade Allert "), this);
    FrameUpGrade->setObjectName(QStringLiteral("FrameUpGrade"));
    FrameUpGrade->setStyleSheet(QStringLiteral("QGroupBox { background-color: #FFFFC0; }"));
    FrameUpGrade->setAcceptDrops(true);
    FrameUpGrade->installEventFilter(this);

    Image1 = new QLabel(FrameUpGrade);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->installEventFilter(this);

    QFont big = font();
    big.setPointSize(16);
    big.setBold(true);
    const char* testi[2] = {"Up Grade", "DISPONIBILE"};
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(testi[i]), FrameUpGrade);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignCenter);
        Label1[i]->setFont(big);
        Label1[i]->installEventFilter(this);
    }

    auto* inner = new QVBoxLayout(FrameUpGrade);
    inner->addWidget(Image1);
    inner->addWidget(Label1[0]);
    inner->addWidget(Label1[1]);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(FrameUpGrade);
    // The slides take the height down to 0, below what the contents would ask for.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
}

QRect frmUpGrade::schermo() const
{
    const QScreen* s = screen();
    // With no screen to ask, an 800 x 600 area at the origin stands in.
    return s ? s->geometry() : QRect(0, 0, 800, 600);
}

void frmUpGrade::slideIn()
{
    QPointer<frmUpGrade> self(this);
    show();
    activateWindow();
    setFocus();
    const QRect sc = schermo();
    const int piena = altezza_;
    move(sc.x() + sc.width() - width(), y());
    for (int h = 0; h <= piena; ++h) {
        resize(width(), h);
        // Placed after the resize, so the bottom edge stays on the screen's: on a screen 1080
        // high, a height of 100 puts the top at 980.
        move(x(), sc.y() + sc.height() - height());
        DoEvents();
        // A click handled inside DoEvents runs the whole downward slide before returning here. The
        // pointer is tested first, since inChiusura_ cannot be read once the object is gone.
        if (!self || inChiusura_) return;  // closed while it grew
    }
}

void frmUpGrade::ChiudiFinestra()
{
    // A click while the notice already slides down changes nothing.
    if (inChiusura_) return;
    inChiusura_ = true;
    QPointer<frmUpGrade> self(this);
    const QRect sc = schermo();
    // Starts from the present height, so a notice clicked while half grown goes down from there.
    for (int h = height(); h >= 0; --h) {
        move(x(), sc.y() + sc.height() - height());
        resize(width(), h);
        DoEvents();
        if (!self) return;  // closed by someone else meanwhile
    }
    close();
}

void frmUpGrade::Form_LostFocus()
{
    // Takes the focus back at once; a failure is of no consequence.
    if (isVisible() && !inChiusura_) activateWindow();
}

void frmUpGrade::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event comes for gaining and for losing activation; only the loss calls for a reaction.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) Form_LostFocus();
}

bool frmUpGrade::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // A press that is dragged off the label before the release is not taken as a click.
        if (w && w->rect().contains(me->position().toPoint())) {
            if (watched == Image1) {
                Image1_Click();
                return true;
            }
            for (int i = 0; i < 2; ++i)
                if (watched == Label1[i]) {
                    Label1_Click(i);
                    return true;
                }
        }
    } else if (watched == FrameUpGrade && type == QEvent::DragEnter) {
        // Whatever is dragged in is accepted, because Qt delivers no drop after a refused enter.
        static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
        return true;
    } else if (watched == FrameUpGrade && type == QEvent::Drop) {
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        FrameUpGrade_DragDrop();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmaro
