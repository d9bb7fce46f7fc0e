// libFuzzer entry of the user archive's fuzz target; its seeds live in
// corpus/user_archive and also run under ctest (UserArchiveFuzz.SeedCorpusKeepsTheArchiveRules).
#include <cstdio>
#include <cstdlib>

#include "core/UserArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = velmaro::fuzzUserArchive(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "user archive: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
