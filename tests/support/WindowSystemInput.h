#pragma once
// The technician's input as the window system brings it: queued in Qt's own input queue, to
// be delivered when the program next lets events run (QTest's functions hand an event over at
// once, past that queue). What a test needs to press, type or turn the wheel while the program
// waits for the ECU, as a hand does.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace velmaro::test {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// The window system's window of `w`'s window, and `w`'s point `at` in it (its centre when none).
struct WindowPoint {
    QWindow* window = nullptr;
    QPointF local;
    QPointF global;
};

inline WindowPoint windowPoint(QWidget* w, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1)) at = w->rect().center();
    QWidget* top = w->window();
    const QPoint inTop = w->mapTo(top, at);
    return {top->windowHandle(), QPointF(inTop), QPointF(top->mapToGlobal(inTop))};
}

inline void queuePress(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton)
{
    const WindowPoint p = windowPoint(w, at);
    QWindowSystemInterface::handleMouseEvent<Queued>(p.window, p.local, p.global, button, button,
                                                      QEvent::MouseButtonPress);
}

inline void queueRelease(QWidget* w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton)
{
    const WindowPoint p = windowPoint(w, at);
    QWindowSystemInterface::handleMouseEvent<Queued>(p.window, p.local, p.global, Qt::NoButton, button,
                                                      QEvent::MouseButtonRelease);
}

inline void queueClick(QWidget* w, QPoint at = QPoint(-1, -1))
{
    queuePress(w, at);
    queueRelease(w, at);
}

// One notch of the wheel over `w` (up for a positive `notches`); the wheel's events take the
// window system's default delivery, which is the queue.
inline void queueWheel(QWidget* w, int notches = 1, QPoint at = QPoint(-1, -1))
{
    const WindowPoint p = windowPoint(w, at);
    QWindowSystemInterface::handleWheelEvent(p.window, p.local, p.global, QPoint(), QPoint(0, 120 * notches));
}

// A key pressed and released in the window that has the keyboard's focus now (`window`, a
// widget's window), as the window system sends it.
inline void queueKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString())
{
    QWindow* handle = window->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(handle, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(handle, QEvent::KeyRelease, key, modifiers, text);
}

// Characters typed one after another.
inline void queueText(QWidget* window, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        queueKey(window, key, Qt::NoModifier, QString(c));
    }
}

// Scrolls the work area that holds `w` until the pointer finds `w` at its centre.
inline bool scrolledIntoView(QWidget* w)
{
    QMdiArea* area = nullptr;
    for (QWidget* p = w->parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea*>(p);
    QWidget* top = w->window();
    auto found = [w, top] {
        QWidget* under = top->childAt(w->mapTo(top, w->rect().center()));
        return under && (under == w || w->isAncestorOf(under));
    };
    if (!area || found()) return found();
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    return found();
}

// Whether input waits in Qt's queue, not yet delivered.
inline bool inputQueued() { return QWindowSystemInterface::windowSystemEventsQueued() > 0; }

}  // namespace velmaro::test
