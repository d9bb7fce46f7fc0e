// The port control the main window works on: the real one over the ECU link's serial
// connection and the scripted one the window tests use take the same settings texts
// and port numbers.
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/SerialLinkPort.h"
#include "support/FakeLinkPort.h"

#include <gtest/gtest.h>

namespace velmaro::test {

namespace {

struct SettingsCase {
    const char* text;
    bool taken;
};

const SettingsCase kSettingsCases[] = {
    {"38400,N,8,1", true},
    {"2400,N,8,1", true},
    {"9600,e,7,2", true},      // parity in either case
    {"19200, O , 5 , 1.5", true},
    {"14400,M,6,1", true},
    {"4800,S,8,2", true},
    {"38400,N,8", false},      // three fields
    {"38400,N,8,1,0", false},  // five
    {"", false},
    {"fast,N,8,1", false},     // no speed
    {"0,N,8,1", false},
    {"-9600,N,8,1", false},
    {"38400,X,8,1", false},    // no such parity
    {"38400,,8,1", false},
    {"38400,N,4,1", false},    // data bits 5 to 8
    {"38400,N,9,1", false},
    {"38400,N,eight,1", false},
    {"38400,N,8,3", false},    // stop bits 1, 1.5 or 2
    {"38400,N,8,0", false},
    {"38400,N,8,", false},
};

}  // namespace

TEST(LinkPort, TheScriptedPortTakesTheSettingsTextsTheRealOneTakes)
{
    ProgramState state;
    EcuImage image;
    ConnSeriale conn(state, image);
    SerialLinkPort real(conn);
    FakeLinkPort scripted;
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(real.setSettings(text), c.taken);
        EXPECT_EQ(scripted.setSettings(text), c.taken);
        // A refused text leaves the settings as they were.
        const QString now = c.taken ? text : QStringLiteral("38400,N,8,1");
        EXPECT_EQ(real.Settings(), now);
        EXPECT_EQ(scripted.Settings(), now);
        ASSERT_TRUE(real.setSettings(QStringLiteral("38400,N,8,1")));
        ASSERT_TRUE(scripted.setSettings(QStringLiteral("38400,N,8,1")));
    }
}

TEST(LinkPort, TheScriptedPortTakesThePortNumbersTheRealOneTakes)
{
    ProgramState state;
    EcuImage image;
    ConnSeriale conn(state, image);
    SerialLinkPort real(conn);
    FakeLinkPort scripted;
    for (int n : {1, 2, 9, 0, -1}) {
        SCOPED_TRACE(n);
        const bool taken = n >= 1;
        EXPECT_EQ(real.setCommPort(n), taken);
        EXPECT_EQ(scripted.setCommPort(n), taken);
        EXPECT_EQ(real.CommPort(), taken ? n : 9);
        EXPECT_EQ(scripted.CommPort(), taken ? n : 9);
    }
}

}  // namespace velmaro::test
