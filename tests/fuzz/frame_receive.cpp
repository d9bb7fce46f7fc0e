// libFuzzer entry of the receive-side fuzz target; its seeds live in corpus/frame_receive
// and also run under ctest (test FrameReceiveFuzz.SeedCorpusKeepsTheReceiveRule).
#include <cstdio>
#include <cstdlib>

#include "ecu_link/FrameReceiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = velmaro::fuzzFrameReceive(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "frame receive: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
