// The main window started in test-jig mode: the sensors window's jig layout and the
// result the main window's TimerJig writes on it from the panel's boxes.
#include "main_window/MainWindowFixture.h"
#include "main_window/frmSensori.h"
#include "support/LocaleScope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmaro::test {

TEST_F(MainWindowTest, JigModeJudgesThePanelOnEveryTick)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    ProgramState& s = ctx->state;
    s.ModoJig = true;
    s.LimInfJigRpm = 700, s.LimSupJigRpm = 900, s.LimSupJigTBenz = 10, s.LimSupJigTGas = 10, s.LimSupJigTRid = 100,
    s.LimSupJigTRail = 100, s.LimSupJigPRail = 300, s.LimSupJigLambda = 1, s.LimSupJigLevel = 4, s.LimSupJigMap = 100;
    loadMainWindow();
    auto* sensori = qobject_cast<frmSensori*>(ctx->forms.find("frmSensori"));
    ASSERT_NE(sensori, nullptr);
    EXPECT_TRUE(sensori->ComJig->isVisibleTo(sensori));
    EXPECT_TRUE(sensori->cmdReset->isVisibleTo(sensori));
    EXPECT_TRUE(sensori->txtSW_VERSION_S->isVisibleTo(sensori));
    EXPECT_FALSE(sensori->findChild<QLineEdit*>("txtMolt")->isVisibleTo(sensori));
    EXPECT_FALSE(sensori->Label51->isVisibleTo(sensori));

    // Before the ECU answers: the panel holds no live values.
    ASSERT_TRUE(window->TimerJig->fire());
    EXPECT_TRUE(sensori->Label51->isVisibleTo(sensori));
    EXPECT_EQ(sensori->Label51->text(), "Test Failed");

    const std::pair<QLineEdit*, const char*> values[] = {
        {window->txtRPM, "800"},  {window->txtTbenz, "3"},  {window->txtTgas, "4"},
        {window->txtTrid, "75"},  {window->txtTrail, "35"}, {window->txtPrail, "150"},
        {window->txtLambda, "0,45"}, {window->txtLevel, "2"}, {window->txtPmap, "45"}};
    for (const auto& [box, text] : values) box->setText(QLatin1String(text));
    s.EcuConnessa = 1;
    ASSERT_TRUE(window->TimerJig->fire());
    EXPECT_EQ(sensori->Label51->text(), "Test OK");

    // Hidden by Chiudi, the window still gets the result of every tick.
    sensori->cmdChiudi_Click();
    window->txtLambda->setText(QStringLiteral("1,5"));
    ASSERT_TRUE(window->TimerJig->fire());
    EXPECT_EQ(sensori->Label51->text(), "Test Failed");
    EXPECT_EQ(sensori->findChild<QLabel*>("Label10")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

}  // namespace velmaro::test
