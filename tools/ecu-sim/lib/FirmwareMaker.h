#pragma once
// Makes firmware files (".cpt") in the stored format, for tests, benchmarks and trying
// the firmware window against the simulator: each plain record's first byte is stored
// as it is, the rest enciphered up to and including its final CR, then two bytes that
// are never sent. The keystream runs on from record to record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ecusim {

struct FirmwareOptions {
    // Whether the two bytes follow the last record too (a file may end at its last CR).
    bool trailingAfterLast = true;
};

// The stored bytes of plain records (each ends with CR and holds no other CR after its
// first byte), enciphered with the 30-byte key.
std::vector<std::uint8_t> makeFirmware(const std::vector<std::string>& plainRecords,
                                       const std::string& key, FirmwareOptions options = {});

// Plain records of a test program in the Intel HEX layout (":" count, address, type,
// data, checksum, CR), about totalBytes long once stored; the content follows the seed.
std::vector<std::string> testFirmwareRecords(std::size_t totalBytes, unsigned seed = 1);

// The firmware key of a settings file: [Impostazioni] "ChiaveFirmware", its bytes as stored
// (blanks and enclosing quotes stripped); empty when the file or the key is missing.
std::string firmwareKeyFromSettings(const std::string& iniPath);

// Writes a test firmware of about `bytes` bytes enciphered with the key of that settings
// file; false (with a line on standard error) when it cannot.
bool writeTestFirmware(const std::string& outPath, std::size_t bytes, const std::string& iniPath);

}  // namespace ecusim
