// What the 3-D map chart is given to draw, built without OpenGL: one value per map cell
// in ECU units, chart row j = map row j, chart column i = map column i.
#include <gtest/gtest.h>

#include "ecu_link/EcuImage.h"
#include "maps/MapChartData.h"
#include "support/QStringPrinter.h"

using namespace velmaro;

namespace {

// Each multiplier is 100 * j + i, and i stays below 100, so no two cells share a value: (1, 2)
// holds 102 and (2, 1) holds 201, and swapped indexes show up at once. The three cells set after
// the loop break this pattern on purpose.
EcuImage imageWithDistinctCells()
{
    EcuImage image;
    for (int j = 1; j <= 9; ++j)
        for (int i = 1; i <= 11; ++i) {
            image.Mappa(j, i).Molt = 100 * j + i;  // row in the hundreds, column in the units
            image.Mappa(j, i).ParteAlta = 7;       // not part of the multiplier
            image.Mappa(j, i).TbenzTarget = 999;
        }
    image.Mappa(4, 6).Molt = 1600;  // shown 100 by the editor, drawn as 1600
    image.Mappa(9, 1).Molt = 0;
    image.Mappa(1, 11).Molt = 65535;
    return image;
}

}  // namespace

TEST(MapChartData, NinetyNineMultipliersByMapRowAndRpmColumnInEcuUnits)
{
    const EcuImage image = imageWithDistinctCells();
    const grafico::Valori v = grafico::valoriMappa(image);
    struct Cell { int j, i; double value; };
    const Cell cells[] = {{1, 1, 101}, {1, 2, 102}, {2, 1, 201}, {9, 10, 910}, {4, 6, 1600}, {9, 1, 0}, {1, 11, 65535}};
    for (const Cell& c : cells) EXPECT_EQ(v[std::size_t(c.j - 1)][std::size_t(c.i - 1)], c.value) << c.j << "," << c.i;

    // The unique_ptr frees the outer array only. The rows are plain pointers, so they are deleted
    // by hand below, after their last use and while the array still lists them.
    std::unique_ptr<QBarDataArray> bars(grafico::datiBarre(v));
    ASSERT_EQ(bars->size(), 9);
    int count = 0;
    for (int j = 0; j < 9; ++j) {
        ASSERT_EQ(bars->at(j)->size(), 11);
        count += int(bars->at(j)->size());
    }
    EXPECT_EQ(count, 99);
    for (const Cell& c : cells) EXPECT_EQ(bars->at(c.j - 1)->at(c.i - 1).value(), float(c.value)) << c.j << "," << c.i;
    for (const QBarDataRow* row : *bars) delete row;

    std::unique_ptr<QSurfaceDataArray> surface(grafico::datiSuperficie(v));
    ASSERT_EQ(surface->size(), 9);
    for (const Cell& c : cells) {
        const QVector3D p = surface->at(c.j - 1)->at(c.i - 1).position();
        // The point is (column, value, row), both indexes counted from 1: cell (4, 6) must give
        // (6, 1600, 4).
        EXPECT_EQ(p, QVector3D(float(c.i), float(c.value), float(c.j))) << c.j << "," << c.i;
    }
    for (const QSurfaceDataRow* row : *surface) delete row;

    const grafico::Estremi e = grafico::estremi(v);
    // The extremes sit in opposite corners, 0 at (9, 1) and 65535 at (1, 11), so the scan has to
    // reach both ends of rows and columns.
    EXPECT_EQ(e.minimo, 0);
    EXPECT_EQ(e.massimo, 65535);
}

TEST(MapChartData, TheAxesAreLabelledWithTheBreakpoints)
{
    EcuImage image;
    const std::int16_t map[9] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
    const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    std::copy(std::begin(map), std::end(map), image.VettIntervalliMap.begin());
    std::copy(std::begin(rpm), std::end(rpm), image.VettIntervalliRpm.begin());
    // Nine map breakpoints label the rows and eleven rpm breakpoints the columns, each as a plain
    // integer, the leading 0 included.
    EXPECT_EQ(grafico::etichetteRighe(image), (QStringList{"0", "20", "30", "40", "50", "60", "70", "85", "100"}));
    EXPECT_EQ(grafico::etichetteColonne(image),
              (QStringList{"0", "1000", "1500", "2000", "2500", "3000", "3500", "4000", "4500", "5500", "6500"}));
}
