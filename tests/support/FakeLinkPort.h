#pragma once
// A scripted port control for the main window: which COM numbers open, what the ECU
// answers to commands, and a record of the commands sent and of every close. Port
// numbers and settings texts follow the real port's rules.

#include "ecu_link/ComPort.h"
#include "main_window/LinkPort.h"
#include "main_window/PortSettings.h"

#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace velmaro::test {

class FakeLinkPort : public LinkPort {
public:
    std::set<int> openablePorts{1, 2, 3};
    std::deque<bool> replies;        // answers to the next commands, in order
    bool defaultReply = false;       // when none is queued
    std::vector<int> commands;       // command numbers sent, in order
    int closeCalls = 0;              // closes of an open port
    int closeAttemptsWhileClosed = 0;

    int port = 1;
    QString settings = QStringLiteral("38400,N,8,1");
    bool open = false;

    int CommPort() const override { return port; }
    bool setCommPort(int n) override
    {
        if (open || n <= 0) return false;
        port = n;
        return true;
    }
    QString Settings() const override { return settings; }
    bool setSettings(const QString& s) override
    {
        // The real port's rule: a speed, then a text the port control takes.
        if (baudFromSettings(s) == 0 || !parsePortSettings(s)) return false;
        settings = s;
        return true;
    }
    bool PortOpen() const override { return open; }
    bool setPortOpen(bool on) override
    {
        if (!on) {
            if (open) ++closeCalls;
            else ++closeAttemptsWhileClosed;
            open = false;
            return true;
        }
        if (open) return false;
        if (!openablePorts.count(port)) return false;
        open = true;
        return true;
    }
    QString openDevice() const override
    {
        return open ? QStringLiteral("/dev/fake-com%1").arg(port) : QString();
    }
    void resetReceive() override { ++receiveResets; }
    bool InviaComando(int, int command) override
    {
        commands.push_back(command);
        if (onCommand) onCommand(command);
        if (replies.empty()) return defaultReply;
        const bool r = replies.front();
        replies.pop_front();
        return r;
    }

    int receiveResets = 0;
    std::function<void(int)> onCommand;  // called as each command goes out
};

}  // namespace velmaro::test
