/*
 * Turns a COM number into a device path and a settings text into serial port values, and
 * translates Qt's open errors into the port control's numbers. A probe resolves the number first,
 * then tries the device on a port object of its own and passes a failure through the error
 * mapping. Nothing is cached: the device directory is listed again whenever no variable names the
 * device, so a number can shift as adapters come and go.
 */
#include "ecu_link/ComPort.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace velmaro {

QStringList comPortDevices(const QString& devRoot)
{
    QStringList out;
    const QDir dev(devRoot);
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        // Device nodes are neither regular files nor directories, so QDir lists them only with the
        // System flag.
        QStringList names = dev.entryList({QString::fromLatin1(prefix) + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString pre = QString::fromLatin1(prefix);
        names.erase(std::remove_if(names.begin(), names.end(), [&](const QString& n) {
                        // The wildcard also lets through names such as ttySAC0; only the prefix
                        // followed by digits alone may take a number.
                        return !QRegularExpression(QStringLiteral("^") + pre + QStringLiteral("\\d+$")).match(n).hasMatch();
                    }),
                    names.end());
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // Compared as numbers, so ttyUSB2 comes before ttyUSB10, which a text sort would
            // reverse.
            return a.mid(a.indexOf(trailingNumber)).toInt() < b.mid(b.indexOf(trailingNumber)).toInt();
        });
        for (const QString& n : names) out << dev.filePath(n);
    }
    return out;
}

std::optional<PortSettings> parsePortSettings(const QString& settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    PortSettings out;
    bool ok = false;
    out.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || out.baud <= 0) return std::nullopt;
    const QString p = parts[1].trimmed().toUpper();
    if (p == QLatin1String("N")) out.parity = QSerialPort::NoParity;
    else if (p == QLatin1String("E")) out.parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("O")) out.parity = QSerialPort::OddParity;
    else if (p == QLatin1String("M")) out.parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("S")) out.parity = QSerialPort::SpaceParity;
    else return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return std::nullopt;
    // The cast relies on the DataBits values being the bit counts themselves, 5 to 8, hence the
    // range check first.
    out.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString s = parts[3].trimmed();
    if (s == QLatin1String("1")) out.stopBits = QSerialPort::OneStop;
    else if (s == QLatin1String("1.5")) out.stopBits = QSerialPort::OneAndHalfStop;
    else if (s == QLatin1String("2")) out.stopBits = QSerialPort::TwoStop;
    else return std::nullopt;
    return out;
}

int commOpenErrorOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: return comOpenOk;
    case QSerialPort::PermissionError: return comPortAlreadyOpen;
    case QSerialPort::UnsupportedOperationError: return comSetCommStateFailed;
    default: return comInvalidPortNumber;
    }
}

int probeComPort(int n)
{
    const QString device = resolveComPort(n);
    if (device.isEmpty()) return comInvalidPortNumber;
    QSerialPort port;
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite)) return commOpenErrorOf(port.error());
    port.close();
    return comOpenOk;
}

QString resolveComPort(int n)
{
    const QByteArray var = "VELMARO_COM" + QByteArray::number(n);
    // Looked up before the range check, so a variable can name a device even for a number below 1.
    const QString fromEnv = qEnvironmentVariable(var.constData());
    if (!fromEnv.isEmpty()) return fromEnv;
    if (n < 1) return {};
    const QStringList devices = comPortDevices();
    return n <= devices.size() ? devices[n - 1] : QString();
}

}  // namespace velmaro
