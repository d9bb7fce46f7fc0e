#include "EcuSimulator.h"

#include <algorithm>

namespace ecusim {

namespace {

// The ECU's cell widths in bytes, written here from its memory map on their own (the
// simulator does not take them from the program, so that a wrong width in the program
// shows up against the "ECU"). Cells in no range hold four bytes.
struct CellRange {
    int first, last, bytes;
};
constexpr CellRange kCellWidths[] = {
    {1, 11, 2},     // live sensors 0..10
    {12, 14, 2},    // minimum petrol time (on petrol), minimum petrol time on gas, DeltaTar
    {15, 19, 2},    // live sensors 11..15: 16 is the K target, 17 K
    {20, 20, 2},    // map quotient (the map editor reads two bytes)
    {21, 31, 2},    // RPM breakpoints
    {37, 45, 2},    // MAP breakpoints
    {53, 68, 2},    // Prail_RPM
    {69, 167, 4},   // map multipliers, ParteAlta in the high word
    {168, 189, 4},  // injectors 1 and 3, 2 and 4
    {190, 288, 2},  // petrol-time targets
    {289, 299, 4},  // injectors 5 and 7
    {320, 320, 2},  // live sensor 16
    {325, 366, 4},  // Molt_Trail, Molt_Prail, Molt_Portata (IEEE single)
    {373, 383, 4},  // injectors 6 and 8
    {399, 399, 1},  // time unit
    {400, 414, 1},  // parameters 0..14
    {415, 423, 2},  // parameters 15..21, cold reducer threshold, calibration temperature
    {439, 440, 1},  // relay, general diagnosis
    {441, 441, 2},  // software version word
    {442, 449, 1},  // sensor faults, sensor and cold reducer counters, diagnostic enable mask
    {450, 459, 2},  // injector faults and counters
    {460, 461, 4},  // gas and petrol running times
    {462, 472, 1},  // failure history codes and times, fuel
    {475, 477, 2},  // minimum RPM, minimum MAP, DPTar
    {485, 491, 1},  // calibration register, pick-up, comparator, injector type, 489, 490, interpolation
    {510, 510, 2},  // parent map
    {511, 511, 1},  // nozzle type
};

std::uint32_t maskFor(int width)
{
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
}
constexpr int CmdRead = 0, CmdWrite = 1, CmdAck = 4;

// Cells the defaults fill.
constexpr int kSensorCells[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 320};
constexpr int kRpmBreakpoints = 21, kMapBreakpoints = 37, kPrailRpm = 53;
constexpr int kMoltTrail = 325, kMoltPrail = 341, kMoltPortata = 357;
constexpr int kMapMultipliers = 69, kMapTargets = 190;
constexpr int kInjectorCells[] = {168, 179, 289, 373};  // 11 points from each
constexpr int kVersionCell = 441, kTimeUnitCell = 399, kMapQuotientCell = 20;
}  // namespace

EcuSimulator::EcuSimulator() { resetCells(); }

int EcuSimulator::width(int n)
{
    for (const CellRange& r : kCellWidths)
        if (n >= r.first && n <= r.last) return r.bytes;
    return 4;
}

void EcuSimulator::resetCells()
{
    std::lock_guard lock(mutex_);
    cells_.fill(0);
    auto set = [this](int n, std::uint32_t v) { cells_[n] = v & maskFor(width(n)); };
    // Live sensors: warm engine at idle on gas, sensors ready; the multiplier applied
    // now (cell 19) is the map's 16000.
    const std::uint32_t sens[] = {303, 333, 120, 35, 450, 850, 50, 150, 160, 16000, 0x4004, 0, 100, 100, 0, 16000, 0};
    for (std::size_t i = 0; i < std::size(kSensorCells); ++i) set(kSensorCells[i], sens[i]);
    set(12, 100);  // minimum petrol times
    set(13, 110);
    set(14, 5);
    set(kMapQuotientCell, 1);
    // Breakpoints, ascending.
    const std::uint32_t rpm[] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    for (int k = 0; k < 11; ++k) set(kRpmBreakpoints + k, rpm[k]);
    const std::uint32_t map[] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
    for (int k = 0; k < 9; ++k) set(kMapBreakpoints + k, map[k]);
    for (int k = 0; k < 16; ++k) set(kPrailRpm + k, 100 + 10 * k);  // whole numbers
    for (int k = 0; k < 16; ++k) set(kMoltTrail + k, 0x3F800000u);  // 1.0f
    for (int k = 0; k < 16; ++k) set(kMoltPrail + k, 0x3F800000u);
    for (int k = 0; k < 10; ++k) set(kMoltPortata + k, 0x3F800000u);
    // Map: multipliers 16000, petrol-time targets rising with the load (9 rows of 11).
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 11; ++c) {
            set(kMapMultipliers + 11 * r + c, 16000);
            set(kMapTargets + 11 * r + c, 100 + 20 * r);
        }
    for (int base : kInjectorCells)
        for (int p = 0; p < 11; ++p) set(base + p, (16000u << 16) | 16000u);
    // Parameters.
    set(400, 0x0F);
    for (int i = 0; i < 8; ++i) set(401 + i, i % 4);
    set(409, 1);
    set(413, 6);
    set(415, 5);
    set(416, 308);
    set(417, 1800);
    set(420, 100);
    set(422, 303);
    set(423, 303);
    set(475, 800);
    set(476, 20);
    set(477, 10);
    // Diagnostics: version 2.22 of the 4-cylinder family, diagnosis enabled.
    set(kVersionCell, (12u << 5) | 22u);
    set(449, 4);
    set(kTimeUnitCell, 16);
}

std::uint32_t EcuSimulator::cell(int n) const
{
    std::lock_guard lock(mutex_);
    return n >= 0 && n < NumCells ? cells_[n] : 0;
}

void EcuSimulator::setCell(int n, std::uint32_t value)
{
    std::lock_guard lock(mutex_);
    if (n >= 0 && n < NumCells) cells_[n] = value & maskFor(width(n));
}

void EcuSimulator::setCellFault(int cell, Fault fault, int count)
{
    std::lock_guard lock(mutex_);
    cellFaults_[cell] = {fault, count};
}

void EcuSimulator::setCommandFault(int command, Fault fault, int count)
{
    std::lock_guard lock(mutex_);
    commandFaults_[command] = {fault, count};
}

void EcuSimulator::clearFaults()
{
    std::lock_guard lock(mutex_);
    cellFaults_.clear();
    commandFaults_.clear();
}

void EcuSimulator::setLinkUp(bool up)
{
    std::lock_guard lock(mutex_);
    linkUp_ = up;
}

bool EcuSimulator::linkUp() const
{
    std::lock_guard lock(mutex_);
    return linkUp_;
}

void EcuSimulator::setLateDelayMs(int ms)
{
    std::lock_guard lock(mutex_);
    lateDelayMs_ = ms;
}

void EcuSimulator::setWireTiming(int baud)
{
    std::lock_guard lock(mutex_);
    baud_ = baud > 0 ? baud : 0;
}

void EcuSimulator::setPerBytePacing(bool on)
{
    std::lock_guard lock(mutex_);
    perBytePacing_ = on;
}

int EcuSimulator::wireTiming() const
{
    std::lock_guard lock(mutex_);
    return baud_;
}

std::vector<Request> EcuSimulator::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t EcuSimulator::logSize() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

void EcuSimulator::noteWriting(const std::uint8_t* data, std::size_t n, Clock::time_point at)
{
    constexpr std::size_t kMaxNotes = 256;  // notes of bytes that never make a frame
    std::lock_guard lock(mutex_);
    notedWrites_.emplace_back(std::vector<std::uint8_t>(data, data + n), at);
    if (notedWrites_.size() > kMaxNotes) notedWrites_.pop_front();
}

void EcuSimulator::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void EcuSimulator::setCommandHandler(int command, CommandHandler handler)
{
    std::lock_guard lock(mutex_);
    commandHandlers_[command] = std::move(handler);
}

void EcuSimulator::setWriteHook(int cell, WriteHook hook)
{
    std::lock_guard lock(mutex_);
    writeHooks_[cell] = std::move(hook);
}

void EcuSimulator::setReadHook(int cell, ReadHook hook)
{
    std::lock_guard lock(mutex_);
    readHooks_[cell] = std::move(hook);
}

std::array<std::uint8_t, 9> EcuSimulator::makeFrame(std::uint16_t word, std::uint32_t data)
{
    std::array<std::uint8_t, 9> f{};
    f[0] = 0xF5;
    f[1] = word & 0xFF;
    f[2] = word >> 8;
    for (int i = 0; i < 4; ++i) f[3 + i] = (data >> (8 * i)) & 0xFF;
    f[7] = static_cast<std::uint8_t>(f[1] + f[2] + f[3] + f[4] + f[5] + f[6]);
    f[8] = 0x5F;
    return f;
}

double EcuSimulator::byteTimeUs() const { return baud_ > 0 ? 10.0 * 1e6 / baud_ : 0.0; }

Fault EcuSimulator::takeFault(std::map<int, FaultSlot>& table, int key)
{
    auto it = table.find(key);
    if (it == table.end() || it->second.fault == Fault::None || it->second.count == 0) return Fault::None;
    const Fault f = it->second.fault;
    if (it->second.count > 0 && --it->second.count == 0) table.erase(it);
    return f;
}

void EcuSimulator::onBytes(const std::uint8_t* data, std::size_t n, Clock::time_point arrival, SimOutput& out)
{
    std::lock_guard lock(mutex_);
    rx_.insert(rx_.end(), data, data + n);
    rxTime_.insert(rxTime_.end(), n, arrival);
    std::size_t pos = 0;
    while (rx_.size() - pos >= 9) {
        if (rx_[pos] != 0xF5 || rx_[pos + 8] != 0x5F) {  // not a frame here: resynchronise
            ++pos;
            continue;
        }
        Request req;
        std::copy(rx_.begin() + static_cast<std::ptrdiff_t>(pos), rx_.begin() + static_cast<std::ptrdiff_t>(pos + 9), req.bytes.begin());
        req.word = static_cast<std::uint16_t>(req.bytes[1] | (req.bytes[2] << 8));
        req.cell = req.word & 0x3FF;
        req.command = req.word >> 10;
        req.data = req.bytes[3] | (req.bytes[4] << 8) | (req.bytes[5] << 16) | (static_cast<std::uint32_t>(req.bytes[6]) << 24);
        req.checksumOk = static_cast<std::uint8_t>(req.bytes[1] + req.bytes[2] + req.bytes[3] + req.bytes[4] +
                                                   req.bytes[5] + req.bytes[6]) == req.bytes[7];
        const auto firstByte = rxTime_[pos];
        req.arrival = firstByte;
        req.sent = firstByte;
        // The program's own time of the write, when it told it: the first note with
        // these bytes (older notes that never showed up as a frame are dropped).
        for (auto it = notedWrites_.begin(); it != notedWrites_.end(); ++it) {
            if (it->first.size() != req.bytes.size() || !std::equal(it->first.begin(), it->first.end(), req.bytes.begin()))
                continue;
            req.sent = it->second;
            notedWrites_.erase(notedWrites_.begin(), it + 1);
            break;
        }
        pos += 9;
        log_.push_back(req);
        if (req.checksumOk) handle(req, firstByte, out);
    }
    // Keep what may still become a frame: from the first F5 on.
    while (pos < rx_.size() && rx_[pos] != 0xF5) ++pos;
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(pos));
    rxTime_.erase(rxTime_.begin(), rxTime_.begin() + static_cast<std::ptrdiff_t>(pos));
}

bool EcuSimulator::runCommand(const Request& req)
{
    if (auto it = commandHandlers_.find(req.command); it != commandHandlers_.end() && it->second)
        return it->second(*this, req);
    switch (req.command) {
    case 2: case 3: case 6: case 7: case 8: case 11:
        return true;
    case 9:  // reset the diagnostic memory
        for (int c = 440; c <= 448; ++c) if (c != kVersionCell) cells_[c] = 0;
        for (int c = 451; c <= 459; ++c) cells_[c] = 0;
        for (int c = 462; c <= 471; ++c) cells_[c] = 0;
        return true;
    case 10:  // reset the petrol and gas timers
        cells_[460] = 0;
        cells_[461] = 0;
        return true;
    case 12:  // to petrol
        cells_[11] &= ~4u;
        return true;
    case 13:  // to gas
        cells_[11] |= 4u;
        return true;
    case 14: case 15: case 16:  // injector constants: taken as they come
        return true;
    default:
        return false;  // 4, 5 and unknown commands: no answer
    }
}

void EcuSimulator::handle(const Request& req, Clock::time_point firstByte, SimOutput& out)
{
    if (!linkUp_) return;
    const bool cellOp = req.command == CmdRead || req.command == CmdWrite;
    const Fault fault = cellOp ? takeFault(cellFaults_, req.cell) : takeFault(commandFaults_, req.command);
    if (fault == Fault::NoReply) return;

    std::uint16_t word = 0;
    std::uint32_t data = 0;
    if (req.command == CmdRead) {
        if (auto it = readHooks_.find(req.cell); it != readHooks_.end() && it->second) it->second(*this, req.cell);
        word = req.word;
        data = cells_[req.cell];
        if (fault == Fault::WrongEcho) word = static_cast<std::uint16_t>((req.cell + 1) % NumCells);
        if (fault == Fault::Acknowledge) word = static_cast<std::uint16_t>(CmdAck * 1024 + req.cell);
    } else if (req.command == CmdWrite) {
        cells_[req.cell] = req.data & maskFor(width(req.cell));
        if (auto it = writeHooks_.find(req.cell); it != writeHooks_.end() && it->second)
            it->second(*this, req.cell, cells_[req.cell]);
        word = static_cast<std::uint16_t>(CmdAck * 1024 + req.cell);
        if (fault == Fault::WrongEcho) word = req.word;
        if (fault == Fault::Acknowledge) word = static_cast<std::uint16_t>(CmdAck * 1024 + (req.cell + 1) % NumCells);
    } else {
        if (!runCommand(req)) return;
        word = static_cast<std::uint16_t>(CmdAck * 1024 + req.cell);
        if (fault == Fault::WrongEcho) word = req.word;
        if (fault == Fault::Acknowledge) word = static_cast<std::uint16_t>(CmdAck * 1024 + (req.cell + 1) % NumCells);
    }
    auto frame = makeFrame(word, data);
    if (fault == Fault::BadChecksum) frame[7] = static_cast<std::uint8_t>(frame[7] + 1);

    std::vector<std::uint8_t> bytes;
    if (fault == Fault::StrayBytes) bytes = {0x00, 0x13, 0x37, 0x42};
    if (fault == Fault::TwoFrames) {
        const auto stale = makeFrame(static_cast<std::uint16_t>((req.cell + 1) % NumCells), cells_[(req.cell + 1) % NumCells]);
        bytes.insert(bytes.end(), stale.begin(), stale.end());
    }
    bytes.insert(bytes.end(), frame.begin(), frame.end());

    // When to answer: at once, or as a real line would (the request's 9 bytes take 9
    // byte-times from its first byte, then the reply goes out byte by byte).
    const double bt = byteTimeUs();
    auto at = bt > 0 ? firstByte + std::chrono::microseconds(static_cast<long long>(9 * bt)) : Clock::now();
    if (fault == Fault::Late) at += std::chrono::milliseconds(lateDelayMs_);
    if (fault == Fault::Split) {
        for (int part = 0; part < 3; ++part)
            out.send({bytes.begin() + part * 3, bytes.begin() + part * 3 + 3}, at + std::chrono::milliseconds(5 * part));
        return;
    }
    if (bt > 0 && perBytePacing_) {
        for (std::size_t k = 0; k < bytes.size(); ++k)
            out.send({bytes[k]}, at + std::chrono::microseconds(static_cast<long long>((k + 1) * bt)));
    } else {
        // The reply lands whole when its last byte would have arrived (as a UART's FIFO
        // or a USB adapter hands it over).
        const auto lands = at + std::chrono::microseconds(static_cast<long long>(bytes.size() * bt));
        out.send(std::move(bytes), lands);
    }
}

// ---------------- SimulatedEcu ----------------

SimulatedEcu::SimulatedEcu() : ecuPtr(std::make_shared<EcuSimulator>()), ecu(*ecuPtr) {}

SimulatedEcu::~SimulatedEcu() { stop(); }

bool SimulatedEcu::start(std::string* error)
{
    pty.setHandler(ecuPtr);
    return pty.start(error);
}

void SimulatedEcu::stop() { pty.stop(); }

void SimulatedEcu::restoreEcuHandler() { pty.setHandler(ecuPtr); }

}  // namespace ecusim
