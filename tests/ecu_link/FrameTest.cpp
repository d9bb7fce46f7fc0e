// The frame layer without a port: building requests and the receive rule.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"

using namespace velmaro;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace frame_test {

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

struct Link {
    ProgramState state;
    EcuImage image;
    ConnSeriale link{state, image};
};
}  // namespace

TEST(Frame, RequestsCarryThePreviousDataBytesWhenTheirDataIsEmpty)
{
    FrameBytes f{};
    CostruisciFrame(f, 441, {}, 0);
    EXPECT_EQ(frameToBytes(f), hex("F5B90100000000BA5F"));
    CostruisciFrame(f, 414, QByteArray(1, char(0x2C)), 1);  // 300 written with width 1
    EXPECT_EQ(frameToBytes(f), hex("F59E052C000000CF5F"));
    CostruisciFrame(f, 0, {}, 2);  // the presence check repeats 2C
    EXPECT_EQ(frameToBytes(f), hex("F500082C000000345F"));
    CostruisciFrame(f, 16, hex("0102"), 0);  // a 2-byte data string clears bytes 5..6
    EXPECT_EQ(frameToBytes(f), hex("F5100001020000135F"));
    EXPECT_EQ(f[9], 0);
    EXPECT_EQ(f[10], 0);
}

TEST(Frame, ReceiveTakesTheFrameAtTheEndOfTheBuffer)
{
    struct Case {
        const char* name;
        std::vector<const char*> chunks;
        bool valid;
        const char* frame;      // expected FrameRicevuto, "" when none is taken
        const char* leftOver;   // BufferRicezione afterwards
    };
    const Case cases[] = {
        {"plain reply", {"F5B901C7010000825F"}, true, "F5B901C7010000825F", ""},
        {"four stray bytes in front", {"00113342F5B901C7010000825F"}, true, "F5B901C7010000825F", ""},
        {"a late reply then the current one", {"F5B90196010000515FF5010001000000025F"}, true, "F5010001000000025F", ""},
        {"split in three", {"F5B901", "C70100", "00825F"}, true, "F5B901C7010000825F", ""},
        {"ends in 5F without F5 nine from the end", {"0102030405060708095F"}, false, "", "0102030405060708095F"},
        {"then completed by a valid frame", {"0102035F", "F5B901C7010000825F"}, true, "F5B901C7010000825F", ""},
        {"wrong checksum empties the buffer", {"F5B901C7010000835F"}, false, "F5B901C7010000835F", ""},
    };
    for (const Case& c : cases) {
        Link l;
        l.link.FrameRicevuto.fill(0);
        for (const char* chunk : c.chunks) l.link.receiveChunk(hex(chunk));
        EXPECT_EQ(l.link.RispostaValida, c.valid) << c.name;
        QByteArray got;
        if (l.link.FrameRicevuto[0] != 0) got = frameToBytes(l.link.FrameRicevuto);
        EXPECT_EQ(got, hex(c.frame)) << c.name;
        EXPECT_EQ(l.link.BufferRicezione, hex(c.leftOver)) << c.name;
    }
}

TEST(Frame, ABadFrameAfterAGoodOneClearsTheValidMark)
{
    Link l;
    l.link.receiveChunk(hex("F5B901C7010000825F"));
    ASSERT_TRUE(l.link.RispostaValida);
    l.link.receiveChunk(hex("F5B901C7010000835F"));
    EXPECT_FALSE(l.link.RispostaValida);
}

TEST(Frame, BootLoaderModeHandsEveryChunkToTheHandler)
{
    Link l;
    l.state.ModoBootLoader = true;
    QList<QByteArray> seen;
    l.link.setBootLoaderHandler([&](QByteArray& buffer) {
        seen << buffer;
        if (buffer.endsWith('>')) buffer.clear();  // the dialogue may consume the text
    });
    l.link.receiveChunk("\n\r");
    l.link.receiveChunk(">");
    l.link.receiveChunk(hex("F5B901C7010000825F"));  // frames are not parsed in this mode
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QByteArray("\n\r"));
    EXPECT_EQ(seen[1], QByteArray("\n\r>"));
    EXPECT_EQ(seen[2], hex("F5B901C7010000825F"));
    EXPECT_FALSE(l.link.RispostaValida);
}

TEST(Frame, BootLoaderModeSendsNothingAndWaitsForNothing)
{
    Link l;
    l.state.ModoBootLoader = true;
    EXPECT_TRUE(l.link.InviaFrame(441, {}, 0));
    EXPECT_FALSE(l.link.AttendiRisposta());
    // Each operation gives up after its single attempt; the read also fails its presence check.
    l.state.EcuConnessa = 1;
    EXPECT_EQ(l.link.LeggiIndirizzo(441, 2), -1);
    EXPECT_EQ(l.state.EcuConnessa, 0);
    EXPECT_FALSE(l.link.ScriviIndirizzo(414, 1, 3));
    EXPECT_FALSE(l.link.InviaComando(0, 2));
}

TEST(Frame, ValuesToWriteBecome32BitPatterns)
{
    struct Case { double value; std::optional<std::uint32_t> pattern; };
    for (const Case& c : {Case{2.5, 2u}, Case{3.5, 4u}, Case{-2, 0xFFFFFFFEu}, Case{70000, 70000u},
                          Case{4294967295.0, 0xFFFFFFFFu}, Case{-2147483648.0, 0x80000000u},
                          Case{4294967296.0, std::nullopt}, Case{-2147483649.0, std::nullopt},
                          Case{std::nan(""), std::nullopt}})
        EXPECT_EQ(ConnSeriale::patternDiValore(c.value), c.pattern) << c.value;
}

TEST(Frame, ErrorEventResetsTheReceiveState)
{
    Link l;
    l.link.receiveChunk(hex("0102"));
    l.link.RispostaValida = true;
    l.link.Comm1_OnComm(comEventFrame);
    EXPECT_TRUE(l.link.BufferRicezione.isEmpty());
    EXPECT_FALSE(l.link.RispostaValida);
    // Events that are not errors leave it alone.
    l.link.receiveChunk(hex("0102"));
    l.link.Comm1_OnComm(1002);
    EXPECT_EQ(l.link.BufferRicezione, hex("0102"));
}

}  // namespace frame_test
