// Replays the seed corpus of the notes' RTF reader fuzz target as an ordinary test.
#include "main_window/RtfReadFuzz.h"
#include "support/SeedCorpus.h"

TEST(RtfReadFuzz, SeedCorpusKeepsTheReadingRules)
{
    velmaro::test::replaySeedCorpus("rtf_read", velmaro::fuzzRtfRead);
}
