#include "FirmwareMaker.h"

#include "ecu_link/FirmwareCipher.h"

#include <cstdio>

namespace ecusim {

std::vector<std::uint8_t> makeFirmware(const std::vector<std::string>& plainRecords,
                                       const std::string& key, FirmwareOptions options)
{
    velmaro::FirmwareCipher cipher;
    cipher.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    std::vector<std::uint8_t> out;
    for (std::size_t r = 0; r < plainRecords.size(); ++r) {
        const std::string& record = plainRecords[r];
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            const auto plain = static_cast<std::uint8_t>(record[i]);
            sum = static_cast<std::uint8_t>(sum + plain);
            out.push_back(i == 0 ? plain : cipher.DecifraByte(plain));
        }
        if (options.trailingAfterLast || r + 1 < plainRecords.size()) {
            out.push_back(0x0A);
            out.push_back(sum);
        }
    }
    return out;
}

std::vector<std::string> testFirmwareRecords(std::size_t totalBytes, unsigned seed)
{
    std::vector<std::string> records;
    std::uint32_t state = seed * 2654435761u + 1;
    std::size_t stored = 0;
    unsigned address = 0;
    char hex[3];
    while (stored < totalBytes) {
        std::string record = ":10";
        std::snprintf(hex, sizeof hex, "%02X", (address >> 8) & 0xFF);
        record += hex;
        std::snprintf(hex, sizeof hex, "%02X", address & 0xFF);
        record += hex;
        record += "00";
        unsigned sum = 0x10 + ((address >> 8) & 0xFF) + (address & 0xFF);
        for (int i = 0; i < 16; ++i) {
            state = state * 1664525u + 1013904223u;
            const unsigned byte = (state >> 24) & 0xFF;
            sum += byte;
            std::snprintf(hex, sizeof hex, "%02X", byte);
            record += hex;
        }
        std::snprintf(hex, sizeof hex, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        record += hex;
        record += '\r';
        stored += record.size() + 2;
        address = (address + 16) & 0xFFFF;
        records.push_back(std::move(record));
    }
    records.push_back(":00000001FF\r");  // end of file
    return records;
}

}  // namespace ecusim
