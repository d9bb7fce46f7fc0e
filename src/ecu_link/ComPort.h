#pragma once
// COM port numbers on a system that has none: COM<n> names a device path.
// The environment variable VELMARO_COM<n> naming a device wins; otherwise COM<n> is
// the n-th device of /dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, each group in
// numeric order (the rule the README states).

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmaro {

// Errors of opening a port, with the port control's numbers.
enum CommOpenError {
    comOpenOk = 0,
    comInvalidPortNumber = 8002,   // no device for that port number, or it cannot be opened
    comPortAlreadyOpen = 8005,     // the device is held open (by us or another program)
    comSetCommStateFailed = 8015,  // the settings (speed...) are refused by the device
};

// A port settings text "38400,N,8,1" taken apart: speed, parity (N, E, O, M or S), data
// bits (5 to 8) and stop bits (1, 1.5 or 2).
struct PortSettings {
    int baud = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// The settings a text names; empty for a text the port control does not take (not four
// fields, or a field it does not know).
std::optional<PortSettings> parsePortSettings(const QString& settings);

// The port control's error number for a failed QSerialPort::open.
int commOpenErrorOf(QSerialPort::SerialPortError error);

// Whether COM<n> exists, the way the serial-port settings window probes it on a port of
// its own: opens and closes the device; comOpenOk when that worked, comPortAlreadyOpen
// when the device is held open (by this program's link or another program: present
// too), comInvalidPortNumber when there is no such port.
int probeComPort(int n);

// The device path of COM<n>, or "" when there is none.
QString resolveComPort(int n);

// The devices COM1, COM2, ... stand for when no variable overrides them, in order;
// devRoot is "/dev" outside tests.
QStringList comPortDevices(const QString& devRoot = QStringLiteral("/dev"));

}  // namespace velmaro
