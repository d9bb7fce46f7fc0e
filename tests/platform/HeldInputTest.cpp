// The technician's input during an exchange the program makes of its own accord (the
// polling tick, the link check, a calibration's poll): neither refused nor handled inside
// it, but left in Qt's input queue and delivered right after it, as the window system brought
// it: in its order, a key where the focus was, a press, its release and a wheel notch where
// the pointer was. And Enter on a focused push button, which presses it as Space does.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include "platform/EventWait.h"
#include "platform/VbTimer.h"
#include "support/WindowSystemInput.h"

#include <functional>
#include <string>
#include <vector>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// A window with a value box and a button that counts its clicks, shown where the window
// system's input finds it.
struct Panel {
    Panel()
    {
        auto* l = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Read"), &window);
        l->addWidget(edit);
        l->addWidget(button);
        window.setGeometry(0, 0, 220, 120);
        window.show();
        QObject::connect(button, &QPushButton::clicked, [this] { clicks.push_back(edit->text()); });
        setRefusedWhileTalkingNotice([this] { ++notices; });
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    }
    ~Panel() { setRefusedWhileTalkingNotice({}); }

    QPoint at(QWidget* w) const { return w->mapTo(&window, w->rect().center()); }
    QWindow* handle() { return window.windowHandle(); }
    // Lets the event loop run, as it does between the program's methods, until `done` (two
    // seconds at most).
    static bool soon(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
        return done();
    }
    // An exchange's wait for its reply, with what the window system brings meanwhile.
    static void exchangeWaits(int ms = 30)
    {
        const OwnExchange exchange;
        waitWithEvents(ms);
    }

    QWidget window;
    QLineEdit* edit;
    QPushButton* button;
    std::vector<QString> clicks;  // the box's text at each click
    int notices = 0;
};

}  // namespace

TEST(HeldInput, ComesRightAfterTheExchangeInItsOrderAndSaysNothing)
{
    Panel p;
    p.edit->setFocus();
    {
        const OwnExchange tick;
        // Typed into the box, then the button clicked, as the window system brings them.
        queueText(&p.window, QStringLiteral("25"));
        queueClick(p.button);
        waitWithEvents(30);
        DoEvents();
        EXPECT_TRUE(p.clicks.empty());
        EXPECT_EQ(p.edit->text(), QString());
    }
    EXPECT_TRUE(p.clicks.empty()) << "delivered inside the method that ran the exchange";
    ASSERT_TRUE(Panel::soon([&] { return !p.clicks.empty(); }));
    EXPECT_EQ(p.clicks, std::vector<QString>{QStringLiteral("25")});
    EXPECT_EQ(p.notices, 0);
}

// Pressed before the exchange and released in it, or both in it: one click, after it.
TEST(HeldInput, APressAndItsReleaseReachTheSamePlace)
{
    Panel p;
    queuePress(p.button);
    ASSERT_TRUE(Panel::soon([&] { return p.button->isDown(); }));
    {
        const OwnExchange poll;
        queueRelease(p.button);
        waitWithEvents(30);
        EXPECT_TRUE(p.button->isDown());
    }
    ASSERT_TRUE(Panel::soon([&] { return p.clicks.size() == 1; }));
    queueClick(p.button);
    Panel::exchangeWaits();
    EXPECT_EQ(p.clicks.size(), 1u);
    ASSERT_TRUE(Panel::soon([&] { return p.clicks.size() == 2; }));
}

// Keys go to the control that had the focus when they were pressed, even when the program,
// at the end of its exchange, asks for the focus somewhere else: Enter on a focused button
// presses that button, and the focus moves after it.
TEST(HeldInput, AKeyGoesWhereTheFocusWasAndTheProgramsFocusMoveComesAfter)
{
    installInputRules();
    Panel p;
    auto* next = new QPushButton(QStringLiteral("Next"), &p.window);
    p.window.layout()->addWidget(next);
    int nexts = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++nexts; });
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        SCOPED_TRACE(key);
        p.clicks.clear();
        nexts = 0;
        p.button->setFocus();
        {
            const OwnExchange poll;
            queueKey(&p.window, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
            waitWithEvents(30);
            afterHeldInput(next, [next] { next->setFocus(); });
        }
        ASSERT_TRUE(Panel::soon([&] { return next->hasFocus(); }));
        EXPECT_EQ(p.clicks.size(), 1u);
        EXPECT_EQ(nexts, 0);
    }
}

// A wheel notch over a spin box during the exchange turns it by one step after it; typed
// characters reach a box whose completer offers a list as they come, every one of them.
TEST(HeldInput, WheelNotchesAndTypedCharactersAllArriveWhereTheyWereMeant)
{
    Panel p;
    auto* spin = new QSpinBox(&p.window);
    spin->setRange(0, 100);
    spin->setValue(10);
    p.window.layout()->addWidget(spin);
    auto* completer = new QCompleter(QStringList{QStringLiteral("OLD16.tab"), QStringLiteral("OLD6.tab")}, p.edit);
    p.edit->setCompleter(completer);
    QTest::qWait(20);

    for (int notch = 0; notch < 3; ++notch) {
        {
            const OwnExchange tick;
            queueWheel(spin);
            waitWithEvents(20);
            EXPECT_EQ(spin->value(), 10 + notch);
        }
        ASSERT_TRUE(Panel::soon([&] { return spin->value() == 11 + notch; })) << "notch " << notch;
    }

    p.edit->setFocus();
    const QString name = QStringLiteral("OLD16.tab");
    for (const QChar c : name) {
        // A character at a time, each while an exchange waits, as a technician types during
        // the polling.
        const OwnExchange tick;
        queueText(&p.window, QString(c));
        waitWithEvents(15);
    }
    ASSERT_TRUE(Panel::soon([&] { return p.edit->text() == name; })) << p.edit->text().toStdString();
}

// A box that opens inside the exchange takes its own answer; a click for the window beneath a
// box that opened after the exchange goes nowhere, as Qt has it for a blocked window.
TEST(HeldInput, ABoxOpenedInsideTakesItsInputAndInputItBlocksGoesNowhere)
{
    Panel p;
    {
        const OwnExchange tick;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Version"), QStringLiteral("Switch?"),
                        QMessageBox::Yes | QMessageBox::No, &p.window);
        QTimer::singleShot(0, &box, [&box] { queueClick(box.button(QMessageBox::No)); });
        EXPECT_EQ(box.exec(), QMessageBox::No);
    }
    QMessageBox after(QMessageBox::Question, QStringLiteral("Read"), QStringLiteral("Read again?"),
                      QMessageBox::Yes | QMessageBox::No, &p.window);
    {
        const OwnExchange tick;
        queueClick(p.button);
        waitWithEvents(20);
        after.open();
    }
    QTest::qWait(50);
    EXPECT_TRUE(p.clicks.empty());
    after.close();
}

// What asks to come after the held input (a time-out that yields to a stop pressed for), and
// a timer whose handler could talk to the ECU or ask something (every timer by default), come
// after the presses held.
TEST(HeldInput, WhatWaitsForItAndAHeldTimerComeAfterThePresses)
{
    Panel p;
    std::vector<std::string> order;
    VbTimer offer(&p.window, 800, true);
    QObject::connect(&offer, &VbTimer::Timer, [&] {
        offer.setEnabled(false);
        order.push_back("timer");
    });
    QObject::connect(p.button, &QPushButton::clicked, [&] { order.push_back("click"); });
    {
        const OwnExchange poll;
        queueClick(p.button);
        waitWithEvents(20);
        afterHeldInput(&p.window, [&] { order.push_back("after"); });
        EXPECT_FALSE(offer.fire());
    }
    ASSERT_TRUE(Panel::soon([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"click", "after", "timer"}));
}

// With the ECU free, a timer fires at once, whatever waits for the input held earlier (it
// once went round between the timer and the wait for the held input without end).
TEST(HeldInput, ATimerFiresAtOnceWhenTheEcuIsFree)
{
    Panel p;
    int ticks = 0;
    VbTimer offer(&p.window, 800, true);
    offer.setHeldWhileTalking(true);
    QObject::connect(&offer, &VbTimer::Timer, [&] { ++ticks; });
    {
        const OwnExchange poll;
        queueClick(p.button);
        waitWithEvents(20);
        afterHeldInput(&p.window, [] {});
    }
    ASSERT_TRUE(theEcuIsFree());
    EXPECT_TRUE(offer.fire());
    EXPECT_EQ(ticks, 1);
    ASSERT_TRUE(Panel::soon([&] { return p.clicks.size() == 1; }));
}

// Enter or Return on a focused push button presses it, once, as Space does; in a dialog the
// dialog's own rule (its default button) stays, so it is pressed once there too.
TEST(EnterOnAButton, PressesItOnceInAWindowAndInADialog)
{
    installInputRules();
    Panel p;
    p.button->setFocus();
    QTest::keyClick(p.button, Qt::Key_Return);
    QTest::keyClick(p.button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(p.button, Qt::Key_Space);
    EXPECT_EQ(p.clicks.size(), 3u);

    QDialog dialog(&p.window);
    auto* l = new QVBoxLayout(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* other = new QPushButton(QStringLiteral("Other"), &dialog);
    l->addWidget(ok);
    l->addWidget(other);
    int oks = 0, others = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    dialog.show();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(oks, 0);
}
