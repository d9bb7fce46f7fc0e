#pragma once
// For tests that fill the image by hand: every entry of it known (EcuImage::known) and
// every per-injector word (VettMoltInjLetto), as a complete map set leaves them; the
// calibration marks (entry 12) are left as they are, as a map set leaves them.

#include "ecu_link/EcuImage.h"

namespace velmaro::test {

inline void markEveryEntryKnown(EcuImage& image)
{
    auto all = [](auto& flags) { flags.fill(true); };
    EcuImage::KnownEntries& k = image.known;
    all(k.param);
    for (auto& row : k.multiplier) all(row);
    for (auto& row : k.target) all(row);
    all(k.rpmBreakpoints);
    all(k.mapBreakpoints);
    all(k.prailRpm);
    all(k.moltTrail);
    all(k.moltPrail);
    all(k.moltPortata);
    for (auto& injector : image.VettMoltInjLetto) all(injector);
}

}  // namespace velmaro::test
