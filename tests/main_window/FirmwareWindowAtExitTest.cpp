// The program ended from the File menu while the firmware window holds the port: the
// firmware window goes with the main window and leaves the port closed. Whether the
// adapter is still there or was pulled out, nothing happens after the end: no box, no
// port opened again, no frame. The main window and the firmware window on the real
// serial path, against the ECU simulator on a pseudo-terminal named as COM1; the link
// outlives the windows, as it does in the program.
#include "EcuSimulator.h"
#include "core/AppContext.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/frmBootLoader.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace velmaro::test {
namespace {

struct ExitCase {
    const char* name;
    bool adapterPulledOut;  // the port can no longer be opened
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class FirmwareWindowAtExit : public ::testing::TestWithParam<ExitCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startOnCom1(sim, t));
        t.ctx.image = &image;
        t.ctx.link = &link;
        t.ctx.endProgram = [this] {
            ++ends;
            boxesAtEnd = t.dialogs.messages.size();
            framesAtEnd = writes.frames().size();
        };
        registerMainWindowForms(t.ctx);
        registerFrmBootLoader(t.ctx);
        window = static_cast<frmMDImain*>(t.ctx.forms.load(QStringLiteral("frmMDImain")));
        ASSERT_NE(window, nullptr);
        window->timerSens->setEnabled(false);
        window->TimerLink->setEnabled(false);
    }
    void TearDown() override
    {
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
        qunsetenv("VELMARO_COM1");
    }

    void choose(const char* entry)
    {
        auto* action = window->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }

    ecusim::SimulatedEcu sim;
    TestContext t;
    EcuImage image;
    ConnSeriale link{t.ctx.state, image};
    ProgramWrites writes{link, sim};
    QPointer<frmMDImain> window;
    int ends = 0;
    std::size_t boxesAtEnd = 0, framesAtEnd = 0;
};

}  // namespace

TEST_P(FirmwareWindowAtExit, LeavesThePortClosedAndShowsNothingAfterTheEnd)
{
    const ExitCase& c = GetParam();
    t.ctx.state.EcuConnessa = 1;
    choose("mnuBootLoader");
    QPointer<QWidget> firmware = t.ctx.forms.find(QStringLiteral("frmBootLoader"));
    ASSERT_NE(firmware, nullptr);
    ASSERT_TRUE(link.PortOpen());
    ASSERT_EQ(link.Settings(), QStringLiteral("38400,N,8,1"));
    if (c.adapterPulledOut) qputenv("VELMARO_COM1", "/dev/velmaro-adapter-pulled-out");
    t.dialogs.clear();

    choose("mnuEsci");  // "iniMESS_EXIT" answered Yes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the windows go

    ASSERT_EQ(ends, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(firmware.isNull());
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.message(QStringLiteral("MESS_EXIT"))});
    EXPECT_EQ(t.dialogs.messages.size(), boxesAtEnd) << "a box after the end";
    EXPECT_FALSE(link.PortOpen());
    EXPECT_EQ(writes.frames().size(), framesAtEnd) << "a frame after the end";
}

INSTANTIATE_TEST_SUITE_P(Adapter, FirmwareWindowAtExit,
                         ::testing::Values(ExitCase{"StillThere", false}, ExitCase{"PulledOut", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace velmaro::test
