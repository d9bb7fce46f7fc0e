#pragma once
// What the main window and the serial-port settings window use of the ECU link's
// port control ("Comm1"): the port number, the settings text, opening and closing,
// and the presence and end-of-session commands. The real one sits
// on the ECU link's serial connection; tests may put a scripted one in its place.

#include <QString>

namespace velmaro {

class LinkPort {
public:
    virtual ~LinkPort() = default;

    // "CommPort": the COM port number; setting it fails while the port is open or
    // for a number that names no port (0 or negative).
    virtual int CommPort() const = 0;
    virtual bool setCommPort(int number) = 0;

    // "Settings": the text "38400,N,8,1"; setting a text without a valid speed fails.
    virtual QString Settings() const = 0;
    virtual bool setSettings(const QString& settings) = 0;

    // "PortOpen": opens or closes the port; false when that failed.
    virtual bool PortOpen() const = 0;
    virtual bool setPortOpen(bool open) = 0;

    // The device the open port uses ("" when closed), so that a probe can tell the
    // link's own port from another program's.
    virtual QString openDevice() const = 0;

    // The receive state of a fresh start: no valid reply, empty receive buffer.
    virtual void resetReceive() = 0;

    // A command frame (cell, command) with its retries; true when acknowledged.
    virtual bool InviaComando(int cell, int command) = 0;
};

}  // namespace velmaro
