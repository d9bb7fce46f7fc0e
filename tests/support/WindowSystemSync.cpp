/*
 * Waits until the X server's earlier events have been handled, by sending a numbered message to a
 * private window and running the event loop until that number returns. The marker is both the
 * sender and the native event filter that catches the reply, and it is shared by later calls. On
 * platforms other than xcb the plain Qt sync is the whole job.
 */
#include "support/WindowSystemSync.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmaro::test {

namespace {

// An unmapped window of the program's own X connection, which nothing else knows, and the
// messages to it that have come back.
class Marker final : public QAbstractNativeEventFilter {
public:
    // The window is input-only, which X requires to have depth 0 and no border. It is never
    // mapped, so it does not appear on screen.
    explicit Marker(xcb_connection_t* c) : c_(c)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        xcb_create_window(c, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        static const char kName[] = "VELMARO_TEST_SYNC";
        // Waits for the server's reply. A null reply leaves type_ at XCB_NONE, which valid()
        // reports.
        if (xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr)) {
            type_ = atom->atom;
            std::free(atom);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool valid() const { return type_ != XCB_NONE; }

    // Sends the next message; its number.
    std::uint32_t send()
    {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = type_;
        message.data.data32[0] = ++sent_;
        // With an empty event mask X delivers the event to the client that created the window,
        // which is this connection.
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        // xcb buffers requests; unflushed, the message might never leave while the caller waits
        // for it.
        xcb_flush(c_);
        return sent_;
    }

    // Equality makes a late message harmless: if number 3 timed out and arrives during the wait
    // for 4, the wait goes on.
    bool back(std::uint32_t number) const { return back_ == number; }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // X sets the top bit on events made by a send request, so a client message (33) arrives as
        // 161; the mask brings it back to 33.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->window != window_ || client->type != type_) return false;
        back_ = client->data.data32[0];
        // True ends the handling here, so Qt does not see the marker's message.
        return true;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t type_ = XCB_NONE;
    std::uint32_t sent_ = 0;
    std::uint32_t back_ = 0;
};

// Made on the first sync on X, for the program run (the connection lives as long).
Marker* marker()
{
    // Initialised once, so a null result is kept too and later calls fail the same way.
    static Marker* const m = [] () -> Marker* {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return nullptr;
        return new Marker(x11->connection());
    }();
    return m;
}

}  // namespace

bool syncWithTheWindowSystem(int limitMs)
{
    QGuiApplication::sync();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
    Marker* m = marker();
    if (!m || !m->valid()) {
        ADD_FAILURE() << "no window of the test's own on the X server";
        return false;
    }
    const std::uint32_t number = m->send();
    const QDeadlineTimer deadline(limitMs);
    // Wakes the wait below at the limit; Qt's reader thread wakes it for each event it passes on.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    while (!m->back(number)) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the X server's events did not come through within " << limitMs << " ms";
            return false;
        }
        // This call may sleep until something happens. Without the timer, a silent server would
        // keep it from returning to the deadline check.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace velmaro::test
