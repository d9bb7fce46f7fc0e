/*
 * Builds firmware images: plain records are generated, enciphered into the stored byte stream and
 * written to disk with a key looked up in a settings file. writeTestFirmware runs these steps and
 * returns before it opens the output when there is no key. The same size and seed give the same
 * records again, so a test can compare against them.
 */
#include "FirmwareMaker.h"

#include "ecu_link/FirmwareCipher.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace ecusim {

std::vector<std::uint8_t> makeFirmware(const std::vector<std::string>& plainRecords,
                                       const std::string& key, FirmwareOptions options)
{
    // Set up once, outside the loop, so that each record is enciphered from where the previous one
    // left the cipher.
    velmaro::FirmwareCipher cipher;
    cipher.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    std::vector<std::uint8_t> out;
    for (std::size_t r = 0; r < plainRecords.size(); ++r) {
        const std::string& record = plainRecords[r];
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            const auto plain = static_cast<std::uint8_t>(record[i]);
            // The sum runs over the plain bytes, the first one and the CR included, and wraps at
            // 256: ":00000001FF" with its CR adds up to 596, stored as 0x54.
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
    // A data record is 44 characters and counts as 46 with its two trailing bytes. The loop ends
    // once the target is reached, so 100 gives three records (138 bytes) and 0 gives the end
    // record alone.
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
            // The top byte is taken because the low bits of such a generator repeat after short
            // cycles.
            const unsigned byte = (state >> 24) & 0xFF;
            sum += byte;
            std::snprintf(hex, sizeof hex, "%02X", byte);
            record += hex;
        }
        // Two's complement of the sum: 0x01 gives FF. The outer mask is for a low byte of 0, where
        // 0x100 would need three digits.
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

namespace {
std::string trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool writeTestFirmware(const std::string& outPath, std::size_t bytes, const std::string& iniPath)
{
    const std::string key = firmwareKeyFromSettings(iniPath);
    if (key.empty()) {
        std::fprintf(stderr, "no firmware key in %s\n", iniPath.c_str());
        return false;
    }
    const auto file = makeFirmware(testFirmwareRecords(bytes), key);
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        return false;
    }
    return true;
}

std::string firmwareKeyFromSettings(const std::string& iniPath)
{
    std::ifstream in(iniPath, std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = lower(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto eq = line.find('=');
        if (section != "impostazioni" || eq == std::string::npos) continue;
        if (lower(trim(line.substr(0, eq))) != "chiavefirmware") continue;
        // The value keeps its case and any further '=', as the split is at the first one. The
        // first matching line decides, even when its value is empty.
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace ecusim
