// A window closed while the program waits with events running: the close is held until
// no wait runs, so that the method that waits goes on with a live window, and is carried
// out from the event loop then; windows the wait itself waits for close at once. A window
// busy with the ECU takes no input but its close button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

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

TEST(CloseAfterWait, ABusyWindowTakesNoInputAndHoldsItsCloseButtonUntilItIsFree)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* write = new QPushButton(QStringLiteral("Write"), &window);
    auto* close = new QPushButton(QStringLiteral("&Close"), &window);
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
        EXPECT_TRUE(BusyWindow::busy(&window));
        EXPECT_TRUE(talkingToTheEcu());
        QTest::mouseClick(write, Qt::LeftButton);
        write->setFocus();
        QTest::keyClick(write, Qt::Key_Space);
        // Pressed twice, and once more by its access key: one close, once the window is free.
        QTest::mouseClick(close, Qt::LeftButton);
        QTest::mouseClick(close, Qt::LeftButton);
        QTest::keyClick(write, Qt::Key_C, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(writes, 0);  // still busy after the nested one ended
        EXPECT_EQ(closes, 0);  // held: its handler would ask its questions inside the method
        EXPECT_TRUE(closingAfterWait(&window));
    }
    EXPECT_FALSE(talkingToTheEcu());
    EXPECT_EQ(closes, 0);  // from the event loop, not from inside the method that ends
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(closingAfterWait(&window));
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
}

namespace {

// Two windows of the program: one whose method talks to the ECU, another beside it.
struct TwoWindows {
    TwoWindows()
    {
        auto* l = new QVBoxLayout(&busy);
        busyEdit = new QLineEdit(&busy);
        busyNext = new QLineEdit(&busy);
        busyClose = new QPushButton(QStringLiteral("&Close"), &busy);
        l->addWidget(busyEdit);
        l->addWidget(busyNext);
        l->addWidget(busyClose);
        auto* o = new QVBoxLayout(&other);
        otherEdit = new QLineEdit(&other);
        otherButton = new QPushButton(QStringLiteral("Read"), &other);
        exitButton = new QPushButton(QStringLiteral("Exit"), &other);
        o->addWidget(otherEdit);
        o->addWidget(otherButton);
        o->addWidget(exitButton);
        busy.setGeometry(0, 0, 200, 120);
        other.setGeometry(300, 0, 200, 120);
        busy.show();
        other.show();
        QObject::connect(otherButton, &QPushButton::clicked, [this] { ++reads; });
        QObject::connect(exitButton, &QPushButton::clicked, [this] { ++exits; });
        takesInputWhileTalking(exitButton);
        setRefusedWhileTalkingNotice([this] { ++notices; });
    }
    ~TwoWindows() { setRefusedWhileTalkingNotice({}); }

    QWidget busy, other;
    QLineEdit* busyEdit;
    QLineEdit* busyNext;
    QPushButton* busyClose;
    QLineEdit* otherEdit;
    QPushButton* otherButton;
    QPushButton* exitButton;
    int reads = 0, exits = 0, notices = 0;
};

}  // namespace

TEST(EcuConversation, TheRestOfTheProgramTakesNoInputButTheExitAndSaysSoOncePerPress)
{
    TwoWindows w;
    {
        const BusyWindow busy(&w.busy, w.busyClose);
        QTest::mouseClick(w.otherButton, Qt::LeftButton);
        w.otherEdit->setFocus();
        QTest::keyClicks(w.otherEdit, QStringLiteral("25"));
        QTest::keyClick(w.otherButton, Qt::Key_Space);
        EXPECT_EQ(w.reads, 0);
        EXPECT_EQ(w.otherEdit->text(), QString());
        // A click (press and release), two keys (the releases say nothing), a key on the button.
        EXPECT_EQ(w.notices, 4);
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
        EXPECT_EQ(w.exits, 1);  // its handler holds what it does itself
        EXPECT_EQ(w.notices, 4);
    }
    // A whole read or a download: the same, without a window of its own.
    {
        const EcuConversation transfer;
        EXPECT_TRUE(talkingToTheEcu());
        QTest::mouseClick(w.otherButton, Qt::LeftButton);
        QTest::mouseClick(w.busyClose, Qt::LeftButton);
        EXPECT_EQ(w.reads, 0);
    }
    EXPECT_FALSE(talkingToTheEcu());
    QTest::mouseClick(w.otherButton, Qt::LeftButton);
    QTest::keyClicks(w.otherEdit, QStringLiteral("25"));
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.otherEdit->text(), QStringLiteral("25"));
}

// The wait cursor stands over the program while it talks to the ECU, but for a periodic
// exchange (a calibration's poll), which refuses the same input without it; one asked for
// inside such an exchange shows it, and the cursor goes with the last that showed it.
TEST(EcuConversation, TheWaitCursorStandsOverItButOverAPeriodicOne)
{
    TwoWindows w;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const BusyWindow poll(&w.busy, w.busyClose, EcuConversation::Cursor::Unchanged);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QTest::mouseClick(w.otherButton, Qt::LeftButton);
        EXPECT_EQ(w.reads, 0);
        EXPECT_EQ(w.notices, 1);
        {
            const BusyWindow advance(&w.busy, w.busyClose);
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(talkingToTheEcu());
    }
    {
        const EcuConversation transfer;
        const EcuConversation poll(EcuConversation::Cursor::Unchanged);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(talkingToTheEcu());
}

TEST(EcuConversation, AModalBoxShownMeanwhileAndAWindowAWaitWaitsForTakeInput)
{
    TwoWindows w;
    const BusyWindow busy(&w.busy, w.busyClose);
    // The method's own box.
    QDialog box(&w.busy);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    int answers = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++answers; });
    box.setModal(true);
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(answers, 1);
    box.hide();
    // The login window a wait waits for.
    closesDuringWaits(&w.other);
    QTest::mouseClick(w.otherButton, Qt::LeftButton);
    EXPECT_EQ(w.reads, 1);
    EXPECT_EQ(w.notices, 0);
}

TEST(EcuConversation, AClickElsewhereThroughTheWindowSystemMovesNoFocus)
{
    TwoWindows w;
    w.busy.activateWindow();
    w.busyEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.busy, 2000));
    ASSERT_TRUE(w.busyEdit->hasFocus());
    // A value typed and not yet taken: leaving the box would take it (and write it).
    QTest::keyClicks(w.busyEdit, QStringLiteral("1800"));
    int focusOuts = 0;
    struct CountFocusOut : QObject {
        int& n;
        explicit CountFocusOut(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusOut) ++n;
            return false;
        }
    } counter(focusOuts);
    w.busyEdit->installEventFilter(&counter);
    {
        const BusyWindow busy(&w.busy, w.busyClose);
        // As the window system delivers it: to the window first, then to the widget under it.
        QWindow* busyWindow = w.busy.windowHandle();
        ASSERT_NE(busyWindow, nullptr);
        const QPoint onTheClose = w.busyClose->mapTo(&w.busy, w.busyClose->rect().center());
        QTest::mouseClick(busyWindow, Qt::LeftButton, Qt::NoModifier,
                          w.busyNext->mapTo(&w.busy, w.busyNext->rect().center()));
        QWindow* otherWindow = w.other.windowHandle();
        ASSERT_NE(otherWindow, nullptr);
        QWidget* otherFocus = w.other.focusWidget();
        QTest::mouseClick(otherWindow, Qt::LeftButton, Qt::NoModifier,
                          w.otherEdit->mapTo(&w.other, w.otherEdit->rect().center()));
        QTest::mouseClick(otherWindow, Qt::LeftButton, Qt::NoModifier,
                          w.otherButton->mapTo(&w.other, w.otherButton->rect().center()));
        EXPECT_EQ(w.reads, 0);
        EXPECT_TRUE(w.busyEdit->hasFocus());
        EXPECT_EQ(focusOuts, 0);
        EXPECT_EQ(w.other.focusWidget(), otherFocus);
        EXPECT_EQ(w.notices, 3);
        // Its own close button still takes the press, held.
        QTest::mouseClick(busyWindow, Qt::LeftButton, Qt::NoModifier, onTheClose);
        EXPECT_TRUE(closingAfterWait(&w.busy));
        EXPECT_EQ(w.notices, 3);
    }
    w.busyEdit->removeEventFilter(&counter);
    EXPECT_EQ(w.busyEdit->text(), QStringLiteral("1800"));
}

TEST(EcuConversation, AnEscapeToTheBusyWindowIsPressedAgainOnceItIsFree)
{
    auto* d = new QDialog;
    QPointer<QWidget> dialog = d;
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* close = new QPushButton(QStringLiteral("&Close"), d);
    d->show();
    {
        const BusyWindow busy(d, close);
        QTest::keyClick(d, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(closingAfterWait(d));
    }
    EXPECT_TRUE(goneSoon(dialog));
}

// The busy window's method closed the window itself before it ended (what it wrote was
// taken): the close held meanwhile is done. Its button is not clicked again, nor Esc pressed
// again: a close button may do more than close (apply what the window shows).
TEST(EcuConversation, AHeldCloseOfAWindowItsMethodClosedIsDropped)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "its close button");
        QDialog dialog;
        auto* close = new QPushButton(QStringLiteral("&Close"), &dialog);
        int clicks = 0, rejects = 0;
        QObject::connect(close, &QPushButton::clicked, [&] { ++clicks; });
        QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejects; });
        dialog.show();
        {
            const BusyWindow busy(&dialog, close);
            if (byEscape) QTest::keyClick(&dialog, Qt::Key_Escape);
            else QTest::mouseClick(close, Qt::LeftButton);
            ASSERT_TRUE(closingAfterWait(&dialog));
            dialog.hide();  // the method's own close, at its end
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(rejects, 0);
        EXPECT_FALSE(closingAfterWait(&dialog));
    }
}

TEST(EcuConversation, RequestsHeldUntilItIsOverRunInOrderAndOnlyForALiveWindow)
{
    QStringList ran;
    whenTheEcuIsFree(nullptr, [&] { ran << "now"; });
    EXPECT_EQ(ran, QStringList{"now"});
    auto* gone = new QObject;
    {
        const EcuConversation talk;
        whenTheEcuIsFree(nullptr, [&] { ran << "first"; });
        whenTheEcuIsFree(gone, [&] { ran << "gone"; });
        // Nested in a wait inside the conversation: still after both.
        waitWithEvents(20, [&] {
            whenTheEcuIsFree(nullptr, [&] { ran << "second"; });
            return true;
        });
        delete gone;
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, QStringList{"now"});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"now", "first", "second"}));
}

// Every timer is held by default; one that neither talks to the ECU nor asks anything can be
// let through.
TEST(EcuConversation, AHeldTimerTicksOnceAfterItAndAClosingWindowsTimerNoMore)
{
    VbTimer offer(nullptr, 800, true);
    VbTimer plain(nullptr, 800, true);
    plain.setHeldWhileTalking(false);
    int offers = 0, plains = 0;
    QObject::connect(&offer, &VbTimer::Timer, [&] { ++offers; });
    QObject::connect(&plain, &VbTimer::Timer, [&] { ++plains; });
    {
        const EcuConversation talk;
        EXPECT_FALSE(offer.fire());
        EXPECT_FALSE(offer.fire());
        EXPECT_TRUE(plain.fire());
        EXPECT_EQ(offers, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(plains, 1);

    // A window whose close is held runs no timer of its own.
    QPointer<QWidget> window = newWindow();
    auto* own = new VbTimer(window, 500, true);
    int owns = 0;
    QObject::connect(own, &VbTimer::Timer, [&] { ++owns; });
    bool firedWhileClosing = true;
    EXPECT_TRUE(survivesAWaitClosedIn(window, 60, [&] {
        window->close();
        firedWhileClosing = own->fire();
    }));
    EXPECT_FALSE(firedWhileClosing);
    EXPECT_EQ(owns, 0);
    EXPECT_TRUE(goneSoon(window));
}

namespace {

// How the technician asks a busy window to close, as the window system hands it over.
enum class CloseGesture { ButtonPressed, AccessKey, Escape };

void pressOrRelease(CloseGesture g, bool press, QWindow* window, QPoint onTheButton)
{
    switch (g) {
    case CloseGesture::ButtonPressed:
        if (press) QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onTheButton);
        else QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onTheButton);
        break;
    case CloseGesture::AccessKey:
        if (press) QTest::keyPress(window, Qt::Key_C, Qt::AltModifier);
        else QTest::keyRelease(window, Qt::Key_C, Qt::AltModifier);
        break;
    case CloseGesture::Escape:
        if (press) QTest::keyPress(window, Qt::Key_Escape);
        else QTest::keyRelease(window, Qt::Key_Escape);
        break;
    }
}

}  // namespace

// A close asked just before the method's error box opens: pressed in the wait, let go only
// once the box is up (the window beneath it gets no release then). Held on the press, it is
// carried out after the box and the method.
TEST(EcuConversation, ACloseGestureBegunInTheWaitAndEndedOverTheErrorBoxClosesTheWindowAfterTheBox)
{
    const struct {
        const char* name;
        CloseGesture gesture;
        int closeClicks;  // Esc closes the dialog without its button
    } rows[] = {
        {"its close button", CloseGesture::ButtonPressed, 1},
        {"its access key", CloseGesture::AccessKey, 1},
        {"Esc", CloseGesture::Escape, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* dialog = new QDialog;
        QPointer<QWidget> page = dialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        auto* read = new QPushButton(QStringLiteral("Leggi"), dialog);
        auto* close = new QPushButton(QStringLiteral("&Chiudi"), dialog);
        layout->addWidget(read);
        layout->addWidget(close);
        int closeClicks = 0;
        QObject::connect(close, &QPushButton::clicked, dialog, [&] {
            ++closeClicks;
            page->close();
        });
        dialog->show();
        dialog->activateWindow();
        read->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 2000));
        QWindow* pageWindow = dialog->windowHandle();
        ASSERT_NE(pageWindow, nullptr);
        const QPoint onTheClose = close->mapTo(dialog, close->rect().center());
        QtDialogs dialogs(QStringLiteral("Velmaro"));

        bool pressed = false, boxShown = false, unanswered = false;
        {
            // The method: it waits for the ECU, which does not answer, and says so in a box.
            const BusyWindow busy(dialog, close);
            QTimer::singleShot(0, [&] {
                pressOrRelease(row.gesture, true, pageWindow, onTheClose);
                pressed = true;
            });
            waitWithEvents(100);
            ASSERT_TRUE(pressed);
            ASSERT_TRUE(page);
            // Let go once the box is up; then the technician answers the box.
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                boxShown = box != nullptr && box != page;
                pressOrRelease(row.gesture, false, pageWindow, onTheClose);
                if (!boxShown) return;
                if (auto* ok = box->findChild<QAbstractButton*>()) QTest::mouseClick(ok, Qt::LeftButton);
            });
            // A box nobody could answer is closed after two seconds, and the row fails.
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [&] {
                unanswered = true;
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            giveUp.start(2000);
            EXPECT_EQ(dialogs.MsgBox(QStringLiteral("Errore di comunicazione"), vbOKOnly | vbExclamation, {}), vbOK);
            EXPECT_FALSE(unanswered);
            ASSERT_TRUE(page);
            EXPECT_TRUE(page->isVisible());  // inside the method: held
            EXPECT_EQ(closeClicks, 0);
        }
        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(goneSoon(page)) << "the window stayed open after the box";
        EXPECT_EQ(closeClicks, row.closeClicks);
        delete page.data();
    }
}
