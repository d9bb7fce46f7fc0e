#pragma once
// The body of the map-set reader's fuzz target, shared by the libFuzzer executable and
// the ordinary test that replays its seed corpus.
//
// Input: byte 0 chooses the locale (bit 0: "," as the decimal separator, else ".")
// and the code page (bit 1: Windows-1250, else Windows-1252); the rest is the file.
// Returns "" when every rule held, else what went wrong.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro {
std::string fuzzMapSetRead(const std::uint8_t* data, std::size_t size);
}
