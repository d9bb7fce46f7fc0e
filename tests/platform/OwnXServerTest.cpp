// The X server and window manager a test starts (tests/support/OwnXServer.h) end with the
// test program however it ends: a program that aborts with them running (a sanitizer
// report, a crash, a death test) leaves neither behind with its display. Started off the
// program's main thread, they would end with that thread instead: neither starts, and the
// test is told why.
#include "support/OwnXServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Started {
    const char* name;  // as the process's command name reads
    qint64 pid;
};

// Whether the process still runs as `name`: a process that has ended but is not yet reaped
// (its new parent waits for it) has ended, and a process id taken by another program since
// is not it.
bool stillRuns(const Started& p)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p.pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return line.mid(open + 1, close - open - 1) == p.name && state != 'Z' && state != 'X';
}

}  // namespace

TEST(OwnXServer, ItsServerAndWindowManagerEndWithAProgramThatAborts)
{
    QProcess program;
    program.start(QStringLiteral(VELMARO_ABORT_WITH_OWN_X_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(120000)) << "the program did not abort within 120 s";
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    ASSERT_EQ(program.exitStatus(), QProcess::CrashExit)
        << "exit status " << program.exitCode() << ": " << err.toStdString();
    const QList<QByteArray> ids = out.trimmed().split(' ');
    ASSERT_EQ(ids.size(), 2) << "what the program printed: " << out.toStdString();
    const Started started[] = {{"Xvfb", ids[0].toLongLong()}, {"openbox", ids[1].toLongLong()}};
    for (const Started& p : started) ASSERT_GT(p.pid, 0) << p.name << ": " << out.toStdString();

    // They are sent their signal when the program ends; each takes a moment to end.
    std::vector<Started> left;
    const QDeadlineTimer limit(20000);
    for (;;) {
        left.clear();
        for (const Started& p : started)
            if (stillRuns(p)) left.push_back(p);
        if (left.empty() || limit.hasExpired()) break;
        QThread::msleep(50);
    }
    for (const Started& p : left) {
        ADD_FAILURE() << p.name << " (process " << p.pid << ") still runs 20 s after the program that started it aborted";
        ::kill(static_cast<pid_t>(p.pid), SIGKILL);  // not left behind by this test either
    }
}

TEST(OwnXServer, StartedOffTheMainThreadStartsNothingAndSaysWhy)
{
    // The whole of it on another thread: no server.
    std::string error = "not run";
    qint64 server = -1;
    std::thread([&] {
        velmaro::test::OwnXServer x;
        error = x.error();
        server = x.serverPid();
    }).join();
    EXPECT_EQ(error, "OwnXServer: the X server was started off the program's main thread; it would end with "
                     "that thread (its parent-death signal follows the thread that starts it), not with the "
                     "program: start it on the main thread");
    EXPECT_EQ(server, 0);

    // The server on the main thread, openbox asked for on another one: no openbox.
    velmaro::test::OwnXServer x;
    ASSERT_EQ(x.error(), "");
    bool started = true;
    std::string why;
    xcb_window_t check = 0;
    std::thread([&] { started = x.startOpenbox(&check, &why); }).join();
    EXPECT_FALSE(started);
    EXPECT_EQ(why, "OwnXServer: openbox was started off the program's main thread; it would end with "
                   "that thread (its parent-death signal follows the thread that starts it), not with the "
                   "program: start it on the main thread");
    EXPECT_EQ(x.managerPid(), 0);
}
