// The re-read offer of the windows that show the ECU's data: after the link came back (or
// when the window opens while a re-read is due) its TimerRitardo asks, once, whether to
// read the ECU's data again. No reads nothing; Yes reads the whole image without asking
// again; the window's own read button later asks the read's own question. Each window of
// the program, opened by name on the simulator.
#include "ProgramOnScreen.h"

#include "core/ChildWindow.h"
#include "main_window/LinkSupervisor.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <vector>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace reread_offer {

namespace {

struct OfferingWindow {
    const char* name;
    const char* question;    // message-table key
    bool armedWhenOpened;    // with a re-read due; else only the link supervision arms it
    const char* readButton;  // nullptr: none
    std::vector<int> readsToShowIt;  // cells read after the image, to show it
    // A value the ECU holds only from the read on, and the box that shows it then; nullptr: none.
    const char* box;
    int cell;
    std::uint32_t value;
    const char* shown;
};

void PrintTo(const OfferingWindow& w, std::ostream* os) { *os << w.name; }

const OfferingWindow kOffering[] = {
    {"frmMappe", "MESS_LOADMAPECU", true, "cmdReadRAM", {}, nullptr, 0, 0, nullptr},
    {"frmVettori", "MESS_LOADMAPECU1", true, "cmdRead", {}, nullptr, 0, 0, nullptr},
    {"frmVettoriMoltInj", "MESS_LOADMAPECU1", true, "cmdRead", {}, nullptr, 0, 0, nullptr},
    // {399}: the time unit of its times; cell 417: the changeover's RPM threshold.
    {"frmParametriECU", "MESS_LOADPARAM", true, "cmdLeggi", {399}, "txtSoglia_cambio", 417, 3000, "3000"},
    {"frmConfigCentralina", "MESS_LOADMAPECU1", false, nullptr, {}, nullptr, 0, 0, nullptr},
};

// The whole image read: the presence check, then every cell of the memory map.
constexpr int kRead = 0, kPresence = 2, kImageCells = 405;

class RereadOffer : public ::testing::TestWithParam<OfferingWindow> {
protected:
    RereadOffer()
    {
        // The test plays the link supervision.
        program.stopPolling();
        program.ctx.state.EcuConnessa = 1;
    }

    std::vector<Exchange> sent()
    {
        std::vector<Exchange> out = exchanges(writes.frames());
        program.sim.ecu.clearLog();
        return out;
    }

    ProgramOnScreen program{0, false};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_P(RereadOffer, AsksOnceAndYesReadsTheWholeImage)
{
    const OfferingWindow& c = GetParam();
    AppContext& ctx = program.ctx;
    const QString question = ctx.message(QLatin1String(c.question));
    // When this window's offer is not armed: whether a re-read was still due, which windows
    // were open (the link's return arms the first of its list only) and the boxes shown.
    QStringList boxes;
    const auto why = [&] {
        return QStringLiteral("re-read due: %1; open windows: %2; boxes: %3")
            .arg(ctx.state.RiletturaNecessaria ? QStringLiteral("yes") : QStringLiteral("no"),
                 ctx.forms.loadedNames().join(QStringLiteral(", ")),
                 (boxes + dialogs.texts()).join(QStringLiteral(" | ")))
            .toStdString();
    };

    // No re-read due: nothing is offered.
    QPointer<QWidget> w = program.open(QLatin1String(c.name));
    ASSERT_NE(w, nullptr);
    auto* timer = w->findChild<VbTimer*>(QStringLiteral("TimerRitardo"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 800);
    EXPECT_FALSE(timer->Enabled());
    unloadWindow(w);
    ASSERT_TRUE(program.settle());
    ASSERT_EQ(w, nullptr) << "the first window is still there after its close";

    ctx.state.RiletturaNecessaria = true;
    w = program.open(QLatin1String(c.name));
    ASSERT_NE(w, nullptr);
    // The window the link's return looks for is this one, and the only one of the table open:
    // the return arms the first open window of its list only.
    ASSERT_EQ(ctx.forms.find(QLatin1String(c.name)), w.data()) << why();
    for (const OfferingWindow& other : kOffering) {
        if (QLatin1String(other.name) != QLatin1String(c.name)) {
            ASSERT_FALSE(ctx.forms.isLoaded(QLatin1String(other.name))) << other.name << " is open; " << why();
        }
    }
    timer = w->findChild<VbTimer*>(QStringLiteral("TimerRitardo"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Enabled(), c.armedWhenOpened);
    // The offer the opening armed is taken back, so that what follows shows the link's return
    // arming it by itself: armed already, a window the return passed over would look armed.
    timer->setEnabled(false);
    AvviaRiletturaDati(ctx);  // the link is back
    ASSERT_TRUE(timer->Enabled()) << why();
    boxes = dialogs.texts();
    dialogs.clear();
    sent();

    // No: one question, then nothing more.
    dialogs.queueAnswer(vbNo);
    EXPECT_TRUE(timer->fire());
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(timer->fire()) << "asked once";
    ASSERT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(dialogs.last().style, vbYesNo | vbQuestion);
    EXPECT_EQ(dialogs.last().title, QString());
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(ctx.state.RiletturaNecessaria);

    // Armed again: Yes reads the whole image, with the read's closing box and no second question.
    AvviaRiletturaDati(ctx);
    ASSERT_TRUE(timer->Enabled()) << why();
    if (c.box) program.sim.ecu.setCell(c.cell, c.value);
    dialogs.clear();
    dialogs.queueAnswer(vbYes);
    EXPECT_TRUE(timer->fire());
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(dialogs.texts(), (QStringList{question, ctx.languageText(QStringLiteral("OkUp"))}));
    const std::vector<Exchange> read = sent();
    std::vector<int> commands(1 + kImageCells + c.readsToShowIt.size(), kRead);
    commands.front() = kPresence;
    EXPECT_EQ(commandsOf(read), commands);
    std::vector<int> shown;
    for (std::size_t i = 1 + kImageCells; i < read.size(); ++i) shown.push_back(read[i].cell);
    EXPECT_EQ(shown, c.readsToShowIt);
    EXPECT_FALSE(ctx.state.RiletturaNecessaria);
    ASSERT_TRUE(w);
    if (c.box) {
        auto* box = w->findChild<QLineEdit*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        EXPECT_EQ(box->text(), QLatin1String(c.shown));
    }

    // The read button asks the read's own question; No reads nothing.
    if (c.readButton) {
        auto* button = w->findChild<QAbstractButton*>(QLatin1String(c.readButton));
        ASSERT_NE(button, nullptr);
        dialogs.clear();
        dialogs.queueAnswer(vbNo);
        button->click();
        EXPECT_EQ(dialogs.texts(), QStringList{ctx.languageText(QStringLiteral("ReqUp"))});
        EXPECT_TRUE(sent().empty());
    }
    w->setProperty("ChiusuraConsentita", true);
    unloadWindow(w);
    program.settle();
}

INSTANTIATE_TEST_SUITE_P(Windows, RereadOffer, ::testing::ValuesIn(kOffering),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace reread_offer
