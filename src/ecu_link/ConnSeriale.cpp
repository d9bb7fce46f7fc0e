#include "ecu_link/ConnSeriale.h"

#include <QMetaObject>
#include <QStringList>
#include <cmath>

#include "core/ProgramState.h"
#include "ecu_link/ComPort.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/LinkState.h"
#include "platform/EventWait.h"
#include "platform/VbRound.h"
#include "platform/VbTimer.h"

namespace velmaro {

namespace {
// The receive accumulator keeps at most this many bytes in frame mode: only its end is
// ever examined, so dropping older bytes changes nothing but memory use.
constexpr int MaxBufferRicezione = 4096;

bool parolaValida(int cell, int command)
{
    return cell >= 0 && cell < ecumap::NumCelle && command >= 0 && command <= 31;
}

// An exchange under way, for as long as it lives: the technician's input that comes in its
// waits is held until it is over (OwnExchange), so that nothing starts inside it.
class Scambio {
public:
    explicit Scambio(int& running) : running_(running) { ++running_; }
    ~Scambio() { --running_; }
    Scambio(const Scambio&) = delete;
    Scambio& operator=(const Scambio&) = delete;

private:
    int& running_;
    OwnExchange held_;
};
}  // namespace

ConnSeriale::ConnSeriale(ProgramState& state, EcuImage& image, QObject* parent)
    : QObject(parent), state_(state), image_(image)
{
    connect(&port_, &QSerialPort::readyRead, this, &ConnSeriale::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &ConnSeriale::onPortError);
}

ConnSeriale::~ConnSeriale()
{
    if (port_.isOpen()) port_.close();
}

// ---------------- port control ----------------

QString ConnSeriale::portDevice() const
{
    return deviceOverride_.isEmpty() ? resolveComPort(commPort_) : deviceOverride_;
}

bool ConnSeriale::setSettings(const QString& settings)
{
    const std::optional<PortSettings> parsed = parsePortSettings(settings);
    if (!parsed) return false;
    baud_ = parsed->baud;
    parity_ = parsed->parity;
    dataBits_ = parsed->dataBits;
    stopBits_ = parsed->stopBits;
    settings_ = settings;
    if (port_.isOpen()) {
        port_.setBaudRate(baud_);
        port_.setParity(parity_);
        port_.setDataBits(dataBits_);
        port_.setStopBits(stopBits_);
    }
    return true;
}

int ConnSeriale::setPortOpen(bool open)
{
    if (!open) {
        if (port_.isOpen()) port_.close();
        return comOpenOk;
    }
    if (port_.isOpen()) return comPortAlreadyOpen;
    const QString device = portDevice();
    if (device.isEmpty()) return comInvalidPortNumber;
    port_.setPortName(device);
    port_.setBaudRate(baud_);
    port_.setParity(parity_);
    port_.setDataBits(dataBits_);
    port_.setStopBits(stopBits_);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (port_.open(QIODevice::ReadWrite)) {
        port_.setBreakEnabled(false);
        // Whatever answers on the port opened may be another ECU than the last one.
        forgetTheEcuOnTheLine(&image_);
        return comOpenOk;
    }
    const int code = commOpenErrorOf(port_.error());
    port_.clearError();
    return code == comOpenOk ? comInvalidPortNumber : code;
}

bool ConnSeriale::PortOpen() const { return port_.isOpen(); }

void ConnSeriale::Output(const QByteArray& bytes)
{
    if (!port_.isOpen() || bytes.isEmpty()) return;
    emit aboutToWrite(bytes);
    port_.write(bytes);
    port_.flush();  // hand everything to the device now, in one write
}

QByteArray ConnSeriale::Input()
{
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

int ConnSeriale::InBufferCount() const
{
    return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

// ---------------- frame layer ----------------

void ConnSeriale::CostruisciFrame(int cell, const QByteArray& data, int command)
{
    velmaro::CostruisciFrame(FrameInvio, cell, data, command);
}

bool ConnSeriale::InviaFrame(int cell, const QByteArray& data, int command)
{
    CostruisciFrame(cell, data, command);
    return InviaStringa(frameToBytes(FrameInvio));
}

bool ConnSeriale::InviaStringa(const QByteArray& text)
{
    InvioInCorso = true;
    if (!text.isEmpty() && !state_.ModoBootLoader) {
        BufferRicezione.clear();
        if (port_.isOpen()) {
            port_.readAll();                     // what arrived before this request is thrown away
            port_.clear(QSerialPort::Input);
        }
        Output(text);
        ++framesSent_;
    }
    InvioInCorso = false;
    return true;
}

bool ConnSeriale::AttendiRisposta()
{
    // A wait for a reply is an exchange under way, also when the frame tester sends its own.
    const Scambio scambio(exchangesRunning_);
    RispostaValida = false;
    const std::uint32_t start = GetTickCount();
    for (;;) {
        if (RispostaValida) return true;
        if (state_.ModoBootLoader) return false;
        const std::uint32_t elapsed = GetTickCount() - start;  // modulo 2^32
        if (elapsed >= static_cast<std::uint32_t>(TimeoutRispostaMs)) {
            // An event handled in the wait (a slow drawing) may have kept the program
            // busy past the window while the reply came in time: it is taken from the
            // line before the attempt counts as unanswered.
            takeWaitingInput();
            return RispostaValida;
        }
        waitWithEvents(TimeoutRispostaMs - static_cast<int>(elapsed),
                       [this] { return RispostaValida || state_.ModoBootLoader; });
    }
}

void ConnSeriale::takeWaitingInput()
{
    if (!port_.isOpen() || rThreshold_ <= 0 || state_.ModoBootLoader) return;
    // Polls the line without waiting; what it holds comes through readyRead as usual.
    // Nothing there is no fault of the port.
    if (!port_.waitForReadyRead(0)) port_.clearError();
}

void ConnSeriale::onReadyRead()
{
    if (rThreshold_ <= 0) return;  // receive events switched off
    if (port_.bytesAvailable() >= rThreshold_) Comm1_OnComm(comEvReceive);
}

void ConnSeriale::Comm1_OnComm(int CommEvent)
{
    switch (CommEvent) {
    case comEvReceive:
        receiveChunk(Input());
        break;
    case comEventBreak:
    case comEventFrame:
    case comEventOverrun:
    case comEventRxOver:
    case comEventRxParity:
    case comEventTxFull:
    case comEventDCB:
        resetAfterError();
        break;
    default:
        break;
    }
}

void ConnSeriale::receiveChunk(const QByteArray& chunk)
{
    BufferRicezione.append(chunk);
    if (state_.ModoBootLoader) {
        if (bootHandler_) bootHandler_(BufferRicezione);
        return;
    }
    if (BufferRicezione.isEmpty()) return;
    const FrameParse parsed = takeFrameFromEnd(BufferRicezione, FrameRicevuto);
    if (parsed == FrameParse::None) {
        if (BufferRicezione.size() > MaxBufferRicezione)
            BufferRicezione.remove(0, BufferRicezione.size() - MaxBufferRicezione);
        return;
    }
    RispostaValida = parsed == FrameParse::Valid;
    if (RispostaValida) emit frameReceived();
}

void ConnSeriale::resetAfterError()
{
    if (port_.isOpen()) {
        port_.close();
        setPortOpen(true);
    }
    if (port_.isOpen()) port_.setBreakEnabled(false);
    BufferRicezione.clear();
    RispostaValida = false;
    if (port_.isOpen()) port_.clear(QSerialPort::Input);
}

void ConnSeriale::onPortError(QSerialPort::SerialPortError error)
{
    int event = 0;
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError: event = comEventDCB; break;
    case QSerialPort::WriteError: event = comEventTxFull; break;
    default: return;
    }
    port_.clearError();
    if (errorQueued_) return;
    errorQueued_ = true;
    // Handled from the event loop, not from inside the port's own call.
    QMetaObject::invokeMethod(this, [this, event] {
        errorQueued_ = false;
        Comm1_OnComm(event);
    }, Qt::QueuedConnection);
}

// ---------------- cell access ----------------

bool ConnSeriale::attempt(int cell, const QByteArray& data, int command)
{
    InviaFrame(cell, data, command);
    const std::uint64_t mine = framesSent_;
    return AttendiRisposta() && framesSent_ == mine;
}

double ConnSeriale::LeggiIndirizzo(int cell, int /*width*/)
{
    if (!parolaValida(cell, CmdLettura)) return -1;
    const Scambio scambio(exchangesRunning_);
    bool ok = false;
    int attempts = 1;
    do {
        if (attempt(cell, QByteArray(), CmdLettura) && frameWord(FrameRicevuto) == static_cast<std::uint16_t>(cell)) ok = true;
        else ++attempts;
    } while (!ok && attempts < 4 && !state_.ModoBootLoader);
    if (ok) {
        return FrameRicevuto[3] + FrameRicevuto[4] * 256.0 + FrameRicevuto[5] * 65536.0 +
               FrameRicevuto[6] * 16777216.0;
    }
    setEcuConnessa(state_, &image_, InviaComando(0, CmdPresenza));
    return -1;
}

double ConnSeriale::LeggiElemento(int row, int column, int base, int columns, int width)
{
    return LeggiIndirizzo(cellaElemento(row, column, base, columns), width);
}

std::optional<std::uint32_t> ConnSeriale::patternDiValore(double value)
{
    const double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 4294967295.0) return std::nullopt;
    if (r < 0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(r));
    return static_cast<std::uint32_t>(r);
}

bool ConnSeriale::ScriviIndirizzo(int cell, int width, double value)
{
    if (scritturaInCorso_) return false;
    const auto pattern = patternDiValore(value);
    if (!pattern || !parolaValida(cell, CmdScrittura)) return false;  // nothing that could be sent
    const Scambio scambio(exchangesRunning_);
    scritturaInCorso_ = true;

    bool timerPaused = false;
    if (pollingTimer_ && pollingTimer_->Enabled()) {
        pollingTimer_->setEnabled(false);
        DoEvents();
        DoEvents();
        DoEvents();
        Sleep(10);
        timerPaused = true;
    }
    if (cell == image_.ExtraIndirizzi[0] && state_.ModoMessaggiTest)
        image_.MsgTaratura[0] = static_cast<std::int32_t>(*pattern);

    const int n = std::clamp(width, 1, 4);
    QByteArray data;
    for (int i = 0; i < n; ++i) data.append(static_cast<char>(ByteDiLong(*pattern, 4 - i)));

    const bool ok = sendAndAcknowledge(cell, data, CmdScrittura);
    Sleep(10);
    if (timerPaused) pollingTimer_->setEnabled(true);
    scritturaInCorso_ = false;
    return ok;
}

bool ConnSeriale::ScriviElemento(int row, int column, int base, int columns, int width, double value)
{
    return ScriviIndirizzo(cellaElemento(row, column, base, columns), width, value);
}

bool ConnSeriale::InviaComando(int cell, int command)
{
    return sendAndAcknowledge(cell, QByteArray(), command);
}

bool ConnSeriale::InviaComandoDati(int cell, int command, const QByteArray& data)
{
    return sendAndAcknowledge(cell, data, command);
}

bool ConnSeriale::sendAndAcknowledge(int cell, const QByteArray& data, int command)
{
    if (!parolaValida(cell, command)) return false;
    const Scambio scambio(exchangesRunning_);
    bool ok = false;
    int attempts = 1;
    do {
        // The acknowledge may name another cell; it must answer this very frame.
        if (attempt(cell, data, command) && frameWord(FrameRicevuto) / 1024 == CmdAck) ok = true;
        else ++attempts;
    } while (!ok && attempts < 4 && !state_.ModoBootLoader);
    return ok;
}

}  // namespace velmaro
