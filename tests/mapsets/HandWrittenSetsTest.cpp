// Map-set files written by hand from the file format (fixtures/), not by the program's
// writer, so that the reader cannot share a mistake with it: the current layout, the
// older layout that carries the per-injector multipliers on the map line, and a file of
// 16 lines without a vehicle description.
#include "core/ProgramState.h"
#include "mapsets/MapSetFixture.h"
#include "mapsets/MapSetLoading.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// The values the fixtures hold (the vehicle description aside).
constexpr std::array<std::int32_t, 39> kParams = {15,  1,   0,   3,   2,   1,   0,    3,    2,     1,
                                                   2,   7,   5,   6,   4,   5,   308,  1800, 65527, 12,
                                                   100, 3,   100, 5,   1,   200, 2,    9,    8,     170,
                                                   303, 313, 120, 4,   800, 20,  10,   40000, 1};
constexpr std::array<std::int32_t, 33> kDiag = {7, 406, 0, 3, 1, 4, 0, 2, 0, 4,   0,     0, 773, 258, 0, 0, 0,
                                                0, 0,   0, 125, 61000, 2, 30, 18, 0, 0, 0, 61, 0, 0, 0, 0};
// Map row r, column c (from 1): multiplier 16000 + 100 (r - 1) + (c - 1), high half 0
// but for (1, 1), 3, and (9, 11), 1; petrol-time target 100 r + c.
int molt(int r, int c) { return 16000 + 100 * (r - 1) + (c - 1); }
int parteAlta(int r, int c) { return r == 1 && c == 1 ? 3 : r == 9 && c == 11 ? 1 : 0; }
int target(int r, int c) { return 100 * r + c; }
// Injector i, point p (from 1).
int injector(int i, int p) { return 1000 * i + p; }
constexpr std::array<std::int16_t, 11> kRpm = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
constexpr std::array<std::int16_t, 9> kMap = {0, 20, 30, 40, 50, 60, 70, 85, 100};
// Molt_Trail written with ".", Molt_Prail with ",": both read in either locale.
constexpr std::array<float, 16> kTrail = {1.0f, 1.1f, 1.5f,  0.95f, 0.125f, 2.0f,  2.5f,  0.875f,
                                          3.0f, 3.25f, 0.5f, 0.75f, 1.25f,  1.75f, 4.0f,  0.0625f};
constexpr std::array<float, 16> kPrail = {2.0f,   2.2f, 1.5f,  0.5f,  1.25f, 1.0f, 3.0f,  0.75f,
                                          1.125f, 2.5f, 4.0f,  0.25f, 1.75f, 3.5f, 0.625f, 5.0f};
constexpr std::array<float, 10> kPortata = {1, 2, 1, 3, 1, 4, 1, 5, 1, 6};

// An image with no value of the fixtures in it.
EcuImage imageBefore()
{
    EcuImage im;
    im.ParamValori.fill(-5);
    im.DiagValori.fill(-5);
    for (auto& row : im.MappaMolt)
        for (auto& cell : row) cell = {5, 5, 5};
    for (auto& inj : im.VettMoltInj) inj.fill(5);
    im.VettIntervalliRpm.fill(5);
    im.VettIntervalliMap.fill(5);
    im.VettPrailRpm.fill(5.5f);
    im.VettMoltTrail.fill(5.5f);
    im.VettMoltPrail.fill(5.5f);
    im.VettMoltPortata.fill(5.5f);
    return im;
}

void expectFixtureImage(const EcuImage& got)
{
    for (int i = 0; i < 39; ++i) {
        // The flag word, the parent map and the nozzle come from the description.
        const bool kept = i == 12 || i == 32 || i == 33;
        EXPECT_EQ(got.ParamValori[i], kept ? -5 : kParams[i]) << "parameter " << i;
    }
    EXPECT_EQ(got.DiagValori, kDiag);
    EXPECT_EQ(got.MappaMolt[0][0].Molt, 16000);
    EXPECT_EQ(got.MappaMolt[0][0].ParteAlta, 3);
    EXPECT_EQ(got.MappaMolt[8][10].Molt, 16810);
    EXPECT_EQ(got.MappaMolt[8][10].ParteAlta, 1);
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 11; ++c) {
            const auto& cell = got.MappaMolt[r - 1][c - 1];
            EXPECT_EQ(cell.Molt, molt(r, c)) << r << "," << c;
            EXPECT_EQ(cell.ParteAlta, parteAlta(r, c)) << r << "," << c;
            EXPECT_EQ(cell.TbenzTarget, target(r, c)) << r << "," << c;
        }
    EXPECT_EQ(got.VettMoltInj[0][0], 1001);
    EXPECT_EQ(got.VettMoltInj[7][10], 8011);
    for (int i = 1; i <= 8; ++i)
        for (int p = 1; p <= 11; ++p) EXPECT_EQ(got.VettMoltInj[i - 1][p - 1], injector(i, p)) << i << "," << p;
    EXPECT_EQ(got.VettIntervalliRpm, kRpm);
    EXPECT_EQ(got.VettIntervalliMap, kMap);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(got.VettPrailRpm[k], k < 11 ? 100.0f + 10 * k : 5.5f) << k;
    EXPECT_EQ(got.VettMoltTrail, kTrail);
    EXPECT_EQ(got.VettMoltPrail, kPrail);
    EXPECT_EQ(got.VettMoltPortata, kPortata);
}

// Read with a decimal point (false) or a decimal comma (true) in the locale.
class HandWrittenSets : public ::testing::TestWithParam<bool> {
protected:
    static QLocale locale() { return GetParam() ? kCommaLocale : kPointLocale; }
    void SetUp() override
    {
        state.TipoUgelloCorrente = 8;
        state.MappaPadre = 99;
        state.FlagAutoTaratura = state.FlagTaraturaAvanzata = state.FlagTaraturaManuale = true;
    }
    // A copy of the fixture in a folder of its own.
    QString copy(const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELMARO_SOURCE_DIR "/tests/mapsets/fixtures/") + QLatin1String(name),
                                path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QTemporaryDir dir;
    ProgramState state;
    EcuImage image = imageBefore();
};

TEST_P(HandWrittenSets, CurrentLayout)
{
    const QString path = copy("current.tab");
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252, locale()));
    expectFixtureImage(image);
    EXPECT_EQ(state.TipoUgelloCorrente, 4);  // "Ostven 2.8"
    EXPECT_EQ(state.MappaPadre, 512);
    EXPECT_TRUE(state.FlagAutoTaratura);
    EXPECT_FALSE(state.FlagTaraturaAvanzata);
    EXPECT_TRUE(state.FlagTaraturaManuale);  // "2"
    EXPECT_EQ(state.FileMappaCorrente, path);
}

TEST_P(HandWrittenSets, OlderLayoutWithoutLineNine)
{
    ASSERT_TRUE(loadMapSet(state, image, copy("older.tab"), CodePage::Windows1252, locale()));
    expectFixtureImage(image);
    EXPECT_EQ(state.TipoUgelloCorrente, 7);  // "Ostven 3.4"
    EXPECT_EQ(state.MappaPadre, 0);          // an empty line 28
    EXPECT_FALSE(state.FlagAutoTaratura);
    EXPECT_TRUE(state.FlagTaraturaAvanzata);
    EXPECT_FALSE(state.FlagTaraturaManuale);
}

TEST_P(HandWrittenSets, SixteenLinesBeforeAndAfterTheUpgrade)
{
    const QString path = copy("sixteen.tab");
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252, locale()));
    expectFixtureImage(image);
    EXPECT_EQ(state.TipoUgelloCorrente, 0);
    EXPECT_EQ(state.MappaPadre, 0);
    EXPECT_FALSE(state.FlagAutoTaratura || state.FlagTaraturaAvanzata || state.FlagTaraturaManuale);

    ASSERT_EQ(AggiornaFileMappa(path, CodePage::Windows1252), MapSetUpgrade::Completed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QFile original(QStringLiteral(VELMARO_SOURCE_DIR "/tests/mapsets/fixtures/sixteen.tab"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, original.readAll() +
                         "BASE\r\n0\r\n0\r\n0\r\n0\r\n0\r\n4\r\n2\r\n0\r\nOstven 2.1\r\n\r\n0\r\n0\r\n0\r\n0\r\n");

    state.TipoUgelloCorrente = 8;
    state.MappaPadre = 99;
    state.FlagAutoTaratura = state.FlagTaraturaAvanzata = state.FlagTaraturaManuale = true;
    image = imageBefore();
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252, locale()));
    expectFixtureImage(image);
    EXPECT_EQ(state.TipoUgelloCorrente, 0);
    EXPECT_EQ(state.MappaPadre, 0);
    EXPECT_FALSE(state.FlagAutoTaratura || state.FlagTaraturaAvanzata || state.FlagTaraturaManuale);
}

INSTANTIATE_TEST_SUITE_P(Locales, HandWrittenSets, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

}  // namespace
