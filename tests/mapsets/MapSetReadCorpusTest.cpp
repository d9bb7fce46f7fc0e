// Replays the seed corpus of the map-set reader's fuzz target as an ordinary test.
#include "mapsets/MapSetReadFuzz.h"
#include "support/SeedCorpus.h"

TEST(MapSetReadFuzz, SeedCorpusKeepsTheReadingRules)
{
    velmaro::test::replaySeedCorpus("mapset_read", velmaro::fuzzMapSetRead);
}
