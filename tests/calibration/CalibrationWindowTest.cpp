// The guided calibration window and the calibration test tool, opened by name as the
// main window opens them, driven by the main window double's polling tick and by clicks.
#include "CalibrationFixture.h"
#include "app/InTheWait.h"
#include "calibration/CalibrationForms.h"
#include "calibration/frmTaratura.h"
#include "calibration/frmTestTaratura.h"
#include "support/QStringPrinter.h"
#include "support/WindowSystemInput.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/Slide.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace velmaro::test {

class CalibrationWindowTest : public CalibrationTest {
protected:
    CalibrationWindowTest()
    {
        registerCalibrationForms(t.ctx);
        main.show();
    }
    ~CalibrationWindowTest() override
    {
        for (const char* name : {"frmTestTaratura", "frmTaratura"})
            if (QWidget* w = t.ctx.forms.find(QLatin1String(name))) delete w;
    }

    frmTaratura* openGuided()
    {
        auto* w = qobject_cast<frmTaratura*>(t.ctx.forms.show(QStringLiteral("frmTaratura")));
        EXPECT_NE(w, nullptr);
        if (w) {
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            EXPECT_TRUE(sub && sub->isMaximized());
        }
        return w;
    }

    // Opened in the main window, which has the keyboard's focus.
    frmTaratura* openGuidedWithTheKeyboard()
    {
        frmTaratura* w = openGuided();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main, 2000));
        return w;
    }

    frmTestTaratura* openTool()
    {
        auto* tool = qobject_cast<frmTestTaratura*>(t.ctx.forms.show(QStringLiteral("frmTestTaratura")));
        EXPECT_NE(tool, nullptr);
        return tool;
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(CalibrationWindowTest, WindowShowsTheMachinesPanelsAndForwardsItsButtons)
{
    // An open map editor is closed by the load.
    QPointer<QWidget> mappe = new QWidget;
    mappe->setObjectName(QStringLiteral("frmMappe"));
    mappe->setAttribute(Qt::WA_DeleteOnClose);
    mappe->show();
    t.ctx.forms.add(mappe);

    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    flushDeletes();
    EXPECT_TRUE(mappe.isNull());
    EXPECT_TRUE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(w->windowTitle(), text("frmTaraturaCaption"));
    EXPECT_EQ(w->pannelli->currentWidget(), w->picStep[0]);
    EXPECT_EQ(w->lblText[0]->text(), text("frmTaraturalblText0"));
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_TRUE(w->cmdPrec->isHidden());
    EXPECT_EQ(w->CWTermometro->PointerValue(2), 30);
    EXPECT_EQ(w->CWFattRPM->Maximum(), 5);
    // The frames: panel 1 holds frame 2, panel 2 frame 1.
    EXPECT_EQ(w->frmStep[2]->parentWidget(), w->picStep[1]);
    EXPECT_EQ(w->frmStep[2]->title(), text("frmTaraturafrmStep2"));

    tick();  // through the registry, as the polling loop calls it
    EXPECT_TRUE(w->cmdNext->isEnabled());
    EXPECT_TRUE(w->tmrStep->Enabled());
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->pannelli->currentWidget(), w->picStep[1]);
    EXPECT_EQ(w->property("PassoTaratura").toInt(), 2);
    EXPECT_EQ(requestsWritten(), std::vector<int>{20});

    tick();
    EXPECT_TRUE(w->pctSemVerde->isVisibleTo(w->picStep[1]));
    EXPECT_FALSE(w->pctSemRosso->isVisibleTo(w->picStep[1]));
    EXPECT_EQ(w->txtTrid->text(), "60");

    // Double clicks on a step frame show and hide the diagnostics.
    for (bool shown : {true, false}) {
        QTest::mouseDClick(w->frmStep[2], Qt::LeftButton);
        EXPECT_EQ(!w->frameStatoTar->isHidden(), shown);
        for (QWidget* d : w->diagnostica()) EXPECT_EQ(!d->isHidden(), shown) << d->objectName().toStdString();
    }
}

// The reducer-temperature lamp is round whatever room its row gives it: the lit area is
// as wide as it is high, for the green and for the red lamp.
TEST_F(CalibrationWindowTest, TheTrafficLightLampIsRound)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    tick();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    tick();
    ASSERT_EQ(w->pannelli->currentWidget(), w->picStep[1]);
    QCoreApplication::processEvents();
    // The bounding box of the pixels in the lamp's colour, as the lamp shows on its frame.
    auto litArea = [](Led* lamp, bool green) {
        QWidget* frame = lamp->parentWidget();
        const QImage picture = frame->grab(QRect(lamp->mapTo(frame, QPoint(0, 0)), lamp->size())).toImage();
        QRect box;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                const int main = green ? c.green() : c.red(), other = green ? c.red() : c.green();
                if (main > other + 80 && main > c.blue() + 80) box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    for (bool green : {true, false}) {
        Led* lamp = green ? w->pctSemVerde : w->pctSemRosso;
        lamp->setVisible(true);
        (green ? w->pctSemRosso : w->pctSemVerde)->setVisible(false);
        QCoreApplication::processEvents();
        const QRect lit = litArea(lamp, green);
        SCOPED_TRACE(std::to_string(lamp->width()) + "x" + std::to_string(lamp->height()) + " lamp, lit " +
                     std::to_string(lit.width()) + "x" + std::to_string(lit.height()));
        ASSERT_FALSE(lit.isEmpty());
        EXPECT_LE(std::abs(lit.width() - lit.height()), 2);
    }
}

TEST_F(CalibrationWindowTest, KnobTurnedByTheTechnicianWritesTheFactor)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    w->macchina().PassoTaratura = 3;
    w->macchina().cmdNext_Click();  // advance 3: parameter 13 (6) puts the knob on position 3
    EXPECT_EQ(w->pannelli->currentWidget(), w->picStep[3]);
    EXPECT_EQ(w->CWFattRPM->Value(), 3);
    line.ecu().clearLog();
    w->CWFattRPM->setFocus();
    QTest::keyClick(w->CWFattRPM, Qt::Key_Up);
    EXPECT_EQ(w->CWFattRPM->Value(), 4);
    EXPECT_EQ(line.ecu().cell(413), 9u);
    EXPECT_EQ(image.ParamValori[13], 9);
}

// Each turn of the knob by the technician: written, nothing said; left unanswered by the ECU,
// or with the link known down (nothing goes out, and parameter 13 keeps its value), the
// technician is told once for the turn.
TEST_F(CalibrationWindowTest, AKnobTurnThatDidNotReachTheEcuIsSaid)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    w->macchina().PassoTaratura = 3;
    w->macchina().cmdNext_Click();  // the knob on position 3 (factor 6)
    ASSERT_EQ(w->CWFattRPM->Value(), 3);
    enum class Way { Written, Unanswered, LinkDown };
    struct Row {
        Way way;
        int key;
        int position;            // the knob's, after the turn
        CellWrites writes;       // what went out
        std::uint32_t inTheEcu;  // cell 413 afterwards
        std::int32_t inTheImage;
        bool said;
    };
    const Row rows[] = {
        {Way::Written, Qt::Key_Up, 4, {{413, 9}}, 9, 9, false},
        {Way::Unanswered, Qt::Key_Up, 5, {{413, 12}}, 9, 12, true},
        {Way::LinkDown, Qt::Key_Down, 4, {}, 9, 12, true},
        {Way::LinkDown, Qt::Key_Down, 3, {}, 9, 12, true},
    };
    w->CWFattRPM->setFocus();
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.way));
        line.ecu().clearLog();
        line.ecu().clearFaults();
        t.dialogs.clear();
        t.ctx.state.EcuConnessa = row.way == Way::LinkDown ? 0 : 1;
        if (row.way == Way::Unanswered) line.ecu().setCellFault(413, ecusim::Fault::NoReply, 3);
        QTest::keyClick(w->CWFattRPM, static_cast<Qt::Key>(row.key));
        EXPECT_EQ(w->CWFattRPM->Value(), row.position);
        EXPECT_EQ(writesOf(line.frames()), row.writes);
        EXPECT_EQ(line.ecu().cell(413), row.inTheEcu);
        EXPECT_EQ(image.ParamValori[13], row.inTheImage);
        EXPECT_EQ(t.dialogs.texts(), row.said ? QStringList{t.ctx.message("MESS_ERR_SER1")} : QStringList{});
        if (row.said) {
            EXPECT_EQ(t.dialogs.last().title, t.ctx.message("INT_ERR_SER1"));
        }
    }
}

// The knob dragged on while the write of the position it was pressed at waits for its
// answer: the ECU ends at the position the knob shows, written once the first write is
// over, and the image holds that factor. A write the ECU leaves unanswered says so.
TEST_F(CalibrationWindowTest, KnobDraggedDuringItsWriteEndsWithTheEcuAtItsPosition)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    w->macchina().PassoTaratura = 3;
    w->macchina().cmdNext_Click();
    ASSERT_EQ(w->CWFattRPM->Value(), 3);
    Knob* knob = w->CWFattRPM;
    // The scale runs clockwise from 225 degrees (position 1) to -45 (position 5).
    auto at = [knob](int position) { return knob->pointAt(225.0 - (position - 1) * 270.0 / 4, 0.5).toPoint(); };
    line.ecu().clearLog();
    t.dialogs.clear();

    bool dragged = false;
    InTheNextWait during(line.link, [&] {
        QTest::mouseMove(knob, at(5));
        dragged = knob->Value() == 5;
    });
    QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, at(2));
    QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, at(5));
    ASSERT_TRUE(dragged) << "the knob did not follow the drag during the write";

    EXPECT_EQ(knob->Value(), 5);
    EXPECT_EQ(writesOf(line.frames()), (CellWrites{{413, 4}, {413, 12}}));
    EXPECT_EQ(line.ecu().cell(413), 12u);
    EXPECT_EQ(image.ParamValori[13], 12);
    EXPECT_EQ(t.dialogs.texts(), QStringList{});

    line.ecu().setCellFault(413, ecusim::Fault::NoReply, 3);
    knob->setFocus();
    QTest::keyClick(knob, Qt::Key_Down);
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.message("MESS_ERR_SER1")});
    EXPECT_EQ(line.ecu().cell(413), 12u);
}

// Chiudi held down while a poll makes Next ready (and gives it the focus): the press is the
// technician's, and its release asks whether to stop.
TEST_F(CalibrationWindowTest, ChiudiHeldDownWhileAPollOffersNextIsStillPressed)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    GuidedCalibration& m = w->macchina();
    runUntilStep(m, 2);
    ASSERT_FALSE(m.display.nextEnabled);
    QSignalSpy offered(&m, &GuidedCalibration::nextFocusRequested);
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbNo);
    QTest::mousePress(w->cmdChiudi, Qt::LeftButton);
    tick();
    ASSERT_TRUE(m.display.nextEnabled) << "the injectors are not ready";
    ASSERT_GE(offered.count(), 1) << "the poll did not offer Next";
    QTest::qWait(20);
    QTest::mouseRelease(w->cmdChiudi, Qt::LeftButton);
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.message("MESS_INTERRTAR")});
}

// Where the focus stands during a run: on Avanti when it turns from grey to green; where the
// technician put it while Avanti stays green, poll after poll; back on Avanti after No to the
// question whether to stop (else Enter, Enter would ask again and stop).
TEST_F(CalibrationWindowTest, AvantiTakesTheFocusWhenItTurnsGreenAndAfterNoOnly)
{
    frmTaratura* w = openGuidedWithTheKeyboard();
    ASSERT_NE(w, nullptr);
    GuidedCalibration& m = w->macchina();
    runUntilStep(m, 2);
    ASSERT_FALSE(m.display.nextEnabled);
    w->cmdChiudi->setFocus();
    tick();
    ASSERT_TRUE(m.display.nextEnabled) << "the injectors are not ready";
    EXPECT_TRUE(waitWithEvents(2000, [w] { return w->cmdNext->hasFocus(); })) << "Avanti turned green without the focus";

    w->cmdChiudi->setFocus();
    tick();
    tick();
    QTest::qWait(30);
    EXPECT_TRUE(w->cmdChiudi->hasFocus()) << "a poll took the focus from where the technician put it";

    t.dialogs.queueAnswer(vbNo);
    QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.texts().size(), 1);
    EXPECT_TRUE(waitWithEvents(2000, [w] { return w->cmdNext->hasFocus(); })) << "the focus stayed on Chiudi after No";
    EXPECT_EQ(m.PassoTaratura, 2);
}

// Enter or Space on the focused Chiudi while the calibration's poll waits for the ECU, whether
// the poll makes Avanti ready or finds it so: the key presses Chiudi, where it was pressed,
// and the question comes; Avanti is not pressed and no request goes out.
struct KeyDuringThePollRow {
    const char* name;
    int key;
    bool alreadyGreen;
};

class KeyOnChiudiDuringThePoll : public CalibrationWindowTest, public ::testing::WithParamInterface<KeyDuringThePollRow> {};

TEST_P(KeyOnChiudiDuringThePoll, AsksWhetherToStopAndSendsNoRequest)
{
    const KeyDuringThePollRow& row = GetParam();
    frmTaratura* w = openGuidedWithTheKeyboard();
    ASSERT_NE(w, nullptr);
    GuidedCalibration& m = w->macchina();
    runUntilStep(m, 2);
    if (row.alreadyGreen) {
        tick();
        ASSERT_TRUE(waitWithEvents(2000, [w] { return w->cmdNext->hasFocus(); }));
    }
    ASSERT_EQ(m.display.nextEnabled, row.alreadyGreen);
    w->cmdChiudi->setFocus();
    QTest::qWait(30);
    ASSERT_TRUE(w->cmdChiudi->hasFocus());
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbNo);
    line.ecu().clearLog();

    bool pressed = false;
    duringPoll(m, [&] {
        if (pressed) return;
        pressed = true;
        queueKey(&main, row.key, Qt::NoModifier, row.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    });
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(waitWithEvents(2000, [this] { return !t.dialogs.texts().isEmpty(); })) << "no question came";
    QTest::qWait(30);
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.message("MESS_INTERRTAR")});
    EXPECT_EQ(m.PassoTaratura, 2);
    CellWrites requests;
    for (const auto& write : writesOf(line.frames()))
        if (write.first == 485) requests.push_back(write);
    EXPECT_EQ(requests, CellWrites{}) << "a request went out";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyOnChiudiDuringThePoll,
                         ::testing::Values(KeyDuringThePollRow{"EnterAsAvantiTurnsGreen", Qt::Key_Return, false},
                                           KeyDuringThePollRow{"SpaceAsAvantiTurnsGreen", Qt::Key_Space, false},
                                           KeyDuringThePollRow{"EnterWithAvantiGreen", Qt::Key_Return, true},
                                           KeyDuringThePollRow{"SpaceWithAvantiGreen", Qt::Key_Space, true}),
                         [](const ::testing::TestParamInfo<KeyDuringThePollRow>& info) { return std::string(info.param.name); });

TEST_F(CalibrationWindowTest, CloseAfterFineHandsOverAndUnlocksTheMenus)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main.blocca, 1);
    QPointer<frmTaratura> guard = w;
    runUntilStep(w->macchina(), 14);
    tick();
    ASSERT_TRUE(w->cmdNext->isEnabled());
    EXPECT_EQ(w->cmdNext->text(), text("frmTaraturacmdFine"));
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(main.sblocca, 1);
    EXPECT_EQ(t.ctx.state.EventoPendente, 2);
    EXPECT_TRUE(main.TimerEventi->Enabled());
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
}

TEST_F(CalibrationWindowTest, ClosingTheWindowElsewhereEndsTheRunWithoutHandOff)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    runUntilStep(w->macchina(), 14);
    w->close();  // e.g. the main window closing
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(main.sblocca, 1);
    EXPECT_EQ(t.ctx.state.EventoPendente, 0);
    EXPECT_FALSE(w->tmrStep->Enabled());
    EXPECT_EQ(w->tmrToComTar->Interval(), 0);
}

TEST_F(CalibrationWindowTest, TestToolDrivesTheMachineWithTypedStates)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    frmTestTaratura* tool = openTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->chkMsgTest->isChecked());
    EXPECT_TRUE(t.ctx.state.ModoMessaggiTest);
    EXPECT_EQ(tool->windowTitle(), "Test Taratura");

    auto send = [&](const QString& typed) {
        tool->txtMsg->setText(typed);
        QTest::mouseClick(tool->cmdInvia, Qt::LeftButton);
    };
    line.ecu().clearLog();
    const int ticks = main.ticks;
    send(QStringLiteral("301"));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, "Valore non corretto!");
    EXPECT_EQ(dialogs().last().title, "Messaggio non possibile");
    EXPECT_EQ(dialogs().last().style, vbExclamation);
    EXPECT_EQ(main.ticks, ticks);

    send(QStringLiteral("300"));  // accepted, nothing to react to
    EXPECT_EQ(image.MsgTaratura[0], 300);
    EXPECT_EQ(main.ticks, ticks + 1);
    EXPECT_EQ(w->lblStatoTar->text(), "300 -- 0");

    send(QStringLiteral("19"));
    EXPECT_TRUE(w->cmdNext->isEnabled());
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(image.MsgTaratura[0], 20);  // the request written is copied, the register not read
    send(QStringLiteral("abc"));          // 0: no end in test-message mode
    EXPECT_TRUE(t.ctx.state.TaraturaInCorso);
    send(QStringLiteral("199"));
    EXPECT_EQ(w->pannelli->currentWidget(), w->picStep[11]);
    for (const auto& r : line.frames()) EXPECT_FALSE(r.command == 0 && r.cell == 485);

    QPointer<frmTaratura> guard = w;
    send(QStringLiteral("240"));
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_ERRCOMTAR"));
    flushDeletes();
    EXPECT_TRUE(guard.isNull());

    QTest::mouseClick(tool->chkMsgTest, Qt::LeftButton);
    EXPECT_FALSE(t.ctx.state.ModoMessaggiTest);
    QTest::mouseClick(tool->chkMsgTest, Qt::LeftButton);
    EXPECT_TRUE(t.ctx.state.ModoMessaggiTest);
    QTest::mouseClick(tool->cmdChiudi, Qt::LeftButton);
    EXPECT_FALSE(t.ctx.state.ModoMessaggiTest);
}

TEST_F(CalibrationWindowTest, TestToolWithTheLinkDownEndsThroughTheTimeOut)
{
    frmTaratura* w = openGuided();
    ASSERT_NE(w, nullptr);
    frmTestTaratura* tool = openTool();
    ASSERT_NE(tool, nullptr);
    t.ctx.state.EcuConnessa = 0;
    tool->txtMsg->setText(QStringLiteral("19"));
    QTest::mouseClick(tool->cmdInvia, Qt::LeftButton);
    EXPECT_FALSE(w->cmdNext->isEnabled());  // the per-poll step did not run
    EXPECT_TRUE(t.ctx.state.TimeoutComTaratura);
    ASSERT_TRUE(w->tmrToComTar->fire());
    EXPECT_FALSE(t.ctx.state.TaraturaInCorso);
    EXPECT_EQ(dialogs().last().text, t.ctx.message("MESS_ERRCOMTAR"));
}

}  // namespace velmaro::test
