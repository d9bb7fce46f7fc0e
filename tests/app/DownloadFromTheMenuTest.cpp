// Dati -> "Scarica tutti i dati su ECU" writes the PC-side image into the ECU only when
// something filled it since start-up: a whole read of the ECU, or a map set loaded. A
// fresh start, or a read the ECU stopped answering part-way, is refused with one box
// before the question, and nothing goes on the wire. The whole program on the
// simulator, each row from a fresh start.
#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "platform/VbTimer.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QAction>
#include <QTemporaryDir>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kPresence = 2;
constexpr int kFirstMultiplierCell = 69;           // map row 1, column 1
constexpr std::uint32_t kEcuMultiplier = 15500;    // what the ECU holds there
constexpr std::uint32_t kSetMultiplier = 16101;    // what the map set holds there
constexpr int kLastMoltTrailCell = 324 + 16;       // read near the end of the whole read

enum class Before { Nothing, WholeRead, MapSetLoaded, ReadStoppedPartWay };

struct DownloadCase {
    const char* name;
    Before before;
    const char* refusal;       // language key of the one box that refuses; nullptr: written
    std::uint32_t multiplier;  // written to the ECU's first multiplier cell, when written
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

const DownloadCase kCases[] = {
    {"FreshStart", Before::Nothing, "KoDownVuota", 0},
    {"AfterAWholeRead", Before::WholeRead, nullptr, kEcuMultiplier},
    {"AfterAMapSetLoad", Before::MapSetLoaded, nullptr, kSetMultiplier},
    {"AfterAReadTheEcuStoppedAnsweringPartWay", Before::ReadStoppedPartWay, "KoDownInc", 0},
};

class DownloadFromTheMenu : public ::testing::TestWithParam<DownloadCase> {
protected:
    DownloadFromTheMenu()
    {
        // Only the menus talk to the ECU.
        program.stopPolling();
        ecu().setCell(kFirstMultiplierCell, kEcuMultiplier);
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // A menu entry of the main window, as the user chooses it.
    void choose(const char* entry) { program.choose(entry); }

    // A map set whose first multiplier differs from the ECU's, written where the
    // File menu's open dialog will find it.
    QString writeSet()
    {
        EcuImage set = *program.ctx.image;
        set.Mappa(1, 1).ParteAlta = 0;
        set.Mappa(1, 1).Molt = static_cast<std::int32_t>(kSetMultiplier);
        const QString path = setFolder.filePath(QStringLiteral("set.tab"));
        writeAnsiLines(path, mapSetLines(set, DatiMappa{}, decimalSeparatorOf()), program.ctx.dataCodePage());
        return path;
    }

    ProgramOnScreen program{0, true};  // super-user mode: File -> "Carica dati da DataBase"
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
    QTemporaryDir setFolder;
};

}  // namespace

TEST_P(DownloadFromTheMenu, WritesOnlyAnImageThatWasFilledSinceStartUp)
{
    const DownloadCase& c = GetParam();
    switch (c.before) {
    case Before::Nothing: break;
    case Before::WholeRead:
        choose("mnuUploadECU");  // "ReqUp" answered Yes
        ASSERT_EQ(dialogs.last().text, text("OkUp"));
        break;
    case Before::MapSetLoaded:
        dialogs.queueOpenFile(writeSet());
        choose("mnuCaricaDB");
        ASSERT_EQ(dialogs.last().text, program.ctx.message(QStringLiteral("MESS_OKLOAD")));
        break;
    case Before::ReadStoppedPartWay:
        // The adapter drops out near the end of the read, and is back before the download.
        ecu().setReadHook(kLastMoltTrailCell, [](ecusim::EcuSimulator& e, int) { e.setLinkUp(false); });
        choose("mnuUploadECU");
        ecu().setReadHook(kLastMoltTrailCell, {});
        ecu().setLinkUp(true);
        ASSERT_TRUE(dialogs.last().text.startsWith(text("KoUp"))) << dialogs.last().text.toStdString();
        break;
    }
    (void)writes.frames();
    ecu().clearLog();
    dialogs.clear();

    choose("mnuDownloadECU");  // every question answered Yes

    const std::vector<ecusim::Request> log = writes.frames();
    if (c.refusal) {
        ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().text, text(c.refusal));
        EXPECT_EQ(dialogs.last().style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(log.empty()) << "the ECU received" << framelog::describe(log);
        EXPECT_TRUE(writesOf(log).empty());
        EXPECT_EQ(ecu().cell(kFirstMultiplierCell), kEcuMultiplier);
        return;
    }
    EXPECT_EQ(dialogs.texts(), (QStringList{text("ReqDown"), text("OkDown")}));
    const std::vector<Exchange> sent = exchanges(log);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, kPresence);
    // Entry 14 first, then the map; no version read yet, so entries 12, 32 and 33 stay
    // in the image: 368 writes.
    const CellWrites written = writesOf(log);
    EXPECT_EQ(written.size(), 368u);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0].first, 414);
    EXPECT_EQ(written[1], (std::pair<int, std::uint32_t>{kFirstMultiplierCell, c.multiplier}));
    EXPECT_EQ(ecu().cell(kFirstMultiplierCell), c.multiplier);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadFromTheMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
