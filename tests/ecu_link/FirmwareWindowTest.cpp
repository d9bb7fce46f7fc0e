// The firmware window over the real serial path: the port taken over and given back,
// the monitor dialogue against the simulator's bootloader monitor on the pseudo-terminal,
// what the technician sees, and frame traffic before and after.
#include "ecu_link/frmBootLoader.h"

#include "BootMonitor.h"
#include "FirmwareMaker.h"
#include "platform/EventWait.h"
#include "support/QtPrinters.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace velmaro {
namespace {

// Drives the firmware window by clicks while a scripted monitor answers on the simulated line. The
// fixture opens the port at 19200, registers the window and records what the program hands to the
// port. A test then opens the window, puts the monitor on the line, waits for state 6, chooses a
// file and presses the send button. The states checked are 0 (waiting for the ECU to be powered
// up), 1 (a reply is due), 6 (ready for a file) and 7 (a record sent, its answer due).
class FirmwareWindow : public ::testing::Test {
protected:
    // The port is closed while its settings change and opened again before the window exists, so
    // that 19200 is what the window finds, saves and has to restore. Family 40 makes file names
    // with 4cil acceptable.
    FirmwareWindow()
    {
        t.ctx.link = &line.link;
        t.ctx.image = &image;
        t.ctx.state.TipoECUFirmware = 40;
        line.link.setPortOpen(false);
        line.link.setSettings(QStringLiteral("19200,N,8,1"));
        line.link.setPortOpen(true);
        registerFrmBootLoader(t.ctx);
        handing = QObject::connect(&line.link, &ConnSeriale::aboutToWrite,
                                   [this](const QByteArray& bytes) { handed += bytes; });
    }
    // This body runs before the members are destroyed, so the window closes while the link and the
    // context it uses still exist. The hook goes first because it appends to handed, which is
    // destroyed before line.
    ~FirmwareWindow() override
    {
        QObject::disconnect(handing);
        if (auto* w = window()) w->close();
        DoEvents();
    }

    frmBootLoader* window() const { return qobject_cast<frmBootLoader*>(t.ctx.forms.find(QStringLiteral("frmBootLoader"))); }

    frmBootLoader* open()
    {
        auto* w = qobject_cast<frmBootLoader*>(t.ctx.forms.show(QStringLiteral("frmBootLoader")));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Switches the ECU on with its bootloader on the line.
    void powerUpMonitor() { line.sim.pty.setHandler(monitor); }

    bool waitFor(const std::function<bool()>& done) { return waitWithEvents(10000, done); }

    bool waitReady(frmBootLoader* w)
    {
        return waitFor([w] { return w->StatoBootLoader() == 6; });
    }

    QString text(const char* key) const { return t.ctx.languageText(QString::fromLatin1(key)); }

    // A default argument can't name a member, so an empty key stands for firmwareKey. With
    // trailingAfterLast false the file stops at the last record's CR.
    QString firmware(const QString& name, const std::vector<std::string>& records, bool trailingAfterLast = true,
                     std::string key = {})
    {
        if (key.empty()) key = firmwareKey;
        return writeFile(name, ecusim::makeFirmware(records, key, {trailingAfterLast}));
    }

    QString writeFile(const QString& name, const std::vector<std::uint8_t>& bytes)
    {
        const QString path = t.folder.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // The answer is queued first because the click runs the button's handler, and with it the file
    // dialog, before it returns.
    void choose(frmBootLoader* w, const QString& path)
    {
        t.dialogs.queueOpenFile(path);
        QTest::mouseClick(w->cmdSfoglia, Qt::LeftButton);
    }

    test::TestContext t;
    EcuImage image;
    // Built from the state in t and from image, so it has to be declared after both.
    SimulatedEcuLine line{t.ctx.state, image};
    std::string firmwareKey = t.ctx.ini.IniRead(QStringLiteral("Impostazioni"), QStringLiteral("ChiaveFirmware")).toStdString();
    std::shared_ptr<ecusim::BootMonitor> monitor = std::make_shared<ecusim::BootMonitor>(firmwareKey);
    // Every byte the program handed to the port (its write hook), as it hands them over.
    QByteArray handed;
    QMetaObject::Connection handing;
};

TEST_F(FirmwareWindow, WholeDialogueFromBannerToDownloadOkThenThePortIsGivenBack)
{
    ASSERT_EQ(firmwareKey.size(), 30u);
    auto* w = open();
    EXPECT_EQ(line.link.Settings(), QStringLiteral("38400,N,8,1"));
    EXPECT_EQ(line.link.RThreshold(), 1);
    EXPECT_TRUE(line.link.PortOpen());
    EXPECT_TRUE(t.ctx.state.ModoBootLoader);
    EXPECT_EQ(w->ImpostazioniPortaSalvate(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(w->windowTitle(), text("frmBootLoaderCaption"));
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelCommento"));
    EXPECT_EQ(w->lblMessaggio->text(), text("frmBootLoaderlblMessaggio"));
    EXPECT_FALSE(w->cmdInvia->isEnabled());
    EXPECT_FALSE(w->cmdSfoglia->isEnabled());
    // Frames fail at once without touching the line.
    handed.clear();
    EXPECT_EQ(line.link.LeggiIndirizzo(441, 2), -1);
    EXPECT_TRUE(handed.isEmpty()) << handed.toHex().toStdString();

    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelCommentoECUAllineata") + ". Bootloader 1.2");
    EXPECT_TRUE(w->lblMessaggio->text().isEmpty());
    EXPECT_TRUE(w->cmdInvia->isEnabled());
    // The window must send these four in this order before it offers to send a file. HEXDWL comes
    // last and is the one sent again after a refused record.
    EXPECT_EQ(monitor->commands(),
              (std::vector<std::string>{"CS OFF", "PROTECT_SECTORS OFF", "PROTECT_RESET_VECTOR OFF", "HEXDWL"}));

    const auto records = ecusim::testFirmwareRecords(4000, 3);
    const QString path = firmware(QStringLiteral("quor_4cil_v3.cpt"), records);
    choose(w, path);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(w->txtPath->toPlainText(), path);
    EXPECT_EQ(t.dialogs.fileDialogs.back().folder, t.folder.path() + "/FirmwareUpdates");
    EXPECT_EQ(t.dialogs.fileDialogs.back().filter, QStringLiteral("Program (*.cpt)"));

    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    EXPECT_TRUE(w->ProgressBar1->isVisibleTo(w));
    // Waits for the outcome text and for state 6 together, since the text alone doesn't show that
    // the monitor is ready for another file.
    ASSERT_TRUE(waitFor([&] { return w->LabelCommento->text() == text("frmBootLoaderLabelDLOK") && w->StatoBootLoader() == 6; }));
    EXPECT_TRUE(monitor->flashed() == records);
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
    EXPECT_TRUE(w->txtPath->toPlainText().isEmpty());
    // The outcome stays on show once the monitor is ready again.
    DoEvents();
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelDLOK"));

    QTest::mouseClick(w->cmdEsc, Qt::LeftButton);
    // The closed window goes away through a deferred delete event, which is delivered explicitly
    // here so that the lookup below no longer finds it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(line.link.Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(line.link.RThreshold(), 9);
    EXPECT_TRUE(line.link.PortOpen());
    EXPECT_FALSE(t.ctx.state.ModoBootLoader);
    // Puts the ECU back on the line in place of the monitor, so that the next read can be answered
    // and shows that frames work again.
    line.sim.restoreEcuHandler();
    EXPECT_EQ(line.link.LeggiIndirizzo(441, 2), line.ecu().cell(441));
}

TEST_F(FirmwareWindow, AckGluedToOtherBytesIsARefusalAndTheOutcomeStaysVisible)
{
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    choose(w, firmware(QStringLiteral("quor_4cil.cpt"), ecusim::testFirmwareRecords(300)));
    monitor->setGlueAck(true);
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    // The click has already moved the state from 6 to 7, so this waits for the return to 6 and
    // isn't met by the old value.
    ASSERT_TRUE(waitFor([&] { return w->StatoBootLoader() == 6; }));
    // Sending must stop at the first record. The second HEXDWL is the window making the monitor
    // ready for another try.
    EXPECT_EQ(monitor->recordsAnswered(), 1);
    const auto commands = monitor->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "HEXDWL"), 2);
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelCommentoErrore"));
    EXPECT_TRUE(w->LabelCommento->styleSheet().contains(QLatin1String("red")));
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
}

TEST_F(FirmwareWindow, RefusedLastRecordOfAFileEndingAtItsCrIsAFailure)
{
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    const auto records = ecusim::testFirmwareRecords(300);
    choose(w, firmware(QStringLiteral("quor_4cil.cpt"), records, false));
    monitor->setRefuseRecord(static_cast<int>(records.size()));
    const int escapes = monitor->escapes();
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    // The count rules out an early stop: state 6 alone would also follow the refusal of an earlier
    // record.
    ASSERT_TRUE(waitFor([&] { return monitor->recordsAnswered() == static_cast<int>(records.size()) && w->StatoBootLoader() == 6; }));
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelCommentoErrore"));
    EXPECT_EQ(monitor->escapes(), escapes);  // no ESC before the last record's answer
}

TEST_F(FirmwareWindow, SilentMonitorTimesOutWhileAReplyIsDueOnly)
{
    auto* w = open();
    // Calling fire runs the timeout at once, without the real waiting time, and returns false
    // while the timer is off.
    auto& timer = w->dialogue().TimerRisposta;
    EXPECT_FALSE(timer.Enabled());  // state 0 waits for the power cycle without limit
    monitor->setSilent(true);
    powerUpMonitor();  // nothing comes: still state 0
    EXPECT_FALSE(timer.fire());

    monitor->setSilent(false);
    monitor->setVersion("");
    powerUpMonitor();
    // In state 1 a reply is due, so the timer runs and silence from here on counts as a timeout.
    ASSERT_TRUE(waitFor([&] { return w->StatoBootLoader() == 1; }));
    monitor->setSilent(true);  // from now on the monitor says nothing
    DoEvents();
    EXPECT_TRUE(timer.fire());
    EXPECT_EQ(w->StatoBootLoader(), 0);
    EXPECT_EQ(w->LabelCommento->text(), text("frmBootLoaderLabelCommentoTimeout"));
    EXPECT_EQ(w->lblMessaggio->text(), text("frmBootLoaderlblMessaggio"));

    // The technician switches the ECU off and on: the dialogue starts again.
    monitor->setSilent(false);
    // The version is still empty, so the dialogue must also reach state 6 on a banner without one.
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(timer.fire());

    // A record sent and no answer.
    choose(w, firmware(QStringLiteral("quor_4cil.cpt"), ecusim::testFirmwareRecords(300)));
    monitor->setSilent(true);
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    EXPECT_EQ(w->StatoBootLoader(), 7);
    EXPECT_TRUE(timer.fire());
    // A missing answer leads back to 0 and needs a new power cycle, while a refused record ends at
    // 6.
    EXPECT_EQ(w->StatoBootLoader(), 0);
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
}

TEST_F(FirmwareWindow, FileOfAnotherKeyIsRefusedBeforeAnythingIsSent)
{
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    choose(w, firmware(QStringLiteral("quor_4cil.cpt"), ecusim::testFirmwareRecords(600), true,
                       "Zq8!Lm3#Tr7pWx2vKc9bN4dH6sJf1G"));
    // The opening dialogue has already written its commands, so the collected bytes start afresh
    // here.
    handed.clear();
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, text("frmBootLoaderFileNonValido").arg(1));
    EXPECT_EQ(t.dialogs.last().title, t.ctx.message(QStringLiteral("INT_READALL")));
    EXPECT_EQ(w->StatoBootLoader(), 6);
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
    EXPECT_TRUE(handed.isEmpty()) << handed.toHex().toStdString();  // not a byte went to the port
}

TEST_F(FirmwareWindow, DamagedFilesAreRefusedNamingTheFirstBadRecord)
{
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    const auto records = ecusim::testFirmwareRecords(600);
    ASSERT_GE(records.size(), 5u);

    // One data digit of the third record changed after enciphering ("...A1..." reads "...A0...").
    auto flipped = ecusim::makeFirmware(records, firmwareKey);
    // Offset of the third record: the two before it, each followed by two bytes. With records of
    // 44 bytes that would be 46 + 46 = 92.
    const std::size_t third = records[0].size() + 2 + records[1].size() + 2;
    // Flipping the lowest enciphered bit flips the same bit of the plain digit, '1' (0x31) to '0'
    // (0x30), so the record keeps its length and still consists of valid digits.
    flipped[third + 12] ^= 0x01;
    // The second record cut short by two digits before it was enciphered.
    auto cut = records;
    // Takes out the two characters before the final one: of 44, positions 41 and 42 go and the CR
    // at 43 stays.
    cut[1].erase(cut[1].size() - 3, 2);
    // The end record left out.
    const std::vector<std::string> noEnd(records.begin(), records.end() - 1);

    struct Case { const char* what; QString path; QString message; };
    const std::vector<Case> cases{
        {"a flipped byte", writeFile(QStringLiteral("flip_4cil.cpt"), flipped), text("frmBootLoaderFileNonValido").arg(3)},
        {"a record cut short", firmware(QStringLiteral("cut_4cil.cpt"), cut), text("frmBootLoaderFileNonValido").arg(2)},
        {"no end record", firmware(QStringLiteral("noend_4cil.cpt"), noEnd),
         text("frmBootLoaderFileSenzaFine").arg(static_cast<int>(noEnd.size()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose(w, c.path);
        // Cleared after the choice, so the single message expected comes from the send button.
        t.dialogs.clear();
        handed.clear();
        QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
        ASSERT_EQ(t.dialogs.messages.size(), 1u);
        EXPECT_EQ(t.dialogs.last().text, c.message);
        EXPECT_EQ(w->StatoBootLoader(), 6);
        EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w));
        EXPECT_TRUE(handed.isEmpty()) << handed.toHex().toStdString();  // not a byte went to the port
    }
}

TEST_F(FirmwareWindow, FamilyNotReadYetOnlyWarnsAndKeepsTheChoice)
{
    t.ctx.state.TipoECUFirmware = 0;
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    const QString path = firmware(QStringLiteral("quor_8cil.cpt"), ecusim::testFirmwareRecords(300));
    // The name says 8cil, yet with family 0 there is nothing to compare it with, so the path
    // stays. The same file is refused and the path cleared once the family is 40.
    choose(w, path);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, text("frmBootLoaderNoTipoCentr"));
    EXPECT_EQ(w->txtPath->toPlainText(), path);

    t.ctx.state.TipoECUFirmware = 40;
    choose(w, path);
    EXPECT_EQ(t.dialogs.last().text, text("frmBootLoaderNoPer4Cil"));
    EXPECT_TRUE(w->txtPath->toPlainText().isEmpty());
}

TEST_F(FirmwareWindow, ClosingInTheMiddleOfAFileGivesThePortBack)
{
    auto* w = open();
    powerUpMonitor();
    ASSERT_TRUE(waitReady(w));
    choose(w, firmware(QStringLiteral("quor_4cil.cpt"), ecusim::testFirmwareRecords(3000)));
    // Records count from 1, so 0 refuses none and the transfer runs on until the window closes.
    monitor->setRefuseRecord(0);
    monitor->setSilent(false);
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return monitor->recordsAnswered() >= 3; }));
    EXPECT_TRUE(w->dialogue().FileFirmwareAperto());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(t.ctx.state.ModoBootLoader);
    EXPECT_EQ(line.link.Settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(line.link.RThreshold(), 9);
    line.sim.restoreEcuHandler();
    line.ecu().setCell(300, 1234);
    // A read and a write must both succeed, so nothing left over from the download may disturb the
    // frame traffic.
    EXPECT_EQ(line.link.LeggiIndirizzo(300, 4), 1234);
    EXPECT_TRUE(line.link.ScriviIndirizzo(300, 4, 77));
    EXPECT_EQ(line.ecu().cell(300), 77u);
}

}  // namespace
}  // namespace velmaro
