// What the benchmarks share: one processor, the simulator started on its pseudo-terminal,
// the program's line opened on it, and message boxes that answer without showing.
//
// The benchmarks run the program and the simulated line in one process, the line's
// thread standing for the serial hardware. Kept on one processor, each hand-over
// between the two is a plain context switch. Spread over two, each one is an
// inter-processor wake-up, which on a virtual machine costs from tens to hundreds of
// microseconds (several per cent of a 4.7 ms exchange at 38400 baud) that a real serial
// port does not add: the figures would measure the test rig, not the program.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <sched.h>
#include <string>

#include "EcuSimulator.h"
#include "ecu_link/ConnSeriale.h"
#include "platform/Dialogs.h"

inline void keepOnOneProcessor()
{
    int cpu = sched_getcpu();
    if (cpu < 0) cpu = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Threads started afterwards (the simulator's) inherit the mask.
    if (sched_setaffinity(0, sizeof set, &set) == 0)
        std::printf("program and simulated line kept on processor %d\n", cpu);
    else
        std::printf("could not keep the program and the simulated line on one processor\n");
}

// Starts the simulator; says why on standard error when it cannot.
inline bool startSimulator(ecusim::SimulatedEcu& sim)
{
    std::string error;
    if (sim.start(&error)) return true;
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return false;
}

// Opens the program's line on the simulator's pseudo-terminal at 38400 baud.
inline bool openOnSimulator(velmaro::ConnSeriale& link, const ecusim::SimulatedEcu& sim)
{
    link.setDeviceOverride(QString::fromStdString(sim.path()));
    link.setSettings(QStringLiteral("38400,N,8,1"));
    if (link.setPortOpen(true) == velmaro::comOpenOk) return true;
    std::fprintf(stderr, "cannot open %s\n", sim.path().c_str());
    return false;
}

// Answers Yes to every question and OK to every other box, and keeps their texts.
class AnsweringDialogs : public velmaro::Dialogs {
public:
    QStringList texts;
    int MsgBox(const QString& prompt, int style, const QString&) override
    {
        texts << prompt;
        return velmaro::msgButtons(style) == velmaro::vbYesNo ? velmaro::vbYes : velmaro::vbOK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QFont> ChooseFont(const QFont&) override { return {}; }
    bool Print(QTextDocument&) override { return false; }
    bool Launch(const QString&, const QStringList&) override { return false; }
    bool OpenDocument(const QString&) override { return false; }
};
