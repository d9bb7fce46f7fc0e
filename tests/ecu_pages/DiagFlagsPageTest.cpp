// The diagnostic flags page against the ECU simulator: what it reads and shows, what a
// click or a new threshold writes, how failed reads and writes show, and the login lock
// it shares with the diagnosis page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ParamFixture.h"
#include "ecu_pages/frmDiagFlags.h"
#include "ecu_pages/frmDiagnosi.h"
#include "support/LoginThroughGate.h"
#include "support/QStringPrinter.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"

namespace velmaro::test {

namespace {

class FlagsPage : public ParamFixture {
protected:
    FlagsPage()
    {
        registerDiagnosisPage(ctx);
        ecu.setCell(442, 0x00);
        ecu.setCell(449, 0x05);
        ecu.setCell(451, 0x0000);
        ecu.setCell(422, 293);
    }
    ~FlagsPage() override
    {
        delete page.data();
        delete ctx.forms.find(QStringLiteral("frmDiagnosi"));
    }

    void open()
    {
        page = qobject_cast<frmDiagFlags*>(ctx.forms.load(QStringLiteral("frmDiagFlags")));
        ASSERT_NE(page, nullptr);
        page->Pausa = [this](int ms) { pauses.push_back(ms); };
    }
    // What the ECU received since the last clear, one entry per exchange (FrameLog.h: the
    // program's retry after a missed reply window belongs to its exchange, a frame the
    // program sends twice is two): reads as their cell, commands as minus their number.
    std::vector<int> readCells() const
    {
        std::vector<int> out;
        for (const auto& e : line.exchanges())
            if (e.command != 1) out.push_back(e.command == 0 ? e.cell : -e.command);
        return out;
    }
    // The writes, one per exchange.
    std::vector<Frame> writes() const
    {
        std::vector<Frame> out;
        for (const Frame& f : frames())
            if (f.command == 1) out.push_back(f);
        return out;
    }
    std::vector<bool> boxes() const
    {
        std::vector<bool> out;
        for (QCheckBox* b : page->chkAbilDiag) out.push_back(b->isChecked());
        return out;
    }
    void click(int box) { QTest::mouseClick(page->chkAbilDiag[box], Qt::LeftButton, {}, QPoint(6, 6)); }
    QStringList serialErrors() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages)
            if (m.text == ctx.message("MESS_ERR_SER1") && m.title == ctx.message("INT_ERR_SER1")) out << m.text;
        return out;
    }

    QPointer<frmDiagFlags> page;
    std::vector<int> pauses;
};

}  // namespace

TEST_F(FlagsPage, OpeningReadsTheFourCellsAndShowsThemWithoutWriting)
{
    ctx.state.ModoSuperUser = true;
    open();
    EXPECT_EQ(readCells(), (std::vector<int>{442, 449, 451, 422}));
    EXPECT_EQ(writes(), std::vector<Frame>{});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(page->InAggiornamento);
    // Mask 0x05: box 0 and the hidden box 2.
    EXPECT_EQ(boxes(), (std::vector<bool>{true, false, true, false, false, false, false, false}));
    EXPECT_TRUE(page->chkAbilDiag[2]->isHidden());
    EXPECT_EQ(page->CWRidFreddo->text(), "20");
    EXPECT_FALSE(page->CWRidFreddo->isHidden());
    EXPECT_TRUE(page->cmdResDiag->isHidden());
    EXPECT_TRUE(page->cmdAbilita->isHidden());
    EXPECT_EQ(page->windowTitle(), ctx.caption("frmDiagFlags"));
    EXPECT_EQ(page->chkAbilDiag[7]->text(), ctx.languageText("frmDiagFlagschkAbilDiag_7"));
    EXPECT_EQ(page->lblLedDiagSens[5]->text(), ctx.languageText("frmDiagFlagslblLedDiagSens_5"));
}

TEST_F(FlagsPage, TheThresholdIsAnExpertControl)
{
    open();
    EXPECT_TRUE(page->CWRidFreddo->isHidden());
    EXPECT_TRUE(page->lblRidFreddo->isHidden());
}

TEST_F(FlagsPage, LedsFollowTheirBits)
{
    open();
    struct Case {
        int cell;
        std::uint32_t flags;
        std::vector<int> petrol, gas, sensors;  // the LEDs lit
    };
    const Case cases[] = {
        {451, 0x0102, {1}, {0}, {}},
        {451, 0x8001, {0}, {7}, {}},
        {451, 0x00FF, {0, 1, 2, 3, 4, 5, 6, 7}, {}, {}},
        {442, 0x80, {}, {}, {5}},
        {442, 0x20, {}, {}, {6}},
        {442, 0x40, {}, {}, {}},
        {442, 0x1F, {}, {}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        ecu.setCell(442, c.cell == 442 ? c.flags : 0);
        ecu.setCell(451, c.cell == 451 ? c.flags : 0);
        page->cmdLeggi->click();
        auto lit = [](const auto& leds) {
            std::vector<int> out;
            for (int i = 0; i < static_cast<int>(leds.size()); ++i)
                if (leds[i]->Value()) out.push_back(i);
            return out;
        };
        EXPECT_EQ(lit(page->ledDiagInjB), c.petrol) << c.cell << " " << c.flags;
        EXPECT_EQ(lit(page->ledDiagInjG), c.gas) << c.cell << " " << c.flags;
        EXPECT_EQ(lit(page->ledDiagSens), c.sensors) << c.cell << " " << c.flags;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FlagsPage, AClickWritesTheMaskWithBitTwoAsTheImageHoldsItThen)
{
    struct Case {
        const char* what;
        std::int32_t imageAtClick;  // entry 9 when the box is clicked (the polling loop keeps it)
        int box;
        int written;
    };
    const Case cases[] = {
        {"box 1 on a mask of 0x05", 0x05, 1, 0x07},
        {"bit 2 cleared by the sensors window meanwhile", 0x01, 1, 0x03},
        {"bit 2 set meanwhile", 0x05, 0, 0x04},
        {"box 7", 0x05, 7, 0x85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ecu.setCell(449, 0x05);
        open();
        clearFrames();
        image.DiagValori[9] = c.imageAtClick;
        click(c.box);
        EXPECT_EQ(writes(), (std::vector<Frame>{{449, 1, QByteArray(1, static_cast<char>(c.written))}}));
        EXPECT_EQ(image.DiagValori[9], c.written);
        EXPECT_EQ(page->chkAbilDiag[2]->isChecked(), (c.imageAtClick & 4) != 0);
        EXPECT_TRUE(dialogs.messages.empty());
        delete page.data();
    }
}

TEST_F(FlagsPage, TheThresholdWritesWhatTheTechnicianSetsAndNothingElse)
{
    ctx.state.ModoSuperUser = true;
    open();
    clearFrames();
    page->CWRidFreddo->commitTyped("35");
    EXPECT_EQ(writes(), (std::vector<Frame>{{422, 1, hex("3401")}}));  // 308
    EXPECT_EQ(image.ParamValori[30], 308);
    EXPECT_EQ(ecu.cell(422), 308u);

    // A refresh fills the box without writing; an arrow is a change.
    clearFrames();
    ecu.setCell(422, 263);
    page->cmdLeggi->click();
    EXPECT_EQ(page->CWRidFreddo->text(), "-10");
    EXPECT_EQ(writes(), std::vector<Frame>{});
    page->CWRidFreddo->increment();
    EXPECT_EQ(writes(), (std::vector<Frame>{{422, 1, hex("0801")}}));  // 264
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FlagsPage, ASilentCellShowsAsUnreadWithOneMessageAndWritesNothing)
{
    ctx.state.ModoSuperUser = true;
    for (int cell : {442, 449, 451, 422}) {
        SCOPED_TRACE(cell);
        ecu.setCell(442, 0xFF);
        ecu.setCell(451, 0xFFFF);
        ecu.setCellFault(cell, ecusim::Fault::NoReply);
        open();
        EXPECT_EQ(serialErrors().size(), 1u);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(ctx.state.EcuConnessa, 1);  // the ECU still answers its presence check
        const int entry = cell == 442 ? 2 : cell == 449 ? 9 : 11;
        EXPECT_EQ(cell == 422 ? image.ParamValori[30] : image.DiagValori[entry], -1);

        // The group of the silent cell is dark or clear; the others show what was read.
        const bool injOk = cell != 451, sensOk = cell != 442, maskOk = cell != 449;
        EXPECT_EQ(page->ledDiagInjB[3]->Value(), injOk);
        EXPECT_EQ(page->ledDiagInjG[6]->Value(), injOk);
        EXPECT_EQ(page->ledDiagSens[2]->Value(), sensOk);
        EXPECT_EQ(page->chkAbilDiag[0]->isChecked(), maskOk);
        EXPECT_EQ(page->chkAbilDiag[2]->isChecked(), maskOk);
        for (QCheckBox* b : page->chkAbilDiag) {
            if (b != page->chkAbilDiag[2]) {
                EXPECT_EQ(b->isEnabled(), maskOk);
            }
        }
        EXPECT_EQ(page->CWRidFreddo->isCleared(), cell == 422);

        // Nothing on the page writes the failed values back: the click and the handler
        // called directly write the mask (box 1 added) when it was read, and nothing else.
        clearFrames();
        click(1);
        page->chkAbilDiag_Click(1);  // even called directly
        const Frame mask{449, 1, hex("07")};
        EXPECT_TRUE(sameExchanges(line.frames(), frameOf, maskOk ? std::vector<Frame>{mask, mask} : std::vector<Frame>{}));
        ecu.clearFaults();
        delete page.data();
        dialogs.clear();
        ecu.setCell(449, 0x05);
    }
}

TEST_F(FlagsPage, ALinkLostDuringTheRefreshStopsItAtTheFailedRead)
{
    ctx.state.ModoSuperUser = true;
    ecu.setCell(442, 0x01);
    ecu.setCell(451, 0x0102);
    open();
    clearFrames();
    dialogs.clear();

    ecu.setCellFault(451, ecusim::Fault::NoReply);
    ecu.setCommandFault(2, ecusim::Fault::NoReply);
    ecu.setCell(442, 0x04);
    ecu.setCell(422, 300);
    page->cmdLeggi->click();
    EXPECT_EQ(readCells(), (std::vector<int>{442, 449, 451, -2}));
    EXPECT_EQ(attemptsOf(0, 451), std::vector<int>{3});
    EXPECT_EQ(attemptsOf(2, 0), std::vector<int>{3});
    EXPECT_EQ(ctx.state.EcuConnessa, 0);
    EXPECT_EQ(serialErrors().size(), 1u);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // Read before the loss: shown.
    EXPECT_EQ(image.DiagValori[2], 0x04);
    EXPECT_TRUE(page->ledDiagSens[2]->Value());
    EXPECT_TRUE(page->chkAbilDiag[0]->isChecked());
    // Not read: the image keeps its values, the page shows them as unread.
    EXPECT_EQ(image.DiagValori[11], 0x0102);
    EXPECT_EQ(image.ParamValori[30], 293);
    EXPECT_FALSE(page->ledDiagInjB[1]->Value());
    EXPECT_FALSE(page->ledDiagInjG[0]->Value());
    EXPECT_TRUE(page->CWRidFreddo->isCleared());

    // A refresh with the link down tries the first cell only.
    clearFrames();
    dialogs.clear();
    ecu.clearFaults();
    ecu.setLinkUp(false);
    page->cmdLeggi->click();
    EXPECT_EQ(readCells(), (std::vector<int>{442, -2}));
    EXPECT_EQ(attemptsOf(0, 442), std::vector<int>{3});
    EXPECT_EQ(attemptsOf(2, 0), std::vector<int>{3});
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(page->chkAbilDiag[0]->isChecked());
    EXPECT_FALSE(page->chkAbilDiag[0]->isEnabled());
    EXPECT_EQ(image.DiagValori[9], 0x05);
}

// The mask goes into the image only; the ECU does not get it, and the technician is told so.
TEST_F(FlagsPage, WithTheLinkDroppedAClickChangesOnlyTheImageAndSaysSo)
{
    open();
    clearFrames();
    ctx.state.EcuConnessa = 0;  // the polling loop found the ECU gone
    click(1);
    EXPECT_TRUE(line.frames().empty());
    EXPECT_EQ(image.DiagValori[9], 0x07);
    EXPECT_TRUE(page->chkAbilDiag[1]->isChecked());
    EXPECT_EQ(dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});
    EXPECT_EQ(dialogs.last().title, ctx.message("INT_ERR_SER1"));

    // Back again, a refresh shows the ECU's own mask.
    ctx.state.EcuConnessa = 1;
    page->cmdLeggi->click();
    EXPECT_EQ(image.DiagValori[9], 0x05);
    EXPECT_FALSE(page->chkAbilDiag[1]->isChecked());
}

TEST_F(FlagsPage, AWriteTheEcuDoesNotAcknowledgeGoesBackWithOneMessage)
{
    ctx.state.ModoSuperUser = true;
    open();
    clearFrames();

    // The mask, linked: entry 9 and the boxes go back.
    ecu.setCellFault(449, ecusim::Fault::NoReply);
    click(1);
    EXPECT_EQ(writes(), (std::vector<Frame>{{449, 1, hex("07")}}));
    EXPECT_EQ(attemptsOf(1, 449), std::vector<int>{3});
    EXPECT_EQ(serialErrors().size(), 1u);
    EXPECT_EQ(image.DiagValori[9], 0x05);
    EXPECT_EQ(boxes(), (std::vector<bool>{true, false, true, false, false, false, false, false}));

    // The threshold, linked: entry 30 and its box go back, without writing again.
    clearFrames();
    dialogs.clear();
    ecu.setCellFault(422, ecusim::Fault::NoReply);
    page->CWRidFreddo->commitTyped("35");
    EXPECT_EQ(writes(), (std::vector<Frame>{{422, 1, hex("3401")}}));
    EXPECT_EQ(attemptsOf(1, 422), std::vector<int>{3});
    EXPECT_EQ(serialErrors().size(), 1u);
    EXPECT_EQ(image.ParamValori[30], 293);
    EXPECT_EQ(page->CWRidFreddo->text(), "20");

    // The threshold with the link down: tried all the same; the image keeps the value.
    clearFrames();
    dialogs.clear();
    ctx.state.EcuConnessa = 0;
    ecu.setLinkUp(false);
    page->CWRidFreddo->commitTyped("40");
    EXPECT_EQ(writes(), (std::vector<Frame>{{422, 1, hex("3901")}}));
    EXPECT_EQ(attemptsOf(1, 422), std::vector<int>{3});
    EXPECT_EQ(serialErrors().size(), 1u);
    EXPECT_EQ(image.ParamValori[30], 313);
    EXPECT_EQ(page->CWRidFreddo->text(), "40");
}

TEST_F(FlagsPage, TheResetSendsCommandNineAndReadsAgain)
{
    open();
    clearFrames();
    page->cmdResDiag_Click();
    EXPECT_EQ(readCells(), (std::vector<int>{-9, 442, 449, 451, 422}));
    EXPECT_EQ(pauses, std::vector<int>{300});
    EXPECT_TRUE(dialogs.messages.empty());
}

namespace {

class FlagsPageLocked : public FlagsPage {
protected:
    FlagsPageLocked()
    {
        ctx.state.ModoSuperUser = true;
        EXPECT_TRUE(usePasswords(ctx, {{"Tecnico", "pw", 2}, {"Apprendista", "pw1", 1}}));
    }

    void login(QPushButton* unlock, int user, const char* password)
    {
        loginThroughGate(ctx, unlock, user, QString::fromLatin1(password));
    }
    frmDiagnosi* openDiagnosis()
    {
        dialogs.queueAnswer(vbNo);
        return qobject_cast<frmDiagnosi*>(ctx.forms.load(QStringLiteral("frmDiagnosi")));
    }
    std::vector<QWidget*> writers() const
    {
        std::vector<QWidget*> out{page->CWRidFreddo, page->cmdResDiag};
        for (QCheckBox* b : page->chkAbilDiag)
            if (b != page->chkAbilDiag[2]) out.push_back(b);
        return out;
    }
};

}  // namespace

TEST_F(FlagsPageLocked, NothingWritesUntilALevelTwoLogin)
{
    open();
    for (QWidget* w : writers()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(page->cmdAbilita->isHidden());
    EXPECT_TRUE(page->cmdAbilita->isEnabled());
    EXPECT_TRUE(page->cmdResDiag->isHidden());
    clearFrames();
    click(1);
    page->CWRidFreddo->increment();
    EXPECT_EQ(writes(), std::vector<Frame>{});

    // A level-1 user is refused.
    login(page->cmdAbilita, 1, "pw1");
    ASSERT_TRUE(page);
    EXPECT_EQ(dialogs.last().text, "Livello di accesso insufficiente!");
    EXPECT_TRUE(page->scrittureBloccate());
    for (QWidget* w : writers()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    login(page->cmdAbilita, 0, "pw");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->scrittureBloccate());
    for (QWidget* w : writers()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(page->cmdAbilita->isEnabled());
    click(1);
    EXPECT_EQ(writes(), (std::vector<Frame>{{449, 1, hex("07")}}));
}

TEST_F(FlagsPageLocked, AGrantOnEitherPageUnlocksBoth)
{
    // On the flags page: the open diagnosis page is unlocked too.
    frmDiagnosi* diag = openDiagnosis();
    ASSERT_NE(diag, nullptr);
    EXPECT_FALSE(diag->AbilWriteOk);
    open();
    login(page->cmdAbilita, 0, "pw");
    EXPECT_TRUE(diag->AbilWriteOk);
    for (QPushButton* b : {diag->cmdResDiag, diag->cmdAgg, diag->cmdResTim}) EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(diag->cmdAbilita->isEnabled());
    delete page.data();

    // A page opened while the diagnosis page is unlocked opens unlocked.
    open();
    EXPECT_FALSE(page->scrittureBloccate());
    EXPECT_TRUE(page->cmdAbilita->isHidden());
    delete page.data();
    delete diag;

    // On the diagnosis page: the open flags page is unlocked too.
    diag = openDiagnosis();
    open();
    EXPECT_TRUE(page->scrittureBloccate());
    login(diag->cmdAbilita, 0, "pw");
    EXPECT_FALSE(page->scrittureBloccate());
    for (QWidget* w : writers()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(page->cmdAbilita->isEnabled());
}

TEST_F(FlagsPageLocked, AGrantEnablesNoMaskBoxAfterAFailedMaskRead)
{
    ecu.setCellFault(449, ecusim::Fault::NoReply);
    open();
    login(page->cmdAbilita, 0, "pw");
    EXPECT_TRUE(page->CWRidFreddo->isEnabled());
    for (QCheckBox* b : page->chkAbilDiag) {
        if (b != page->chkAbilDiag[2]) {
            EXPECT_FALSE(b->isEnabled());
        }
    }
    ecu.clearFaults();
    page->cmdLeggi->click();
    EXPECT_TRUE(page->chkAbilDiag[1]->isEnabled());
}

}  // namespace velmaro::test
