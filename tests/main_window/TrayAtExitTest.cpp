// The main window's unload removes the tray icon and its click routing, when there are any.
#include "main_window/MainWindowFixture.h"

#include "core/SysyTray.h"

#include <QCoreApplication>

using namespace velmaro;
using namespace velmaro::test;

namespace {

class TrayAtExit : public MainWindowTest {
protected:
    void closeMainWindow()
    {
        window->close();
        window = nullptr;  // deleted by its close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace

TEST_F(TrayAtExit, WithoutAnIconTheProgramEndsNormally)
{
    loadMainWindow();
    QWidget* main = ctx->mainWindow;
    ASSERT_NE(main, nullptr);
    closeMainWindow();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(TrayAtExit, AnAddedIconIsRemovedAndItsClicksNoLongerRoutedBeforeTheProgramEnds)
{
    loadMainWindow();
    SysyTray* tray = traySupport(*ctx);
    ASSERT_NE(tray, nullptr);
    tray->AgganciaProcFinestra(ctx->mainWindow);
    tray->ShellTrayAdd(ctx->mainWindow);
    tray->icona()->show();  // as a desktop with a notification area would
    ASSERT_TRUE(tray->ProcAgganciata);
    // The program's end is the unload's last step: the tray must be tidied by then.
    bool iconShownAtEnd = true, hookedAtEnd = true;
    ctx->endProgram = [&] {
        ++programEnds;
        iconShownAtEnd = tray->icona()->isVisible();
        hookedAtEnd = tray->ProcAgganciata;
    };
    closeMainWindow();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(iconShownAtEnd);
    EXPECT_FALSE(hookedAtEnd);
}
