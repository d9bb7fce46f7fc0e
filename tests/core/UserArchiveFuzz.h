#pragma once
// The body of the user archive's fuzz target, shared by the libFuzzer executable and the
// ordinary test that replays its seed corpus.
//
// Input: the archive's bytes, read in each of the code pages. Returns "" when every
// rule held, else what went wrong.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro {
std::string fuzzUserArchive(const std::uint8_t* data, std::size_t size);
}
