// The technician's input during an exchange the program makes of its own accord (the
// polling tick, the link check, a calibration's poll): neither refused nor handled inside
// it, but held and delivered right after it, in its order, a press and its release to the
// same place. And Enter on a focused push button, which presses it as Space does.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <functional>
#include <string>
#include <vector>

using namespace velmaro;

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
    // The held input delivered.
    static bool delivered() { return soon([] { return !inputHeld(); }); }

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
        // Typed into the box, then the button clicked, through the window system.
        QTest::keyClick(p.handle(), '2');
        QTest::keyClick(p.handle(), '5');
        QTest::mouseClick(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.button));
        EXPECT_TRUE(p.clicks.empty());
        EXPECT_EQ(p.edit->text(), QString());
        EXPECT_TRUE(inputHeld());
    }
    EXPECT_TRUE(p.clicks.empty()) << "delivered inside the method that ran the exchange";
    ASSERT_TRUE(Panel::delivered());
    EXPECT_EQ(p.clicks, std::vector<QString>{QStringLiteral("25")});
    EXPECT_EQ(p.notices, 0);
}

// Pressed before the exchange and released in it, or both in it: one click, after it. A
// press sent to the widget itself (not through the window system) is held the same way.
TEST(HeldInput, APressAndItsReleaseReachTheSamePlace)
{
    Panel p;
    QTest::mousePress(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.button));
    {
        const OwnExchange poll;
        QTest::mouseRelease(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.button));
    }
    ASSERT_TRUE(Panel::delivered());
    EXPECT_EQ(p.clicks.size(), 1u);
    {
        const OwnExchange poll;
        QTest::mouseClick(p.button, Qt::LeftButton);
    }
    ASSERT_TRUE(Panel::delivered());
    EXPECT_EQ(p.clicks.size(), 2u);
}

// Pressed and released on the button, then the pointer moved away and pressed elsewhere, all
// during the exchange: each goes where it was made (what the pointer did later does not move
// an earlier press or release).
TEST(HeldInput, EachPressIsDeliveredWhereItWasMade)
{
    Panel p;
    {
        const OwnExchange tick;
        QTest::mouseClick(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.button));
        QTest::mouseMove(p.handle(), p.at(p.edit));
        QTest::mouseClick(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.edit));
    }
    ASSERT_TRUE(Panel::delivered());
    EXPECT_EQ(p.clicks.size(), 1u);
    EXPECT_TRUE(p.edit->hasFocus());
}

// A click into a box during the exchange gives it the focus when it is delivered, as the
// click would have.
TEST(HeldInput, AClickDeliveredLateGivesTheFocus)
{
    Panel p;
    p.button->setFocus();
    {
        const OwnExchange tick;
        QTest::mouseClick(p.handle(), Qt::LeftButton, Qt::NoModifier, p.at(p.edit));
        EXPECT_FALSE(p.edit->hasFocus());
    }
    ASSERT_TRUE(Panel::delivered());
    EXPECT_TRUE(p.edit->hasFocus());
}

// A box that opens inside the exchange takes its own answer; what the technician does for
// the window under a box that opened after the exchange is dropped, as the box would drop it.
TEST(HeldInput, ABoxOpenedInsideTakesItsInputAndInputItBlocksIsDropped)
{
    Panel p;
    {
        const OwnExchange tick;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Version"), QStringLiteral("Switch?"),
                        QMessageBox::Yes | QMessageBox::No, &p.window);
        QTimer::singleShot(0, &box, [&box] { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); });
        EXPECT_EQ(box.exec(), QMessageBox::No);
    }
    QMessageBox after(QMessageBox::Question, QStringLiteral("Read"), QStringLiteral("Read again?"),
                      QMessageBox::Yes | QMessageBox::No, &p.window);
    {
        const OwnExchange tick;
        QTest::mouseClick(p.button, Qt::LeftButton);
        after.open();
    }
    ASSERT_TRUE(Panel::delivered());
    EXPECT_TRUE(p.clicks.empty());
    after.close();
}

// What asks to come after the held input (a time-out that yields to a stop pressed for), and
// a timer that would ask the technician something, come after the presses held.
TEST(HeldInput, WhatWaitsForItAndAHeldTimerComeAfterThePresses)
{
    Panel p;
    std::vector<std::string> order;
    VbTimer offer(&p.window, 800, true);
    offer.setHeldWhileTalking(true);
    QObject::connect(&offer, &VbTimer::Timer, [&] {
        offer.setEnabled(false);
        order.push_back("timer");
    });
    QObject::connect(p.button, &QPushButton::clicked, [&] { order.push_back("click"); });
    {
        const OwnExchange poll;
        QTest::mouseClick(p.button, Qt::LeftButton);
        afterHeldInput(&p.window, [&] { order.push_back("after"); });
        EXPECT_FALSE(offer.fire());
    }
    ASSERT_TRUE(Panel::delivered());
    ASSERT_TRUE(Panel::soon([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"click", "after", "timer"}));
    // Nothing held: at once.
    afterHeldInput(nullptr, [&] { order.push_back("now"); });
    EXPECT_EQ(order.back(), "now");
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
