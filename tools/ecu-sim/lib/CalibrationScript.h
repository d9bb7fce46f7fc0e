#pragma once
// The ECU's side of the guided calibration on the calibration register (cell 485).
// The program writes a request there; the ECU answers by writing its next state after a
// scripted delay counted in calibration polls (command 8), so a test decides how long a
// phase lasts without any wall-clock wait, and the executable keeps the real durations
// (one poll every 500 ms: 180 polls are the 90 seconds of a timed phase).
//
//   request  what the ECU does (R = the register)
//   cmd 6    enters the calibration: R = 19 before the acknowledge
//   20       reducer phase: R = 29 once cell 2 (Trid, K) is above cell 423 (threshold, K)
//   30       injector phase: R = 59
//   60       RPM-factor phase: R = 69 (ready for the first timed phase)
//   70       first timed phase: R = 89, or 225 with disconnected injectors
//   241      R = 242
//   90       minimum phase: sets status bit 0x20 (unless switched off), then R = the next
//            outcome of the pressure script (99, 109 or 119; 119 once it is used up)
//   100/110  pressure checks: nothing (the program sends 90 again)
//   120      second timed phase: R = 119 again as many times as asked (the program must
//            repeat 120), then R = 129; a repeated 120 is taken as it comes
//   130..132 map type: sets status bit 0x10, then R = 229
//   210      truncation: R = 229
//   220      continue: R stays 220 while the reducer is at or below the threshold, then the
//            ready state of the interrupted phase
//   230      end: status bits 0x10, 0x20 and 0x2000 cleared, R keeps 230
// On demand (applied at the next poll, on the simulator's thread): 199 (interruption,
// remembering the phase), 240, 0, status bit 0x2000.
//
// Thread-safety: the hooks run on the simulator's thread with its lock held; the methods
// below take only this object's lock and never call into the simulator.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace ecusim {

class EcuSimulator;

// Durations of the ECU's phases, in calibration polls.
struct CalibrationDelays {
    int fase = 4;            // an ordinary phase (reducer, injectors, RPM factor, 241, truncation, map type)
    int minimo = 10;         // the minimum phase before its outcome
    int temporizzata = 180;  // a timed phase (70 and 120)
    int ripresa = 4;         // before a continued calibration answers
};

class CalibrationScript {
public:
    using Delays = CalibrationDelays;
    // Every delay 1: each state arrives at the first poll after the request.
    static Delays brevi() { return {1, 1, 1, 1}; }

    explicit CalibrationScript(Delays delays = {});

    // Installs the command handlers (6, 8) and the write hook of cell 485.
    static std::shared_ptr<CalibrationScript> install(EcuSimulator& ecu, Delays delays = {});

    void setDelays(Delays d);
    // Outcomes of the successive minimum phases (99, 109, 119); 119 once used up.
    void setPressureScript(std::vector<int> outcomes);
    // The first timed phase ends with 225 (injectors not connected).
    void setInjectorsDisconnected(bool on);
    // The minimum phase sets status bit 0x20 (the idle prompt); without it the run stalls.
    void setIdleBit(bool on);
    // How many times the second timed phase answers 119 again before 129.
    void setRepeat119(int times);

    // On demand, at the next poll.
    void interrupt();        // R = 199
    void cancel();           // R = 240
    void clearRegister();    // R = 0
    void setReducerMessageBit();  // status bit 0x2000

    // The requests the ECU received on the register, in order.
    std::vector<int> requests() const;
    int commandsSix() const;

    // Hooks (called by the simulator).
    bool onEnter(EcuSimulator& ecu);
    bool onPoll(EcuSimulator& ecu);
    void onRequest(EcuSimulator& ecu, int request);

private:
    enum class Attesa { Nulla, Stato, Riduttore, Minimo, Continua };
    void arm(Attesa what, int state, int polls);
    int readyStateOfPhase() const;

    mutable std::mutex mutex_;
    Delays delays_;
    std::deque<int> pressure_;
    bool injectorsDisconnected_ = false;
    bool idleBit_ = true;
    int repeat119_ = 0;
    int repeat119Left_ = 0;
    // What the ECU waits for, and what it writes then.
    Attesa attesa_ = Attesa::Nulla;
    int statoPronto_ = 0;
    int contatore_ = 0;
    int faseCorrente_ = 0;  // the request that started the phase running now
    int faseInterrotta_ = 0;
    // On-demand actions.
    int daScrivere_ = -1;
    bool bitRiduttore_ = false;
    std::vector<int> requests_;
    int commandsSix_ = 0;
};

}  // namespace ecusim
