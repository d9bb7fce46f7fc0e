#pragma once
// A map editor on a fresh program: the delivered settings and languages, a PC-side
// image, the sensors window loaded (so the editor pauses the polling timer), the polling
// timer, and optionally the ECU simulator on the real serial path.

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <memory>
#include <mutex>

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "maps/frmMappe.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/FlexGrid.h"

namespace velmaro::test {

class MapEditorTest : public ::testing::Test {
protected:
    TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    QWidget mainWindow;  // stands for frmMDImain: holds the polling timer
    VbTimer* timerSens = new VbTimer(&mainWindow, 500, true);
    QWidget sensori;
    std::unique_ptr<SimulatedEcuLine> line;
    std::unique_ptr<frmMappe> w;

    MapEditorTest()
    {
        ctx.image = &image;
        timerSens->setObjectName(QStringLiteral("timerSens"));
        ctx.mainWindow = &mainWindow;
        sensori.setObjectName(QStringLiteral("frmSensori"));
        ctx.forms.add(&sensori);
    }
    ~MapEditorTest() override
    {
        w.reset();
        if (line) line->link.setPollingTimer(nullptr);
    }

    // The simulator on the line, linked up.
    ecusim::EcuSimulator& simulator()
    {
        if (!line) {
            line = std::make_unique<SimulatedEcuLine>(ctx.state, image);
            line->link.setPollingTimer(timerSens);
            ctx.link = &line->link;
            ctx.state.EcuConnessa = 1;
        }
        return line->ecu();
    }

    // Creates and loads the editor.
    frmMappe& open()
    {
        w = std::make_unique<frmMappe>(ctx);
        ctx.forms.add(w.get());
        w->Form_Load();
        t.dialogs.clear();
        return *w;
    }

    FlexGrid& grid(int tab) { return *w->Griglia1[static_cast<std::size_t>(tab)]; }

    // Selects grid cells (r1, c1) .. (r2, c2) of a tab, (r1, c1) being the current cell.
    void select(int tab, int r1, int c1, int r2, int c2)
    {
        w->tbsOptions->setCurrentIndex(tab);
        FlexGrid& g = grid(tab);
        g.setRowCol(r1, c1);
        g.setRowSel(r2);
        g.setColSel(c2);
    }

    // (cell, data) of the writes the ECU received, one per exchange, in order, and the
    // attempts each took.
    std::vector<std::pair<int, std::uint32_t>> writes() const
    {
        std::vector<std::pair<int, std::uint32_t>> out;
        for (const auto& e : line->exchanges())
            if (e.command == 1) out.emplace_back(e.cell, e.data);
        return out;
    }
    std::vector<int> writeAttempts() const
    {
        std::vector<int> out;
        for (const auto& e : line->exchanges())
            if (e.command == 1) out.push_back(e.attempts);
        return out;
    }
};

using Writes = std::vector<std::pair<int, std::uint32_t>>;

}  // namespace velmaro::test
