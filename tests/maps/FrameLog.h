#pragma once
// The writes the simulated ECU received, as (cell, data) in order. A write sent again at
// once with the same cell and data (the next attempt after a reply that came too late on
// a busy machine, or after no reply at all) counts once, so a list compares the same
// however many attempts the line needed.

#include <cstdint>
#include <utility>
#include <vector>

#include "EcuSimulator.h"

namespace velmaro::test {

using CellWrites = std::vector<std::pair<int, std::uint32_t>>;

inline CellWrites distinctWrites(const std::vector<ecusim::Request>& frames)
{
    CellWrites out;
    for (const ecusim::Request& r : frames) {
        if (r.command != 1) continue;
        const std::pair<int, std::uint32_t> w{r.cell, r.data};
        if (out.empty() || out.back() != w) out.push_back(w);
    }
    return out;
}

}  // namespace velmaro::test
