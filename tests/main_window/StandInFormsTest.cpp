// The windows of the later subsystems as the main window and supervision reach them
// by name: their public operations, flags and timers.
#include "MainWindowFixture.h"

#include "widgets/Led.h"
#include "widgets/RpmBar.h"
#include "widgets/Slide.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace velmaro::test {

// Reaches the program's other windows through ctx->forms by name strings, the way the main window
// does, so a renamed window, operation or property shows up here as a failed lookup and not as a
// build error. A window must be shown before its operations can be called. The calibration cases
// follow a window's Tag into EventoPendente and TimerEventi, and the remaining tests cover the
// data logger's flag on closing and the main panel's values before any data arrives.
TEST_F(MainWindowTest, TheDataWindowsOfferTheirOperationsByName)
{
    loadMainWindow();
    const std::pair<const char*, const char*> operations[] = {
        {"frmMappe", "RefreshMappa"},          {"frmVettori", "RefreshVettori"},
        {"frmVettoriMoltInj", "RefreshVettoriInj"}, {"frmParametriECU", "RefreshParam"},
        {"frmDataLogger", "EsecChart"},        {"frmConfigCentralina", "ComScarica_Click"},
    };
    for (const auto& [name, operation] : operations) {
        // A call to a window that is not loaded returns false and does not open it, so this check
        // must come before show().
        EXPECT_FALSE(ctx->forms.call(name, operation)) << name << " is not open yet";
        ASSERT_NE(ctx->forms.show(name), nullptr) << name;
        EXPECT_TRUE(ctx->forms.call(name, operation)) << name << "." << operation;
    }
    for (const char* name : {"frmDiagnosi", "frmDelMappatura", "frmSalvaConfigurazione", "frmExportData"})
        EXPECT_NE(ctx->forms.show(name), nullptr) << name;
    EXPECT_TRUE(ctx->forms.setProperty("frmMappe", "EnSugg", true));
    EXPECT_TRUE(ctx->forms.property("frmMappe", "EnSugg").toBool());
    // These two need only exist: an unknown property would come back as an invalid QVariant.
    EXPECT_TRUE(ctx->forms.property("frmMappe", "XCellaAtt").isValid());
    EXPECT_TRUE(ctx->forms.property("frmVettori", "AnnullaGener").isValid());
}

// One Tag value and the event number that ComScarica_Click should leave in EventoPendente for it.
struct TagCase {
    const char* tag;
    int posted;  // 0: nothing posted
};

class StartCalibration : public MainWindowTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(StartCalibration, PostsTheRequestOfItsTagAndCloses)
{
    const TagCase c = GetParam();
    loadMainWindow();
    ctx->forms.show("frmConfigCentralina");
    ctx->forms.setProperty("frmConfigCentralina", "Tag", QString(c.tag));
    // Values other than zero, so the zeros expected below prove that the click resets both fields.
    ctx->state.MappaPadre = 12;
    ctx->state.TipoUgelloCorrente = 4;
    ctx->state.EventoPendente = 0;
    ctx->forms.call("frmConfigCentralina", "ComScarica_Click");
    // The window is deleted through a deferred event. No event loop runs here, so the event is
    // delivered by hand before isLoaded() is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(ctx->state.EventoPendente, c.posted);
    // The event timer runs only when there is a request for it to pick up.
    EXPECT_EQ(window->TimerEventi->Enabled(), c.posted != 0);
    EXPECT_EQ(ctx->state.MappaPadre, 0);
    EXPECT_EQ(ctx->state.TipoUgelloCorrente, 0);
    EXPECT_FALSE(ctx->forms.isLoaded("frmConfigCentralina"));
}

// Tags "1" and "3" post their own number. "2" and an empty tag post nothing, yet the window still
// closes and both fields are still reset.
INSTANTIATE_TEST_SUITE_P(Tags, StartCalibration,
                         ::testing::Values(TagCase{"1", 1}, TagCase{"3", 3}, TagCase{"2", 0}, TagCase{"", 0}));

TEST_F(MainWindowTest, ClosingTheDataLoggerStopsItsFeed)
{
    loadMainWindow();
    ctx->forms.show("frmDataLogger");
    // Raised first, so that the false read after close() can only come from the closing.
    ctx->forms.setProperty("frmDataLogger", "SensTrack", true);
    QWidget* logger = ctx->forms.find("frmDataLogger");
    logger->close();  // destroyed later: its flag can still be read
    EXPECT_FALSE(logger->property("SensTrack").toBool());
}

TEST_F(MainWindowTest, ThePanelShowsItsInstrumentsAtRest)
{
    loadMainWindow();
    EXPECT_EQ(window->PictureLedComunicazioneSeriale->BackColor(), vbRed);
    for (int i = 0; i < RpmBar::kSegments; ++i) EXPECT_EQ(window->PictureRPM->SegmentColor(i), RpmBar::kUnlit);
    EXPECT_EQ(window->GaugeTrail->Axis().Minimum(), -20);
    EXPECT_EQ(window->GaugeTrail->Axis().Maximum(), 120);
    EXPECT_EQ(window->GaugeTBenzina->Axis().Maximum(), 50);
    // Five minimum and maximum pairs, then five captions. The first pair repeats the GaugeTrail
    // axis, -20 to 120, and the last one ends at 50 like GaugeTBenzina, so a changed axis needs
    // its labels changed too.
    const QStringList scale = {"-20", "120", "0", "120", "0", "255", "0", "255", "0", "50",
                               "TIPO DI CAMBIO:", "SOGLIA RPM", "RITARDO CAMBIO", "SOGLIA TRID", "TIPO INIETTORI"};
    // The bound of 15 must match the list above, ten scale ends plus five captions; the index is
    // printed to show which label differs.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(window->LabelScritteLivelliSensori[i]->text(), scale[i]) << i;
    EXPECT_EQ(window->txtRPM->text(), "0000");
    for (QLineEdit* box : {window->txtRPM, window->txtTrail, window->txtLambda, window->TextSogliaRPM})
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(window->FileList->isHidden());
}

}  // namespace velmaro::test
