// Dati -> "Scarica tutti i dati su ECU" writes the PC-side image into the ECU only when
// something filled it since start-up: a whole read of the ECU, or a map set loaded. A
// fresh start, a map set that failed to load, or a read the ECU stopped answering
// part-way, is refused with one box before the question, and nothing goes on the wire.
// A per-injector cell the read could not read is left as the ECU holds it; a set's 0 word
// ("not fitted") is written as the set holds it. Entries a shorter set does not hold are
// left as the ECU holds them at a fresh start, and written back as read after a whole read.
// The whole program on the simulator, each row from a fresh start.
#include "MapSetSteps.h"

#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/frmConfigCentralina.h"
#include "maps/frmMappe.h"
#include "maps/frmVettoriMoltInj.h"
#include "widgets/FlexGrid.h"
#include "platform/VbTimer.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace download_menu {

namespace {

constexpr int kPresence = 2;
constexpr int kFirstMultiplierCell = 69;           // map row 1, column 1
constexpr std::uint32_t kEcuMultiplier = 15500;    // what the ECU holds there
constexpr std::uint32_t kSetMultiplier = 16101;    // what the map set holds there
constexpr int kLastMoltTrailCell = 324 + 16;       // read near the end of the whole read
constexpr int kInjectorCell = 168;                 // injectors 1 (low word) and 3 (high word), point 1
constexpr std::uint32_t kEcuInjectorPair = 0x00420041u;  // what the ECU holds there
constexpr std::uint32_t kSetInjectorPair = 0x3E803E81u;  // what the map set holds there

enum class Before {
    Nothing,
    WholeRead,
    WholeReadWithoutTheInjectorCell,  // the cell does not answer during the read, only then
    MapSetLoaded,
    MapSetWithAnInjectorNotFittedLoaded,  // its injector 1 is 0 at point 1
    MapSetLoadFailed,
    ReadStoppedPartWay,
    VehicleWindowLoadAndWrite,  // the vehicle window loads a set and writes it at once
};

struct DownloadCase {
    const char* name;
    Before before;
    const char* refusal;       // language key of the one box that refuses; nullptr: written
    std::uint32_t multiplier;  // written to the ECU's first multiplier cell, when written
    std::size_t writes;        // cell writes of the download, when written
    std::uint32_t injectorPair;  // what the ECU's cell 168 holds afterwards
    bool injectorPairWritten;    // ... written by the download (twice, once for each injector)
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

// Without a version read entries 12, 32 and 33 stay in the image: 368 writes, 88 of them
// the per-injector cells (each shared cell twice).
const DownloadCase kCases[] = {
    {"FreshStart", Before::Nothing, "KoDownVuota", 0, 0, kEcuInjectorPair, false},
    {"AfterAWholeRead", Before::WholeRead, nullptr, kEcuMultiplier, 368, kEcuInjectorPair, true},
    {"AfterAWholeReadThatMissedAnInjectorCell", Before::WholeReadWithoutTheInjectorCell, nullptr, kEcuMultiplier,
     366, kEcuInjectorPair, false},
    {"AfterAMapSetLoad", Before::MapSetLoaded, nullptr, kSetMultiplier, 368, kSetInjectorPair, true},
    {"AfterAMapSetLoadWithAnInjectorNotFitted", Before::MapSetWithAnInjectorNotFittedLoaded, nullptr, kSetMultiplier,
     368, kSetInjectorPair & 0xFFFF0000u, true},
    {"AfterAFailedMapSetLoad", Before::MapSetLoadFailed, "KoDownVuota", 0, 0, kEcuInjectorPair, false},
    {"AfterAReadTheEcuStoppedAnsweringPartWay", Before::ReadStoppedPartWay, "KoDownInc", 0, 0, kEcuInjectorPair,
     false},
    {"TheVehicleWindowsLoadAndWrite", Before::VehicleWindowLoadAndWrite, nullptr, kSetMultiplier, 368,
     kSetInjectorPair, true},
};

class DownloadFixture : public ::testing::Test {
protected:
    DownloadFixture()
    {
        // Only the menus talk to the ECU.
        program.stopPolling();
        ecu().setCell(kFirstMultiplierCell, kEcuMultiplier);
        ecu().setCell(kInjectorCell, kEcuInjectorPair);
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // A menu entry of the main window, as the user chooses it.
    void choose(const char* entry) { program.choose(entry); }

    // A map set whose first multiplier and first injector pair differ from the ECU's, at
    // `path`; with `whole` false only its first lines, which no load accepts; with
    // `notFitted` injector 1's word at point 1 is 0.
    QString writeSet(const QString& path, bool whole = true, bool notFitted = false)
    {
        EcuImage set = *program.ctx.image;
        set.Mappa(1, 1).ParteAlta = 0;
        set.Mappa(1, 1).Molt = static_cast<std::int32_t>(kSetMultiplier);
        // Saved from an ECU with eight injectors: every per-injector word is there.
        for (auto& injector : set.VettMoltInj) injector.fill(16000);
        set.VettMoltInj[0][0] = notFitted ? 0 : static_cast<std::uint16_t>(kSetInjectorPair & 0xFFFFu);
        set.VettMoltInj[2][0] = static_cast<std::uint16_t>(kSetInjectorPair >> 16);
        QStringList lines = mapSetLines(set, DatiMappa{}, decimalSeparatorOf());
        if (!whole) lines = lines.mid(0, 7);
        writeAnsiLines(path, lines, program.ctx.dataCodePage());
        return path;
    }
    // ... where the File menu's open dialog will find it.
    QString writeSet(bool whole = true, bool notFitted = false)
    {
        return writeSet(setFolder.filePath(QStringLiteral("set.tab")), whole, notFitted);
    }

    // The vehicle window loads a redefined set and writes it.
    void loadAndWriteFromTheVehicleWindow()
    {
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps")));
        writeSet(program.t.folder.file(QStringLiteral("GPLMaps/set.tab")));
        test::loadAndWriteFromTheVehicleWindow(program, QStringLiteral("set.tab"));
    }

    ProgramOnScreen program{0, true};  // super-user mode: File -> "Carica dati da DataBase"
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
    QTemporaryDir setFolder;
};

class DownloadFromTheMenu : public DownloadFixture, public ::testing::WithParamInterface<DownloadCase> {};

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
    case Before::WholeReadWithoutTheInjectorCell:
        // Both reads of the cell (one for each injector) go unanswered; the ECU answers
        // again before the download.
        ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply);
        choose("mnuUploadECU");
        ecu().clearFaults();
        ASSERT_EQ(dialogs.last().text, text("KoUp") + QStringLiteral(" 2"));
        break;
    case Before::MapSetLoaded:
    case Before::MapSetWithAnInjectorNotFittedLoaded:
        dialogs.queueOpenFile(writeSet(true, c.before == Before::MapSetWithAnInjectorNotFittedLoaded));
        choose("mnuCaricaDB");
        ASSERT_EQ(dialogs.last().text, program.ctx.message(QStringLiteral("MESS_OKLOAD")));
        break;
    case Before::MapSetLoadFailed:
        dialogs.queueOpenFile(writeSet(false));
        choose("mnuCaricaDB");
        ASSERT_TRUE(dialogs.last().text.startsWith(program.ctx.message(QStringLiteral("MESS_ERR_LOADMAP"))))
            << dialogs.last().text.toStdString();
        break;
    case Before::VehicleWindowLoadAndWrite:
        // The load and the download in one: the download is what this row looks at.
        ecu().clearLog();
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(loadAndWriteFromTheVehicleWindow());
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
    if (c.before != Before::VehicleWindowLoadAndWrite) {
        (void)writes.frames();
        ecu().clearLog();
        dialogs.clear();
        choose("mnuDownloadECU");  // every question answered Yes
    }

    const std::vector<ecusim::Request> log = writes.frames();
    if (c.refusal) {
        ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().text, text(c.refusal));
        EXPECT_EQ(dialogs.last().style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(log.empty()) << "the ECU received" << framelog::describe(log);
        EXPECT_TRUE(writesOf(log).empty());
        EXPECT_EQ(ecu().cell(kFirstMultiplierCell), kEcuMultiplier);
        EXPECT_EQ(ecu().cell(kInjectorCell), kEcuInjectorPair);
        return;
    }
    const QStringList loaded =
        c.before == Before::VehicleWindowLoadAndWrite ? QStringList{program.ctx.message(QStringLiteral("MESS_OKLOAD"))}
                                                      : QStringList{};
    const QStringList download{text("ReqDown"), text("OkDown")};
    EXPECT_EQ(dialogs.texts(), loaded + download);
    const std::vector<Exchange> sent = exchanges(log);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, kPresence);
    // Entry 14 first, then the map.
    const CellWrites written = writesOf(log);
    EXPECT_EQ(written.size(), c.writes);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0].first, 414);
    EXPECT_EQ(written[1], (std::pair<int, std::uint32_t>{kFirstMultiplierCell, c.multiplier}));
    EXPECT_EQ(ecu().cell(kFirstMultiplierCell), c.multiplier);

    CellWrites injectorPair;
    for (const auto& w : written)
        if (w.first == kInjectorCell) injectorPair.push_back(w);
    const CellWrites twice{{kInjectorCell, c.injectorPair}, {kInjectorCell, c.injectorPair}};
    const CellWrites expectedPair = c.injectorPairWritten ? twice : CellWrites{};
    EXPECT_EQ(injectorPair, expectedPair);
    EXPECT_EQ(ecu().cell(kInjectorCell), c.injectorPair);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadFromTheMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A per-injector word typed while the ECU did not answer, beside a word of the same cell
// the whole read had missed: the download reads the missing word first and writes the
// cell whole; when the ECU does not answer that read, the cell is not written and the
// download says it ended with errors.
struct TypedBesideMissedCase {
    const char* name;
    bool cellAnswersAtTheDownload;
    const char* box;             // the download's last box
    std::uint32_t injectorPair;  // what the ECU's cell 168 holds afterwards
};

void PrintTo(const TypedBesideMissedCase& c, std::ostream* os) { *os << c.name; }

// 1100 typed for injector 1, in ECU units (16 to the unit shown): 0x44C0.
constexpr std::uint32_t kTypedWord = 1100 * 16;

const TypedBesideMissedCase kTypedCases[] = {
    {"TheMissedWordIsReadFirst", true, "OkDown", (kEcuInjectorPair & 0xFFFF0000u) | kTypedWord},
    {"TheMissedWordCannotBeRead", false, "KoDown", kEcuInjectorPair},
};

class DownloadAfterATypedWord : public DownloadFixture, public ::testing::WithParamInterface<TypedBesideMissedCase> {
};

TEST_P(DownloadAfterATypedWord, WritesTheCellWholeOrSaysItFailed)
{
    const TypedBesideMissedCase& c = GetParam();
    // The read misses cell 168 (both injectors' reads).
    ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply);
    choose("mnuUploadECU");
    ecu().clearFaults();
    ASSERT_EQ(dialogs.last().text, text("KoUp") + QStringLiteral(" 2"));

    // The ECU stops answering; one tick of the panel finds the link down.
    ecu().setLinkUp(false);
    auto* main = qobject_cast<frmMDImain*>(program.main.data());
    ASSERT_NE(main, nullptr);
    main->timerSens->setEnabled(true);
    main->timerSens->fire();
    main->timerSens->setEnabled(false);
    program.settle();
    ASSERT_EQ(program.ctx.state.EcuConnessa, 0);

    // Dati -> "Moltiplicatori RPM/MAP", its per-injector button, 1100 for injector 1 at
    // point 1 (data column 1 is point 2, and point 1 with it).
    choose("mnuMoltiplicatori");
    auto* maps = qobject_cast<frmMappe*>(program.ctx.forms.find(QStringLiteral("frmMappe")));
    ASSERT_NE(maps, nullptr);
    maps->CmdMoltInj->click();
    program.settle();
    auto* injectors = qobject_cast<frmVettoriMoltInj*>(program.ctx.forms.find(QStringLiteral("frmVettoriMoltInj")));
    ASSERT_NE(injectors, nullptr);
    injectors->Griglia1[1]->setRowCol(1, 1);
    injectors->txtNewVal[1]->setText(QStringLiteral("1100"));
    injectors->cmdNewval[1]->click();
    program.settle();
    // Tried on a silent line, kept in the image as typed.
    ASSERT_EQ(dialogs.last().text, program.ctx.message(QStringLiteral("MESS_ERR_SER1")));
    ASSERT_EQ(program.ctx.image->VettMoltInj[0][0], kTypedWord);
    ASSERT_EQ(ecu().cell(kInjectorCell), kEcuInjectorPair);

    // The ECU is back (but for cell 168, in the second row), and the download runs.
    ecu().setLinkUp(true);
    if (!c.cellAnswersAtTheDownload) ecu().setCellFault(kInjectorCell, ecusim::Fault::NoReply);
    (void)writes.frames();
    ecu().clearLog();
    dialogs.clear();
    choose("mnuDownloadECU");  // every question answered Yes

    EXPECT_EQ(dialogs.texts(), (QStringList{text("ReqDown"), text(c.box)}));
    const std::vector<ecusim::Request> log = writes.frames();
    std::vector<std::pair<int, int>> ofTheCell;  // (command, attempts) of each exchange with cell 168
    for (const Exchange& e : exchanges(log))
        if (e.cell == kInjectorCell) ofTheCell.emplace_back(e.command, e.attempts);
    const std::vector<std::pair<int, int>> expected =
        c.cellAnswersAtTheDownload ? std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {1, 1}}  // read, then a write per injector
                                   : std::vector<std::pair<int, int>>{{0, 3}};                 // the read, unanswered
    // A reply that came after the program's window on a busy machine makes one more attempt
    // of the same exchange: only the commands and the unanswered read's attempts are compared.
    ASSERT_EQ(ofTheCell.size(), expected.size()) << framelog::describe(log);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ofTheCell[i].first, expected[i].first) << i;
        if (!c.cellAnswersAtTheDownload) {
            EXPECT_EQ(ofTheCell[i].second, expected[i].second) << i;
        }
    }
    CellWrites pair;
    for (const auto& w : writesOf(log))
        if (w.first == kInjectorCell) pair.push_back(w);
    const CellWrites twice{{kInjectorCell, c.injectorPair}, {kInjectorCell, c.injectorPair}};
    EXPECT_EQ(pair, c.cellAnswersAtTheDownload ? twice : CellWrites{});
    ecu().clearFaults();
    EXPECT_EQ(ecu().cell(kInjectorCell), c.injectorPair);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadAfterATypedWord, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A set shorter than the image (its header counts 30 parameters and 10 Trail and Prail
// points), loaded from the File menu and written, against an ECU holding CNG (1) in the
// fuel cell 472 and 1.0 in every Trail and Prail point. At a fresh start the entries the
// set lacks are nobody's: the download leaves them as the ECU holds them. After a whole
// read they are the ECU's, and go back as it held them. The ECU's version is read first,
// so that the whole read takes its fuel.
struct ShorterSetCase {
    const char* name;
    bool wholeReadFirst;
    std::size_t writes;  // cell writes of the download
};

void PrintTo(const ShorterSetCase& c, std::ostream* os) { *os << c.name; }

constexpr int kFuelCell = 472;
constexpr std::uint32_t kOne = 0x3F800000u;  // 1.0 in an IEEE cell
// Molt_Trail and Molt_Prail points 11 to 16, which the shorter set does not hold.
const std::vector<int> kUncoveredVectorCells{335, 336, 337, 338, 339, 340, 351, 352, 353, 354, 355, 356};

const ShorterSetCase kShorterCases[] = {
    {"AtAFreshStart", false, 371 - 1 - 12},  // neither the fuel nor the 12 vector points
    {"AfterAWholeRead", true, 371},
};

class DownloadOfAShorterSet : public DownloadFixture, public ::testing::WithParamInterface<ShorterSetCase> {};

TEST_P(DownloadOfAShorterSet, WritesWhatTheSetHoldsAndNothingNobodyRead)
{
    const ShorterSetCase& c = GetParam();
    ecu().setCell(kFuelCell, 1);
    findTheEcu(program);
    if (c.wholeReadFirst) {
        choose("mnuUploadECU");
        ASSERT_EQ(dialogs.last().text, text("OkUp"));
    }
    EcuImage set;
    set.VettMoltTrail.fill(1.5f);
    set.DiagValori[1] = (12 << 5) | 22;  // saved from this ECU: a load takes its version word
    const QString path = setFolder.filePath(QStringLiteral("shorter.tab"));
    writeAnsiLines(path, shorterSetLines(set), program.ctx.dataCodePage());
    dialogs.queueOpenFile(path);
    choose("mnuCaricaDB");
    ASSERT_EQ(dialogs.last().text, program.ctx.message(QStringLiteral("MESS_OKLOAD")));
    (void)writes.frames();
    ecu().clearLog();
    dialogs.clear();

    choose("mnuDownloadECU");  // every question answered Yes

    EXPECT_EQ(dialogs.texts(), (QStringList{text("ReqDown"), text("OkDown")}));
    const CellWrites written = writesOf(writes.frames());
    EXPECT_EQ(written.size(), c.writes);
    std::map<int, std::vector<std::uint32_t>> uncovered;  // what went to each cell the set lacks
    for (const auto& [cell, value] : written)
        if (cell == kFuelCell || std::count(kUncoveredVectorCells.begin(), kUncoveredVectorCells.end(), cell))
            uncovered[cell].push_back(value);
    std::map<int, std::vector<std::uint32_t>> expected;
    if (c.wholeReadFirst) {
        expected[kFuelCell] = {1};
        for (int cell : kUncoveredVectorCells) expected[cell] = {kOne};
    }
    EXPECT_EQ(uncovered, expected);
    // The set's own Trail point 10, 1.5, went to the ECU; the ECU kept its fuel.
    EXPECT_EQ(ecu().cell(334), 0x3FC00000u);
    EXPECT_EQ(ecu().cell(kFuelCell), 1u);
    for (int cell : kUncoveredVectorCells) EXPECT_EQ(ecu().cell(cell), kOne) << cell;
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadOfAShorterSet, ::testing::ValuesIn(kShorterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace download_menu
