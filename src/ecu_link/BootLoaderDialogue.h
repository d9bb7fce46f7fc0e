#pragma once
// The text dialogue with the ECU's bootloader monitor and the streaming of a firmware
// file, without widgets: the firmware window feeds it the received bytes, forwards its
// clicks and shows its Display.
//
// States: 0 waiting for the monitor (power-up banner or prompt), 1 ESC sent, 2..4 the
// three protection commands sent, 5 "HEXDWL" sent, 6 ready, 7 a record sent and not yet
// answered, 8 the file used up and ESC sent. A reply due in states 1..5, 7 and 8 that
// does not come within 10 s ends the dialogue back in state 0 (the technician switches
// the ECU off and on); states 0 and 6 wait without limit.

#include "ecu_link/FirmwareCipher.h"
#include "platform/VbTimer.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmaro {

class Dialogs;

class BootLoaderDialogue {
public:
    static constexpr int TimeoutRispostaMs = 10000;

    struct Environment {
        std::function<void(const QByteArray&)> send;         // one write on the port
        std::function<QString(const QString&)> text;         // language text by key
        std::function<QString()> firmwareKeySetting;         // the firmware key's settings text
        std::function<void()> changed;                       // the Display changed
        Dialogs* dialogs = nullptr;
    };

    // What the window shows.
    struct Display {
        QString comment;             // LabelCommento
        bool commentRed = false;     // red after an error, else blue
        QString message;             // lblMessaggio
        bool buttonsEnabled = false; // cmdInvia and cmdSfoglia
        QString path;                // txtPath
        bool progressVisible = false;
        qint64 progressMin = 1;
        qint64 progressMax = 1;
        qint64 progressValue = 1;
    };

    // buffer: the receive accumulator the dialogue examines (and may empty) at each step.
    BootLoaderDialogue(Environment env, QByteArray& buffer);

    // The window opens: texts of the wait, buffer and file choice emptied, state 0, ESC sent.
    void start();

    // One step of the dialogue on the whole accumulated buffer.
    void GestioneBootLoader();
    // A chunk arrived: appended to the buffer, then one step.
    void receive(const QByteArray& chunk);

    // The file dialog returned `chosen` (empty: cancelled); tipoEcuFirmware is the ECU
    // family last read (40, 80, 0 = not read yet).
    void cmdSfoglia(const QString& chosen, int tipoEcuFirmware);

    // Starts sending the chosen file; nothing happens unless the monitor is ready and a
    // file is chosen.
    void cmdInvia();

    // The window closes: the file is let go and no time-out runs any more.
    void close();

    int StatoBootLoader() const { return stato_; }
    const QString& VersioneBootLoader() const { return versione_; }
    const QString& PercorsoFirmware() const { return percorso_; }
    bool FileFirmwareAperto() const { return fileAperto_; }
    const Display& display() const { return display_; }

    // The time-out of a due reply (tests fire it).
    VbTimer TimerRisposta;

private:
    void InviaRecordFirmware();
    void goTo(int stato);
    void sendCommand(const char* command, int next);
    bool acknowledged(const char* command) const;
    void ready();
    void outcome(const QString& textKey, bool red);
    void timeout();
    void setComment(const QString& text, bool red);
    void notify();
    QString text(const char* key) const;
    void warn(const char* key);

    Environment env_;
    QByteArray& buffer_;
    Display display_;
    FirmwareCipher cipher_;

    int stato_ = 0;
    QString versione_;
    QString percorso_;
    bool fileAperto_ = false;
    QByteArray file_;            // the firmware file of the send under way
    qint64 posizioneLettura_ = 0;
    qint64 posizioneInvio_ = 1;
    bool saltaDecifra_ = true;
    bool keepOutcome_ = false;   // the ready state keeps the outcome of the send on show
};

}  // namespace velmaro
