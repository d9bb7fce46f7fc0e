#include "maps/TypedLiveBox.h"

#include "platform/EventWait.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>

namespace velmaro {

TypedLiveBox::TypedLiveBox(QLineEdit* box, QWidget* taker) : box_(box), taker_(taker)
{
    // Only the user's edits: a text set by the program does not count as typing.
    connect(box_, &QLineEdit::textEdited, this, [this] {
        if (edited_) return;
        edited_ = true;
        if (typingBegins) typingBegins();
    });
    box_->installEventFilter(this);
    taker_->installEventFilter(this);
}

TypedLiveBox::~TypedLiveBox()
{
    box_->removeEventFilter(this);
    taker_->removeEventFilter(this);
}

void TypedLiveBox::showLive(const QString& text)
{
    live_ = text;
    if (!typing()) showLiveAgain();
}

void TypedLiveBox::showLiveAgain()
{
    edited_ = false;
    if (box_->text() == live_) return;
    // What the technician has selected to type over stays selected, and the caret stays.
    const bool all = box_->hasSelectedText() && box_->selectedText() == box_->text();
    const int caret = box_->cursorPosition();
    box_->setText(live_);
    if (all) box_->selectAll();
    else box_->setCursorPosition(std::min(caret, static_cast<int>(live_.size())));
}

bool TypedLiveBox::typing() const
{
    return edited_ && (leftWhileTalking_ || focusOnTheBox());
}

bool TypedLiveBox::focusOnTheBox() const
{
    // The focus as the window holds it, also while another window is active; the menu bar
    // holds it only between a lone Alt press and the key that gives it back.
    const QWidget* focus = box_->window()->focusWidget();
    return focus == box_ || focus == taker_ || qobject_cast<const QMenuBar*>(focus);
}

bool TypedLiveBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && edited_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* now = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason && now != box_ && now != taker_) {
            if (!talkingToTheEcu()) {
                showLiveAgain();
            } else if (!leftWhileTalking_) {
                // Left while the program talks to the ECU: the typing ends once the
                // conversation is over, when the focus is then elsewhere still.
                leftWhileTalking_ = true;
                whenTheEcuIsFree(this, [this] {
                    leftWhileTalking_ = false;
                    if (edited_ && !focusOnTheBox()) showLiveAgain();
                });
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmaro
