#pragma once
// The main window's port control on the ECU link's serial connection.

#include "main_window/LinkPort.h"

namespace velmaro {

class ConnSeriale;

class SerialLinkPort : public LinkPort {
public:
    explicit SerialLinkPort(ConnSeriale& conn) : conn_(conn) {}

    int CommPort() const override;
    bool setCommPort(int number) override;
    QString Settings() const override;
    bool setSettings(const QString& settings) override;
    bool PortOpen() const override;
    bool setPortOpen(bool open) override;
    QString openDevice() const override;
    void resetReceive() override;
    bool InviaComando(int cell, int command) override;

    // The port error number of the last opening (0 when it opened).
    int lastOpenError() const { return lastOpenError_; }

private:
    ConnSeriale& conn_;
    int lastOpenError_ = 0;
};

}  // namespace velmaro
