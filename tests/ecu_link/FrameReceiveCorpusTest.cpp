// Replays the seed corpus of the receive-side fuzz target as an ordinary test.
#include "ecu_link/FrameReceiveFuzz.h"
#include "support/SeedCorpus.h"

TEST(FrameReceiveFuzz, SeedCorpusKeepsTheReceiveRule)
{
    velmaro::test::replaySeedCorpus("frame_receive", velmaro::fuzzFrameReceive);
}
