#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace velmaro {

namespace {

// xcb's replies and errors are malloc'ed.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The window named by the property of the window w (of type WINDOW); none when w does
// not exist or holds no such value.
std::optional<xcb_window_t> windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
{
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), &error));
    const Reply<xcb_generic_error_t> owned(error);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < static_cast<int>(sizeof(xcb_window_t)))
        return std::nullopt;
    xcb_window_t named = 0;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

}  // namespace

bool windowManagerRunning(xcb_connection_t* c, std::uint32_t root)
{
    if (!c || xcb_connection_has_error(c)) return false;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // Only if it exists: a name nobody ever used is no announcement.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::optional<xcb_window_t> check = windowProperty(c, root, atom->atom);
    if (!check || *check == XCB_WINDOW_NONE) return false;
    return windowProperty(c, *check, atom->atom) == check;
}

bool windowManagerRunning(QWidget& window)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return true;
    xcb_connection_t* c = x11->connection();
    if (!c) return true;
    // The root window of the window's own screen.
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window.winId())), &error));
    const Reply<xcb_generic_error_t> owned(error);
    if (!tree) return false;
    return windowManagerRunning(c, tree->root);
}

}  // namespace velmaro
