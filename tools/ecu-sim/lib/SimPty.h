#pragma once
// The simulator's end of the line: a pseudo-terminal whose slave side the program opens
// as its serial port, served by a thread of its own (so a test in the same process may
// block without stopping it). What the line receives goes to the installed byte
// handler (the ECU's frame handler by default, or another one such as a bootloader
// monitor); what handlers send is written at the time they ask for.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ecusim {

using Clock = std::chrono::steady_clock;

// How a handler sends: bytes to be written on the line at a given time (now or later).
class SimOutput {
public:
    virtual ~SimOutput() = default;
    virtual void send(std::vector<std::uint8_t> bytes, Clock::time_point at) = 0;
    void sendNow(std::vector<std::uint8_t> bytes) { send(std::move(bytes), Clock::now()); }
};

// Something that answers what arrives on the line. Called on the simulator's thread.
class ByteHandler {
public:
    virtual ~ByteHandler() = default;
    // `arrival` is when this chunk was read from the line.
    virtual void onBytes(const std::uint8_t* data, std::size_t n, Clock::time_point arrival, SimOutput& out) = 0;
    // Called when the handler is installed (e.g. to reset a dialogue or send a banner).
    virtual void onInstalled(SimOutput&) {}
};

class SimPty : private SimOutput {
public:
    SimPty();
    ~SimPty() override;
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Opens the pseudo-terminal (slave side in raw mode) and starts the thread.
    // Returns false with a reason in *error when it cannot.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const { return running_; }

    // The slave device the program opens (/dev/pts/N).
    const std::string& slavePath() const { return slavePath_; }
    // Makes `path` a symbolic link to the slave device (replacing what is there).
    bool linkTo(const std::string& path);

    // The handler that receives the line's bytes; nullptr drops them.
    void setHandler(std::shared_ptr<ByteHandler> handler);
    std::shared_ptr<ByteHandler> handler() const;

    // Bytes written on the line so far (what the program could have received).
    std::uint64_t bytesWritten() const;
    // Bytes read from the line and handed to the handler so far (what the program
    // wrote and the simulator has dealt with).
    std::uint64_t bytesRead() const;

private:
    void send(std::vector<std::uint8_t> bytes, Clock::time_point at) override;
    void run();
    void wake();

    struct Pending {
        Clock::time_point at;
        std::uint64_t seq;
        std::vector<std::uint8_t> bytes;
        std::size_t offset = 0;
    };

    int master_ = -1;
    int slave_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::string slavePath_;
    std::string link_;
    std::thread thread_;
    bool running_ = false;
    mutable std::mutex mutex_;
    std::shared_ptr<ByteHandler> handler_;
    std::vector<Pending> pending_;  // kept ordered by (at, seq)
    std::uint64_t seq_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t read_ = 0;
    bool stopping_ = false;
};

}  // namespace ecusim
