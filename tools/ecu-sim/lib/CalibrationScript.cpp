/*
 * Answers the guided calibration by turning requests into delayed register writes. A request comes
 * in through the write hook and arms a single wait; calibration polls count it down and then write
 * the ready state, while command 6 returns the sequence to its start. The on-demand setters only
 * leave a value for the next poll to apply. mutex_ is not recursive, which works because setCell
 * runs no write hook, so the script's own register writes never re-enter onRequest.
 */
#include "CalibrationScript.h"

#include "EcuSimulator.h"

namespace ecusim {

namespace {
constexpr int Registro = 485;
constexpr int CellaTrid = 2;
constexpr int CellaSoglia = 423;
constexpr int CellaStatus = 11;
constexpr int CellaCorrezione = 418;
constexpr std::uint32_t BitFine = 0x10, BitMinimo = 0x20, BitRiduttore = 0x2000;

void setBits(EcuSimulator& ecu, std::uint32_t bits) { ecu.setCell(CellaStatus, ecu.cell(CellaStatus) | bits); }
void clearBits(EcuSimulator& ecu, std::uint32_t bits) { ecu.setCell(CellaStatus, ecu.cell(CellaStatus) & ~bits); }
bool riduttoreCaldo(const EcuSimulator& ecu) { return ecu.cell(CellaTrid) > ecu.cell(CellaSoglia); }
}  // namespace

CalibrationScript::CalibrationScript(Delays delays) : delays_(delays) {}

std::shared_ptr<CalibrationScript> CalibrationScript::install(EcuSimulator& ecu, Delays delays)
{
    auto script = std::make_shared<CalibrationScript>(delays);
    // The lambdas share ownership, so the script outlives the caller's pointer for as long as a
    // handler or hook refers to it.
    ecu.setCommandHandler(6, [script](EcuSimulator& e, const Request&) { return script->onEnter(e); });
    ecu.setCommandHandler(8, [script](EcuSimulator& e, const Request&) { return script->onPoll(e); });
    ecu.setWriteHook(Registro, [script](EcuSimulator& e, int, std::uint32_t value) {
        script->onRequest(e, static_cast<int>(value));
    });
    return script;
}

void CalibrationScript::setDelays(Delays d)
{
    std::lock_guard lock(mutex_);
    delays_ = d;
}

void CalibrationScript::setPressureScript(std::vector<int> outcomes)
{
    std::lock_guard lock(mutex_);
    pressure_.assign(outcomes.begin(), outcomes.end());
}

void CalibrationScript::setInjectorsDisconnected(bool on)
{
    std::lock_guard lock(mutex_);
    injectorsDisconnected_ = on;
}

void CalibrationScript::setIdleBit(bool on)
{
    std::lock_guard lock(mutex_);
    idleBit_ = on;
}

void CalibrationScript::setRepeat119(int times)
{
    std::lock_guard lock(mutex_);
    repeat119_ = times;
}

void CalibrationScript::interrupt()
{
    std::lock_guard lock(mutex_);
    // There is one slot for on-demand values: a cancel() or clearRegister() before the next poll
    // replaces the 199, and the phase is then not remembered.
    daScrivere_ = 199;
}

void CalibrationScript::cancel()
{
    std::lock_guard lock(mutex_);
    daScrivere_ = 240;
}

void CalibrationScript::clearRegister()
{
    std::lock_guard lock(mutex_);
    daScrivere_ = 0;
}

void CalibrationScript::setReducerMessageBit()
{
    std::lock_guard lock(mutex_);
    bitRiduttore_ = true;
}

std::vector<int> CalibrationScript::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int CalibrationScript::commandsSix() const
{
    std::lock_guard lock(mutex_);
    return commandsSix_;
}

// Expects mutex_ held. Replaces a wait still pending; counts of 0 and 1 both end at the next poll.
void CalibrationScript::arm(Attesa what, int state, int polls)
{
    attesa_ = what;
    statoPronto_ = state;
    contatore_ = polls;
}

// Gives the state that comes just before the interrupted phase, so the run resumes at that phase's
// start: interrupted during 70, it returns 69, the state request 60 ends on.
int CalibrationScript::readyStateOfPhase() const
{
    switch (faseInterrotta_) {
    case 20: return 19;
    case 30: return 29;
    case 60: return 59;
    case 70: return 69;
    case 90: case 100: case 110: case 241: return 89;
    case 120: return 119;
    case 130: case 131: case 132: return 129;
    default: return 19;
    }
}

bool CalibrationScript::onEnter(EcuSimulator& ecu)
{
    std::lock_guard lock(mutex_);
    ++commandsSix_;
    clearBits(ecu, BitFine | BitMinimo | BitRiduttore);
    ecu.setCell(Registro, 19);
    attesa_ = Attesa::Nulla;
    // With the phase forgotten, the next 120 reloads its repeat count.
    faseCorrente_ = 0;
    return true;
}

bool CalibrationScript::onPoll(EcuSimulator& ecu)
{
    std::lock_guard lock(mutex_);
    if (bitRiduttore_) {
        setBits(ecu, BitRiduttore);
        bitRiduttore_ = false;
    }
    // Goes before the countdown and drops the wait, so an older ready state cannot overwrite this
    // value. -1 means none pending, since 0 is itself a value to write.
    if (daScrivere_ >= 0) {
        if (daScrivere_ == 199) faseInterrotta_ = faseCorrente_;
        ecu.setCell(Registro, static_cast<std::uint32_t>(daScrivere_));
        daScrivere_ = -1;
        attesa_ = Attesa::Nulla;
        return true;
    }
    if (attesa_ == Attesa::Nulla) return true;
    if (contatore_ > 0) --contatore_;
    if (contatore_ > 0) return true;
    // A count of 4 gets here on the fourth poll. It then stays at 0, so a cold reducer is tested
    // again on later polls.
    if ((attesa_ == Attesa::Riduttore || attesa_ == Attesa::Continua) && !riduttoreCaldo(ecu)) return true;
    ecu.setCell(Registro, static_cast<std::uint32_t>(statoPronto_));
    attesa_ = Attesa::Nulla;
    return true;
}

void CalibrationScript::onRequest(EcuSimulator& ecu, int request)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    switch (request) {
    case 20: arm(Attesa::Riduttore, 29, delays_.fase); break;
    case 30: arm(Attesa::Stato, 59, delays_.fase); break;
    case 60: arm(Attesa::Stato, 69, delays_.fase); break;
    case 70: arm(Attesa::Stato, injectorsDisconnected_ ? 225 : 89, delays_.temporizzata); break;
    case 241: arm(Attesa::Stato, 242, delays_.fase); break;
    case 90: {
        if (idleBit_) setBits(ecu, BitMinimo);
        ecu.setCell(CellaCorrezione, 0xFFF6);  // -10 as a signed word
        int esito = 119;
        // The outcome is used up when the request arrives, so interrupting the phase does not give
        // it back.
        if (!pressure_.empty()) {
            esito = pressure_.front();
            pressure_.pop_front();
        }
        arm(Attesa::Stato, esito, delays_.minimo);
        break;
    }
    case 100:
    case 110:
        attesa_ = Attesa::Nulla;
        break;
    case 120:
        // Loads only when coming from another phase: with repeat119_ at 2, three 120s in a row
        // answer 119, 119, 129.
        if (faseCorrente_ != 120) repeat119Left_ = repeat119_;
        if (repeat119Left_ > 0) {
            --repeat119Left_;
            arm(Attesa::Stato, 119, delays_.temporizzata);
        } else {
            arm(Attesa::Stato, 129, delays_.temporizzata);
        }
        break;
    case 130:
    case 131:
    case 132:
        setBits(ecu, BitFine);
        arm(Attesa::Stato, 229, delays_.fase);
        break;
    // This and the next two requests return without touching faseCorrente_, so a 199 during a
    // continuation still remembers the phase being resumed.
    case 210: arm(Attesa::Stato, 229, delays_.fase); return;
    case 220: arm(Attesa::Continua, readyStateOfPhase(), delays_.ripresa); return;
    case 230:
        clearBits(ecu, BitFine | BitMinimo | BitRiduttore);
        attesa_ = Attesa::Nulla;
        return;
    default:
        return;
    }
    faseCorrente_ = request;
}

}  // namespace ecusim
