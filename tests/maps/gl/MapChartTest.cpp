// The 3-D map chart window on a display with OpenGL: each option's graph and drawing mode,
// what it is given to draw, the map editor's redraw while it is open, that drawing leaves
// the image and the line alone, and pictures rendered of each chart type.
#include "maps/MapEditorFixture.h"

#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QSurface3DSeries>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <set>

#include "maps/frmGraficoMappa.h"
#include "widgets/NumEdit.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Fixture for the chart tests: the map starts flat and no window is open, so a test can set cells
// first and have the initial drawing pick them up.
class MapChart : public MapEditorTest {
protected:
    // Becomes null by itself when the window is deleted, so TearDown can delete it even after a
    // test has closed the chart.
    QPointer<frmGraficoMappa> chart;

    void SetUp() override
    {
        registerMapsForms(ctx);
        // A flat map at 1600, which the editor shows as 100 (16 ECU units to one of its own), so
        // any other value in the chart comes from the test.
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 11; ++i) image.Mappa(j, i).Molt = 1600;
    }
    void TearDown() override { delete chart.data(); }

    frmGraficoMappa& openChart()
    {
        chart = qobject_cast<frmGraficoMappa*>(ctx.forms.show(QStringLiteral("frmGraficoMappa")));
        EXPECT_NE(chart, nullptr);
        return *chart;
    }

    // Map cells count from 1 and the chart's data from 0: bar(4, 6) reads row 3, column 5.
    float bar(int j, int i) const { return chart->serieBarre->dataProxy()->itemAt(j - 1, i - 1)->value(); }
    // A surface item is a position in space; its y is the height, here the multiplier.
    float surface(int j, int i) const { return chart->serieSuperficie->dataProxy()->itemAt(j - 1, i - 1)->y(); }

    // Colours in a picture of the chart: a blank one has one.
    static int colours(const QImage& image)
    {
        std::set<QRgb> seen;
        // Every second pixel both ways is enough: a 320 x 240 picture gives 160 x 120 = 19200
        // samples.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
        return int(seen.size());
    }
};

}  // namespace

TEST_F(MapChart, LoadingDrawsTheBarsOfTheNinetyNineMultipliersInEcuUnits)
{
    // Above 32767, so a multiplier taken as signed 16-bit would come out as -25536 instead of
    // 40000.
    image.Mappa(4, 6).Molt = 40000;
    image.Mappa(9, 1).Molt = 0;
    openChart();
    EXPECT_EQ(chart->TipoGrafico(), frmGraficoMappa::Barre3D);
    EXPECT_TRUE(chart->optTraccia[0]->isChecked());
    EXPECT_EQ(chart->serieBarre->dataProxy()->rowCount(), 9);
    EXPECT_EQ(chart->serieBarre->dataProxy()->rowAt(0)->size(), 11);
    EXPECT_EQ(bar(4, 6), 40000.0f);
    EXPECT_EQ(bar(1, 1), 1600.0f);  // not the editor's 100
    EXPECT_EQ(bar(9, 1), 0.0f);
    EXPECT_EQ(chart->lblLegendaMassimo->text(), "40000");
    EXPECT_EQ(chart->lblLegendaMinimo->text(), "0");
    EXPECT_EQ(chart->windowTitle(), ctx.caption(QStringLiteral("frmGraficoMappa")));
    EXPECT_EQ(chart->optTraccia[2]->text(), ctx.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("optTraccia2")));
    EXPECT_EQ(chart->Frame2->title(), ctx.caption(QStringLiteral("frmGraficoMappa"), QStringLiteral("Frame2")));
}

TEST_F(MapChart, EachOptionDrawsItsGraphInItsMode)
{
    image.Mappa(2, 3).Molt = 5000;
    openChart();
    // Taken while the bars are still showing, as the page the loop compares with after each click.
    QWidget* barsView = chart->MSChart1->currentWidget();
    struct Case { int option; int type; bool bars; QSurface3DSeries::DrawFlags mode; };
    // The bars come last because they are already chosen on loading; after options 1 and 2 the
    // click is a real switch back. Their empty mode is never compared.
    const Case cases[] = {
        {1, frmGraficoMappa::Area3D, false, QSurface3DSeries::DrawSurface},
        {2, frmGraficoMappa::Linee3D, false, QSurface3DSeries::DrawWireframe},
        {0, frmGraficoMappa::Barre3D, true, {}},
    };
    for (const Case& c : cases) {
        chart->optTraccia[std::size_t(c.option)]->click();
        EXPECT_EQ(chart->TipoGrafico(), c.type) << c.option;
        EXPECT_EQ(chart->MSChart1->currentWidget() == barsView, c.bars) << c.option;
        if (!c.bars) {
            EXPECT_EQ(chart->serieSuperficie->drawMode(), c.mode) << c.option;
            EXPECT_EQ(surface(2, 3), 5000.0f) << c.option;
            EXPECT_EQ(surface(9, 11), 1600.0f) << c.option;
        }
    }
    // "Disegna" draws the map as it is now with the chosen option.
    chart->optTraccia[2]->click();
    image.Mappa(2, 3).Molt = 6000;
    // The option's click drew 5000 before the cell changed, so 6000 can only come from this
    // button.
    chart->cmdDisegna->click();
    EXPECT_EQ(surface(2, 3), 6000.0f);
    EXPECT_EQ(chart->TipoGrafico(), frmGraficoMappa::Linee3D);
}

TEST_F(MapChart, DrawingSendsNothingAndChangesNoImageValue)
{
    simulator();
    image.Mappa(3, 3).ParteAlta = 5;
    image.Mappa(3, 3).TbenzTarget = 300;
    openChart();
    // Cleared once the window is open, so the check for no frames covers the redraws alone.
    line->ecu().clearLog();
    for (int option : {1, 2, 0}) chart->optTraccia[std::size_t(option)]->click();
    chart->cmdDisegna_Click();
    EXPECT_TRUE(line->frames().empty());
    EXPECT_EQ(image.Mappa(3, 3).Molt, 1600);
    EXPECT_EQ(image.Mappa(3, 3).ParteAlta, 5);
    EXPECT_EQ(image.Mappa(3, 3).TbenzTarget, 300);
}

TEST_F(MapChart, TheMapEditorRedrawsItOnlyWhileItIsOpen)
{
    simulator();
    ctx.state.RiletturaNecessaria = false;
    ctx.state.ModoSuperUser = true;
    open();
    // No chart open: an edit draws nothing and still works.
    select(0, 3, 5, 3, 5);
    w->txtNewVal->setText(QStringLiteral("200"));
    w->cmdNewval->click();
    // The grid selection counts from 0, so row 3, column 5 is Mappa(4, 6); the typed 200 is stored
    // as 200 x 16 = 3200.
    EXPECT_EQ(image.Mappa(4, 6).Molt, 3200);

    openChart();
    EXPECT_EQ(bar(4, 6), 3200.0f);
    w->txtNewVal->setText(QStringLiteral("300"));
    w->cmdNewval->click();  // a typed value
    EXPECT_EQ(bar(4, 6), 4800.0f);
    w->CWVarPercentuale->setValue(10);
    w->cmdNewvalPercentuale->click();  // a percentage
    // Ten per cent on top of the 4800 in the cell: 4800 + 480 = 5280.
    EXPECT_EQ(bar(4, 6), 5280.0f);
    // The current cell also counts from 0: 2 and 2 mean Mappa(3, 3), where the suggested 400
    // becomes 6400.
    w->XCellaAtt = 2;
    w->YCellaAtt = 2;
    w->chkSuggerimento->click();
    w->CWNumSugg->setValue(400);
    w->cmdInsSugg->click();  // the suggestion
    EXPECT_EQ(bar(3, 3), 6400.0f);
    // The petrol time is no multiplier: the chart is not drawn for it.
    image.Mappa(1, 1).Molt = 123;
    w->tbsOptions->setCurrentIndex(1);
    w->txtTbenz->setText(QStringLiteral("2"));
    w->cmdInsTbenz->click();
    EXPECT_EQ(image.Mappa(3, 3).TbenzTarget, 125);
    // The 123 put in memory is a probe: a redraw of any kind would have brought it into this bar.
    EXPECT_EQ(bar(1, 1), 1600.0f);

    chart->cmdChiudi->click();
    // A deferred delete waits for the event loop, which a test does not run, so it is delivered by
    // hand before checking that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(chart);
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmGraficoMappa")));
    w->tbsOptions->setCurrentIndex(0);
    select(0, 3, 5, 3, 5);
    w->txtNewVal->setText(QStringLiteral("100"));
    w->cmdNewval->click();
    EXPECT_EQ(image.Mappa(4, 6).Molt, 1600);
}

TEST_F(MapChart, EveryTypeRendersAFlatAndAPeakedMapDifferently)
{
    openChart();
    for (int option : {0, 1, 2}) {
        // Flattened on each round, since the previous one left its peak in cell (5, 6).
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 11; ++i) image.Mappa(j, i).Molt = 1600;
        chart->optTraccia[std::size_t(option)]->click();
        // The two graph classes are unrelated pointer types to the conditional operator, so both
        // are cast to their common base.
        QAbstract3DGraph* graph = option == 0 ? static_cast<QAbstract3DGraph*>(chart->Barre)
                                              : static_cast<QAbstract3DGraph*>(chart->Superficie);
        // Zero samples means no antialiasing, so blended edge pixels do not add to the colour
        // count.
        const QImage flat = graph->renderToImage(0, QSize(320, 240));
        image.Mappa(5, 6).Molt = 40000;
        chart->cmdDisegna_Click();
        const QImage peaked = graph->renderToImage(0, QSize(320, 240));
        ASSERT_FALSE(flat.isNull()) << option;
        ASSERT_FALSE(peaked.isNull()) << option;
        EXPECT_EQ(flat.size(), QSize(320, 240));
        EXPECT_GT(colours(flat), 2) << option;
        EXPECT_GT(colours(peaked), 2) << option;
        // Both pictures have the same size and option, so a difference can only lie in the pixels
        // drawn.
        EXPECT_NE(flat, peaked) << option;
    }
}
