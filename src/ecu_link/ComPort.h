#pragma once
// COM port numbers on a system that has none: COM<n> names a device path.
// The environment variable VELMARO_COM<n> naming a device wins; otherwise COM<n> is
// the n-th device of /dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, each group in
// numeric order (the rule the README states).

#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace velmaro {

// Errors of opening a port, with the port control's numbers.
enum CommOpenError {
    comOpenOk = 0,
    comInvalidPortNumber = 8002,   // no device for that port number, or it cannot be opened
    comPortAlreadyOpen = 8005,     // the device is held open (by us or another program)
    comSetCommStateFailed = 8015,  // the settings (speed...) are refused by the device
};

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
