// The monitor dialogue and the firmware streaming, fed with the simulator's monitor in
// the same thread: what the monitor writes is handed to the dialogue chunk by chunk,
// byte by byte or in one batch, as a USB adapter may deliver it.
#include "ecu_link/BootLoaderDialogue.h"

#include "BootMonitor.h"
#include "FirmwareMaker.h"
#include "support/FakeDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <deque>

namespace velmaro {
namespace {

// Given to the monitor, to the firmware maker and as the key setting, so the three agree unless a
// test changes one of them.
const std::string kKey = "Vlm4r0-Fw#2026!kX9qZ7pT3bN8cLd";
// A count and a fill value: one byte, the ASCII code 27.
const QByteArray kEsc(1, 27);
const QByteArray kAck(1, 6);

// The dialogue has to give the same result for each of these, so it can't rely on a prompt
// arriving whole or alone in a chunk.
enum class Chunks { PerWrite, PerByte, Batched };

// Joins the dialogue and the simulated monitor in a loop without threads or waiting. A write of
// the dialogue reaches the monitor at once, but the monitor's reply merely joins a queue, so the
// dialogue is never re-entered from its own send call. Tests hand the queue over with deliver(),
// or chunk by chunk when they need to look at a state in between.
class BootLoaderDialogueTest : public ::testing::Test {
protected:
    // What the monitor writes, one chunk a write (the time it names is not waited for).
    struct ToPc : ecusim::SimOutput {
        std::deque<QByteArray>& chunks;
        explicit ToPc(std::deque<QByteArray>& c) : chunks(c) {}
        void send(std::vector<std::uint8_t> bytes, ecusim::Clock::time_point) override
        {
            // Copies the bytes, since the vector is gone once this call returns.
            chunks.push_back(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        }
    };

    BootLoaderDialogueTest()
        : monitor(kKey),
          dialogue({[this](const QByteArray& b) {
                        // Recorded whether or not the monitor is connected, so a test with `wired`
                        // off can still check what was sent. The text lookup below returns its
                        // key, which is why the displays are compared with keys, and the key
                        // setting is read through a callback so that a test can change it later.
                        sent.push_back(b);
                        if (wired) monitor.receive(b.toStdString());
                    },
                    [](const QString& key) { return key; },
                    [this] { return keySetting; },
                    {},
                    &dialogs},
                   buffer)
    {
        monitor.attach(out);
    }

    // Hands everything the monitor wrote to the dialogue until both sides are quiet.
    void deliver(Chunks how = Chunks::PerWrite)
    {
        // Handling a chunk can make the dialogue send, and the monitor then adds further replies,
        // so the queue is tested anew on each pass.
        while (!toPc.empty()) {
            if (how == Chunks::Batched) {
                // Empties the queue before the dialogue sees anything. Replies to what it then
                // sends form the next batch.
                QByteArray all;
                while (!toPc.empty()) {
                    all += toPc.front();
                    toPc.pop_front();
                }
                dialogue.receive(all);
                continue;
            }
            // Taken out before it is handled, because handling it may append to the same queue.
            const QByteArray chunk = toPc.front();
            toPc.pop_front();
            if (how == Chunks::PerByte)
                for (char c : chunk) dialogue.receive(QByteArray(1, c));
            else
                dialogue.receive(chunk);
        }
    }

    // The window opens on a monitor just switched on, and the dialogue reaches ready.
    void openOnPowerUp(Chunks how = Chunks::PerWrite)
    {
        // Started before the monitor has power, so the opening ESC is the first write and the
        // banner arrives while the dialogue is listening for it.
        dialogue.start();
        monitor.powerUp();
        deliver(how);
    }

    QString writeFile(const QString& name, const std::vector<std::uint8_t>& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(content.data()), static_cast<qint64>(content.size()));
        return path;
    }

    // The file name is fixed, so each call replaces the previous firmware, and its "_4cil" part
    // fits the default family 40 of choose(). `trailingAfterLast` decides whether the two bytes
    // that follow a record also follow the last one.
    QString firmware(const std::vector<std::string>& records, bool trailingAfterLast = true,
                     const std::string& key = kKey)
    {
        return writeFile(QStringLiteral("quor_4cil.cpt"), ecusim::makeFirmware(records, key, {trailingAfterLast}));
    }

    void choose(const QString& path, int family = 40) { dialogue.cmdSfoglia(path, family); }

    // Joins the writes from index `from` on. Take the index from sent.size() just before the
    // action to be examined.
    QByteArray sentSince(std::size_t from) const
    {
        QByteArray all;
        for (std::size_t i = from; i < sent.size(); ++i) all += sent[i];
        return all;
    }

    // Order matters from here on: `out` refers to `toPc`, and the dialogue refers to the buffer,
    // the dialogs and the monitor. It is declared last, so it is built after them and destroyed
    // before them.
    QTemporaryDir dir;
    std::deque<QByteArray> toPc;
    ToPc out{toPc};
    std::vector<QByteArray> sent;  // every write of the PC, in order
    bool wired = true;
    QString keySetting = QString::fromStdString(kKey);
    // Receive buffer shared with the dialogue by reference. Tests clear it to drop unanswered
    // text, or look at it to see what was consumed.
    QByteArray buffer;
    test::FakeDialogs dialogs;
    ecusim::BootMonitor monitor;
    BootLoaderDialogue dialogue;
};

// Intel HEX records: an address record, sixteen data bytes and the end record. The CR belongs to
// each record. The last byte makes a record's sum zero: in the first one, 02 + 04 + FA = 100 hex,
// whose low byte is 00.
const std::vector<std::string> kThreeRecords{":020000040000FA\r", ":10000000A1B2C3D4E5F60718293A4B5C6D7E8F90F8\r",
                                             ":00000001FF\r"};

// Repeats the full course with the three ways of delivery on the same dialogue and monitor, which
// also shows that start() works again after a completed download.
TEST_F(BootLoaderDialogueTest, WholeDialogueFromBannerToDownloadOk)
{
    for (Chunks how : {Chunks::PerWrite, Chunks::PerByte, Chunks::Batched}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Lets sent.front() below be the opening ESC of this round and not of an earlier one.
        sent.clear();
        openOnPowerUp(how);
        EXPECT_EQ(dialogue.StatoBootLoader(), 6);
        EXPECT_EQ(dialogue.VersioneBootLoader(), QStringLiteral("1.2"));
        EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoECUAllineata. Bootloader 1.2"));
        EXPECT_FALSE(dialogue.display().commentRed);
        EXPECT_TRUE(dialogue.display().message.isEmpty());
        EXPECT_TRUE(dialogue.display().buttonsEnabled);
        const auto commands = monitor.commands();
        ASSERT_GE(commands.size(), 4u);
        // Compared from the end, so that commands before these four, such as those of a previous
        // round, don't matter.
        EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
                  (std::vector<std::string>{"CS OFF", "PROTECT_SECTORS OFF", "PROTECT_RESET_VECTOR OFF", "HEXDWL"}));
        EXPECT_EQ(sent.front(), kEsc);  // the opening ESC

        const auto records = ecusim::testFirmwareRecords(3000, 7);
        const QString path = firmware(records);
        choose(path);
        const std::size_t before = sent.size();
        dialogue.cmdInvia();
        // Sending has begun, but the replies are still in the queue until deliver(), so the
        // running state can be seen here.
        EXPECT_EQ(dialogue.StatoBootLoader(), 7);
        EXPECT_TRUE(dialogue.display().progressVisible);
        EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoDLInCorso"));
        deliver(how);

        EXPECT_TRUE(monitor.flashed() == records);
        EXPECT_EQ(dialogue.StatoBootLoader(), 6);
        // The outcome stays on show after "HEXDWL" brought the monitor back to ready.
        EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelDLOK"));
        EXPECT_FALSE(dialogue.display().commentRed);
        EXPECT_FALSE(dialogue.display().progressVisible);
        // The shown path is emptied after a download while the chosen one is kept, so the same
        // file can be sent again without choosing it.
        EXPECT_TRUE(dialogue.display().path.isEmpty());
        EXPECT_EQ(dialogue.PercorsoFirmware(), path);
        EXPECT_EQ(monitor.commands().back(), "HEXDWL");

        // One byte per write, exactly the stored bytes without the two after each record.
        QByteArray withoutTrailers;
        {
            const auto full = ecusim::makeFirmware(records, kKey);
            std::size_t pos = 0;
            for (const auto& r : records) {
                // Takes a record's stored bytes and skips two. A record of 16 bytes occupies 18 in
                // the file, so the next one starts 18 further on.
                withoutTrailers.append(reinterpret_cast<const char*>(full.data() + pos), static_cast<qsizetype>(r.size()));
                pos += r.size() + 2;
            }
        }
        QByteArray streamed;
        // Stops once the expected number of bytes is collected, which leaves the index of the
        // following write known for the ESC check.
        for (std::size_t i = before; i < sent.size() && streamed.size() < withoutTrailers.size(); ++i) {
            ASSERT_EQ(sent[i].size(), 1);
            streamed += sent[i];
        }
        EXPECT_TRUE(streamed == withoutTrailers);
        EXPECT_EQ(sent[before + static_cast<std::size_t>(streamed.size())], kEsc);  // after the last ACK
        // The two bytes after each record are not streamed and the bar ends short of its maximum:
        // for three records it would stop at the maximum less 2 × 3 − 1 = 5.
        EXPECT_EQ(dialogue.display().progressValue, dialogue.display().progressMax - 2 * static_cast<qint64>(records.size()) + 1);
        monitor.powerOff();  // switched on again by the next round
    }
}

TEST_F(BootLoaderDialogueTest, PromptIsLfCrGreaterThanNotCrLf)
{
    // Cuts the monitor off, so the dialogue sees just the text given here.
    wired = false;
    dialogue.start();
    dialogue.receive("\r\n>");
    EXPECT_EQ(dialogue.StatoBootLoader(), 0);
    // Removes the rejected text, so that the next prompt is recognised on its own.
    buffer.clear();
    dialogue.receive("\n\r>");
    EXPECT_EQ(dialogue.StatoBootLoader(), 1);
    // The first prompt is answered with a second ESC, and it takes another prompt to start the
    // commands.
    EXPECT_EQ(sent.back(), kEsc);  // ESC again
    EXPECT_TRUE(dialogue.VersioneBootLoader().isEmpty());

    dialogue.receive("\r\n>");
    EXPECT_EQ(dialogue.StatoBootLoader(), 1);
    buffer.clear();
    dialogue.receive("\n\r");
    // The prompt is split over two chunks and has to be recognised across them.
    dialogue.receive(">");
    EXPECT_EQ(dialogue.StatoBootLoader(), 2);
    EXPECT_EQ(sent.back(), QByteArray("CS OFF\r"));
}

TEST_F(BootLoaderDialogueTest, MonitorAlreadyRunningWhenTheWindowOpens)
{
    monitor.powerUp();
    monitor.receive(std::string(1, 27));  // someone already entered the monitor
    // Discards the banner, as it was sent before the window opened. The dialogue must reach ready
    // without it and leaves the version out of the comment.
    toPc.clear();
    dialogue.start();
    deliver();
    EXPECT_EQ(dialogue.StatoBootLoader(), 6);
    EXPECT_TRUE(dialogue.VersioneBootLoader().isEmpty());
    EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoECUAllineata"));
}

// The monitor's "E" may arrive in a write of its own before the ACK. In one chunk with the ACK it
// means that the record was refused.
TEST_F(BootLoaderDialogueTest, EAloneIsToleratedButEGluedToAckIsARefusal)
{
    openOnPowerUp();
    choose(firmware(kThreeRecords));
    monitor.setEBeforeAck(true);
    dialogue.cmdInvia();
    deliver();
    EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelDLOK"));
    EXPECT_EQ(monitor.flashed(), kThreeRecords);

    monitor.setEBeforeAck(false);
    monitor.setGlueAck(true);
    const auto hexdwlBefore = monitor.commands().size();
    // Sends the file chosen earlier; it needs no second choice after a finished download.
    dialogue.cmdInvia();
    deliver();
    // The monitor did accept the first record, so one is flashed although the dialogue takes its
    // answer for a refusal.
    EXPECT_EQ(monitor.flashed().size(), 1u);  // the rest of the file was not sent
    EXPECT_EQ(dialogue.StatoBootLoader(), 6);
    // Exactly one command more: after a refusal the dialogue repeats "HEXDWL" to bring the monitor
    // back to ready.
    EXPECT_EQ(monitor.commands().size(), hexdwlBefore + 1);
    EXPECT_EQ(monitor.commands().back(), "HEXDWL");
    EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoErrore"));
    EXPECT_TRUE(dialogue.display().commentRed);
    EXPECT_FALSE(dialogue.display().progressVisible);
}

// When the file ends at the last CR, nothing is left to send while the last answer is still due.
// Reaching the end of the file must not count as success.
TEST_F(BootLoaderDialogueTest, RefusedLastRecordIsAFailureEvenWhenTheFileEndsAtItsCr)
{
    for (bool trailing : {false, true}) {
        SCOPED_TRACE(trailing);
        // Cleared before the restart, since the previous round set a refusal; 0 matches no record,
        // as they are counted from 1.
        monitor.setRefuseRecord(0);
        monitor.powerOff();
        openOnPowerUp();
        choose(firmware(kThreeRecords, trailing));
        monitor.setRefuseRecord(3);
        const std::size_t from = sent.size();
        dialogue.cmdInvia();
        // Pumped by hand instead of with deliver(), to inspect the dialogue at the moment when the
        // refusal, NAK (hex 15), is next in the queue.
        while (!toPc.empty()) {
            const QByteArray answer = toPc.front();
            toPc.pop_front();
            if (answer == QByteArray(1, 0x15)) {
                // The last record went out; ESC waits for its answer.
                EXPECT_EQ(dialogue.StatoBootLoader(), 7);
                EXPECT_FALSE(sentSince(from).contains(kEsc));
            }
            dialogue.receive(answer);
        }
        // The first two of three records were accepted before the refusal.
        EXPECT_EQ(monitor.flashed().size(), 2u);
        EXPECT_EQ(dialogue.StatoBootLoader(), 6);
        EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoErrore"));
        EXPECT_TRUE(dialogue.display().commentRed);
        EXPECT_FALSE(sentSince(from).contains(kEsc));
    }
}

TEST_F(BootLoaderDialogueTest, LastRecordEndingTheFileIsAnsweredBeforeEsc)
{
    openOnPowerUp();
    // No bytes follow the last record, so its ACK arrives with the whole file already sent.
    choose(firmware(kThreeRecords, false));
    const std::size_t from = sent.size();
    dialogue.cmdInvia();
    deliver();
    EXPECT_EQ(monitor.flashed(), kThreeRecords);
    EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelDLOK"));
    // ESC went out once, after the last record's ACK, then "HEXDWL".
    const QByteArray wire = sentSince(from);
    EXPECT_EQ(wire.count(kEsc), 1);
    EXPECT_TRUE(wire.endsWith(kEsc + QByteArray("HEXDWL\r")));
}

TEST_F(BootLoaderDialogueTest, SilentMonitorTimesOutOnlyWhileAReplyIsDue)
{
    // States 0 and 6 wait without limit.
    dialogue.start();
    // fire() returns false while the timer is not running, so this shows that no time limit
    // applies before the first prompt.
    EXPECT_FALSE(dialogue.TimerRisposta.fire());
    EXPECT_EQ(dialogue.StatoBootLoader(), 0);

    // Silence in each of states 1..5.
    for (int silentFrom = 1; silentFrom <= 5; ++silentFrom) {
        SCOPED_TRACE(silentFrom);
        monitor.setSilent(false);
        monitor.powerOff();
        dialogue.start();
        monitor.powerUp();
        // Hands over one reply at a time and stops as soon as the wanted state is reached, with
        // its answer still undelivered.
        while (!toPc.empty() && dialogue.StatoBootLoader() < silentFrom) {
            dialogue.receive(toPc.front());
            toPc.pop_front();
        }
        ASSERT_EQ(dialogue.StatoBootLoader(), silentFrom);
        // Throwing away the waiting replies makes the silence; the dialogue has sent its request
        // and gets nothing back.
        toPc.clear();
        const std::size_t from = sent.size();
        EXPECT_TRUE(dialogue.TimerRisposta.Enabled());
        EXPECT_EQ(dialogue.TimerRisposta.Interval(), 10000);
        EXPECT_TRUE(dialogue.TimerRisposta.fire());
        EXPECT_EQ(dialogue.StatoBootLoader(), 0);
        EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelCommentoTimeout"));
        EXPECT_TRUE(dialogue.display().commentRed);
        EXPECT_EQ(dialogue.display().message, QStringLiteral("frmBootLoaderlblMessaggio"));
        EXPECT_EQ(sent.size(), from);  // nothing sent
        // A timeout also stops the timer, so state 0 again waits without limit.
        EXPECT_FALSE(dialogue.TimerRisposta.fire());
    }

    // Switching the ECU off and on starts again.
    monitor.powerUp();
    deliver();
    EXPECT_EQ(dialogue.StatoBootLoader(), 6);
    EXPECT_FALSE(dialogue.TimerRisposta.fire());
    EXPECT_EQ(dialogue.StatoBootLoader(), 6);

    // Silence after a record: no "HEXDWL" in the middle of a record, back to state 0.
    choose(firmware(kThreeRecords));
    // Set once the dialogue is ready, so the first record goes out and its answer never comes.
    monitor.setSilent(true);
    dialogue.cmdInvia();
    ASSERT_EQ(dialogue.StatoBootLoader(), 7);
    const std::size_t from = sent.size();
    EXPECT_TRUE(dialogue.TimerRisposta.fire());
    EXPECT_EQ(dialogue.StatoBootLoader(), 0);
    EXPECT_EQ(sent.size(), from);
    EXPECT_FALSE(dialogue.display().progressVisible);
}

TEST_F(BootLoaderDialogueTest, AnEAloneRestartsNothingAndTheRecordStillTimesOut)
{
    openOnPowerUp();
    choose(firmware(kThreeRecords));
    // From here the "E" below is the one reply the dialogue receives.
    wired = false;
    dialogue.cmdInvia();
    dialogue.receive("E");
    EXPECT_EQ(dialogue.StatoBootLoader(), 7);
    // The "E" is consumed. If it stayed in the buffer, a later ACK would look glued to it and be
    // taken for a refusal.
    EXPECT_TRUE(buffer.isEmpty());
    // True means the timer was still running: an "E" does not count as the answer that ends the
    // wait.
    EXPECT_TRUE(dialogue.TimerRisposta.fire());
    EXPECT_EQ(dialogue.StatoBootLoader(), 0);
}

// Each case is refused by the checks made before streaming, so the monitor stays in its ready
// state and no byte reaches it.
TEST_F(BootLoaderDialogueTest, SendIsRefusedBeforeAnythingGoesOut)
{
    openOnPowerUp();
    struct Case { const char* what; QString key; QString path; QString message; int icon; QString title; };
    const QString good = firmware(kThreeRecords);
    // Named like a four-cylinder file, so it passes the family check and is refused for its
    // content alone.
    const QString otherKey = writeFile(QStringLiteral("other_4cil.cpt"),
                                       ecusim::makeFirmware(kThreeRecords, "Zq8!Lm3#Tr7pWx2vKc9bN4dH6sJf1G"));
    const QString k = QString::fromStdString(kKey);
    const std::vector<Case> cases{
        {"missing key", QString(), good, "frmBootLoaderChiaveNonValida", vbExclamation, "iniINT_READALL"},
        {"short key", k.left(20), good, "frmBootLoaderChiaveNonValida", vbExclamation, "iniINT_READALL"},
        {"file of another key", k, otherKey, "frmBootLoaderFileNonValido", vbExclamation, "iniINT_READALL"},
        {"file gone", k, dir.filePath("gone_4cil.cpt"), QString(), vbCritical, "Error nr° 53"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keySetting = c.key;
        choose(c.path);
        // Cleared after choosing, so that the single dialog counted below comes from the send.
        dialogs.clear();
        const std::size_t from = sent.size();
        dialogue.cmdInvia();
        EXPECT_EQ(sent.size(), from);
        EXPECT_EQ(dialogue.StatoBootLoader(), 6);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // The missing file's text is not compared; its title carries 53, the Visual Basic error
        // number for a file not found.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.last().text, c.message);
        }
        EXPECT_EQ(msgIcon(dialogs.last().style), c.icon);
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_FALSE(dialogue.display().progressVisible);
    }
}

TEST_F(BootLoaderDialogueTest, InviaDoesNothingBeforeReadyOrWithoutAFile)
{
    dialogue.start();
    choose(firmware(kThreeRecords), 40);
    std::size_t from = sent.size();
    dialogue.cmdInvia();  // state 0
    EXPECT_EQ(sent.size(), from);
    EXPECT_EQ(dialogue.StatoBootLoader(), 0);

    monitor.powerUp();
    deliver();
    // The refused choice also drops the good file chosen above, so the dialogue is ready but has
    // nothing to send.
    dialogue.cmdSfoglia(dir.filePath("quor_8cil.cpt"), 40);  // dropped by the family check
    from = sent.size();
    dialogue.cmdInvia();
    EXPECT_EQ(sent.size(), from);
    EXPECT_EQ(dialogue.StatoBootLoader(), 6);
}

// The choice is judged by the file name, ignoring case; none of these files exists. One dialogue
// serves all the cases, so the last one also shows that a refusal erases a path kept before.
TEST_F(BootLoaderDialogueTest, FileChoiceChecksTheEcuFamily)
{
    struct Case { const char* name; int family; const char* warning; bool kept; };
    const std::vector<Case> cases{
        {"quor_8cil.cpt", 40, "frmBootLoaderNoPer4Cil", false},
        {"quor_8cil.cpt", 80, nullptr, true},
        {"quor_8CIL.cpt", 80, nullptr, true},
        {"quor_8cil.cpt", 0, "frmBootLoaderNoTipoCentr", true},  // family not read yet: only the warning
        {"quor_4cil.cpt", 80, "frmBootLoaderNoPer8Cil", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        dialogue.cmdSfoglia(path, c.family);
        if (c.warning) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.warning));
            EXPECT_EQ(msgIcon(dialogs.last().style), vbExclamation);
            EXPECT_EQ(dialogs.last().title, QStringLiteral("iniINT_READALL"));
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        EXPECT_EQ(dialogue.PercorsoFirmware(), c.kept ? path : QString());
        EXPECT_EQ(dialogue.display().path, dialogue.PercorsoFirmware());
    }
    // Cancelling the dialog changes nothing.
    dialogue.cmdSfoglia(dir.filePath("quor_8cil.cpt"), 80);
    // An empty path stands for a cancelled file dialog and must not erase the earlier choice.
    dialogue.cmdSfoglia(QString(), 80);
    EXPECT_EQ(dialogue.PercorsoFirmware(), dir.filePath("quor_8cil.cpt"));
}

TEST_F(BootLoaderDialogueTest, TextLeftOverWhileReadyIsNoAnswerToTheFirstRecord)
{
    openOnPowerUp();
    choose(firmware(kThreeRecords));
    // Arrives in state 6, before anything is sent. If it were still in the buffer when the first
    // record goes out, the ACK would follow it and no longer stand alone.
    dialogue.receive("\r\n");  // the rest of the "HEXDWL" echo, late
    dialogue.cmdInvia();
    deliver();
    EXPECT_EQ(monitor.flashed(), kThreeRecords);
    EXPECT_EQ(dialogue.display().comment, QStringLiteral("frmBootLoaderLabelDLOK"));
}

}  // namespace
}  // namespace velmaro
