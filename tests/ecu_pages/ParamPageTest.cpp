// The parameter page against the ECU simulator: layouts, the controls that write at
// once with the frames they send, the change marks and "Salva parametri", the read
// offer, the closing question and the login lock.
#include "ParamFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "core/ChildWindow.h"
#include "ecu_pages/frmParametriECU.h"
#include "platform/VbTimer.h"
#include "support/LoginThroughGate.h"
#include "support/QStringPrinter.h"
#include "widgets/NumEdit.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

// The main window as the page sees it: an MDI area and the five parameter boxes.
class MainWindowStub : public QWidget {
public:
    MainWindowStub()
    {
        area = new QMdiArea(this);
        area->resize(1400, 900);
        for (const char* name : {"TXTTipoDiCambio", "TextSogliaRPM", "TextRitardoCambio", "TextSogliaTrid",
                                 "TextTipoIniettori"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QLatin1String(name));
        }
    }
    QString box(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name))->text(); }
    QMdiArea* area;
};

class ParamPage : public ParamFixture {
protected:
    ParamPage()
    {
        ctx.mainWindow = &mainWindow;
        ctx.state.RiletturaNecessaria = false;
        ctx.state.GplMetanoAbilitato = true;
        auto& p = image.ParamValori;
        p[9] = 1;
        p[10] = 2;
        p[13] = 6;
        p[15] = 5;
        p[16] = 308;
        p[17] = 1800;
        p[25] = 150;
        p[26] = 2;
        p[29] = 0;
        p[38] = 0;
        registerParamPage(ctx);
        mainWindow.resize(1400, 900);
        mainWindow.show();
    }
    ~ParamPage() override
    {
        if (page) unloadWindow(page);
        settle();
    }

    frmParametriECU* open(bool clear = true)
    {
        page = qobject_cast<frmParametriECU*>(ctx.forms.show(QStringLiteral("frmParametriECU")));
        EXPECT_NE(page.data(), nullptr);
        if (!clear) return page;
        clearFrames();
        dialogs.clear();
        return page;
    }

    // The user picks an item of a combo.
    static void choose(QComboBox* c, int index)
    {
        c->setCurrentIndex(index);
        emit c->activated(index);
    }

    // Lets closed windows go (their deletion is deferred).
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<int> commands() const
    {
        std::vector<int> out;
        for (const Frame& f : frames())
            if (f.command >= 2) out.push_back(f.command);
        return out;
    }

    MainWindowStub mainWindow;
    QPointer<frmParametriECU> page;
};

}  // namespace

TEST_F(ParamPage, NormalModeShowsTheCompactLayout)
{
    open();
    const std::pair<QWidget*, int> shown[] = {
        {page->txtSoglia_cambio, 360}, {page->txtT_out_cambio, 980}, {page->txtTrid_cambio, 1500},
        {page->cmbTipoComm, 360},      {page->cmbTipoSensore, 960},  {page->CWFattRPM, 1520},
        {page->cmbTipoInj, 2560},      {page->cmbSogliaComp, 3045},  {page->cmbGplMetano, 3530},
    };
    for (auto [w, top] : shown) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_EQ(w->y(), twipsToPixels(top)) << w->objectName().toStdString();
    }
    EXPECT_EQ(page->lblTipoIniettori->y(), twipsToPixels(2600));
    for (QWidget* w : std::initializer_list<QWidget*>{
             page->txtInj_stato, page->txtEnablePre, page->txtSfasam, page->txtPrail_soglia, page->txtOffsetPre,
             page->CWCorDiretto, page->CheckInterpola, page->cmbTipoPickup, page->lblSfas, page->txtTbenzMin,
             page->txtKappa, page->lblKappa, page->cmdAbilita})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QLineEdit* g : page->txtGroup_inj) EXPECT_FALSE(g->isHidden());
    EXPECT_EQ(page->CWFattRPM->Maximum(), 5);
}

TEST_F(ParamPage, ExpertModeShowsEveryControlAtItsDesignPlace)
{
    ctx.state.ModoSuperUser = true;
    ctx.state.TipoECU = 80;
    open();
    const std::pair<QWidget*, int> places[] = {
        {page->txtInj_stato, 360}, {page->txtSfasam, 1520}, {page->txtSoglia_cambio, 2040},
        {page->txtOffsetPre, 4120}, {page->CWCorDiretto, 240}, {page->CheckInterpola, 2600},
        {page->cmbTipoPickup, 3080}, {page->cmbTipoInj, 3600}, {page->cmbGplMetano, 4650},
    };
    for (auto [w, top] : places) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_EQ(w->y(), twipsToPixels(top)) << w->objectName().toStdString();
    }
    // The expert boxes stand under the frame, the first above the last.
    for (QWidget* w : {static_cast<QWidget*>(page->txtTbenzMin), static_cast<QWidget*>(page->txtKappa)}) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_GT(w->y(), page->Frame1->y() + page->Frame1->height()) << w->objectName().toStdString();
    }
    EXPECT_EQ(page->CWFattRPM->Maximum(), 7);
    EXPECT_EQ(page->cmbTipoInj->count(), 5);
}

TEST_F(ParamPage, OpeningShowsTheImageWritesNothingAndLeavesNoMarks)
{
    ecu.clearLog();
    open(false);
    // The time unit is read; nothing is written.
    EXPECT_EQ(frames(true), (std::vector<Frame>{{399, 0, {}}}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(page->txtSoglia_cambio->text(), "1800");
    EXPECT_EQ(page->txtTrid_cambio->text(), "35");
    EXPECT_EQ(page->cmbTipoComm->currentIndex(), 1);
    EXPECT_EQ(page->cmbTipoSensore->currentIndex(), 1);
    EXPECT_EQ(page->CWFattRPM->Value(), 3);
    EXPECT_EQ(page->cmbSogliaComp->currentIndex(), 1);
    EXPECT_EQ(page->cmbTipoInj->currentIndex(), 1);  // type 3 in the list of types 2..5
    EXPECT_TRUE(page->CheckInterpola->isChecked());
    // Nothing was read from the ECU: the main window's panel shows nothing of the image.
    for (const char* box : {"TXTTipoDiCambio", "TextTipoIniettori", "TextSogliaRPM", "TextRitardoCambio",
                            "TextSogliaTrid"})
        EXPECT_EQ(mainWindow.box(box), "") << box;
    for (bool mark : page->ParamModificato) EXPECT_FALSE(mark);
    EXPECT_TRUE(page->EventiAttivi);
    EXPECT_FALSE(page->TimerRitardo->Enabled());
    EXPECT_TRUE(ctx.state.LetturaSenzaConferma);
}

TEST_F(ParamPage, AFailedReadShowsEmptyFields)
{
    image.ParamValori.fill(-1);
    open();
    EXPECT_EQ(page->txtSoglia_cambio->text(), "");
    EXPECT_EQ(page->txtTrid_cambio->text(), "");
    EXPECT_EQ(page->cmbTipoComm->currentIndex(), -1);
    EXPECT_EQ(page->cmbTipoInj->currentIndex(), -1);
    EXPECT_EQ(page->CWFattRPM->editor()->text(), "");
    EXPECT_FALSE(page->CheckInterpola->isChecked());
    EXPECT_EQ(mainWindow.box("TextSogliaTrid"), "");
}

TEST_F(ParamPage, InjectorTypeChoiceWritesTheTypeThenTheConstants)
{
    struct Case { bool expert; int versionMajor, versionMinor; int items; const char* type; std::vector<int> commands; };
    const Case cases[] = {
        {false, 2, 22, 4, "01", {14, 16, 15}},  // first item: type 2 (OstvenOld), value 1
        {true, 2, 22, 5, "00", {14, 16, 15}},   // first item: type 1 (BrisenOld), value 0
        {false, 3, 5, 2, "00", {}},             // older software: two items, no command
        {true, 1, 25, 2, "00", {}},
    };
    for (const Case& c : cases) {
        ctx.state.ModoSuperUser = c.expert;
        image.DiagValori[1] = versionWord(c.versionMajor, c.versionMinor);
        open();
        ASSERT_EQ(page->cmbTipoInj->count(), c.items);
        choose(page->cmbTipoInj, 0);
        const auto f = frames();
        ASSERT_FALSE(f.empty());
        EXPECT_EQ(f.front(), (Frame{488, 1, hex(c.type)})) << c.expert << c.versionMinor;
        EXPECT_EQ(commands(), c.commands);
        EXPECT_EQ(mainWindow.box("TextTipoIniettori"), page->cmbTipoInj->itemText(0));
        EXPECT_TRUE(dialogs.messages.empty());
        unloadWindow(page);
        settle();
    }
}

// The page opened before the ECU answered (no version word yet: the older software's two
// types), and the version read afterwards says new software. The choice on screen is what
// goes to the ECU; the next refresh brings the list of the new family, writing nothing.
TEST_F(ParamPage, InjectorListFollowsTheSoftwareFamilyItWasBuiltFor)
{
    image.DiagValori[1] = 0;
    image.ParamValori[26] = 1;
    open();
    ASSERT_EQ(page->cmbTipoInj->count(), 2);
    const QString type2 = ctx.caption("frmParametriECU", "cmbTipoInj2");
    ASSERT_EQ(page->cmbTipoInj->itemText(1), type2);

    image.DiagValori[1] = versionWord(2, 22);  // the polling loop read the version
    choose(page->cmbTipoInj, 1);
    // Type 2 is OstvenOld (value 1); the ECU's new software takes its constants
    // (delivered settings: 24/12/180/110/1300/850).
    EXPECT_EQ(frames(), (std::vector<Frame>{{488, 1, hex("01")},
                                            {0, 14, hex("B46E0000")},
                                            {0, 16, hex("14055203")},
                                            {0, 15, hex("180C0000")}}));
    EXPECT_EQ(image.ParamValori[26], 1);
    EXPECT_EQ(mainWindow.box("TextTipoIniettori"), type2);

    clearFrames();
    page->RefreshParam();
    ASSERT_EQ(page->cmbTipoInj->count(), 4);  // types 2 to 5
    EXPECT_EQ(page->cmbTipoInj->itemText(0), type2);
    EXPECT_EQ(page->cmbTipoInj->currentIndex(), 0);
    EXPECT_EQ(mainWindow.box("TextTipoIniettori"), type2);
    EXPECT_EQ(frames(), std::vector<Frame>{}) << "rebuilding the list writes nothing";
    EXPECT_TRUE(page->EventiAttivi);

    // And back to older software (a downgrade): two items again, type 2 still selected.
    image.DiagValori[1] = versionWord(1, 25);
    page->RefreshParam();
    ASSERT_EQ(page->cmbTipoInj->count(), 2);
    EXPECT_EQ(page->cmbTipoInj->currentIndex(), 1);
    EXPECT_EQ(frames(), std::vector<Frame>{});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ParamPage, ARefusedCommandGivesOneMessageAndTheOthersStillGo)
{
    open();
    ecu.setCommandFault(14, ecusim::Fault::NoReply);
    // The box comes as soon as the command has failed its attempts, before the next is sent.
    std::vector<std::vector<int>> sentWhenShown;
    dialogs.whileShown = [&](const ShownMessage&) { sentWhenShown.push_back(commands()); };
    choose(page->cmbTipoInj, 2);
    dialogs.whileShown = nullptr;
    EXPECT_EQ(sentWhenShown, std::vector<std::vector<int>>{{14}});
    EXPECT_EQ(commands(), (std::vector<int>{14, 16, 15}));
    EXPECT_EQ(attemptsOf(14), std::vector<int>{3});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERR_SER1"));
    EXPECT_EQ(dialogs.last().title, ctx.message("INT_ERR_SER1"));
    EXPECT_EQ(dialogs.last().style, vbOKOnly | vbExclamation);
}

// The value goes into the image for a later download; the ECU does not get it, and the
// technician is told so.
TEST_F(ParamPage, LinkDownChangesTheImageOnlySendsNothingAndSaysSo)
{
    open();
    mainWindow.findChild<QLineEdit*>("TXTTipoDiCambio")->setText("read earlier");
    ctx.state.EcuConnessa = 0;
    choose(page->cmbTipoComm, 2);
    EXPECT_EQ(image.ParamValori[9], 2);
    EXPECT_EQ(mainWindow.box("TXTTipoDiCambio"), "read earlier");
    EXPECT_EQ(frames(), std::vector<Frame>{});
    EXPECT_EQ(dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});
}

// "Salva parametri" with a typed value that does not reach the ECU: its write unanswered, the
// link found down by the save's own read of the time unit (its presence check unanswered
// too), or the link known down already. One box each time; the image keeps the value for a
// later download, and the main window's box is not changed.
TEST_F(ParamPage, ASavedValueThatDidNotReachTheEcuIsSaidOnce)
{
    enum class Way { WriteUnanswered, LinkFoundDownByTheSave, LinkKnownDown };
    struct Row {
        Way way;
        const char* typed;
    };
    for (const Row& row : {Row{Way::WriteUnanswered, "2700"}, Row{Way::LinkFoundDownByTheSave, "2800"},
                           Row{Way::LinkKnownDown, "2900"}}) {
        const Way way = row.way;
        SCOPED_TRACE(static_cast<int>(way));
        ctx.state.EcuConnessa = 1;
        open();
        mainWindow.findChild<QLineEdit*>("TextSogliaRPM")->setText("1800");
        switch (way) {
        case Way::WriteUnanswered: ecu.setCellFault(417, ecusim::Fault::NoReply, 3); break;
        case Way::LinkFoundDownByTheSave:
            ecu.setCellFault(399, ecusim::Fault::NoReply, 3);
            ecu.setCommandFault(2, ecusim::Fault::NoReply, 3);
            break;
        case Way::LinkKnownDown: ctx.state.EcuConnessa = 0; break;
        }
        page->txtSoglia_cambio->setText(QLatin1String(row.typed));
        page->cmdAgg->click();
        EXPECT_EQ(dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});
        EXPECT_EQ(image.ParamValori[17], QByteArray(row.typed).toInt());
        EXPECT_EQ(mainWindow.box("TextSogliaRPM"), "1800");
        EXPECT_EQ(ecu.cell(417), 1800u);
        ecu.clearFaults();
        dialogs.clear();
        unloadWindow(page);
        settle();
    }
}

TEST_F(ParamPage, ImmediateControlsWriteTheirCells)
{
    ctx.state.ModoSuperUser = true;
    open();
    choose(page->cmbTipoSensore, 5);
    choose(page->cmbSogliaComp, 3);
    choose(page->cmbTipoPickup, 2);
    page->CWFattRPM->increment();  // step 3 -> 4: value 9
    EXPECT_EQ(frames(), (std::vector<Frame>{{410, 1, hex("06")}, {487, 1, hex("FA")}, {486, 1, hex("02")},
                                            {413, 1, hex("09")}}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ParamPage, AFailedImmediateWriteIsReportedOnce)
{
    open();
    ecu.setCellFault(409, ecusim::Fault::NoReply);
    choose(page->cmbTipoComm, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERR_SER1"));
}

TEST_F(ParamPage, InterpolationWritesOnMouseReleaseOnly)
{
    ctx.state.ModoSuperUser = true;
    open();
    ctx.state.EcuConnessa = 0;  // it writes whatever the link state
    QTest::mouseClick(page->CheckInterpola, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->CheckInterpola->isChecked());
    EXPECT_EQ(frames(), (std::vector<Frame>{{491, 1, hex("AA")}}));
    EXPECT_EQ(image.ParamValori[29], 170);

    clearFrames();
    page->CheckInterpola->setFocus();
    QTest::keyClick(page->CheckInterpola, Qt::Key_Space);
    EXPECT_TRUE(page->CheckInterpola->isChecked());
    EXPECT_EQ(frames(), std::vector<Frame>{});

    // The next click clears the box again: the state shown is the state written.
    QTest::mouseClick(page->CheckInterpola, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->CheckInterpola->isChecked());
    EXPECT_EQ(frames(), (std::vector<Frame>{{491, 1, hex("AA")}}));

    // A right-button release over the box writes the state it shows, unchanged.
    clearFrames();
    page->CheckInterpola->setChecked(true);
    QTest::mouseClick(page->CheckInterpola, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(page->CheckInterpola->isChecked());
    EXPECT_EQ(frames(), (std::vector<Frame>{{491, 1, hex("00")}}));
}

TEST_F(ParamPage, TypingMarksTheBoxAndLeavesTheMainWindowAlone)
{
    open();
    page->txtSoglia_cambio->clear();
    QTest::keyClicks(page->txtSoglia_cambio, "250");
    EXPECT_EQ(mainWindow.box("TextSogliaRPM"), "");
    EXPECT_TRUE(page->ParamModificato[18]);
    EXPECT_EQ(frames(), std::vector<Frame>{});
}

TEST_F(ParamPage, TheMainWindowShowsWhatWasReadAndWhatTheEcuAcknowledged)
{
    ecu.setCell(409, 1);     // change type: the second item
    ecu.setCell(415, 5);     // change delay, seconds
    ecu.setCell(416, 308);   // reducer threshold 35 degrees
    ecu.setCell(417, 1800);  // RPM threshold
    ecu.setCell(426, 2);     // injector type 3: the second item of the list
    image.ParamValori.fill(0);
    open();
    EXPECT_EQ(mainWindow.box("TextSogliaTrid"), "");

    dialogs.queueAnswer(vbYes);
    page->cmdLeggi->click();
    ASSERT_EQ(dialogs.last().text, ctx.languageText("OkUp"));
    EXPECT_EQ(mainWindow.box("TXTTipoDiCambio"), page->cmbTipoComm->itemText(1));
    EXPECT_FALSE(page->cmbTipoInj->currentText().isEmpty());
    EXPECT_EQ(mainWindow.box("TextTipoIniettori"), page->cmbTipoInj->currentText());
    EXPECT_EQ(mainWindow.box("TextSogliaRPM"), "1800");
    EXPECT_EQ(mainWindow.box("TextRitardoCambio"), "5");
    EXPECT_EQ(mainWindow.box("TextSogliaTrid"), "35");

    // A value the page refuses leaves the ECU's value on show; one the ECU acknowledged replaces it.
    clearFrames();
    dialogs.clear();
    page->txtTrid_cambio->setText("200");
    page->txtSoglia_cambio->setText("2500");
    page->cmdAgg->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERR_VAL"));
    EXPECT_EQ(ecu.cell(416), 308u);
    EXPECT_EQ(mainWindow.box("TextSogliaTrid"), "35");
    EXPECT_EQ(mainWindow.box("TextSogliaRPM"), "2500");

    // A write the ECU does not acknowledge leaves it too.
    dialogs.clear();
    ecu.setCellFault(409, ecusim::Fault::NoReply);
    choose(page->cmbTipoComm, 0);
    EXPECT_EQ(mainWindow.box("TXTTipoDiCambio"), page->cmbTipoComm->itemText(1));
    ecu.clearFaults();
    choose(page->cmbTipoComm, 2);
    EXPECT_EQ(mainWindow.box("TXTTipoDiCambio"), page->cmbTipoComm->itemText(2));
}

TEST_F(ParamPage, SaveWritesTheGoodBoxAndRefusesTheOtherWithOneMessage)
{
    open();
    page->txtSoglia_cambio->setText("2500");
    page->txtT_out_cambio->setText("700");  // out of 0..600
    page->cmdAgg->click();
    EXPECT_EQ(frames(), (std::vector<Frame>{{417, 1, hex("C409")}}));
    EXPECT_EQ(image.ParamValori[17], 2500);
    EXPECT_EQ(image.ParamValori[15], 5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERR_VAL"));
    EXPECT_EQ(dialogs.last().title, ctx.message("INT_ERR_VAL"));

    dialogs.clear();
    page->cmdChiudi->click();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ParamPage, AFailedSaveIsReportedOncePerSave)
{
    open();
    ecu.setCellFault(415, ecusim::Fault::NoReply);
    ecu.setCellFault(417, ecusim::Fault::NoReply);
    page->txtSoglia_cambio->setText("2500");
    page->txtT_out_cambio->setText("10");
    page->cmdAgg->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, ctx.message("MESS_ERR_SER1"));
}

TEST_F(ParamPage, MarksSurviveSwitchingWindowsAndTheCloseQuestionSaves)
{
    open();
    QMdiSubWindow* sub = mainWindow.area->addSubWindow(new QWidget);
    sub->show();
    page->txtTrid_cambio->setText("80");
    mainWindow.area->setActiveSubWindow(sub);
    mainWindow.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(page->parentWidget()));
    EXPECT_TRUE(page->ParamModificato[17]);

    dialogs.queueAnswer(vbYes);
    page->cmdChiudi->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, ctx.message("MESS_SALVAREPARAMETRI"));
    EXPECT_EQ(dialogs.messages[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(frames(), (std::vector<Frame>{{416, 1, hex("6101")}}));
    settle();
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmParametriECU")));
}

TEST_F(ParamPage, CloseAnsweredNoWritesNothing)
{
    open();
    page->txtTrid_cambio->setText("80");
    dialogs.queueAnswer(vbNo);
    page->cmdChiudi->click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(frames(), std::vector<Frame>{});
}

TEST_F(ParamPage, ARefreshClearsTheMarks)
{
    open();
    page->txtTrid_cambio->setText("80");
    page->RefreshParam();
    EXPECT_EQ(page->txtTrid_cambio->text(), "35");
    dialogs.clear();
    page->cmdChiudi->click();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ParamPage, TheFuelComboIsHiddenWithoutTheFuelChoice)
{
    ctx.state.GplMetanoAbilitato = false;
    open();
    EXPECT_TRUE(page->cmbGplMetano->isHidden());
    EXPECT_TRUE(page->lblGplMetano->isHidden());
    EXPECT_FALSE(page->cmbGplMetano->isEnabled());
}

class ParamPageLocked : public ParamPage {
protected:
    ParamPageLocked()
    {
        ctx.state.ModoSuperUser = true;
        EXPECT_TRUE(usePasswords(ctx, {{"Tecnico", "pw", 2}}));
    }

    std::vector<QWidget*> writers() const
    {
        return {page->cmdAgg, page->cmbTipoComm, page->cmbTipoSensore, page->CWFattRPM, page->cmbTipoInj,
                page->cmbSogliaComp, page->cmbTipoPickup, page->CWCorDiretto, page->CheckInterpola};
    }
};

TEST_F(ParamPageLocked, NothingIsWrittenBeforeUnlocking)
{
    open();
    for (QWidget* w : writers()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(page->cmdAbilita->isHidden());
    EXPECT_TRUE(page->cmdAbilita->isEnabled());
    EXPECT_TRUE(page->scrittureBloccate());

    // Neither a click on the disabled box, nor the close question writes.
    QTest::mouseClick(page->CheckInterpola, Qt::LeftButton, {}, QPoint(5, 5));
    page->txtTrid_cambio->setText("80");
    page->cmdAgg_Click();
    page->cmdChiudi->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(frames(), std::vector<Frame>{});
}

TEST_F(ParamPageLocked, UnlockingEnablesEveryWritingControl)
{
    open();
    loginThroughGate(ctx, page->cmdAbilita, 0, "pw");
    ASSERT_TRUE(page);
    for (QWidget* w : writers()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(page->cmdAbilita->isEnabled());
    EXPECT_FALSE(page->scrittureBloccate());

    clearFrames();
    page->txtTrid_cambio->setText("80");
    page->cmdAgg->click();
    EXPECT_EQ(frames(), (std::vector<Frame>{{416, 1, hex("6101")}}));
}

TEST_F(ParamPage, ExpertPickupValue255HidesTheComboAndItsLabel)
{
    ctx.state.ModoSuperUser = true;
    image.ParamValori[24] = 255;
    open();
    EXPECT_TRUE(page->cmbTipoPickup->isHidden());
    EXPECT_TRUE(page->lblTipoPickup->isHidden());
    image.ParamValori[24] = 2;
    page->RefreshParam();
    EXPECT_FALSE(page->cmbTipoPickup->isHidden());
    EXPECT_FALSE(page->lblTipoPickup->isHidden());
    EXPECT_EQ(page->cmbTipoPickup->currentIndex(), 2);
    EXPECT_EQ(frames(), std::vector<Frame>{});
}

TEST_F(ParamPage, EightCylinderOffsetBoxShowsAndWritesScaledValues)
{
    ctx.state.ModoSuperUser = true;
    ctx.state.TipoECU = 80;
    image.ParamValori[18] = 0xFFF7;  // -9 raw
    ecu.setCell(399, 5);
    open();
    EXPECT_EQ(page->CWCorDiretto->Value(), -3);
    page->CWCorDiretto->decrement();  // -4 shown: -12 stored
    const auto received = frames(true);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received.front(), (Frame{399, 0, {}}));  // the unit is read afresh first
    EXPECT_EQ(received.back(), (Frame{418, 1, hex("F4FF")}));
    EXPECT_EQ(image.ParamValori[18], -12);
}
