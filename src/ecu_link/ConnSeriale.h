#pragma once
// The serial conversation with the ECU: the port control (what the main window and
// the settings window configure), the 9-byte frame layer with its receive side, and
// the cell access every window uses: read and write a cell or a table element, send a
// command, each with 3 attempts and its own acceptance rule.
//
// Single thread: a wait for a reply runs the event loop, so timers and clicks could start
// exchanges of their own in the middle of one. The program keeps them out: the technician's
// input that comes during an exchange is held until it is over (OwnExchange), or refused
// during a conversation (EcuConversation); the polling and link supervision skip their turn
// while an exchange waits. A reply is the exchange's own all the same: an attempt during
// whose wait another frame went out counts as unanswered, since the reply that came may be
// the other one's; otherwise the caller's check decides whether it fits.
//
// Bootloader mode (ProgramState::ModoBootLoader), for the firmware window:
//   - while it is set, frames are not written, every wait ends at once with False, so
//     reads, writes and commands fail after one attempt without touching the port;
//   - every received chunk is appended to BufferRicezione and handed, by reference, to
//     the handler installed with setBootLoaderHandler (the window's GestioneBootLoader),
//     which may change or clear it and writes on the port with Output();
//   - the window saves and restores the port itself: Settings()/setSettings(),
//     setPortOpen(), setRThreshold(1) on opening and setRThreshold(9) on closing.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>
#include <optional>

#include "ecu_link/ComPort.h"
#include "ecu_link/FrameEcu.h"

namespace velmaro {

struct ProgramState;
class EcuImage;
class VbTimer;

// Communication events of the port control, as its receive handler sees them.
enum CommEventCode {
    comEvReceive = 2,
    comEventBreak = 1001,
    comEventFrame = 1004,
    comEventOverrun = 1006,
    comEventRxOver = 1008,
    comEventRxParity = 1009,
    comEventTxFull = 1010,
    comEventDCB = 1011,
};

class ConnSeriale : public QObject {
    Q_OBJECT
public:
    ConnSeriale(ProgramState& state, EcuImage& image, QObject* parent = nullptr);
    ~ConnSeriale() override;

    // ---------------- port control (frmMDImain.Comm1) ----------------
    void setCommPort(int n) { commPort_ = n; }
    int CommPort() const { return commPort_; }
    // The device COM<CommPort> resolves to (see ComPort.h), or a path set directly.
    QString portDevice() const;
    // Tests and tools can name the device directly; "" goes back to COM<n>.
    void setDeviceOverride(const QString& path) { deviceOverride_ = path; }
    // "38400,N,8,1": speed, parity, data bits, stop bits. False for text it cannot take.
    bool setSettings(const QString& settings);
    QString Settings() const { return settings_; }
    int baudRate() const { return baud_; }
    // Opens (or closes) the port; returns comOpenOk or the port control's error number.
    int setPortOpen(bool open);
    bool PortOpen() const;
    // The receive event fires once at least this many bytes wait (9: one frame).
    void setRThreshold(int n) { rThreshold_ = n; }
    int RThreshold() const { return rThreshold_; }
    // Writes the bytes on the port in one write (when open).
    void Output(const QByteArray& bytes);
    // Everything waiting in the input, removed from it.
    QByteArray Input();
    int InBufferCount() const;

    // ---------------- frame layer ----------------
    FrameBytes FrameInvio{};     // the request most recently built
    FrameBytes FrameRicevuto{};  // the reply most recently taken from the line
    QByteArray BufferRicezione;  // the receive accumulator
    bool RispostaValida = false; // the last frame taken had a correct checksum
    bool InvioInCorso = false;   // a frame is being handed to the port

    void CostruisciFrame(int cell, const QByteArray& data, int command);
    bool InviaFrame(int cell, const QByteArray& data, int command);
    bool InviaStringa(const QByteArray& text);
    // Waits up to 200 ms for a valid reply, running events; returns at once when one
    // has been parsed, and at once with False in bootloader mode.
    bool AttendiRisposta();
    // The receive side: event 2 reads the input and parses it; the error events close
    // and reopen the port and reset the receive state; other events are ignored.
    void Comm1_OnComm(int CommEvent);
    // Step 2.. of the receive event for a chunk already read (tests and fuzzing).
    void receiveChunk(const QByteArray& chunk);

    // The firmware window's receive handler, called in bootloader mode.
    void setBootLoaderHandler(std::function<void(QByteArray&)> handler) { bootHandler_ = std::move(handler); }

    // ---------------- cell access ----------------
    // The cell's value 0..4294967295, or -1 after 3 failed attempts (then a presence
    // check sets EcuConnessa).
    double LeggiIndirizzo(int cell, int width);
    double LeggiElemento(int row, int column, int base, int columns, int width);
    // True when the ECU acknowledged the write (command field 4).
    bool ScriviIndirizzo(int cell, int width, double value);
    bool ScriviElemento(int row, int column, int base, int columns, int width, double value);
    bool InviaComando(int cell, int command);
    bool InviaComandoDati(int cell, int command, const QByteArray& data);

    // Whether a read, a write or a command is under way (its attempts, and a failed read's
    // presence check): the polling and the link supervision skip their turn then.
    bool exchangeRunning() const { return exchangesRunning_ > 0; }

    // The main window's polling timer (frmMDImain.timerSens), paused by every write.
    void setPollingTimer(VbTimer* timer) { pollingTimer_ = timer; }
    VbTimer* pollingTimer() const { return pollingTimer_; }

    // Milliseconds an attempt waits for its reply (200).
    static constexpr int TimeoutRispostaMs = 200;

    // The 32-bit pattern of a value to write (rounded half to even; negatives in two's
    // complement); empty when it lies outside -2^31..2^32-1 or is not a number.
    static std::optional<std::uint32_t> patternDiValore(double value);

signals:
    // A valid frame was parsed (for the frame tester and diagnostics).
    void frameReceived();
    // Output is about to write these bytes on the open port (for a line monitor that
    // wants the program's own time of each write).
    void aboutToWrite(const QByteArray& bytes);

private:
    void onReadyRead();
    // Hands what the line already holds to the receive side at once.
    void takeWaitingInput();
    void onPortError(QSerialPort::SerialPortError error);
    void resetAfterError();
    bool sendAndAcknowledge(int cell, const QByteArray& data, int command);
    // One attempt: the frame out, then its own reply (no other frame sent during the wait).
    bool attempt(int cell, const QByteArray& data, int command);

    ProgramState& state_;
    EcuImage& image_;
    QSerialPort port_;
    int commPort_ = 1;
    QString deviceOverride_;
    QString settings_ = QStringLiteral("38400,N,8,1");
    int baud_ = 38400;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits_ = QSerialPort::Data8;
    QSerialPort::StopBits stopBits_ = QSerialPort::OneStop;
    int rThreshold_ = 9;
    bool scritturaInCorso_ = false;  // the write's busy flag
    bool errorQueued_ = false;
    int exchangesRunning_ = 0;
    std::uint64_t framesSent_ = 0;
    VbTimer* pollingTimer_ = nullptr;
    std::function<void(QByteArray&)> bootHandler_;
};

}  // namespace velmaro
