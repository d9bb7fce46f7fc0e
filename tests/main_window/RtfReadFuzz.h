#pragma once
// The body of the notes' RTF reader fuzz target, shared by the libFuzzer executable and
// the ordinary test that replays its seed corpus. Needs a QGuiApplication.
//
// Input: the file, read in each of the code pages. Returns "" when every rule held,
// else what went wrong.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro {
std::string fuzzRtfRead(const std::uint8_t* data, std::size_t size);
}
