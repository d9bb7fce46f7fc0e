#include "EcuSimulator.h"

#include "ecu_link/EcuMemoryMap.h"

namespace ecusim {

namespace em = velmaro::ecumap;

namespace {
std::uint32_t maskFor(int width)
{
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
}
constexpr int CmdRead = 0, CmdWrite = 1, CmdAck = 4;
}  // namespace

EcuSimulator::EcuSimulator() { resetCells(); }

int EcuSimulator::width(int n) { return em::larghezzaCella(n); }

void EcuSimulator::resetCells()
{
    std::lock_guard lock(mutex_);
    cells_.fill(0);
    auto set = [this](int n, std::uint32_t v) { cells_[n] = v & maskFor(width(n)); };
    // Live sensors: warm engine at idle on gas, sensors ready.
    const std::uint32_t sens[] = {303, 333, 120, 35, 450, 850, 50, 150, 160, 16000, 0x4004, 0, 100, 100, 0, 0, 0};
    for (int i = 0; i < em::NumSens; ++i) set(em::SensIndirizzi[i], sens[i]);
    set(12, 100);  // minimum petrol times
    set(13, 110);
    set(14, 5);
    set(em::CellaQuozienteMappa, 1);
    // Breakpoints, ascending.
    const std::uint32_t rpm[] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    for (int k = 0; k < 11; ++k) set(em::BaseVettori[em::VettoreRpm] + k, rpm[k]);
    const std::uint32_t map[] = {0, 20, 30, 40, 50, 60, 70, 85, 100};
    for (int k = 0; k < 9; ++k) set(em::BaseVettori[em::VettoreMap] + k, map[k]);
    for (int k = 0; k < 16; ++k) set(em::BaseVettori[em::VettorePrailRpm] + k, 100 + 10 * k);  // whole numbers
    for (int v : {em::VettoreMoltTrail, em::VettoreMoltPrail, em::VettoreMoltPortata})
        for (int k = 0; k < em::LunghezzaVettori[v]; ++k) set(em::BaseVettori[v] + k, 0x3F800000u);  // 1.0f
    // Map: multipliers 16000, petrol-time targets rising with the load.
    for (int r = 0; r < em::RigheMappa; ++r)
        for (int c = 0; c < em::ColonneMappa; ++c) {
            set(em::BaseMappaMolt + 11 * r + c, 16000);
            set(em::BaseMappaTbenz + 11 * r + c, 100 + 20 * r);
        }
    for (int inj = 0; inj < em::NumIniettori; ++inj)
        for (int p = 0; p < em::PuntiVettInj; ++p) set(em::BaseVettInj[inj] + p, (16000u << 16) | 16000u);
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
    set(em::CellaVersione, (12u << 5) | 22u);
    set(449, 4);
    set(em::CellaUnitaTempo, 16);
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
        for (int c = 440; c <= 448; ++c) if (c != em::CellaVersione) cells_[c] = 0;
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
