// Link supervision with the polling timer off: presence checks, the failure count,
// the link label, and the re-read offer of the first open data window.
#include "MainWindowFixture.h"

#include "main_window/LinkSupervisor.h"

#include <QLabel>

namespace velmaro::test {

class LinkSupervision : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        loadMainWindow();
        window->timerSens->setEnabled(false);
        ctx->state.EcuConnessa = 0;
        window->ComunicazioneSeriale->setText("before");
        dialogs().clear();
    }
    // One firing of TimerLink with the ECU answering or not.
    void tick(bool answer)
    {
        port.replies.push_back(answer);
        ASSERT_TRUE(window->TimerLink->fire());
    }
    QString label() const { return window->ComunicazioneSeriale->text(); }
    QString failureText() const { return text("iniINT_ERR_SER1") + ". " + text("iniMESS_ERR_SER1"); }
};

TEST_F(LinkSupervision, TheSixthConsecutiveFailureShowsTheFailureTextOnce)
{
    for (int i = 1; i <= 5; ++i) {
        tick(false);
        EXPECT_EQ(label(), "before") << "failure " << i;
        EXPECT_TRUE(window->TimerLink->Enabled());
    }
    tick(false);
    EXPECT_EQ(label(), failureText());
    window->ComunicazioneSeriale->setText("later");
    tick(false);
    tick(false);
    EXPECT_EQ(label(), "later");
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_EQ(port.commands, std::vector<int>(8, 2));
    EXPECT_EQ(ctx->state.EcuConnessa, 0);
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(LinkSupervision, ARecoveryShowsTheOkTextMarksTheLinkUpAndResetsTheCount)
{
    for (int i = 0; i < 3; ++i) tick(false);
    tick(true);
    EXPECT_EQ(ctx->state.EcuConnessa, 1);
    EXPECT_EQ(label(), text("iniMESS_OKCOMSER"));
    EXPECT_FALSE(window->TimerLink->Enabled());
    EXPECT_EQ(window->supervisor().failures(), 0);

    // A new series shows the failure text again at its sixth failure, not before.
    window->TimerLink->setEnabled(true);
    for (int i = 0; i < 5; ++i) tick(false);
    EXPECT_EQ(label(), text("iniMESS_OKCOMSER"));
    tick(false);
    EXPECT_EQ(label(), failureText());
}

TEST_F(LinkSupervision, AFailedCheckMarksTheImageStaleAndAllowsANewVersionWarning)
{
    ctx->state.RiletturaNecessaria = false;
    window->flags().VersioneSegnalata = true;
    tick(false);
    EXPECT_TRUE(ctx->state.RiletturaNecessaria);
    EXPECT_FALSE(window->flags().VersioneSegnalata);
}

TEST_F(LinkSupervision, NothingIsSentWhileTheSettingsWindowIsOpen)
{
    ctx->forms.show("frmImpostazioni");
    dialogs().clear();
    EXPECT_TRUE(window->TimerLink->fire());
    EXPECT_TRUE(window->TimerLink->fire());
    EXPECT_TRUE(port.commands.empty());
    EXPECT_TRUE(window->TimerLink->Enabled());
    EXPECT_EQ(label(), "before");
}

TEST_F(LinkSupervision, AFiringDuringARunningCheckDoesNothing)
{
    int nested = 0;
    port.onCommand = [&](int) {
        // The wait for the reply lets the timer fire again.
        window->TimerLink->setEnabled(true);
        if (window->TimerLink->fire()) ++nested;
    };
    tick(false);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(port.commands.size(), 1u);
    EXPECT_EQ(window->supervisor().failures(), 1);
    EXPECT_FALSE(window->flags().VerificaLinkInCorso);
}

// The re-read offer: which window's TimerRitardo starts.
struct OfferCase {
    std::vector<const char*> open;
    const char* offered;  // nullptr: none
};

class RereadOffer : public MainWindowTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RereadOffer, GoesToTheFirstOpenDataWindowOnly)
{
    const OfferCase c = GetParam();
    loadMainWindow();
    ctx->state.RiletturaNecessaria = false;  // opening a data window arms its own offer when a re-read is due
    for (const char* name : c.open) ASSERT_NE(ctx->forms.show(name), nullptr) << name;
    ctx->state.RiletturaNecessaria = true;
    ctx->state.LetturaSenzaConferma = true;
    port.replies.push_back(true);
    ASSERT_TRUE(window->TimerLink->fire());

    for (const char* name : c.open) {
        auto* t = ctx->forms.find(name)->findChild<VbTimer*>("TimerRitardo");
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->Interval(), 800);
        EXPECT_EQ(t->Enabled(), c.offered && QString(name) == c.offered) << name;
    }
    EXPECT_EQ(ctx->state.LetturaSenzaConferma, !(c.offered && QString(c.offered) == "frmParametriECU"));
    EXPECT_TRUE(ctx->state.RiletturaNecessaria);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RereadOffer,
    ::testing::Values(OfferCase{{"frmVettori", "frmMappe"}, "frmMappe"},
                      OfferCase{{"frmVettoriMoltInj", "frmConfigCentralina"}, "frmConfigCentralina"},
                      OfferCase{{"frmVettori", "frmParametriECU", "frmVettoriMoltInj"}, "frmParametriECU"},
                      OfferCase{{"frmVettoriMoltInj"}, "frmVettoriMoltInj"}, OfferCase{{}, nullptr}));

TEST_F(MainWindowTest, NoOfferWhenTheImageNeedsNoReread)
{
    loadMainWindow();
    ctx->state.RiletturaNecessaria = false;  // before opening: loading itself arms the offer when a re-read is due
    ctx->forms.show("frmMappe");
    AvviaRiletturaDati(*ctx);
    EXPECT_FALSE(ctx->forms.find("frmMappe")->findChild<VbTimer*>("TimerRitardo")->Enabled());
}

}  // namespace velmaro::test
