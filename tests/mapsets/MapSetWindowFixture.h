#pragma once
// The map-set windows on a fresh program: the delivered settings and languages, the
// main window (created and shown, not loaded: no port, no polling), the map-set windows
// registered by name, and the ECU simulator on the real serial path, linked up with a
// software version that passes the version gate.

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetForms.h"
#include "support/FakeLinkPort.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <gtest/gtest.h>

namespace velmaro::test {

// The ECU's version word: bits 0..4 minor, 5..9 major + 10.
constexpr std::int32_t versionWord(int major, int minor) { return ((major + 10) << 5) | minor; }

class MapSetWindowTest : public ::testing::Test {
protected:
    MapSetWindowTest()
    {
        ctx.image = &image;
        ctx.link = &line.link;
        ctx.state.EcuConnessa = 1;
        image.DiagValori[1] = versionWord(2, 22);
        main = new frmMDImain(ctx, port);
        ctx.mainWindow = main;
        ctx.forms.add(main);
        main->show();  // its child windows show (and activate) with it
        registerMapSetForms(ctx);
        for (const char* folder : {"GPLMaps/StandardMaps", "CNGMaps/StandardMaps"})
            QDir().mkpath(t.folder.file(QLatin1String(folder)));
    }
    ~MapSetWindowTest() override
    {
        t.dialogs.whileShown = nullptr;
        delete main;  // with its child windows
        ctx.mainWindow = nullptr;
    }

    // <program folder>/<relative>
    QString programFile(const QString& relative) const { return t.folder.file(relative); }

    // Lets closed windows go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The requests the ECU received, one per exchange (FrameLog.h).
    std::vector<Exchange> requests() const { return line.exchanges(); }
    // The cells written, in order.
    std::vector<int> writtenCells() const
    {
        std::vector<int> out;
        for (const auto& r : requests())
            if (r.command == 1) out.push_back(r.cell);
        return out;
    }

    QString text(const char* key) const { return ctx.languageText(QLatin1String(key)); }

    TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    SimulatedEcuLine line{ctx.state, image};
    FakeLinkPort port;
    frmMDImain* main = nullptr;
};

}  // namespace velmaro::test
