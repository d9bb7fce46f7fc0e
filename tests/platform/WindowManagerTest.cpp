// Whether a window manager runs, as the program asks an X server: on X servers of the
// test's own (Xvfb, with openbox as a real window manager), with the announcements a
// window manager leaves on the root window, whole, half or left behind.
#include "platform/WindowManager.h"
#include "support/OwnXServer.h"

#include <gtest/gtest.h>

using namespace velmaro;
using velmaro::test::OwnXServer;


TEST(WindowManager, AnAnnouncementOnTheRootWindowThatItsWindowConfirms)
{
    enum class Announcement { None, RootOnly, RootAndWindow, RootAndWindowNamingAnother, WindowGone };
    struct Row {
        const char* what;
        Announcement announcement;
        bool running;
    };
    const Row rows[] = {
        {"a bare X server", Announcement::None, false},
        {"the root names a window without the property", Announcement::RootOnly, false},
        {"the root and the window name the window", Announcement::RootAndWindow, true},
        {"the window names another window", Announcement::RootAndWindowNamingAnother, false},
        {"left behind by a manager that has gone", Announcement::WindowGone, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OwnXServer x;
        ASSERT_EQ(x.error(), "");
        xcb_window_t check = 0;
        switch (row.announcement) {
        case Announcement::None: break;
        case Announcement::RootOnly:
            check = x.newWindow();
            x.announce(x.root(), check);
            break;
        case Announcement::RootAndWindow:
            check = x.newWindow();
            x.announce(x.root(), check);
            x.announce(check, check);
            break;
        case Announcement::RootAndWindowNamingAnother:
            check = x.newWindow();
            x.announce(x.root(), check);
            x.announce(check, x.newWindow());
            break;
        case Announcement::WindowGone:
            check = x.newWindow();
            x.announce(x.root(), check);
            x.announce(check, check);
            xcb_destroy_window(x.connection(), check);
            break;
        }
        x.sync();
        EXPECT_EQ(windowManagerRunning(x.connection(), x.root()), row.running);
    }
}

TEST(WindowManager, OpenboxWhileItRunsAndAfterItHasGone)
{
    OwnXServer x;
    ASSERT_EQ(x.error(), "");
    EXPECT_FALSE(windowManagerRunning(x.connection(), x.root()));
    std::string why;
    xcb_window_t check = 0;
    ASSERT_TRUE(x.startOpenbox(&check, &why)) << why;
    EXPECT_TRUE(windowManagerRunning(x.connection(), x.root()));
    // Its announcement may stay on the root window, naming a window that is no more.
    ASSERT_TRUE(x.stopOpenbox(check, &why)) << why;
    EXPECT_FALSE(windowManagerRunning(x.connection(), x.root()));
}
