/*
 * Plays the ECU's side of a bootloader dialogue as a state machine fed byte by byte. Bytes enter
 * through onBytes(), which books their time on the wire, and go on to receive(), which hands each
 * to the handler for the current mode: lineByte() gathers a command, recordByte() deciphers a
 * record, and command() and answerRecord() reply through write(). HEXDWL moves the prompt to the
 * download; an ESC between records, a refused record or a byte that starts no record moves it
 * back. One mutex guards all the state, and nothing is sent until an output has been attached.
 */
#include "BootMonitor.h"

#include <algorithm>

namespace ecusim {

namespace {
constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;
constexpr char ACK = 6;
constexpr char NAK = 0x15;
const std::string kPrompt = "\n\r>";
}  // namespace

BootMonitor::BootMonitor(std::string key, std::string version)
    : key_(std::move(key)), version_(std::move(version))
{
}

void BootMonitor::attach(SimOutput& out)
{
    std::lock_guard lock(mutex_);
    out_ = &out;
}

void BootMonitor::onInstalled(SimOutput& out)
{
    attach(out);
    powerUp();
}

// Books the batch on the simulated line before handling it, so that replies made in receive() see
// the new lineFree_. Ten bits a byte at 9600 baud is 1041666 ns; a batch arriving while the line
// is still busy queues behind the earlier one. receive() locks again, hence the recursive mutex.
void BootMonitor::onBytes(const std::uint8_t* data, std::size_t n, Clock::time_point arrival, SimOutput& out)
{
    std::lock_guard lock(mutex_);
    out_ = &out;
    if (baud_ > 0) {
        const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud_);
        lineFree_ = std::max(lineFree_, arrival) + byteTime * static_cast<long long>(n);
    }
    receive(data, n);
}

void BootMonitor::setWireTiming(int baud)
{
    std::lock_guard lock(mutex_);
    baud_ = baud > 0 ? baud : 0;
    lineFree_ = {};
}

// Needs the mutex held, as it reads baud_ and lineFree_.
void BootMonitor::write(const std::string& bytes)
{
    write(bytes, baud_ > 0 ? std::max(lineFree_, Clock::now()) : Clock::now());
}

void BootMonitor::write(const std::string& bytes, Clock::time_point at)
{
    if (out_) out_->send(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), at);
}

void BootMonitor::setVersion(std::string version)
{
    std::lock_guard lock(mutex_);
    version_ = std::move(version);
}

void BootMonitor::powerUp()
{
    std::lock_guard lock(mutex_);
    mode_ = Mode::Banner;
    line_.clear();
    record_.clear();
    inRecord_ = false;
    recordIndex_ = 0;
    flashed_.clear();
    // The mode is already Banner here, so a monitor silenced at power-up still takes an ESC once
    // silence is lifted.
    if (silent_) return;
    std::string banner = "\n\rBoot monitor";
    if (!version_.empty()) banner += " Ver" + version_;
    banner += "\n\rType ESC to enter monitor mode.\n";
    write(banner);
}

void BootMonitor::powerOff()
{
    std::lock_guard lock(mutex_);
    mode_ = Mode::Off;
}

void BootMonitor::setRefuseRecord(int n) { std::lock_guard lock(mutex_); refuseRecord_ = n; }
void BootMonitor::setEBeforeAck(bool on, std::chrono::milliseconds gap)
{
    std::lock_guard lock(mutex_);
    eBeforeAck_ = on;
    eGap_ = gap;
}
void BootMonitor::setGlueAck(bool on) { std::lock_guard lock(mutex_); glueAck_ = on; }
void BootMonitor::setSilent(bool on) { std::lock_guard lock(mutex_); silent_ = on; }

BootMonitor::Mode BootMonitor::mode() const { std::lock_guard lock(mutex_); return mode_; }
std::vector<std::string> BootMonitor::commands() const { std::lock_guard lock(mutex_); return commands_; }
std::vector<std::string> BootMonitor::flashed() const { std::lock_guard lock(mutex_); return flashed_; }
int BootMonitor::escapes() const { std::lock_guard lock(mutex_); return escapes_; }
int BootMonitor::recordsAnswered() const { std::lock_guard lock(mutex_); return answered_; }

// Echo is collected over the whole batch and sent in one write, except where a reply must follow
// it. Silence drops the bytes before they are counted or change the mode.
void BootMonitor::receive(const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(mutex_);
    if (silent_) return;
    std::string echo;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b == ESC) ++escapes_;
        switch (mode_) {
        case Mode::Off: break;
        case Mode::Banner:
            if (b == ESC) {
                mode_ = Mode::Prompt;
                write(kPrompt);
            }
            break;
        case Mode::Prompt: lineByte(b, echo); break;
        case Mode::Download: recordByte(b, echo); break;
        }
    }
    flushEcho(echo);
}

void BootMonitor::flushEcho(std::string& echo)
{
    if (!echo.empty()) write(echo);
    echo.clear();
}

void BootMonitor::lineByte(std::uint8_t b, std::string& echo)
{
    if (b == ESC) {
        line_.clear();
        flushEcho(echo);
        write(kPrompt);
    } else if (b == CR) {
        // The echo goes out before the command's answer, or the PC would read them in the wrong
        // order. The CR itself is not echoed.
        flushEcho(echo);
        const std::string line = line_;
        line_.clear();
        command(line);
    } else if (b != LF) {
        line_ += static_cast<char>(b);
        echo += static_cast<char>(b);
    }
}

void BootMonitor::command(const std::string& line)
{
    if (line.empty()) return;  // a CR after ESC: nothing to do
    commands_.push_back(line);
    if (line == "CS OFF" || line == "PROTECT_SECTORS OFF" || line == "PROTECT_RESET_VECTOR OFF") {
        write("\n\rOK." + kPrompt);
    } else if (line == "HEXDWL") {
        // No answer is written: the echoed command is all the PC gets before the first record.
        mode_ = Mode::Download;
        cipher_.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key_.data()), key_.size());
        inRecord_ = false;
        record_.clear();
        recordIndex_ = 0;
    } else {
        write("\n\rERROR" + kPrompt);
    }
}

void BootMonitor::recordByte(std::uint8_t b, std::string& echo)
{
    if (!inRecord_) {
        if (b == ESC) {
            mode_ = Mode::Prompt;
            write(kPrompt);
        } else if (b == ':' || b == 'S') {
            // Cleared here and not at HEXDWL, so a download left before its first record keeps the
            // previous list readable.
            if (recordIndex_ == 0) flashed_.clear();  // a new download's first record
            inRecord_ = true;
            record_.assign(1, static_cast<char>(b));
        } else {
            mode_ = Mode::Prompt;  // not a record: a command line
            // The byte is passed on because it is already the first character of the command.
            lineByte(b, echo);
        }
        return;
    }
    // Inside a record even a byte equal to ESC is cipher data. The cipher is not restarted between
    // records, so each byte must pass through it exactly once and in order.
    const std::uint8_t plain = cipher_.DecifraByte(b);
    record_ += static_cast<char>(plain);
    if (plain == CR) answerRecord();
}

void BootMonitor::answerRecord()
{
    inRecord_ = false;
    ++recordIndex_;
    ++answered_;
    // The index counts from 1, so 0 never matches. With 2, the first record is stored and
    // acknowledged, the second gets NAK and is not stored, though it counts as answered.
    if (recordIndex_ == refuseRecord_) {
        mode_ = Mode::Prompt;  // the download is over; the PC starts it again
        write(std::string(1, NAK));
        return;
    }
    flashed_.push_back(record_);
    if (glueAck_) {
        write(std::string("E") + ACK);
    } else if (eBeforeAck_) {
        // Both writes are timed from this one instant, which keeps the gap exact.
        const auto now = baud_ > 0 ? std::max(lineFree_, Clock::now()) : Clock::now();
        write("E", now);
        write(std::string(1, ACK), now + eGap_);
    } else {
        write(std::string(1, ACK));
    }
}

}  // namespace ecusim
