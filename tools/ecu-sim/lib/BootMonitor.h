#pragma once
// The ECU's bootloader monitor, as the firmware window talks to it: a byte handler
// the simulator's port loop feeds in place of the frame handler.
//
// Power-up prints a banner ending with "Type ESC to enter monitor mode." and LF; ESC
// gives the prompt LF CR ">". At the prompt each command line (ended by CR) is echoed
// as it is typed; "CS OFF", "PROTECT_SECTORS OFF" and "PROTECT_RESET_VECTOR OFF" answer
// LF CR "OK." and the prompt; "HEXDWL" starts the download: the keystream starts afresh
// and records follow, each a plain first byte (":" or "S") and enciphered bytes up to
// the one that deciphers to CR, each answered by ACK (6). ESC where a record would start
// ends the download with the prompt; any other byte there is a command line again.
//
// Switches for tests: refuse record N, "E" before the ACK (a write of its own, the ACK
// following after a pause), "E" glued to the ACK in one write, silence. Thread-safe: the
// line's thread feeds it while a test sets switches and reads what was received.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimPty.h"
#include "ecu_link/FirmwareCipher.h"

namespace ecusim {

class BootMonitor : public ByteHandler {
public:
    enum class Mode { Off, Banner, Prompt, Download };

    // key: the 30 bytes the firmware files are enciphered with.
    explicit BootMonitor(std::string key, std::string version = "1.2");

    // ByteHandler: installing it on the line switches the ECU on with its bootloader.
    void onInstalled(SimOutput& out) override;
    void onBytes(const std::uint8_t* data, std::size_t n, Clock::time_point arrival, SimOutput& out) override;

    // Where the monitor writes, without switching it on (tests that feed it directly).
    void attach(SimOutput& out);
    // Switching the ECU on with the bootloader: the banner, then the wait for ESC.
    // An empty version leaves "Ver" out of the banner.
    void powerUp();
    void setVersion(std::string version);
    // Switching it off: it hears nothing until the next powerUp().
    void powerOff();

    // Bytes from the PC (on the line: onBytes).
    void receive(const std::uint8_t* data, std::size_t size);
    void receive(const std::string& bytes)
    {
        receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    // 0: no refusal; n: the n-th record after each "HEXDWL" is refused with NAK.
    void setRefuseRecord(int n);
    // "E" alone, then the ACK `gap` later.
    void setEBeforeAck(bool on, std::chrono::milliseconds gap = std::chrono::milliseconds(100));
    void setGlueAck(bool on);
    void setSilent(bool on);
    // 0: answers at once; else the line runs at this baud, 10 bits a byte: what the PC
    // sends takes its time to come in, and each answer leaves when its cause has.
    void setWireTiming(int baud);

    Mode mode() const;
    // The command lines received at the prompt, in order ("HEXDWL" included).
    std::vector<std::string> commands() const;
    // The plain records accepted in the latest download (from its first record on).
    std::vector<std::string> flashed() const;
    // How many ESC bytes arrived, and how many records were answered since power-up.
    int escapes() const;
    int recordsAnswered() const;

private:
    void lineByte(std::uint8_t b, std::string& echo);
    void command(const std::string& line);
    void recordByte(std::uint8_t b, std::string& echo);
    void answerRecord();
    void flushEcho(std::string& echo);
    void write(const std::string& bytes);
    void write(const std::string& bytes, Clock::time_point at);

    mutable std::recursive_mutex mutex_;
    std::string key_;
    std::string version_;
    SimOutput* out_ = nullptr;
    velmaro::FirmwareCipher cipher_;
    Mode mode_ = Mode::Off;  // until powerUp()
    std::string line_;
    std::string record_;
    bool inRecord_ = false;
    int recordIndex_ = 0;
    int refuseRecord_ = 0;
    bool eBeforeAck_ = false;
    std::chrono::milliseconds eGap_{100};
    int baud_ = 0;
    Clock::time_point lineFree_{};  // when the bytes received so far have all come in
    bool glueAck_ = false;
    bool silent_ = false;
    std::vector<std::string> commands_;
    std::vector<std::string> flashed_;
    int escapes_ = 0;
    int answered_ = 0;
};

}  // namespace ecusim
