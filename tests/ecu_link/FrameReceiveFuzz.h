#pragma once
// The body of the receive-side fuzz target, shared by the libFuzzer executable and the
// ordinary test that replays its seed corpus.
//
// Input: byte 0 holds switches (bit 0 bootloader mode, bit 1 the bootloader handler
// consumes what it sees), then chunks of [length][bytes...] fed in turn to the receive
// side; the last 7 bytes also build a request that must parse back as itself.
// Returns "" when every rule held, else what went wrong.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmaro {
std::string fuzzFrameReceive(const std::uint8_t* data, std::size_t size);
}
