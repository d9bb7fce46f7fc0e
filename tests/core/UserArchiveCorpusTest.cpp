// Replays the seed corpus of the user archive's fuzz target as an ordinary test.
#include "core/UserArchiveFuzz.h"
#include "support/SeedCorpus.h"

TEST(UserArchiveFuzz, SeedCorpusKeepsTheArchiveRules)
{
    velmaro::test::replaySeedCorpus("user_archive", velmaro::fuzzUserArchive);
}
