// The parameter table against the ECU simulator: what a refresh shows and changes in
// the image, the save of one box, and the immediate writes with the frames they send.
#include "ParamFixture.h"

#include "ecu_pages/ParamTable.h"
#include "support/QStringPrinter.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Runs the parameter table against a simulated ECU and compares three things: the view it returns,
// the values in the image and the frames on the line. A refresh reads the time unit from cell 399
// and builds the view from the image, correcting some image values on the way. A save converts the
// text of one box, then changes the image and writes the cell, while the immediate writes take a
// finished value or step. The tests clear the recorded frames before the action they measure, so
// that setup traffic is not counted.
class ParamTableTest : public ParamFixture {
protected:
    ParamTable table{ctx};
};

}  // namespace

TEST_F(ParamTableTest, RefreshReadsTheTimeUnitAndShowsTheImage)
{
    auto& p = image.ParamValori;
    p[0] = 5;
    p[1] = 3;
    p[10] = 0;     // level sensor 0: first item, becomes 1 in the image
    p[13] = 6;     // RPM factor 6: step 3
    p[15] = 5;
    p[16] = 308;
    p[17] = 1800;
    p[18] = 65535; // shown signed
    p[25] = 120;   // no threshold matches
    p[29] = 170;
    p[37] = 64000;
    ecu.setCell(399, 16);
    clearFrames();

    const VistaParametri v = table.vista();
    // The unit is the one cell read; the other values come from the image, and the corrections
    // made below are not written to the ECU.
    EXPECT_EQ(frames(true), (std::vector<Frame>{{399, 0, {}}}));
    EXPECT_EQ(v.u, 16.0f);
    EXPECT_EQ(v.testi.at("txtInj_stato"), "101");
    EXPECT_EQ(v.testi.at("txtGroup_inj0"), "3");
    EXPECT_EQ(v.testi.at("txtT_out_cambio"), "5");
    EXPECT_EQ(v.testi.at("txtTrid_cambio"), "35");
    EXPECT_EQ(v.testi.at("txtSoglia_cambio"), "1800");
    EXPECT_EQ(v.testi.at("txtKappa"), "64000");
    EXPECT_EQ(v.passoFattoreRpm, 3);
    EXPECT_EQ(v.corDiretto, -1);
    EXPECT_EQ(v.tipoSensore, 0);
    // The refresh changes the image itself here and for the threshold below: 120 matches none, so
    // the first one, 100, replaces it.
    EXPECT_EQ(p[10], 1);
    EXPECT_EQ(v.sogliaComp, 0);
    EXPECT_EQ(p[25], 100);
    EXPECT_FALSE(v.interpola);
    EXPECT_EQ(v.tipoPickup, std::nullopt);  // only in expert mode
}

TEST_F(ParamTableTest, RefreshScalesTheEightCylinderEntriesByTheUnitOfCell399)
{
    ctx.state.TipoECU = 80;
    image.ParamValori[19] = 2808;
    image.ParamValori[18] = 0xFFF7;
    // A raw -9 gives -3 at 5.3333 and -4.5 at 8, which rounds to the even -4. A cell value of 0
    // counts as 16 and leaves both numbers unscaled.
    for (auto [cell399, shown, offset] : {std::tuple{5, "936", -3.0}, {8, "1404", -4.0}, {0, "2808", -9.0}}) {
        ecu.setCell(399, cell399);
        const VistaParametri v = table.vista();
        EXPECT_EQ(v.testi.at("txtSfasam"), shown) << cell399;
        EXPECT_EQ(v.corDiretto, offset) << cell399;
    }
}

TEST_F(ParamTableTest, AFailedReadLeavesFieldsEmptyAndTheImageAlone)
{
    // -1 is the mark of a failed read, here in every entry at once.
    image.ParamValori.fill(-1);
    ctx.state.ModoSuperUser = true;
    const VistaParametri v = table.vista();
    for (const char* box : {"txtInj_stato", "txtGroup_inj3", "txtEnablePre", "txtT_out_cambio", "txtTrid_cambio",
                            "txtSoglia_cambio", "txtKappa", "txtRPMMin"})
        EXPECT_EQ(v.testi.at(box), "") << box;
    EXPECT_TRUE(v.fattoreRpmVuoto);
    EXPECT_EQ(v.tipoComm, -1);
    EXPECT_EQ(v.tipoSensore, -1);
    EXPECT_EQ(v.sogliaComp, -1);
    EXPECT_EQ(v.tipoInj, -1);
    EXPECT_EQ(v.gplMetano, -1);
    EXPECT_FALSE(v.interpola);
    // The corrections of a normal refresh must not run on a failed read, or the image would hold
    // 100 and 1 as if they had come from the ECU.
    EXPECT_EQ(image.ParamValori[25], -1);
    EXPECT_EQ(image.ParamValori[10], -1);
}

// Box numbers are one higher than the image index, hence n - 1 below. Cells need a lookup: box 17
// writes cell 416 but box 38 writes cell 17. Words go out low byte first, so 353 = 0x0161 is sent
// as 61 01, and -100 as 9C FF.
TEST_F(ParamTableTest, SaveStoresAndWritesTheConvertedValue)
{
    struct Case { int n; const char* text; int cell; const char* data; std::int32_t stored; };
    const Case cases[] = {
        {17, "80", 416, "6101", 353},
        {17, "-10", 416, "0701", 263},
        {16, "abc", 415, "0000", 0},
        {38, "64000", 17, "00FA", 64000},
        {24, "-100", 14, "9CFF", -100},
        {12, "255", 411, "FF", 255},
    };
    for (const Case& c : cases) {
        clearFrames();
        EXPECT_EQ(table.SalvaParametro(c.n, c.text), EsitoSalvataggio::Scritto) << c.n;
        EXPECT_EQ(image.ParamValori[c.n - 1], c.stored) << c.n;
        EXPECT_EQ(frames(), (std::vector<Frame>{{c.cell, 1, hex(c.data)}})) << c.n;
        // frames(true) includes the reads, which plain frames() leaves out. The unit has to be
        // known before the text can be converted.
        EXPECT_EQ(frames(true).front(), (Frame{399, 0, {}})) << "the unit is read first";
    }
}

TEST_F(ParamTableTest, RefusedValuesLeaveImageAndEcuAlone)
{
    image.ParamValori[11] = 7;
    image.ParamValori[37] = 100;
    image.ParamValori[16] = 300;
    // One case for each kind of refusal: 300 does not fit one byte, 64001 and 3 lie outside 4 to
    // 64000, 101 is above the temperature limit, and "abc" counts as 0, below the minimum of 200.
    for (auto [n, text] : {std::pair{12, "300"}, {38, "64001"}, {38, "3"}, {17, "101"}, {18, "abc"}}) {
        clearFrames();
        EXPECT_EQ(table.SalvaParametro(n, text), EsitoSalvataggio::Rifiutato) << n << text;
        EXPECT_EQ(frames(), std::vector<Frame>{}) << n << text;
    }
    EXPECT_EQ(image.ParamValori[11], 7);
    EXPECT_EQ(image.ParamValori[37], 100);
    EXPECT_EQ(image.ParamValori[16], 300);
    EXPECT_EQ(ecu.cell(411), 0u);
}

TEST_F(ParamTableTest, EightCylinderOffsetGoesOutInTwosComplement)
{
    ctx.state.TipoECU = 80;
    ecu.setCell(399, 5);
    clearFrames();
    EXPECT_EQ(table.scriviCorDiretto(-3), EsitoScrittura::Scritto);
    // The image keeps the signed -9, while the cell receives the word 0xFFF7, low byte first.
    EXPECT_EQ(image.ParamValori[18], -9);
    EXPECT_EQ(frames(), (std::vector<Frame>{{418, 1, hex("F7FF")}}));
    EXPECT_EQ(frames(true).front(), (Frame{399, 0, {}}));

    clearFrames();
    EXPECT_EQ(table.SalvaParametro(20, "936"), EsitoSalvataggio::Scritto);
    // 936 * 16 / 5.3333 rounds to 2808 = 0x0AF8, sent as F8 0A.
    EXPECT_EQ(frames(), (std::vector<Frame>{{419, 1, hex("F80A")}}));
}

TEST_F(ParamTableTest, LinkDownChangesTheImageOnly)
{
    ctx.state.EcuConnessa = 0;
    clearFrames();
    // With the link down the image is still updated and the result says so, so the caller can tell
    // this from a completed write.
    EXPECT_EQ(table.SalvaParametro(16, "12"), EsitoSalvataggio::SoloImmagine);
    EXPECT_EQ(table.scrivi(9, 2), EsitoScrittura::SoloImmagine);
    EXPECT_EQ(image.ParamValori[15], 12);
    EXPECT_EQ(image.ParamValori[9], 2);
    EXPECT_EQ(frames(), std::vector<Frame>{});
    // The interpolation box writes whatever the link state.
    EXPECT_EQ(table.scrivi(29, 170, true), EsitoScrittura::Scritto);
    EXPECT_EQ(frames(), (std::vector<Frame>{{491, 1, hex("AA")}}));
}

TEST_F(ParamTableTest, AFailedWriteIsReported)
{
    ecu.setCellFault(417, ecusim::Fault::NoReply);
    EXPECT_EQ(table.SalvaParametro(18, "2000"), EsitoSalvataggio::Fallito);
    // The image keeps the new value even though the ECU did not take it, so after a failure the
    // two can differ.
    EXPECT_EQ(image.ParamValori[17], 2000);
}

// Step 6 is past the five steps of the 4-cylinder row and yields an empty result, distinct from a
// failed write. The step is turned into its factor before sending: step 4 sends 9, and step 7 of
// the 8-cylinder row sends 24 = 0x18.
TEST_F(ParamTableTest, RpmFactorStepOutsideTheRowWritesNothing)
{
    clearFrames();
    EXPECT_EQ(table.scriviFattoreRpm(6), std::nullopt);
    EXPECT_EQ(frames(), std::vector<Frame>{});
    EXPECT_EQ(table.scriviFattoreRpm(4), EsitoScrittura::Scritto);
    EXPECT_EQ(frames(), (std::vector<Frame>{{413, 1, hex("09")}}));
    ctx.state.TipoECU = 80;
    clearFrames();
    EXPECT_EQ(table.scriviFattoreRpm(7), EsitoScrittura::Scritto);
    EXPECT_EQ(frames(), (std::vector<Frame>{{413, 1, hex("18")}}));
}

TEST_F(ParamTableTest, InjectorTypeWritesTheCellThenTheConstantsOfTheFamily)
{
    struct Case { int tipoEcu; int type; std::vector<Frame> expected; };
    // Constants of the delivered settings: OstvenOld 24/12/180/110/1300/850 and
    // CIL8 OstvenNew 22/12/172/102/1250/800.
    const Case cases[] = {
        {40, 1, {{488, 1, hex("01")}, {0, 14, hex("B46E0000")}, {0, 16, hex("14055203")}, {0, 15, hex("180C0000")}}},
        {80, 2, {{488, 1, hex("02")}, {0, 14, hex("AC660000")}, {0, 16, hex("E2042003")}, {0, 15, hex("160C0000")}}},
    };
    for (const Case& c : cases) {
        ctx.state.TipoECU = static_cast<std::int16_t>(c.tipoEcu);
        clearFrames();
        const EsitoTipoIniettore r = table.scriviTipoIniettore(c.type);
        EXPECT_EQ(frames(), c.expected) << c.tipoEcu;
        EXPECT_EQ(r.comandiInviati, (std::vector<int>{14, 16, 15}));
        EXPECT_TRUE(r.comandiFalliti.empty());
        EXPECT_EQ(image.ParamValori[26], c.type);
    }
}

TEST_F(ParamTableTest, ARefusedCommandDoesNotStopTheNextOnes)
{
    ecu.setCommandFault(14, ecusim::Fault::NoReply);
    clearFrames();
    const EsitoTipoIniettore r = table.scriviTipoIniettore(0);
    EXPECT_EQ(r.comandiFalliti, std::vector<int>{14});
    // The list of sent commands includes the failed one, so success has to be judged from
    // comandiFalliti.
    EXPECT_EQ(r.comandiInviati, (std::vector<int>{14, 16, 15}));
    std::vector<int> commands;
    for (const Frame& f : frames()) commands.push_back(f.command);
    EXPECT_EQ(commands, (std::vector<int>{1, 14, 16, 15}));
    // The unanswered command is tried three times, yet it appears once among the frames compared
    // above.
    EXPECT_EQ(attemptsOf(14), std::vector<int>{3});
}

TEST_F(ParamTableTest, NoConstantsForOlderSoftwareAnUnknownTypeOrALinkDown)
{
    // 3.5 counts as older software because of its minor number, so the type is written but no
    // constants follow.
    image.DiagValori[1] = versionWord(3, 5);
    clearFrames();
    table.scriviTipoIniettore(1);
    EXPECT_EQ(frames(), (std::vector<Frame>{{488, 1, hex("01")}}));

    // 2.20 is the lowest version that counts as new, so now it is the type that holds the
    // constants back: 7 is outside the known 0 to 4, yet its cell is still written.
    image.DiagValori[1] = versionWord(2, 20);
    clearFrames();
    table.scriviTipoIniettore(7);
    EXPECT_EQ(frames(), (std::vector<Frame>{{488, 1, hex("07")}}));

    ctx.state.EcuConnessa = 0;
    clearFrames();
    EXPECT_EQ(table.scriviTipoIniettore(1).scrittura, EsitoScrittura::SoloImmagine);
    EXPECT_EQ(frames(), std::vector<Frame>{});
}
