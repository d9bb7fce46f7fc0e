// The memory map, the image and its number-format procedures.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "EcuSimulator.h"
#include "ecu_link/EcuImage.h"

using namespace velmaro;

TEST(EcuImage, StartUpFillWritesEveryTableAsTheMemoryMapSays)
{
    EcuImage img;
    EXPECT_EQ(img.SensIndirizzi[0], 1);
    EXPECT_EQ(img.SensIndirizzi[10], 11);
    EXPECT_EQ(img.SensIndirizzi[11], 15);
    EXPECT_EQ(img.SensIndirizzi[16], 320);
    for (auto w : img.SensDimensioni) EXPECT_EQ(w, 2);
    // Parameter widths: 0..14 one byte, 15..23 two, 24..29 one, 30..32 two, 33 one, 34..37 two, 38 one.
    for (int e = 0; e < 39; ++e) {
        const int expected = (e <= 14 || (e >= 24 && e <= 29) || e == 33 || e == 38) ? 1 : 2;
        EXPECT_EQ(img.ParamDimensioni[e], expected) << "parameter " << e;
    }
    EXPECT_EQ(img.ParamIndirizzi[22], 12);
    EXPECT_EQ(img.ParamIndirizzi[37], 17);
    EXPECT_EQ(img.ParamIndirizzi[38], 472);
    EXPECT_EQ(img.DiagIndirizzi[1], 441);
    EXPECT_EQ(img.DiagDimensioni[20], 4);
    EXPECT_EQ(img.DiagIndirizzi[22], 439);
    EXPECT_EQ(img.DiagIndirizzi[32], 471);
    EXPECT_EQ(img.ExtraIndirizzi[0], 485);
    EXPECT_EQ(img.ExtraDimensioni[0], 1);
    const std::array<std::int16_t, 11> bases{21, 37, 53, 325, 341, 357, 0, 0, 0, 0, 0};
    EXPECT_EQ(img.BaseVettori, bases);
    const std::array<std::int16_t, 8> inj{168, 179, 168, 179, 289, 373, 289, 373};
    EXPECT_EQ(img.BaseVettInj, inj);
}

TEST(EcuImage, ElementCellIsBasePlusColumnsTimesRowPlusColumn)
{
    struct Case { int row, col, base, cols, cell; };
    for (const Case& c : {Case{2, 3, 69, 11, 82}, Case{2, 3, 190, 11, 203}, Case{9, 11, 69, 11, 167},
                          Case{9, 11, 190, 11, 288}, Case{1, 1, 21, 11, 21}, Case{1, 16, 325, 11, 340}})
        EXPECT_EQ(cellaElemento(c.row, c.col, c.base, c.cols), c.cell) << c.row << "," << c.col;
}

TEST(EcuImage, TwoInjectorsShareOneCell)
{
    EcuImage img;
    img.VettMoltInj[0][4] = 1000;  // injector 1, point 5
    img.VettMoltInj[2][4] = 1200;  // injector 3, point 5
    EXPECT_EQ(img.ValoreVettInj(3, 5), 78644200u);
    EXPECT_EQ(img.ValoreVettInj(1, 5), 78644200u);
    EXPECT_EQ(img.cellaMoltInj(3, 5), 172);

    EcuImage other;
    other.ScomponiVettInj(1, 5, 78644200);
    other.ScomponiVettInj(3, 5, 78644200);
    EXPECT_EQ(other.VettMoltInj[0][4], 1000);
    EXPECT_EQ(other.VettMoltInj[2][4], 1200);

    // Words are unsigned: a partner word of 65535 never borrows from its neighbour.
    other.VettMoltInj[7][0] = 65535;  // injector 8
    other.VettMoltInj[5][0] = 1000;   // injector 6
    EXPECT_EQ(other.ValoreVettInj(8, 1), 65535u * 65536u + 1000u);
    EcuImage back;
    back.ScomponiVettInj(6, 1, other.ValoreVettInj(6, 1));
    back.ScomponiVettInj(8, 1, other.ValoreVettInj(6, 1));
    EXPECT_EQ(back.VettMoltInj[5][0], 1000);
    EXPECT_EQ(back.VettMoltInj[7][0], 65535);
}

TEST(EcuImage, InjectorPackingAcceptsAnyInput)
{
    EcuImage img;
    img.VettMoltInj[3][0] = 77;
    img.ScomponiVettInj(4, 1, -1);  // a failed read stores 0
    EXPECT_EQ(img.VettMoltInj[3][0], 0);
    const auto before = img.VettMoltInj;
    img.ScomponiVettInj(9, 1, 5);
    img.ScomponiVettInj(0, 1, 5);
    EXPECT_EQ(img.VettMoltInj, before);
    EXPECT_EQ(img.ValoreVettInj(0, 1), 0u);
    EXPECT_EQ(img.ValoreVettInj(9, 1), 0u);
}

TEST(EcuImage, ByteAndSignedWordExtraction)
{
    EXPECT_EQ(ByteDiLong(0x12345678, 1), 0x12);
    EXPECT_EQ(ByteDiLong(0x12345678, 2), 0x34);
    EXPECT_EQ(ByteDiLong(0x12345678, 3), 0x56);
    EXPECT_EQ(ByteDiLong(0x12345678, 4), 0x78);
    EXPECT_EQ(ByteDiLong(0x12345678, 5), 0);
    EXPECT_EQ(ByteDiLong(0x12345678, 0), 0);
    EXPECT_EQ(WordConSegno(65535), -1);
    EXPECT_EQ(WordConSegno(98304), -32768);
    EXPECT_EQ(WordConSegno(300), 300);
    EXPECT_EQ(WordConSegno(-1), -1);
}

TEST(EcuImage, FloatPatternsBothWays)
{
    struct Case { float x; std::uint32_t pattern; };
    for (const Case& c : {Case{1.0f, 0x3F800000u}, Case{0.5f, 0x3F000000u}, Case{1.25f, 0x3FA00000u},
                          Case{-2.0f, 0xC0000000u}, Case{0.0f, 0u}, Case{3.4028235e38f, 0x7F7FFFFFu},
                          Case{std::ldexp(1.0f, -126), 0x00800000u}}) {
        EXPECT_EQ(CodificaFloat(c.x), c.pattern) << c.x;
        EXPECT_EQ(DecodificaFloat(c.pattern), c.x) << std::hex << c.pattern;
    }
    // Exponent field 0 carries the implicit leading 1: magnitudes in [2^-127, 2^-126).
    // 2^-127 is exponent 0 with mantissa 0: the all-zero pattern (read back as 0), and
    // with the sign bit the pattern 80000000, read back as -2^-127.
    EXPECT_EQ(CodificaFloat(std::ldexp(1.0f, -127)), 0u);
    EXPECT_EQ(DecodificaFloat(0x80000000u), -std::ldexp(1.0f, -127));
    EXPECT_EQ(CodificaFloat(-std::ldexp(1.0f, -127)), 0x80000000u);
    EXPECT_EQ(CodificaFloat(std::ldexp(1.5f, -127)), 0x00400000u);
    EXPECT_EQ(DecodificaFloat(0x00400000u), std::ldexp(1.5f, -127));
    // Below 2^-127 nothing but the sign is kept.
    EXPECT_EQ(CodificaFloat(std::ldexp(1.0f, -130)), 0u);
    EXPECT_EQ(CodificaFloat(-std::ldexp(1.0f, -130)), 0x80000000u);
}

TEST(EcuImage, ExponentFieldAllOnesDecodesToTheLargestFinite)
{
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ(DecodificaFloat(0x7F800000u), big);   // would be +infinity
    EXPECT_EQ(DecodificaFloat(0xFF800000u), -big);  // -infinity
    EXPECT_EQ(DecodificaFloat(0x7FC00001u), big);   // a NaN
    // An untouched entry writes back exactly the bytes read; a changed one its own pattern.
    const IeeeLetto read = 0x7FC00001u;
    EXPECT_EQ(patternToWrite(DecodificaFloat(*read), read), 0x7FC00001u);
    EXPECT_EQ(patternToWrite(2.0f, read), 0x40000000u);
    EXPECT_EQ(patternToWrite(2.0f, std::nullopt), 0x40000000u);
}

TEST(EcuImage, VersionWord)
{
    const auto v = ParolaVersioneEcu::daParola(0x01C7);
    EXPECT_EQ(v.Minore, 7);
    EXPECT_EQ(v.CampoMaggiore, 14);
    EXPECT_EQ(v.testo(), "4.7");
    EXPECT_EQ(v.TipoECU(), 40);
    const auto v8 = ParolaVersioneEcu::daParola(0x11C7);
    EXPECT_EQ(v8.testo(), "4.7");
    EXPECT_EQ(v8.TipoECU(), 80);
    EXPECT_EQ(ParolaVersioneEcu::daParola(0x0196).testo(), "2.22");
}

TEST(EcuImage, VersionTestsTakeMajorAndMinorEachByItselfAndOnlyAWordTheEcuSent)
{
    auto word = [](int major, int minor) { return ((major + 10) << 5) | minor; };
    struct Case {
        std::int32_t word;
        int major, minor;
        bool passes;
    };
    const Case cases[] = {
        {word(2, 20), 2, 20, true},  {word(3, 5), 2, 20, false},  {word(1, 31), 2, 20, false},
        {word(1, 8), 1, 8, true},    {word(0, 9), 1, 8, false},   {word(2, 22) | 0x1000, 2, 20, true},
        {-1, 1, 8, false},           // a failed read: the bits would say 21.31
        {0x10000 | word(2, 22), 1, 8, false},  // wider than the 2-byte cell
        {0xFFFF, 1, 8, true},        // the largest word the cell holds: 21.31
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParolaVersioneEcu::daParola(c.word).Almeno(c.major, c.minor), c.passes)
            << std::hex << c.word << std::dec << " against " << c.major << "." << c.minor;
}

TEST(EcuImage, MemoryMapWidthOfCells)
{
    struct Case { int cell, width; };
    for (const Case& c : {Case{1, 2}, Case{441, 2}, Case{440, 1}, Case{460, 4}, Case{485, 1}, Case{12, 2},
                          Case{69, 4}, Case{167, 4}, Case{190, 2}, Case{288, 2}, Case{21, 2}, Case{53, 2},
                          Case{325, 4}, Case{366, 4}, Case{168, 4}, Case{373, 4}, Case{399, 1}})
        EXPECT_EQ(ecumap::larghezzaCella(c.cell), c.width) << c.cell;
}

// The simulated ECU keeps a memory map of its own: the two were written apart, so a
// cell whose width one of them has wrong shows up here.
TEST(EcuImage, TheSimulatedEcuStoresEveryCellAtTheWidthTheProgramUses)
{
    for (int cell = 0; cell < ecumap::NumCelle; ++cell)
        EXPECT_EQ(ecusim::EcuSimulator::width(cell), ecumap::larghezzaCella(cell)) << "cell " << cell;
    ecusim::EcuSimulator ecu;
    ecu.setCell(416, 70000);  // a 2-byte parameter keeps its low 16 bits
    EXPECT_EQ(ecu.cell(416), 0x1170u);
    ecu.setCell(400, 0x1FF);  // a 1-byte one its low 8
    EXPECT_EQ(ecu.cell(400), 0xFFu);
    ecu.setCell(460, 0xFFFFFFFFu);
    EXPECT_EQ(ecu.cell(460), 0xFFFFFFFFu);
}
