#pragma once
// COM port numbers on a system that has none: COM<n> names a device path.
// The environment variable VELMARO_COM<n> naming a device wins; otherwise COM<n> is
// the n-th device of /dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, each group in
// numeric order (the rule the README states).

#include <QString>
#include <QStringList>

namespace velmaro {

// The device path of COM<n>, or "" when there is none.
QString resolveComPort(int n);

// The devices COM1, COM2, ... stand for when no variable overrides them, in order;
// devRoot is "/dev" outside tests.
QStringList comPortDevices(const QString& devRoot = QStringLiteral("/dev"));

}  // namespace velmaro
