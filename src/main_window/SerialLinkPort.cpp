/*
 * Forwards port control to the serial connection it holds by reference, so the port state lives
 * there. What it adds is a check on the values before they are passed on, and a record of how the
 * last opening ended.
 */
#include "main_window/SerialLinkPort.h"

#include "ecu_link/ConnSeriale.h"
#include "main_window/PortSettings.h"

namespace velmaro {

int SerialLinkPort::CommPort() const { return conn_.CommPort(); }

bool SerialLinkPort::setCommPort(int number)
{
    // The port number cannot change while the port is open, and names no port below 1.
    if (conn_.PortOpen() || number < 1) return false;
    conn_.setCommPort(number);
    return true;
}

QString SerialLinkPort::Settings() const { return conn_.Settings(); }

bool SerialLinkPort::setSettings(const QString& settings)
{
    // A baud rate of 0 marks settings to refuse, before the connection sees them.
    if (baudFromSettings(settings) == 0) return false;
    return conn_.setSettings(settings);
}

bool SerialLinkPort::PortOpen() const { return conn_.PortOpen(); }

bool SerialLinkPort::setPortOpen(bool open)
{
    const int rc = conn_.setPortOpen(open);
    // Closing leaves the recorded result of the last opening alone.
    if (open) lastOpenError_ = rc;
    return rc == comOpenOk;
}

QString SerialLinkPort::openDevice() const { return conn_.PortOpen() ? conn_.portDevice() : QString(); }

void SerialLinkPort::resetReceive()
{
    conn_.RispostaValida = false;
    conn_.BufferRicezione.clear();
}

bool SerialLinkPort::InviaComando(int cell, int command) { return conn_.InviaComando(cell, command); }

}  // namespace velmaro
