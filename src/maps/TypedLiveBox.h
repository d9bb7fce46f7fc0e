#pragma once
// A live box that the technician may also type a value into (the map editor's petrol
// time, taken by its insertion button). The polling shows each new live value in it,
// except while he is typing there: while the box has the focus and he has edited its
// text since it last showed a live value. A live value that comes while the box has the
// focus keeps what he selected to type over selected.
//
// The typing ends, and the latest live value shows again, when the focus goes to any
// control other than the box and the button that takes the typed value, or when the
// window is done with the typed value (showLiveAgain). A window that only loses the
// focus as a whole (a message box over it, another program, a context menu) keeps the
// typed text: the focus comes back to the box with it. So does a lone Alt press, which
// hands the keyboard to the menu bar until Alt or Esc gives it back to the box.
//
// A focus that leaves the box while the program talks to the ECU ends the typing only
// once the conversation is over, and only when the focus is elsewhere still then.
//
// The typing begins with the first edit after a live value showed; the window learns of
// it (typingBegins) to note what the typed value is meant for.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace velmaro {

class TypedLiveBox : public QObject {
public:
    // box: the live box; taker: the control that takes the typed value.
    TypedLiveBox(QLineEdit* box, QWidget* taker);
    ~TypedLiveBox() override;

    // A live value from the polling: shown unless the technician is typing.
    void showLive(const QString& text);
    // Ends the typing, if any, and shows the latest live value.
    void showLiveAgain();
    // The technician is typing in the box.
    bool typing() const;
    // Called at the technician's first key since the box last showed a live value.
    std::function<void()> typingBegins;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool focusOnTheBox() const;

    QLineEdit* box_;
    QWidget* taker_;
    QString live_;
    bool edited_ = false;
    bool leftWhileTalking_ = false;  // the focus left during a conversation with the ECU
};

}  // namespace velmaro
