// A test program that aborts while its own X server and window manager run: it starts an
// OwnXServer (tests/support/OwnXServer.h) with openbox on it, prints their process ids
//   SERVER_PID MANAGER_PID
// on a line of its own and calls abort(), as a sanitizer report, a crash or a death test
// ends a test program, without any destructor. Exit status 1 with the reason on standard
// error when the server or openbox did not start.
#include "support/OwnXServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    velmaro::test::OwnXServer x;
    if (!x.error().empty()) {
        std::fprintf(stderr, "%s\n", x.error().c_str());
        return 1;
    }
    xcb_window_t check = 0;
    std::string why;
    if (!x.startOpenbox(&check, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(x.serverPid()), static_cast<long long>(x.managerPid()));
    std::fflush(stdout);
    std::abort();
}
