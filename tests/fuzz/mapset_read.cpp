// libFuzzer entry of the map-set reader's fuzz target; its seeds live in
// corpus/mapset_read and also run under ctest (MapSetReadFuzz.SeedCorpusKeepsTheReadingRules).
#include <cstdio>
#include <cstdlib>

#include "mapsets/MapSetReadFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = velmaro::fuzzMapSetRead(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "map-set read: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
