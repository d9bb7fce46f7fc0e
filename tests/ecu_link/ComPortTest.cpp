// COM<n> to device: the environment variable wins, else the README's fixed order.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ecu_link/ComPort.h"
#include "support/SimulatedEcuLine.h"

using namespace velmaro;

TEST(ComPort, DevicesInTheStatedOrder)
{
    QTemporaryDir dev;
    for (const char* n : {"ttyS1", "ttyUSB10", "ttyS0", "ttyACM0", "ttyUSB2", "ttyUSBx", "tty0"}) {
        QFile f(dev.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // USB adapters come first, then ACM, then ttyS, each group sorted by number: 2 precedes 10,
    // though text order would reverse them. ttyUSBx, with no number, and tty0 are left out.
    const QStringList expected{dev.filePath("ttyUSB2"), dev.filePath("ttyUSB10"), dev.filePath("ttyACM0"),
                               dev.filePath("ttyS0"), dev.filePath("ttyS1")};
    EXPECT_EQ(comPortDevices(dev.path()), expected);
}

TEST(ComPort, EnvironmentVariableWins)
{
    qputenv("VELMARO_COM7", "/tmp/velmaro-sim.tty");
    EXPECT_EQ(resolveComPort(7), "/tmp/velmaro-sim.tty");
    qunsetenv("VELMARO_COM7");
    // Without the variable the result depends on the machine's own devices, so only the difference
    // is checked.
    EXPECT_NE(resolveComPort(7), "/tmp/velmaro-sim.tty");
    EXPECT_EQ(resolveComPort(0), "");
}

TEST(ComPort, ProbeFindsAPortHeldOpenByTheLinkAsPresent)
{
    ProgramState state;
    EcuImage image;
    SimulatedEcuLine line(state, image);
    qputenv("VELMARO_COM3", QByteArray::fromStdString(line.sim.path()));
    EXPECT_EQ(probeComPort(3), comPortAlreadyOpen);
    // The device stays the same; only the link's hold on it ends, which turns the probe's answer
    // from already open to free.
    line.link.setPortOpen(false);
    EXPECT_EQ(probeComPort(3), comOpenOk);
    qputenv("VELMARO_COM3", "/nonexistent/ttyVelmaro");
    EXPECT_EQ(probeComPort(3), comInvalidPortNumber);
    // The environment belongs to the whole process, so a value left here would reach later tests.
    qunsetenv("VELMARO_COM3");
}
