#pragma once
// The gas ECU as the program sees it over the line: 1024 cells of the memory map's
// widths with plausible contents, read replies echoing the word, acknowledge (command
// 4) for writes and commands, the command table's side effects. Fault switches per
// cell or per command, link down and up, an ordered log of the frames received, and an
// optional wire timing that makes it behave as a real line at a given baud rate.
//
// Thread-safe: tests change cells and faults and read the log while the simulator's
// thread answers frames. Extension points for later behaviour: command handlers
// (setCommandHandler), cell-write hooks (setWriteHook) and cell-read hooks
// (setReadHook), all called on the simulator's thread with the simulator's lock held
// (they may call its methods).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "SimPty.h"

namespace ecusim {

constexpr int NumCells = 1024;

// A frame as the simulator received it.
struct Request {
    std::array<std::uint8_t, 9> bytes{};
    std::uint16_t word = 0;
    int cell = 0;       // bits 0..9
    int command = 0;    // bits 10..15
    std::uint32_t data = 0;  // bytes 3..6, least significant first
    bool checksumOk = true;
    Clock::time_point arrival{};  // when its first byte came out of the line
    // When the program wrote it, as the program told (noteWriting); else `arrival`. On a
    // loaded machine a pseudo-terminal can hand bytes over a long time after they were
    // written, and several writes at once: this is the time to measure retries by.
    Clock::time_point sent{};
};

enum class Fault {
    None,
    NoReply,      // say nothing
    BadChecksum,  // the right reply with a wrong checksum
    WrongEcho,    // reads: another cell's word; writes and commands: the request's word, not an acknowledge
    Late,         // the right reply, lateDelayMs (1.5 s unless set) after the request: far past
                  // the program's 200 ms, so that no delay on a loaded machine makes it in time
    StrayBytes,   // four stray bytes in front of the reply, in the same write
    Split,        // the reply in three writes a few milliseconds apart
    TwoFrames,    // a stale frame (another cell's echo) and the reply in one write
    Acknowledge,  // an acknowledge where the echo belongs: reads get cell + 4 * 1024,
                  // writes and commands an acknowledge that names the next cell
};

class EcuSimulator : public ByteHandler {
public:
    EcuSimulator();

    // --- cells ---
    std::uint32_t cell(int n) const;
    void setCell(int n, std::uint32_t value);  // stored as the cell's width allows
    static int width(int n);                   // 1, 2 or 4 as the ECU's memory map says (its own table)
    void resetCells();                         // back to the defaults

    // --- faults ---
    // `count` occurrences (-1: until cleared). Cell faults apply to reads and writes of
    // that cell, command faults to commands 2 and above.
    void setCellFault(int cell, Fault fault, int count = -1);
    void setCommandFault(int command, Fault fault, int count = -1);
    void clearFaults();
    void setLinkUp(bool up);  // down: frames are logged and nothing is answered
    bool linkUp() const;
    void setLateDelayMs(int ms);

    // --- wire timing: 0 = replies at once; else a line at this baud, 10 bits a byte ---
    // The reply is handed over whole when its last byte would have arrived; with
    // per-byte pacing each byte goes out alone at its own time instead.
    void setWireTiming(int baud);
    int wireTiming() const;
    void setPerBytePacing(bool on);

    // --- the program's side of the line ---
    // The program is about to write these bytes: a frame found on the line with the
    // same bytes later carries this time as its `sent` time. Called from the program's
    // thread before the write (SimulatedEcuLine wires it to the program's port).
    void noteWriting(const std::uint8_t* data, std::size_t n, Clock::time_point at);

    // --- log of frames received, oldest first ---
    std::vector<Request> log() const;
    std::size_t logSize() const;
    void clearLog();

    // --- extension points ---
    // Handles a command (2 and above); returns whether to acknowledge it. Replaces the
    // built-in behaviour of that command.
    using CommandHandler = std::function<bool(EcuSimulator&, const Request&)>;
    void setCommandHandler(int command, CommandHandler handler);
    // Called after a write has stored its value in the cell.
    using WriteHook = std::function<void(EcuSimulator&, int cell, std::uint32_t value)>;
    void setWriteHook(int cell, WriteHook hook);
    // Called when a read of the cell is about to be answered; what it stores in the cell
    // is what the reply carries.
    using ReadHook = std::function<void(EcuSimulator&, int cell)>;
    void setReadHook(int cell, ReadHook hook);

    // Pure frame helpers (also used by tests).
    static std::array<std::uint8_t, 9> makeFrame(std::uint16_t word, std::uint32_t data);

    // ByteHandler: parse frames from the line, answer them.
    void onBytes(const std::uint8_t* data, std::size_t n, Clock::time_point arrival, SimOutput& out) override;

private:
    struct FaultSlot {
        Fault fault = Fault::None;
        int count = -1;
    };
    Fault takeFault(std::map<int, FaultSlot>& table, int key);
    void handle(const Request& req, Clock::time_point firstByte, SimOutput& out);
    bool runCommand(const Request& req);
    double byteTimeUs() const;

    mutable std::recursive_mutex mutex_;
    std::array<std::uint32_t, NumCells> cells_{};
    std::map<int, FaultSlot> cellFaults_;
    std::map<int, FaultSlot> commandFaults_;
    std::map<int, CommandHandler> commandHandlers_;
    std::map<int, WriteHook> writeHooks_;
    std::map<int, ReadHook> readHooks_;
    bool linkUp_ = true;
    int lateDelayMs_ = 1500;
    int baud_ = 0;
    bool perBytePacing_ = false;
    std::vector<Request> log_;
    // Parser state: bytes not yet part of a frame, with their arrival times.
    std::vector<std::uint8_t> rx_;
    std::vector<Clock::time_point> rxTime_;
    // What the program said it was writing, oldest first, not yet found on the line.
    std::deque<std::pair<std::vector<std::uint8_t>, Clock::time_point>> notedWrites_;
};

// The simulator on its pseudo-terminal: what tests, benchmarks and the executable use.
class SimulatedEcu {
public:
    SimulatedEcu();
    ~SimulatedEcu();
    bool start(std::string* error = nullptr);  // opens the line and starts answering
    void stop();
    const std::string& path() const { return pty.slavePath(); }

    // Puts the ECU's frame handler back on the line (after another handler was installed).
    void restoreEcuHandler();

    std::shared_ptr<EcuSimulator> ecuPtr;
    EcuSimulator& ecu;
    SimPty pty;
};

}  // namespace ecusim
