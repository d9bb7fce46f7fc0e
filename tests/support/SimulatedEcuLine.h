#pragma once
// The program's serial link opened on the ECU simulator's pseudo-terminal, for tests
// that drive the real serial path. Header only: a test program that includes it links
// velmaro_ecu_link and velmaro_ecu_sim.
//
//   ProgramState state; EcuImage image;
//   SimulatedEcuLine line(state, image);
//   line.link.LeggiIndirizzo(441, 2);      // through QSerialPort and the pseudo-terminal
//   line.ecu().setLinkUp(false);           // fault switches, cells
//   line.ecu().log();                      // the frames the ECU received, in order

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EcuSimulator.h"
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

class SimulatedEcuLine {
public:
    SimulatedEcuLine(ProgramState& state, EcuImage& image) : link(state, image)
    {
        std::string error;
        if (!sim.start(&error)) throw std::runtime_error("ECU simulator: " + error);
        link.setDeviceOverride(QString::fromStdString(sim.path()));
        const int rc = link.setPortOpen(true);
        if (rc != comOpenOk) throw std::runtime_error("cannot open the simulator's line: " + std::to_string(rc));
    }
    ~SimulatedEcuLine() { link.setPortOpen(false); }

    ecusim::EcuSimulator& ecu() { return sim.ecu; }
    std::vector<ecusim::Request> frames() const { return sim.ecu.log(); }

    ecusim::SimulatedEcu sim;
    ConnSeriale link;
};

}  // namespace velmaro
