#pragma once
// An X server of a test's own (Xvfb) on a display number the server chooses itself, with
// an X connection to it, and, when the test asks, openbox running on it as a real window
// manager: for tests that need a display nobody else shares, or one with a window manager.
//
// Both processes get the parent-death signal, as cmake/own-display.sh gives its server: a
// test program that ends without its destructors (a sanitizer report, a crash, a death
// test, CTest's time-out) takes them with it instead of leaving them running with their
// display. The signal goes with the thread that started them, not with the program: so
// they start only on the program's main thread, which ends with it. Started on another
// thread, neither starts, and error() (or startOpenbox's reason) says why.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace velmaro::test {

class OwnXServer {
public:
    OwnXServer()
    {
        error_ = offTheMainThread("the X server");
        if (!error_.empty()) return;
        endsWithThisProgram(server_);
        endsWithThisProgram(manager_);
        // The server writes its display number once it accepts clients.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) {
            error_ = "Xvfb (xvfb, needed here) did not start: " + server_.errorString().toStdString();
            return;
        }
        QByteArray number;
        const QDeadlineTimer limit(30000);
        while (!number.contains('\n') && !limit.hasExpired() && server_.state() == QProcess::Running)
            if (server_.waitForReadyRead(100)) number += server_.readAllStandardOutput();
        if (!number.contains('\n')) {
            error_ = "Xvfb gave no display number within 30 s";
            return;
        }
        display_ = ":" + number.trimmed();
        int screen = 0;
        connection_ = xcb_connect(display_.constData(), &screen);
        if (xcb_connection_has_error(connection_)) {
            error_ = "no connection to " + display_.toStdString();
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
        root_ = it.data->root;
    }

    ~OwnXServer()
    {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            if (!manager_.waitForFinished(5000)) manager_.kill();
            manager_.waitForFinished(5000);
        }
        if (connection_) xcb_disconnect(connection_);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) server_.kill();
            server_.waitForFinished(5000);
        }
    }

    // Empty once the server runs and the connection stands.
    const std::string& error() const { return error_; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    // Its name, as DISPLAY holds it (":N").
    QString display() const { return QString::fromLatin1(display_); }
    // The process ids of the server and of openbox (0 when not running).
    qint64 serverPid() const { return server_.processId(); }
    qint64 managerPid() const { return manager_.processId(); }

    // Starts openbox on this display and waits until it has announced itself, as xprop
    // (x11-utils) reads the root window; *check: the window it names there.
    bool startOpenbox(xcb_window_t* check, std::string* why)
    {
        *why = offTheMainThread("openbox");
        if (!why->empty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        manager_.setProcessEnvironment(env);
        manager_.start(QStringLiteral("openbox"), {});
        if (!manager_.waitForStarted(10000)) {
            *why = "openbox (needed here) did not start: " + manager_.errorString().toStdString();
            return false;
        }
        const QDeadlineTimer limit(30000);
        while (!limit.hasExpired()) {
            QProcess xprop;
            xprop.setProcessEnvironment(env);
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window id # 0x([0-9a-fA-F]+)"))
                                                  .match(QString::fromLatin1(xprop.waitForFinished(10000)
                                                                                 ? xprop.readAllStandardOutput()
                                                                                 : QByteArray()));
            if (m.hasMatch()) {
                *check = m.captured(1).toUInt(nullptr, 16);
                return true;
            }
            if (manager_.state() != QProcess::Running) {
                *why = "openbox ended: " + manager_.readAllStandardError().toStdString();
                return false;
            }
            QThread::msleep(100);
        }
        *why = "openbox did not announce itself within 30 s";
        return false;
    }

    // Ends the window manager and waits until the server has taken its windows away.
    bool stopOpenbox(xcb_window_t check, std::string* why)
    {
        manager_.terminate();
        if (!manager_.waitForFinished(10000)) {
            *why = "openbox did not end within 10 s";
            return false;
        }
        const QDeadlineTimer limit(10000);
        while (!limit.hasExpired()) {
            xcb_generic_error_t* error = nullptr;
            std::free(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, check), &error));
            if (error) {
                std::free(error);
                return true;
            }
            QThread::msleep(50);
        }
        *why = "the window openbox named is still there 10 s after it ended";
        return false;
    }

    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A window that nobody maps, as a window manager's check window is.
    xcb_window_t newWindow()
    {
        const xcb_window_t w = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, w, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }

    // The announcement's property on window on, naming window named.
    void announce(xcb_window_t on, xcb_window_t named)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, on, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32,
                            1, &named);
    }

    // Everything asked of the server so far has been done.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    // Why `what` may not start on this thread ("" on the program's main thread, whose id is
    // the process's own).
    static std::string offTheMainThread(const char* what)
    {
        if (gettid() == getpid()) return {};
        return std::string("OwnXServer: ") + what +
               " was started off the program's main thread; it would end with that thread (its "
               "parent-death signal follows the thread that starts it), not with the program: start it "
               "on the main thread";
    }

    // The process gets SIGTERM when the thread that starts it ends (the main thread, so the
    // program: offTheMainThread), however it ends; one whose
    // parent has already gone by the time it asks ends at once. Runs in the child between
    // fork and exec: only calls that are safe there.
    static void endsWithThisProgram(QProcess& process)
    {
        const pid_t parent = getpid();
        process.setChildProcessModifier([parent] {
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
        });
    }

    QProcess server_;
    QProcess manager_;
    QByteArray display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::string error_;
};

}  // namespace velmaro::test
