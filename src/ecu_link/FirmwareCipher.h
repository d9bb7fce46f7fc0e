#pragma once
// The stream cipher of the firmware files: the RC4 key schedule and output step on a
// state of 30 entries, every index taken modulo 30. The keystream values lie in 0..29,
// so deciphering changes only the five low bits of a byte; enciphering is the same step.
// Plain C++ without Qt: the ECU simulator deciphers with this same class.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace velmaro {

class FirmwareCipher {
public:
    static constexpr int KeyLength = 30;

    // Key schedule: the key bytes (repeated from the start when fewer than 30) mix the
    // state; the indices start at 0. Done afresh at every send of a file.
    void InizializzaCifratura(const std::uint8_t* key, std::size_t length)
    {
        CifraI = 0;
        CifraJ = 0;
        for (int n = 0; n < KeyLength; ++n) {
            ChiaveCifra[n] = length == 0 ? 0 : key[static_cast<std::size_t>(n) % length];
            StatoCifra[n] = static_cast<std::uint8_t>(n);
        }
        int j = 0;
        for (int n = 0; n < KeyLength; ++n) {
            j = (j + StatoCifra[n] + ChiaveCifra[n]) % KeyLength;
            std::swap(StatoCifra[n], StatoCifra[j]);
        }
    }

    // One keystream step: b XOR the next keystream value.
    std::uint8_t DecifraByte(std::uint8_t b)
    {
        CifraI = (CifraI + 1) % KeyLength;
        CifraJ = (CifraJ + StatoCifra[CifraI]) % KeyLength;
        std::swap(StatoCifra[CifraI], StatoCifra[CifraJ]);
        return static_cast<std::uint8_t>(StatoCifra[(StatoCifra[CifraI] + StatoCifra[CifraJ]) % KeyLength] ^ b);
    }

private:
    std::array<std::uint8_t, KeyLength> StatoCifra{};
    std::array<std::uint8_t, KeyLength> ChiaveCifra{};
    int CifraI = 0;
    int CifraJ = 0;
};

}  // namespace velmaro
