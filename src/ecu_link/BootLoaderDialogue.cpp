/*
 * Leads the ECU's boot monitor from its first prompt to download mode and then sends it an
 * enciphered firmware file record by record. Received bytes collect in buffer_, and
 * GestioneBootLoader judges them by stato_: 0 awaits the monitor, 1 to 5 prepare the download, 6
 * is ready for a file, 7 awaits the answer to a record and 8 the closing prompt. cmdInvia starts a
 * send only from state 6, and each acknowledged record triggers the next. Both outcomes lead back
 * through state 5 to 6, while a missing reply leads back to 0. Display changes become visible
 * through notify.
 */
#include "ecu_link/BootLoaderDialogue.h"

#include "ecu_link/FirmwareFile.h"
#include "platform/AnsiText.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace velmaro {

namespace {

constexpr char CarCR = 13;
constexpr char CarESC = 27;
constexpr char CarACK = 6;
constexpr char CarE = 'E';

const QByteArray& prompt()
{
    static const QByteArray p{"\n\r>"};
    return p;
}

const QByteArray& bannerLine()
{
    static const QByteArray b{"Type ESC to enter monitor mode.\n"};
    return b;
}

// The monitor commands of states 1..4, in order; "HEXDWL" starts the download.
constexpr const char* kCommands[] = {"CS OFF", "PROTECT_SECTORS OFF", "PROTECT_RESET_VECTOR OFF", "HEXDWL"};

// State 0 waits for the monitor and state 6 for the operator, both for as long as it takes; the
// other states expect a prompt reply.
bool waitsForReply(int stato)
{
    return stato != 0 && stato != 6;
}

// The number and text of a file that cannot be read, as the box of a failed open shows them.
int openErrorNumber(const QString& path)
{
    const QFileInfo info(path);
    // Existence is tested first because a missing file is also unreadable and would otherwise give
    // 70.
    if (!info.exists()) return 53;     // file not found
    if (!info.isReadable()) return 70; // permission denied
    return 75;                         // path/file access error
}

}  // namespace

BootLoaderDialogue::BootLoaderDialogue(Environment env, QByteArray& buffer)
    : TimerRisposta(nullptr, TimeoutRispostaMs, false), env_(std::move(env)), buffer_(buffer)
{
    QObject::connect(&TimerRisposta, &VbTimer::Timer, &TimerRisposta, [this] { timeout(); });
}

QString BootLoaderDialogue::text(const char* key) const
{
    const QString k = QString::fromLatin1(key);
    // Without a text callback the key itself is shown.
    return env_.text ? env_.text(k) : k;
}

void BootLoaderDialogue::notify()
{
    if (env_.changed) env_.changed();
}

void BootLoaderDialogue::setComment(const QString& text, bool red)
{
    display_.comment = text;
    display_.commentRed = red;
}

void BootLoaderDialogue::goTo(int stato)
{
    stato_ = stato;
    // Enabling again restarts the count: every reply due gets its full time.
    TimerRisposta.setEnabled(waitsForReply(stato));
}

void BootLoaderDialogue::start()
{
    setComment(text("frmBootLoaderLabelCommento"), false);
    display_.message = text("frmBootLoaderlblMessaggio");
    display_.buttonsEnabled = false;
    display_.progressVisible = false;
    display_.path.clear();
    buffer_.clear();
    percorso_.clear();
    fileAperto_ = false;
    file_.clear();
    keepOutcome_ = false;
    goTo(0);
    env_.send(QByteArray(1, CarESC));
    notify();
}

void BootLoaderDialogue::receive(const QByteArray& chunk)
{
    buffer_.append(chunk);
    GestioneBootLoader();
}

// The echo, the OK and the prompt must all be there: "CS OFF\n\rOK.\n\r>" passes, while the same
// text without the final prompt keeps waiting. Requiring the echo keeps another command's OK from
// counting.
bool BootLoaderDialogue::acknowledged(const char* command) const
{
    return buffer_.contains("\n\rOK.") && buffer_.contains(prompt()) && buffer_.contains(command);
}

void BootLoaderDialogue::sendCommand(const char* command, int next)
{
    // The state changes before the bytes leave, so a reply that arrives during the send is already
    // judged by the new state.
    goTo(next);
    env_.send(QByteArray(command) + CarCR);
}

// Called after each chunk. An incomplete reply stays in the buffer for the next call, and an
// accepted one is cleared before moving on, so that it cannot satisfy the following state too.
void BootLoaderDialogue::GestioneBootLoader()
{
    switch (stato_) {
    case 0: {
        const bool banner = buffer_.contains(bannerLine());
        if (buffer_ != prompt() && !banner) return;
        versione_.clear();
        if (banner) {
            const auto at = buffer_.indexOf("Ver");
            // Takes the three characters after "Ver": "Ver1.2" gives "1.2". A bare prompt leaves
            // the version empty, and ready then omits it.
            if (at >= 0) versione_ = fromAnsi(buffer_.mid(at + 3, 3));
        }
        buffer_.clear();
        goTo(1);
        env_.send(QByteArray(1, CarESC));
        return;
    }
    case 1:
        if (buffer_ != prompt()) return;
        buffer_.clear();
        sendCommand(kCommands[0], 2);
        return;
    // State 2 checks command 0 and sends command 1; state 4 checks command 2 and sends command 3,
    // "HEXDWL", which leads to state 5.
    case 2:
    case 3:
    case 4:
        // The command sent in this state acknowledged: the next one.
        if (!acknowledged(kCommands[stato_ - 2])) return;
        buffer_.clear();
        sendCommand(kCommands[stato_ - 1], stato_ + 1);
        return;
    case 5:
        if (!buffer_.contains("HEXDWL")) return;
        buffer_.clear();
        ready();
        return;
    // The answer must be a single byte. ACK brings the next record; E leaves the state and the
    // running timer alone, so a busy monitor gets no extra time; other content ends the send as
    // failed.
    case 7:
        if (buffer_.isEmpty()) return;
        if (buffer_ == QByteArray(1, CarACK)) {
            buffer_.clear();
            InviaRecordFirmware();
        } else if (buffer_ == QByteArray(1, CarE)) {
            buffer_.clear();  // the monitor is still busy with the record: the wait goes on
        } else {
            buffer_.clear();
            outcome(QStringLiteral("frmBootLoaderLabelCommentoErrore"), true);
        }
        return;
    case 8:
        if (!buffer_.contains(prompt())) return;
        buffer_.clear();
        display_.path.clear();
        outcome(QStringLiteral("frmBootLoaderLabelDLOK"), false);
        return;
    default:  // 6: ready; what arrives waits in the buffer
        return;
    }
}

void BootLoaderDialogue::ready()
{
    goTo(6);
    if (!keepOutcome_) {
        QString comment = text("frmBootLoaderLabelCommentoECUAllineata");
        if (!versione_.isEmpty()) comment += QStringLiteral(". Bootloader ") + versione_;
        setComment(comment, false);
    }
    // The outcome of a send is spared once; a later arrival in the ready state shows the usual
    // text again.
    keepOutcome_ = false;
    display_.message.clear();
    display_.buttonsEnabled = true;
    notify();
}

// The end of a send, good or bad: the outcome stays on show through the "HEXDWL" that
// brings the monitor back to ready.
void BootLoaderDialogue::outcome(const QString& textKey, bool red)
{
    setComment(env_.text ? env_.text(textKey) : textKey, red);
    display_.progressVisible = false;
    keepOutcome_ = true;
    // Joins the sequence at state 5, so the three commands before "HEXDWL" are not repeated.
    sendCommand(kCommands[3], 5);
    notify();
}

void BootLoaderDialogue::timeout()
{
    if (!waitsForReply(stato_)) {
        TimerRisposta.setEnabled(false);
        return;
    }
    // Nothing is sent: in the middle of a record any text would become part of it.
    buffer_.clear();
    setComment(text("frmBootLoaderLabelCommentoTimeout"), true);
    display_.message = text("frmBootLoaderlblMessaggio");
    display_.progressVisible = false;
    keepOutcome_ = false;
    // State 0 runs no timer, so this does not repeat; the next banner or bare prompt starts the
    // sequence again.
    goTo(0);
    notify();
}

void BootLoaderDialogue::warn(const char* key)
{
    if (env_.dialogs) env_.dialogs->MsgBox(text(key), vbExclamation, text("iniINT_READALL"));
}

void BootLoaderDialogue::cmdSfoglia(const QString& chosen, int tipoEcuFirmware)
{
    // An empty choice leaves the earlier file selected.
    if (chosen.isEmpty()) return;
    percorso_ = chosen;
    display_.path = percorso_;
    notify();
    switch (checkFirmwareFamily(chosen, tipoEcuFirmware)) {
    case FirmwareFamilyCheck::Accepted: break;
    case FirmwareFamilyCheck::NoPer4Cil:
        warn("frmBootLoaderNoPer4Cil");
        percorso_.clear();
        break;
    case FirmwareFamilyCheck::NoPer8Cil:
        warn("frmBootLoaderNoPer8Cil");
        percorso_.clear();
        break;
    case FirmwareFamilyCheck::NoTipoCentr:
        // Unlike the two cases above, this one only warns: the path is kept and the file can still
        // be sent.
        warn("frmBootLoaderNoTipoCentr");
        break;
    }
    display_.path = percorso_;
    notify();
}

// The key, the file and its records are all checked before the first byte goes out, so a refusal
// leaves the dialogue in its ready state.
void BootLoaderDialogue::cmdInvia()
{
    if (percorso_.isEmpty() || stato_ != 6) return;

    const auto key = firmwareKeyFromSetting(env_.firmwareKeySetting ? env_.firmwareKeySetting() : QString());
    if (!key) {
        warn("frmBootLoaderChiaveNonValida");
        return;
    }
    QFile f(percorso_);
    if (!f.open(QIODevice::ReadOnly)) {
        if (env_.dialogs)
            env_.dialogs->MsgBox(f.errorString(), vbCritical,
                                 QStringLiteral("Error nr° %1").arg(openErrorNumber(percorso_)));
        return;
    }
    QByteArray data = f.readAll();
    f.close();
    if (const auto check = checkFirmwareRecords(data, *key); !check.ok) {
        const char* why = check.fault == FirmwareFault::NoEndRecord ? "frmBootLoaderFileSenzaFine"
                                                                   : "frmBootLoaderFileNonValido";
        if (env_.dialogs)
            env_.dialogs->MsgBox(text(why).arg(check.badRecord), vbExclamation, text("iniINT_READALL"));
        return;
    }

    setComment(text("frmBootLoaderLabelCommentoDLInCorso"), false);
    display_.progressMin = 1;
    display_.progressMax = data.size();
    display_.progressValue = 1;
    display_.progressVisible = true;

    file_ = std::move(data);
    posizioneLettura_ = 0;
    fileAperto_ = true;
    // Counts from 1: the number of the next byte to send, compared with posizioneLettura_ after
    // that has been advanced.
    posizioneInvio_ = 1;
    saltaDecifra_ = true;
    keepOutcome_ = false;
    // What the monitor said while the window was ready is no answer to the first record.
    buffer_.clear();
    cipher_.InizializzaCifratura(reinterpret_cast<const std::uint8_t*>(key->constData()),
                                 static_cast<std::size_t>(key->size()));
    InviaRecordFirmware();
    notify();
}

// Sends one record and stops. If its carriage return is byte 10, posizioneInvio_ goes to 11 and
// then 13, so the next call reads bytes 11 and 12 without sending them and starts the new record
// with byte 13.
void BootLoaderDialogue::InviaRecordFirmware()
{
    const qint64 length = file_.size();
    bool recordEnded = false;
    while (posizioneLettura_ < length) {
        const auto b = static_cast<std::uint8_t>(file_.at(posizioneLettura_));
        ++posizioneLettura_;
        if (posizioneLettura_ != posizioneInvio_) continue;  // one of the two bytes after a record
        // The byte goes out as it stands in the file; deciphering below serves only to find the
        // record's end.
        env_.send(QByteArray(1, static_cast<char>(b)));
        if (display_.progressValue < display_.progressMax) ++display_.progressValue;
        ++posizioneInvio_;
        if (saltaDecifra_) {
            saltaDecifra_ = false;  // a record's first byte is plain
            continue;
        }
        if (cipher_.DecifraByte(b) == CarCR) {
            saltaDecifra_ = true;
            posizioneInvio_ += 2;
            recordEnded = true;
            break;
        }
    }
    if (recordEnded) {
        // Also after the file's last record: its answer is awaited before ESC goes out.
        goTo(7);
    } else if (posizioneLettura_ >= length) {
        goTo(8);
        env_.send(QByteArray(1, CarESC));
    }
    notify();
}

void BootLoaderDialogue::close()
{
    // A timer left running would still call timeout after the dialogue has been closed.
    TimerRisposta.setEnabled(false);
    fileAperto_ = false;
    file_.clear();
}

}  // namespace velmaro
