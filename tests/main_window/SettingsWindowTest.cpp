// The serial-port settings window: the ports it lists, its selection from the
// settings file, applying a port (success and failure) and closing.
#include "MainWindowFixture.h"

#include "core/PrivateProfile.h"
#include "main_window/frmImpostazioni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <unistd.h>

namespace velmaro::test {

// Runs the serial-port settings form against a fake link, with a set of port numbers standing for
// the ports that are present. A test first puts its values into the settings file, presentPorts
// and ctx->state, because the form takes them up while open() builds it. It then works the combo
// boxes and calls the click handlers directly, and compares the settings file, the live state, the
// fake port, the recorded dialogs and programEnds. PortaNonAperta links these steps: while it is
// set, Chiudi is disabled and closing the window ends the program. The port probe itself is tested
// at the end, without this fixture.
class SettingsWindow : public MainWindowTest {
protected:
    // The window as the menu opens it, on the link port (COM1 open at 38400 unless told otherwise).
    frmImpostazioni* open(bool linkOpen = true)
    {
        port.port = 1;
        port.open = linkOpen;
        // The lambda looks in presentPorts each time it is called, so a test has to change the set
        // before open() for the list to show it.
        form = new frmImpostazioni(*ctx, port, [this](int n) { return presentPorts.count(n) != 0; });
        // Registration is what lets ctx->forms.isLoaded("frmImpostazioni") find the window later.
        ctx->forms.add(form);
        return form;
    }
    void TearDown() override
    {
        // The pointer is already null when a test's close has destroyed the window. Otherwise the
        // flag is cleared first, since closing a window with it set counts as a program end.
        if (form) {
            ctx->state.PortaNonAperta = false;
            delete form.data();
        }
        // The form was built on ctx and port, so it has to go before the base fixture takes its
        // own things down.
        MainWindowTest::TearDown();
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < form->cmbCommPort->count(); ++i) out << form->cmbCommPort->itemText(i);
        return out;
    }
    QString stored(const char* section, const char* key)
    {
        // Goes through the settings file rather than ctx->state, so stored and live values can be
        // checked apart from each other.
        return PrivateProfile::GetString(ctx->ini.IniPathName(), section, key);
    }
    // A QPointer turns null when the form is destroyed, so tests can check it after a close, and
    // can delete the form and call open() again.
    QPointer<frmImpostazioni> form;
};

TEST_F(SettingsWindow, ListsThePresentPortsAndSelectsTheStoredOne)
{
    presentPorts = {2, 3, 5, 9};
    setSetting("Impostazioni", "PortaSeriale", "3");
    // BaudRate holds a zero-based position in the speed list, not a speed: 3 is 14400, 4 is 19200
    // and 5 is 38400.
    setSetting("Impostazioni", "BaudRate", "4");
    open();
    EXPECT_EQ(entries(), (QStringList{"COM2", "COM3", "COM5"}));  // only COM1..COM8 are probed
    // Each entry's tooltip names the device behind it.
    QStringList tips;
    for (int i = 0; i < form->cmbCommPort->count(); ++i)
        tips << form->cmbCommPort->itemData(i, Qt::ToolTipRole).toString();
    EXPECT_EQ(tips, (QStringList{"/dev/velmaro-com2", "/dev/velmaro-com3", "/dev/velmaro-com5"}));
    EXPECT_EQ(form->cmbCommPort->currentText(), "COM3");
    EXPECT_EQ(form->cmbVel->count(), 6);
    EXPECT_EQ(form->cmbVel->itemText(3), "14400 bps");
    EXPECT_EQ(form->cmbVel->currentText(), "19200 bps");
    EXPECT_EQ(form->windowTitle(), text("frmImpostazioniCaption"));
    EXPECT_EQ(form->LblPorta->text(), text("frmImpostazionilblPorta"));
    EXPECT_TRUE(form->Frame2->isHidden());
    EXPECT_TRUE(form->cmdEsci->isEnabled());
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(SettingsWindow, AStoredPortThatIsNotListedSelectsTheFirstEntry)
{
    setSetting("Impostazioni", "PortaSeriale", "6");
    open();
    EXPECT_EQ(form->cmbCommPort->currentText(), "COM1");
    // Called directly, a failed search returns false and leaves the selection on the last entry.
    // The opening above had the same miss, yet ended on COM1, so the window has to select the
    // first entry itself after a miss.
    EXPECT_FALSE(form->ComInserita(6));
    EXPECT_EQ(form->cmbCommPort->currentText(), "COM7");  // the last entry stays selected
    EXPECT_TRUE(form->ComInserita(2));
    EXPECT_EQ(form->cmbCommPort->currentText(), "COM2");
}

TEST_F(SettingsWindow, AStoredSpeedOutsideTheListSelectsNone)
{
    // Valid positions run from 0 to 5, so -1 and 6 lie just outside either end.
    for (const char* speed : {"-1", "6", "-7"}) {
        setSetting("Impostazioni", "BaudRate", speed);
        open();
        EXPECT_EQ(form->cmbVel->currentIndex(), -1) << speed;
        // open() overwrites the pointer, so each round's window must be deleted here; TearDown
        // would reach only the last one.
        delete form.data();
    }
}

TEST_F(SettingsWindow, WithNoPortOnlyChiudiCanBeUsed)
{
    presentPorts.clear();
    open();
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_NOCOMM"));
    EXPECT_EQ(dialogs().last().title, text("iniINT_READALL"));
    EXPECT_EQ(dialogs().last().style, vbExclamation);
    EXPECT_TRUE(form->cmdEsci->isEnabled());
    EXPECT_FALSE(form->cmdAggiorna->isEnabled());
    EXPECT_FALSE(form->cmbCommPort->isEnabled());
    EXPECT_FALSE(form->cmbVel->isEnabled());
    // Closing asks nothing when no port is listed.
    form->cmdEsci_Click();
    // Closing may destroy the window or just hide it. The null check comes first so that a
    // destroyed form is not dereferenced.
    EXPECT_TRUE(form.isNull() || form->isHidden());
    // The one message is still the warning from opening.
    EXPECT_EQ(dialogs().messages.size(), 1u);
}

TEST_F(SettingsWindow, ASuccessfulApplyStoresAndAppliesThePortAndSpeed)
{
    // Set before open(), because the window decides while opening whether Chiudi is enabled.
    ctx->state.PortaNonAperta = true;
    open(false);
    EXPECT_FALSE(form->cmdEsci->isEnabled());
    form->cmbCommPort->setCurrentText("COM3");
    form->cmbVel->setCurrentIndex(5);
    // Differs from the chosen 38400, so the check on port.settings passes only if the apply
    // rewrites it.
    port.settings = "9600,N,8,1";
    form->cmdAggiorna_Click();

    EXPECT_EQ(stored("Impostazioni", "PortaSeriale"), "3");
    EXPECT_EQ(stored("Impostazioni", "BaudRate"), "5");
    EXPECT_EQ(stored("Generale", "Usps"), "0");
    EXPECT_EQ(ctx->state.NumPortaCom, 3);
    EXPECT_EQ(ctx->state.IndiceBaudRate, 5);
    EXPECT_EQ(port.port, 3);
    EXPECT_EQ(port.settings, "38400,N,8,1");
    EXPECT_TRUE(port.open);
    EXPECT_FALSE(ctx->state.PortaNonAperta);
    EXPECT_TRUE(form->cmdEsci->isEnabled());
    EXPECT_TRUE(dialogs().messages.empty());

    // After an apply Chiudi closes without asking, and the program goes on.
    form->cmdEsci_Click();
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(SettingsWindow, ATypedSpeedIsStoredAsMinusOneAndKeepsTheLinkSpeed)
{
    open();
    form->cmbCommPort->setCurrentText("COM2");
    form->cmbVel->setCurrentIndex(-1);
    // The text must be set after the index: selecting -1 in an editable combo box also empties its
    // edit field.
    form->cmbVel->setEditText("57600");
    form->cmdAggiorna_Click();
    EXPECT_EQ(stored("Impostazioni", "BaudRate"), "-1");
    EXPECT_EQ(ctx->state.IndiceBaudRate, -1);
    // 57600 never reaches the port. COM2 is opened with the settings the link already had.
    EXPECT_EQ(port.settings, "38400,N,8,1");
    EXPECT_EQ(port.port, 2);
    EXPECT_TRUE(port.open);
}

struct FailCase {
    const char* typed;
    bool linkWasOpen;
    const char* told;  // the port as the box names it
};

class SettingsWindowFailedApply : public SettingsWindow, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SettingsWindowFailedApply, PutsThePortBackAndStoresNothing)
{
    const FailCase c = GetParam();
    open(c.linkWasOpen);
    // Read before the apply, so the comparison holds whatever port number the fixture stored.
    const QString before = stored("Impostazioni", "PortaSeriale");
    // COM12 and COMx are not list entries; setCurrentText still enters them because the box is
    // editable.
    form->cmbCommPort->setCurrentText(c.typed);
    form->cmdAggiorna_Click();

    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_UNABLETOOPEN") + " " + c.told);
    EXPECT_EQ(dialogs().last().title, "Porta seriale non aperta");  // what happened, not "Codice errato"
    EXPECT_EQ(dialogs().last().style, vbOKOnly);
    EXPECT_EQ(stored("Impostazioni", "PortaSeriale"), before);
    EXPECT_EQ(port.port, 1);
    EXPECT_EQ(port.open, c.linkWasOpen);
    // Only a link left closed keeps the window from closing normally.
    EXPECT_EQ(ctx->state.PortaNonAperta, !c.linkWasOpen);
    EXPECT_EQ(form->cmdEsci->isEnabled(), c.linkWasOpen);

    form->close();
    EXPECT_EQ(programEnds, c.linkWasOpen ? 0 : 1);
}

// COM7 is listed but does not open, COM12 lies beyond the probed range, and COMx has no number, so
// its message names no device.
INSTANTIATE_TEST_SUITE_P(Ports, SettingsWindowFailedApply,
                         ::testing::Values(FailCase{"COM7", true, "COM7 (/dev/velmaro-com7)"},
                                           FailCase{"COM12", true, "COM12 (/dev/velmaro-com12)"},
                                           FailCase{"COMx", true, "COMx"},
                                           FailCase{"COM7", false, "COM7 (/dev/velmaro-com7)"},
                                           FailCase{"COM12", false, "COM12 (/dev/velmaro-com12)"}));

struct ApplyOutcome {
    const char* port;
    bool ecuAnswers;
    const char* label;  // key of the text the main window's link label shows
};

class SettingsWindowApplyOutcome : public SettingsWindow, public ::testing::WithParamInterface<ApplyOutcome> {};

// "Aggiorna" shows its outcome in the main window's link label at once.
TEST_P(SettingsWindowApplyOutcome, TheLinkLabelShowsIt)
{
    const ApplyOutcome c = GetParam();
    loadMainWindow();
    // A marker text, so that a label the apply never touched fails the comparison.
    window->ComunicazioneSeriale->setText("before");
    ctx->state.EcuConnessa = 0;
    open();
    port.commands.clear();
    // Queued after both windows are up, so the reply is there for the apply's own exchange with
    // the ECU.
    port.replies.push_back(c.ecuAnswers);
    form->cmbCommPort->setCurrentText(c.port);
    form->cmdAggiorna_Click();
    const QString label(c.label);
    // "failure" is not a text key but a marker for two texts joined together. The device name is
    // fixed to COM7, the one port in the list below that does not open; another such port would
    // need its own name here.
    const QString expected = label == "failure"                ? text("iniINT_ERR_SER1") + ". " + text("iniMESS_ERR_SER1")
                             : label == "iniMESS_UNABLETOOPEN" ? text(c.label) + " " + c.port + " (/dev/velmaro-com7)"
                                                               : text(c.label);
    EXPECT_EQ(window->ComunicazioneSeriale->text(), expected);
    // The condition groups as (answers && key matches) ? 1 : 0. COM7 has a reply waiting but still
    // expects 0, since its port never opens.
    EXPECT_EQ(ctx->state.EcuConnessa, c.ecuAnswers && QString(c.label) == "iniMESS_OKCOMSER" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SettingsWindowApplyOutcome,
                         ::testing::Values(ApplyOutcome{"COM2", true, "iniMESS_OKCOMSER"},
                                           ApplyOutcome{"COM2", false, "failure"},
                                           ApplyOutcome{"COM7", true, "iniMESS_UNABLETOOPEN"}));

TEST_F(SettingsWindow, ChiudiAsksBeforeAnyApplyAndStaysOnNo)
{
    open();
    // The answer has to be queued before the click, because the question is asked and answered
    // inside the handler.
    dialogs().queueAnswer(vbNo);
    form->cmdEsci_Click();
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().last().text, text("iniMESS_EXITPARAM"));
    EXPECT_EQ(dialogs().last().title, text("iniINT_EXITPARAM"));
    EXPECT_EQ(dialogs().last().style, vbYesNo | vbQuestion);
    EXPECT_TRUE(ctx->forms.isLoaded("frmImpostazioni"));

    dialogs().queueAnswer(vbYes);
    // Shown first, so that isVisible() being false afterwards proves the close.
    form->show();
    form->cmdEsci_Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(SettingsWindow, ClosingWhileThePortIsNotOpenEndsTheProgram)
{
    ctx->state.PortaNonAperta = true;
    open(false);
    EXPECT_FALSE(form->cmdEsci->isEnabled());
    // close() does not go through the disabled Chiudi button, so this way out stays open.
    form->close();
    EXPECT_EQ(programEnds, 1);
}

// Esc closes the window the way its close box does: without a working port the program
// ends; with one the window only closes, without the Chiudi question.
TEST_F(SettingsWindow, EscapeClosesLikeTheCloseBox)
{
    struct Case {
        bool portNotOpen;
        int ends;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.portNotOpen ? "port not open" : "port open");
        programEnds = 0;
        ctx->state.PortaNonAperta = c.portNotOpen;
        open(!c.portNotOpen);
        form->show();
        // The key goes to the port box, not the window, so Esc must work from a child control too.
        QTest::keyClick(form->cmbCommPort, Qt::Key_Escape);
        EXPECT_FALSE(form && form->isVisible());
        EXPECT_EQ(programEnds, c.ends);
        EXPECT_TRUE(dialogs().messages.empty());
        ctx->state.PortaNonAperta = false;
        // Deleting a null pointer does nothing, so this also holds when Esc has already destroyed
        // the window.
        delete form.data();
    }
}

// A speed typed into the speed box, over the stored selection: an entry's own text
// stores its position, any other text "-1" and no speed text.
TEST_F(SettingsWindow, ATypedSpeedReplacesTheSelectionItWasTypedOver)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // "9600" differs from the entry text "9600 bps" and so stores -1; the full text matches
    // position 2.
    for (const Case c : {Case{"57600", "-1"}, Case{"9600", "-1"}, Case{"9600 bps", "2"}}) {
        SCOPED_TRACE(c.typed);
        open();
        ASSERT_EQ(form->cmbVel->currentIndex(), 5);  // 38400 from the settings file
        form->show();
        // With everything selected, the typed keys replace "38400 bps" instead of being added to
        // it.
        form->cmbVel->lineEdit()->selectAll();
        QTest::keyClicks(form->cmbVel->lineEdit(), QString::fromLatin1(c.typed));
        form->cmdAggiorna_Click();
        EXPECT_EQ(stored("Impostazioni", "BaudRate"), c.stored);
        EXPECT_EQ(ctx->state.IndiceBaudRate, QString::fromLatin1(c.stored).toInt());
        // The apply has just overwritten the stored speed, and the next round expects to start at
        // position 5 again.
        setSetting("Impostazioni", "BaudRate", "5");
        delete form.data();
    }
}

TEST_F(SettingsWindow, ThePasswordBoxFollowsUsaPassword)
{
    ctx->state.UsaPassword = true;
    open();
    EXPECT_TRUE(form->chkPass->isChecked());
    EXPECT_FALSE(form->chkPass->isEnabled());
    EXPECT_TRUE(form->cmdAbilita->isEnabled());
    // The apply writes the flag to the file as "1" and leaves the live value as it was.
    form->cmdAggiorna_Click();
    EXPECT_EQ(stored("Generale", "Usps"), "1");
    EXPECT_TRUE(ctx->state.UsaPassword);
}

// The real probe: the link's own port counts as present and is not touched; a
// pseudo-terminal that opens is present; a device that does not exist is not.
TEST(PortProbe, FindsFreeAndOwnPortsButNotMissingOnes)
{
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave side gives the probe a real terminal device to open by name. Both descriptors stay
    // open until the probes are done.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    FakeLinkPort link;
    link.port = 2;
    link.open = true;
    // VELMARO_COMn tells the probe which device stands behind port n.
    qputenv("VELMARO_COM1", name);
    qputenv("VELMARO_COM2", link.openDevice().toLatin1());
    qputenv("VELMARO_COM3", "/dev/velmaro-no-such-device");
    EXPECT_TRUE(ProvaPortaCom(1, link));
    EXPECT_TRUE(ProvaPortaCom(2, link));
    EXPECT_FALSE(ProvaPortaCom(3, link));
    // No close call means the probe did not release the link in order to test its port.
    EXPECT_EQ(link.closeCalls, 0);
    EXPECT_TRUE(link.open);
    // Environment variables belong to the whole process, so leaving them set would redirect ports
    // in later tests.
    for (const char* v : {"VELMARO_COM1", "VELMARO_COM2", "VELMARO_COM3"}) qunsetenv(v);
    ::close(slave);
    ::close(master);
}

}  // namespace velmaro::test
