// A window closed while the program waits with events running: the close is held until
// no wait runs, so that the method that waits goes on with a live window, and is carried
// out from the event loop then; windows the wait itself waits for close at once. A window
// busy with the ECU takes no input but its close button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/EventWait.h"

using namespace velmaro;

namespace {

// A window that deletes itself when it closes, as the program's windows do.
QPointer<QWidget> newWindow()
{
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

// Runs the gesture from inside a wait of `waitMs`, then reports whether the window lived
// through the rest of the wait and is still open at its end.
bool survivesAWaitClosedIn(QWidget* window, int waitMs, const std::function<void()>& gesture)
{
    QPointer<QWidget> w = window;
    bool gestureRan = false;
    QTimer::singleShot(0, [&] {
        gesture();
        gestureRan = true;
    });
    bool aliveAfterTheGesture = true;
    waitWithEvents(waitMs, [&] {
        if (gestureRan) aliveAfterTheGesture = aliveAfterTheGesture && w;
        return false;
    });
    EXPECT_TRUE(gestureRan);
    return aliveAfterTheGesture && w && w->isVisible();
}

// Lets the event loop run until the window is gone, for at most two seconds.
bool goneSoon(QPointer<QWidget> w)
{
    for (int i = 0; i < 200 && w; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(10);
    }
    return !w;
}

}  // namespace

TEST(CloseAfterWait, AWindowClosedDuringAWaitLivesThroughItAndClosesOnceAfter)
{
    QPointer<QWidget> w = newWindow();
    int closes = 0;
    struct CountCloses : QObject {
        int& n;
        explicit CountCloses(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close) ++n;
            return false;
        }
    } counter(closes);
    w->installEventFilter(&counter);

    // Closed twice, and once by a wait nested in the wait.
    EXPECT_TRUE(survivesAWaitClosedIn(w, 150, [&] {
        w->close();
        waitWithEvents(20, [&] {
            w->close();
            return true;
        });
    }));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(closes, 0);  // nothing reached the window during the wait
    EXPECT_TRUE(goneSoon(w));
    EXPECT_EQ(closes, 1);
}

TEST(CloseAfterWait, WindowsTheWaitWaitsForCloseAtOnce)
{
    // A modal one (a message box): whatever waits beneath it waits for it.
    QPointer<QWidget> modal = newWindow();
    modal->hide();
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    EXPECT_FALSE(survivesAWaitClosedIn(modal, 150, [&] { modal->close(); }));

    // One named so (the login window).
    QPointer<QWidget> login = newWindow();
    closesDuringWaits(login);
    EXPECT_FALSE(survivesAWaitClosedIn(login, 150, [&] { login->close(); }));
}

TEST(CloseAfterWait, ADialogsEscapeDuringAWaitIsHeldToo)
{
    auto* d = new QDialog;
    QPointer<QWidget> dialog = d;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(false);
    dialog->show();
    EXPECT_TRUE(survivesAWaitClosedIn(dialog, 150, [&] { QTest::keyClick(dialog, Qt::Key_Escape); }));
    EXPECT_TRUE(goneSoon(dialog));
}

TEST(CloseAfterWait, ABusyWindowTakesNoInputButItsCloseButton)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* write = new QPushButton(QStringLiteral("Write"), &window);
    auto* close = new QPushButton(QStringLiteral("Close"), &window);
    layout->addWidget(write);
    layout->addWidget(close);
    window.show();
    int writes = 0, closes = 0;
    QObject::connect(write, &QPushButton::clicked, [&] { ++writes; });
    QObject::connect(close, &QPushButton::clicked, [&] { ++closes; });

    {
        const BusyWindow busy(&window, close);
        {
            const BusyWindow nested(&window, close);
        }
        QTest::mouseClick(write, Qt::LeftButton);
        write->setFocus();
        QTest::keyClick(write, Qt::Key_Space);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_EQ(writes, 0);  // still busy after the nested one ended
        EXPECT_EQ(closes, 1);
    }
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
}
