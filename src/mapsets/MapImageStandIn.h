#pragma once
// STAND-IN, to be replaced by ecu_link's EcuImage as soon as it is in main: the parts
// of the PC-side ECU image that a map-set file holds, with the image's own names and
// types, so that the file code switches to the real image by changing one alias.

#include <array>
#include <cstdint>

namespace velmaro {

struct StandInCellaMappaMolt {
    std::int32_t Molt = 0;
    std::int32_t ParteAlta = 0;
    std::int32_t TbenzTarget = 0;
};

struct StandInEcuImage {
    std::array<std::int32_t, 39> ParamValori{};
    std::array<std::int32_t, 33> DiagValori{};
    std::array<std::array<StandInCellaMappaMolt, 11>, 9> MappaMolt{};
    std::array<std::int16_t, 11> VettIntervalliRpm{};
    std::array<std::int16_t, 9> VettIntervalliMap{};
    std::array<float, 16> VettPrailRpm{};
    std::array<float, 16> VettMoltTrail{};
    std::array<float, 16> VettMoltPrail{};
    std::array<float, 10> VettMoltPortata{};
    std::array<std::array<std::uint16_t, 11>, 8> VettMoltInj{};
};

using MapImage = StandInEcuImage;

}  // namespace velmaro
