// The map-set load as the user sees it: the editors refreshed and the message shown.
#include "mapsets/MapSetFixture.h"
#include "mapsets/MapSetLoading.h"
#include "mapsets/RecordingEditor.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace velmaro;
using namespace velmaro::test;

namespace {

class CaricaFileMappaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.ctx.image = &image;
        image.ParamValori.fill(11);
        goodPath = dir.filePath("good.tab");
        writeAnsiLines(goodPath, mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf()));
        QStringList bad = mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf());
        bad[12].replace(0, 10, "1.1000000x");
        badPath = dir.filePath("bad.tab");
        writeAnsiLines(badPath, bad);
    }
    RecordingEditor* open(const QString& name)
    {
        editors.push_back(std::make_unique<RecordingEditor>(name, log));
        t.ctx.forms.add(editors.back().get());
        return editors.back().get();
    }

    TestContext t;
    EcuImage image;
    QTemporaryDir dir;
    QString goodPath, badPath;
    QStringList log;
    std::vector<std::unique_ptr<RecordingEditor>> editors;
};

TEST_F(CaricaFileMappaTest, LoadedSetRefreshesTheOpenEditorsAndSaysSo)
{
    open("frmParametriECU");
    open("frmMappe");
    open("frmVettoriMoltInj");
    CaricaFileMappa(t.ctx, goodPath);

    EXPECT_EQ(log, QStringList({"frmMappe.RefreshMappa", "frmVettoriMoltInj.RefreshVettoriInj",
                                "frmParametriECU.RefreshParam"}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_OKLOAD);
    EXPECT_FALSE(t.ctx.messages.MESS_OKLOAD.isEmpty());
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbInformation);
    EXPECT_EQ(t.dialogs.last().title, "");
    EXPECT_EQ(image.VettMoltTrail, goldenImage().VettMoltTrail);
    EXPECT_EQ(t.ctx.state.TipoUgelloCorrente, 6);
    EXPECT_EQ(t.ctx.state.FileMappaCorrente, goodPath);
}

TEST_F(CaricaFileMappaTest, FailedLoadReportsAndKeepsTheImage)
{
    open("frmVettori");
    t.ctx.state.MappaPadre = 7;
    const EcuImage before = image;
    CaricaFileMappa(t.ctx, badPath);

    EXPECT_EQ(log, QStringList({"frmVettori.RefreshVettori"}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_ERR_LOADMAP);
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_ERR_LETTURA);
    EXPECT_FALSE(t.ctx.messages.INT_ERR_LETTURA.isEmpty());
    EXPECT_EQ(t.dialogs.last().style, vbOKCancel | vbExclamation);
    EXPECT_EQ(image.ParamValori, before.ParamValori);
    EXPECT_EQ(image.DiagValori, before.DiagValori);
    EXPECT_EQ(image.VettMoltTrail, before.VettMoltTrail);
    EXPECT_EQ(t.ctx.state.MappaPadre, 7);
}

TEST_F(CaricaFileMappaTest, FailingRefreshDoesNotStopTheOthers)
{
    open("frmMappe")->failRefresh = true;
    open("frmParametriECU");
    CaricaFileMappa(t.ctx, goodPath);
    EXPECT_EQ(log, QStringList({"frmMappe.RefreshMappa", "frmParametriECU.RefreshParam"}));
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_OKLOAD);
}

}  // namespace
