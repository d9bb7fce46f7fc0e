// The save configuration window against the simulated ECU, opened by the main window's
// dispatcher (pending event 2): what it proposes, the calibration marks it writes, the
// map kind and check-box rules, its filters, and the save with its failures.
#include "MapSetWindowFixture.h"

#include "calibration/GuidedCalibration.h"
#include "main_window/MdiChild.h"
#include "mapsets/MapSetReader.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "platform/VbTimer.h"
#include "support/FileSizeLimit.h"
#include "support/KnownImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace salva_configurazione_window {

namespace {

constexpr int kRead = 0, kWrite = 1, kPresence = 2;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList fileLines(const QString& path) { return splitAnsiLines(fileBytes(path), CodePage::Windows1252); }

// Lines 17 to 31 of a base set as supplied with the program.
const QStringList kCarDescription{"BASE", "Fiat", "Punto", "188A4", "1242", "44", "4", "8", "1", "Ostven 3.2",
                                  "nota", "120", "0", "0", "0"};

class SalvaConfigurazioneTest : public MapSetWindowTest {
protected:
    SalvaConfigurazioneTest()
    {
        image.ParamValori[12] = 0xF0;
        // The image stands for one a whole read filled: the save takes it, and its
        // calibration marks are the ECU's.
        ctx.state.imageFilled = true;
        test::markEveryEntryKnown(image);
        image.calibrationMarksKnown = true;
    }

    // A set file under the program folder: 16 data lines, then `description`.
    QString addSet(const QString& relative, const QStringList& description)
    {
        const QString path = programFile(relative);
        writeAnsiLines(path, mapSetLines(EcuImage{}, DatiMappa{}, QLatin1Char('.')).mid(0, 16) + description,
                       CodePage::Windows1252);
        return path;
    }

    // The window as the dispatcher opens it for pending event 2.
    frmSalvaConfigurazione* openThroughTheDispatcher()
    {
        postPendingEvent(ctx, 2);
        EXPECT_TRUE(main->TimerEventi->fire());
        return window();
    }
    frmSalvaConfigurazione* window() const
    {
        return qobject_cast<frmSalvaConfigurazione*>(ctx.forms.find(QStringLiteral("frmSalvaConfigurazione")));
    }
    int writesTo(int cell) const
    {
        int n = 0;
        for (const auto& r : requests()) n += r.command == kWrite && r.cell == cell;
        return n;
    }
};

// ------------------------------------------------------------------ what it proposes

struct Opening {
    const char* name;
    const char* setFile;      // current set, under the program folder ("" none)
    QStringList description;  // its lines 17 on (written when setFile is given)
    bool autoTar, tarAv, tarMan, leggiPrima;
    std::int32_t version;
    // what the window shows
    const char* nome;
    const char* tipo;
    const char* marca;
    const char* cc;
    const char* cilindri;
    int ugello;  // index, -1 none
    const char* bancate;
    const char* padre;
    bool checkAuto, checkAv, checkMan;
    // what reached the ECU
    int writes412;
    bool upload;
    std::int32_t param12;
};

void PrintTo(const Opening& c, std::ostream* os) { *os << c.name; }

QStringList with(QStringList lines, int n, const char* text)
{
    lines[n - 17] = QLatin1String(text);
    return lines;
}

class SalvaOpeningTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(SalvaOpeningTest, Proposes)
{
    const Opening& c = GetParam();
    ProgramState& st = ctx.state;
    if (*c.setFile) st.PercorsoMappaCorrente = addSet(QLatin1String(c.setFile), c.description);
    st.FlagAutoTaratura = c.autoTar;
    st.FlagTaraturaAvanzata = c.tarAv;
    st.FlagTaraturaManuale = c.tarMan;
    st.LeggiPrimaDiSalvare = c.leggiPrima;
    image.DiagValori[1] = c.version;
    line.ecu().clearLog();

    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Attivata);
    EXPECT_EQ(w->windowTitle(), text("frmSalvaConfigurazioneCaption"));
    EXPECT_EQ(w->TextNomeMappa->text(), QLatin1String(c.nome));
    EXPECT_EQ(w->ComboTipoMappa->currentText(), QLatin1String(c.tipo));
    EXPECT_EQ(w->TextMarca->text(), QLatin1String(c.marca));
    EXPECT_EQ(w->TextCilindrata->text(), QLatin1String(c.cc));
    EXPECT_EQ(w->ComboNumeroCilindri->currentText(), QLatin1String(c.cilindri));
    EXPECT_EQ(w->ComboNumeroValvole->currentText(), "8");
    EXPECT_EQ(w->ComboTipoIniettore->currentIndex(), c.ugello);
    EXPECT_EQ(w->TextNumBancate->text(), QLatin1String(c.bancate));
    EXPECT_EQ(w->TextPadre->text(), QLatin1String(c.padre));
    EXPECT_EQ(w->CheckAutoTar->isChecked(), c.checkAuto);
    EXPECT_EQ(w->CheckTarAv->isChecked(), c.checkAv);
    EXPECT_EQ(w->CheckTarMan->isChecked(), c.checkMan);
    // Without /SuperUser the kind, the parent and the marks are hidden (and still saved).
    EXPECT_TRUE(w->ComboTipoMappa->isHidden());
    EXPECT_TRUE(w->TextPadre->isHidden());
    EXPECT_TRUE(w->CheckTarMan->isHidden());

    const auto sent = requests();
    EXPECT_EQ(writesTo(412), c.writes412);
    if (c.writes412) {
        EXPECT_EQ(sent.front().command, kWrite);  // the marks first, then the read
        EXPECT_EQ(sent.front().cell, 412);
        EXPECT_EQ(sent.front().data, static_cast<std::uint32_t>(c.param12));
    }
    const bool uploaded = std::any_of(sent.begin(), sent.end(), [](const auto& r) { return r.command == kPresence; });
    EXPECT_EQ(uploaded, c.upload);
    if (c.upload) {
        EXPECT_EQ(sent.size(), 1u + 1u + 405u);
        EXPECT_EQ(sent.back().command, kRead);
        EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkUp")});
    } else {
        EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.writes412));
        EXPECT_EQ(image.ParamValori[12], c.param12);
        EXPECT_TRUE(t.dialogs.messages.empty());
    }
}

const QStringList kRedefinedUnmarked = with(with(kCarDescription, 17, "REDEFINED"), 31, "0");

INSTANTIATE_TEST_SUITE_P(
    Cases, SalvaOpeningTest,
    ::testing::Values(
        // The dispatcher ticks "edited by hand" when there is no current set.
        Opening{"FromTheMenu", "", {}, false, false, false, false, versionWord(2, 22),
                "", "REDEFINED", "", "", "4", -1, "1", "0", false, false, true, 0, false, 0xF0},
        Opening{"AfterAGuidedRunOnABaseSet", "GPLMaps/StandardMaps/Car.tab", kCarDescription, true, false, false, true,
                versionWord(2, 22), "Car", "REDEFINED", "", "1242", "4", 6, "1", "120", true, false, false, 1, true, 0xF1},
        Opening{"VersionNeverRead", "GPLMaps/StandardMaps/Car.tab", kCarDescription, true, false, false, false, 0,
                "Car", "REDEFINED", "", "1242", "4", 6, "1", "120", true, false, false, 0, false, 0xF1},
        Opening{"VersionGateFails", "GPLMaps/Car.tab", kRedefinedUnmarked, false, true, true, false, versionWord(2, 7),
                "Car", "REDEFINED", "Fiat", "1242", "4", 6, "1", "120", false, true, true, 0, false, 0xF2},
        Opening{"BaseSetWithoutCalibrations", "GPLMaps/StandardMaps/Car.tab", kCarDescription, false, false, false,
                false, versionWord(2, 22), "Car", "REDEFINED", "", "1242", "4", 6, "1", "120", false, false, true, 1,
                false, 0xF0},
        Opening{"RedefinedSetWithoutMarks", "GPLMaps/Car.tab", kRedefinedUnmarked, false, false, false, false,
                versionWord(2, 22), "Car", "REDEFINED", "Fiat", "1242", "4", 6, "1", "120", false, false, false, 1,
                false, 0xF0},
        Opening{"NameCutAtItsFirstDot", "GPLMaps/A.B.tab", kRedefinedUnmarked, false, false, false, false, 0,
                "A", "REDEFINED", "Fiat", "1242", "4", 6, "1", "120", false, false, false, 0, false, 0xF0},
        // A name after a backslash as well (here part of the file's name).
        Opening{"NameAfterTheLastBackslash", "GPLMaps/Old\\Punto.tab", kRedefinedUnmarked, false, false, false, false,
                0, "Punto", "REDEFINED", "Fiat", "1242", "4", 6, "1", "120", false, false, false, 0, false, 0xF0},
        Opening{"SetWithoutDescription", "GPLMaps/Old.tab", {}, false, false, false, false, 0,
                "Old", "BASE", "", "", "4", 0, "1", "0", false, false, false, 0, false, 0xF0},
        // Lines that are no entry of their list leave the selection; a wide number is cut by the filter.
        Opening{"LinesOutsideTheLists", "GPLMaps/Car.tab",
                with(with(with(kRedefinedUnmarked, 23, "7"), 26, "Ostven 9"), 21, "12000"), false, false, false,
                false, 0, "Car", "REDEFINED", "Fiat", "1200", "4", 0, "1", "120", false, false, false, 0, false, 0xF0}),
    [](const auto& info) { return std::string(info.param.name); });

// Cell 412 holds bits of the ECU's own besides the three marks: while the image's entry
// was never read from the ECU (here it holds a failed read's -1), opening the window reads
// the cell first and puts the marks on top of what it holds. When the ECU does not answer
// that read nothing is written and the -1 stays as it is; the read before saving (after a
// guided calibration) then brings the ECU's bits, and the marks go on top of them.
struct UnreadMarksCase {
    const char* name;
    bool readBeforeSaving;
    bool firstReadAnswered;
    CellExchanges exchanges;  // with cell 412: (command, data; 0 for a read)
    std::int32_t marksAfter;                               // in the image and, but for -1, in the ECU
};

void PrintTo(const UnreadMarksCase& c, std::ostream* os) { *os << c.name; }

class SalvaUnreadMarksTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<UnreadMarksCase> {};

constexpr std::uint32_t kEcuMarks = 0x34;  // bits of its own, and "edited by hand"

TEST_P(SalvaUnreadMarksTest, GoOnTopOfWhatTheEcuHolds)
{
    const UnreadMarksCase& c = GetParam();
    image.ParamValori[12] = -1;
    image.calibrationMarksKnown = false;
    ctx.state.PercorsoMappaCorrente = addSet("GPLMaps/StandardMaps/Car.tab", kCarDescription);
    ctx.state.FlagAutoTaratura = true;
    ctx.state.FlagTaraturaAvanzata = false;
    ctx.state.LeggiPrimaDiSalvare = c.readBeforeSaving;
    line.ecu().setCell(412, kEcuMarks);
    if (!c.firstReadAnswered) line.ecu().setCellFault(412, ecusim::Fault::NoReply, 3);
    line.ecu().clearLog();

    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(exchangesWith(line.frames(), 412), c.exchanges);
    EXPECT_EQ(image.ParamValori[12], c.marksAfter);
    EXPECT_EQ(line.ecu().cell(412), c.marksAfter < 0 ? kEcuMarks : static_cast<std::uint32_t>(c.marksAfter));
    EXPECT_TRUE(ctx.state.FlagAutoTaratura);
    EXPECT_TRUE(w->CheckAutoTar->isChecked());
    EXPECT_EQ(t.dialogs.texts(), c.readBeforeSaving ? QStringList{text("OkUp")} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SalvaUnreadMarksTest,
    ::testing::Values(
        UnreadMarksCase{"WithoutARead", false, true, {{kRead, 0}, {kWrite, 0x35}}, 0x35},
        UnreadMarksCase{"WithTheReadBeforeSaving", true, true, {{kRead, 0}, {kWrite, 0x35}, {kRead, 0}}, 0x35},
        UnreadMarksCase{"TheCellDoesNotAnswer", false, false, {{kRead, 0}}, -1},
        UnreadMarksCase{"TheCellAnswersTheReadBeforeSaving", true, false, {{kRead, 0}, {kRead, 0}, {kWrite, 0x35}},
                        0x35}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalvaConfigurazioneTest, UnreadableCurrentSetLeavesTheDefaults)
{
    ctx.state.PercorsoMappaCorrente = programFile("GPLMaps/Missing.tab");
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    EXPECT_EQ(w->TextNomeMappa->text(), "Missing");
    EXPECT_EQ(w->ComboTipoMappa->currentText(), "BASE");
    EXPECT_EQ(w->ComboTipoIniettore->currentText(), "Ostven 2.1");
    EXPECT_TRUE(w->TextMarca->text().isEmpty());
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// ------------------------------------------------------------------ kind and marks

struct RuleCase {
    const char* name;
    std::vector<const char*> actions;  // "tick X", "clear X" (X: Auto, Av, Man), "kind BASE", "kind REDEFINED"
    const char* kind;
    bool autoTar, tarAv, tarMan;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class SalvaRuleTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SalvaRuleTest, KindAndMarksAfterTheUser)
{
    ctx.state.ModoSuperUser = true;
    ctx.state.PercorsoMappaCorrente = addSet("GPLMaps/Car.tab", kRedefinedUnmarked);
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ASSERT_EQ(w->ComboTipoMappa->currentText(), "REDEFINED");
    ASSERT_FALSE(w->CheckAutoTar->isChecked() || w->CheckTarAv->isChecked() || w->CheckTarMan->isChecked());
    ASSERT_TRUE(w->CheckTarMan->isVisibleTo(w) && w->CheckTarMan->isEnabled() && w->ComboTipoMappa->isEnabled());

    for (const QString action : GetParam().actions) {
        if (action.startsWith("kind ")) {
            w->ComboTipoMappa->setCurrentIndex(w->ComboTipoMappa->findText(action.mid(5)));
            continue;
        }
        QCheckBox* box = action.endsWith("Auto") ? w->CheckAutoTar : action.endsWith("Av") ? w->CheckTarAv : w->CheckTarMan;
        ASSERT_NE(box->isChecked(), action.startsWith("tick")) << action.toStdString();
        box->click();
    }
    EXPECT_EQ(w->ComboTipoMappa->currentText(), QLatin1String(GetParam().kind));
    EXPECT_EQ(w->CheckAutoTar->isChecked(), GetParam().autoTar);
    EXPECT_EQ(w->CheckTarAv->isChecked(), GetParam().tarAv);
    EXPECT_EQ(w->CheckTarMan->isChecked(), GetParam().tarMan);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SalvaRuleTest,
    ::testing::Values(RuleCase{"TickThenClearManual", {"tick Man", "clear Man"}, "BASE", false, false, false},
                      RuleCase{"ChooseBase", {"kind BASE"}, "BASE", false, false, false},
                      RuleCase{"ChooseBaseThenRedefined", {"kind BASE", "kind REDEFINED"}, "REDEFINED", false, false, true},
                      RuleCase{"TickWhileBase", {"kind BASE", "tick Auto"}, "REDEFINED", false, false, true},
                      RuleCase{"TickWhileRedefined", {"tick Auto", "tick Av"}, "REDEFINED", true, true, false},
                      RuleCase{"ClearOneOfTwo", {"tick Auto", "tick Av", "clear Auto"}, "REDEFINED", false, true, false},
                      RuleCase{"ClearTheLast", {"tick Auto", "tick Av", "clear Auto", "clear Av"}, "BASE", false, false,
                               false},
                      RuleCase{"BaseClearsEveryBox", {"tick Auto", "tick Man", "kind BASE"}, "BASE", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ filters

struct FilterCase {
    const char* name;
    const char* box;
    const char* typed;
    const char* kept;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class SalvaFilterTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SalvaFilterTest, Typed)
{
    ctx.state.ModoSuperUser = true;  // the parent can be typed
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    auto* box = w->findChild<QLineEdit*>(QLatin1String(GetParam().box));
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, QLatin1String(GetParam().typed));
    EXPECT_EQ(box->text(), QLatin1String(GetParam().kept));
    EXPECT_EQ(box->cursorPosition(), box->text().size());
}

INSTANTIATE_TEST_SUITE_P(Cases, SalvaFilterTest,
                         ::testing::Values(FilterCase{"Displacement10001", "TextCilindrata", "10001", "1000"},
                                           FilterCase{"Displacement10000", "TextCilindrata", "10000", "10000"},
                                           FilterCase{"Banks3", "TextNumBancate", "3", ""},
                                           FilterCase{"Power12a", "TextPotenza", "12a", "12"},
                                           FilterCase{"Parent10001", "TextPadre", "10001", "1000"},
                                           FilterCase{"NameWithADot", "TextNomeMappa", "Punto.", "Punto"},
                                           FilterCase{"ModelThirtyCharacters", "TextModello",
                                                      "Grande Punto 1.4 16V Sport Abarth", "Grande Punto 1.4 16V Sport Aba"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ a silent ECU

// The window opened after a guided calibration while the ECU stops answering: the write of
// the calibration marks (cell 412) reports nothing, a read that fails is told. Either way
// the image lacks what the calibration put into the ECU (silent ECU: the read did not
// happen, and the calibration left its entries unknown; a cell missed: a 0 nobody read
// there), so the save is refused with one box and
// the window stays, until the technician reads everything again (Dati, "Carica tutti i
// dati da ECU") and saves: the calibration stays in the ECU meanwhile, its mark too when
// the ECU took it, and the set holds what the ECU holds.
struct SilentCase {
    const char* name;
    bool ecuSilent;      // the whole ECU; else only the cell below
    int unansweredCell;  // a map cell the read before saving cannot read
    int markWrites;      // attempts of the write to cell 412; 0: answered, in the attempts the line needed
    const char* box;     // language key of the box that tells the failed read
    std::uint32_t marksInTheEcu;  // what cell 412 holds afterwards
};

constexpr std::uint32_t kMarksBefore = 0x02;  // the ECU's marks before the window: advanced calibration

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class SalvaSilentEcuTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SalvaSilentEcuTest, IgnoresTheMarksWriteTellsTheFailedReadAndSavesOnlyAfterAWholeRead)
{
    const SilentCase& c = GetParam();
    ctx.state.PercorsoMappaCorrente = addSet("GPLMaps/StandardMaps/Car.tab", kCarDescription);
    // As a completed guided calibration leaves the program.
    forgetWhatTheCalibrationChanged(image);
    ctx.state.FlagAutoTaratura = true;
    ctx.state.LeggiPrimaDiSalvare = true;
    line.ecu().setCell(412, kMarksBefore);
    line.ecu().setCell(69, 16123);  // map row 1, column 1
    if (c.ecuSilent) line.ecu().setLinkUp(false);
    else line.ecu().setCellFault(c.unansweredCell, ecusim::Fault::NoReply);
    line.ecu().clearLog();

    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, kWrite);
    EXPECT_EQ(sent.front().cell, 412);
    // An answered write is tried again only when its reply came late (a loaded machine).
    if (c.markWrites > 0) {
        EXPECT_EQ(sent.front().attempts, c.markWrites);
    }
    EXPECT_EQ(writesTo(412), 1);
    // The marks of the image (guided calibration added to its 0xF0) reached the ECU when
    // it answered, and nothing reached it when it did not.
    EXPECT_EQ(line.ecu().cell(412), c.marksInTheEcu);
    // Only the read says something; the unanswered write of the marks says nothing.
    const QString told = c.ecuSilent ? text(c.box) : text(c.box) + QStringLiteral(" 1");
    EXPECT_EQ(t.dialogs.texts(), QStringList{told});
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
    EXPECT_EQ(image.ParamValori[12], 0xF1);
    EXPECT_EQ(w->TextNomeMappa->text(), "Car");
    EXPECT_TRUE(w->CheckAutoTar->isChecked());

    line.ecu().clearLog();
    t.dialogs.clear();
    w->ComSalva->click();
    settle();
    const QString saved = programFile("GPLMaps/Car.tab");
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("KoSalvaInc")});
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
    EXPECT_FALSE(QFile::exists(saved));
    ASSERT_EQ(window(), w);
    EXPECT_EQ(w->TextNomeMappa->text(), "Car");
    EXPECT_TRUE(line.frames().empty());

    // Read again, with the ECU answering every cell, and save.
    line.ecu().setLinkUp(true);
    line.ecu().clearFaults();
    t.dialogs.clear();
    main->mnuUploadECU->trigger();  // "ReqUp" answered Yes
    EXPECT_EQ(t.dialogs.texts(), (QStringList{text("ReqUp"), text("OkUp")}));
    EXPECT_EQ(line.ecu().cell(412), c.marksInTheEcu);
    line.ecu().clearLog();
    t.dialogs.clear();
    w->ComSalva->click();
    settle();

    const QStringList lines = fileLines(saved);
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.mid(28), (QStringList{"1", "0", "0"}));
    // The map as the ECU holds it.
    EXPECT_EQ(lines.at(7).left(10), "0000016123");
    EXPECT_EQ(main->LabelNomeMappa->text(), "Car");
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_TRUE(line.frames().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SalvaSilentEcuTest,
                         ::testing::Values(SilentCase{"SilentEcu", true, 0, 3, "KoUpSer", kMarksBefore},
                                           SilentCase{"AMapCellUnanswered", false, 69 + 3 * 11 + 4, 0, "KoUp", 0xF1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the save

TEST_F(SalvaConfigurazioneTest, SavesARedefinedSetInTheFuelsFolder)
{
    ctx.state.PercorsoMappaCorrente = addSet("GPLMaps/StandardMaps/Car.tab", kCarDescription);
    ctx.state.FlagAutoTaratura = true;
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ctx.state.LeggiPrimaDiSalvare = true;  // cleared by the close that follows the save
    line.ecu().clearLog();
    w->ComSalva->click();
    settle();

    const QStringList lines = fileLines(programFile("GPLMaps/Car.tab"));
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.mid(16), (QStringList{"REDEFINED", "", "", "", "1242", "44", "4", "8", "1", "Ostven 3.2", "nota",
                                          "120", "1", "0", "0"}));
    EXPECT_EQ(lines[5].size(), 195);
    EXPECT_EQ(main->LabelNomeMappa->text(), "Car");
    EXPECT_TRUE(ctx.state.PercorsoMappaCorrente.isEmpty());
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(ctx.state.LeggiPrimaDiSalvare);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_TRUE(line.frames().empty());
}

TEST_F(SalvaConfigurazioneTest, BaseKindOfACngSetGoesToTheCngStandardFolder)
{
    ctx.state.ModoSuperUser = true;
    image.ParamValori[38] = 1;
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Panda"));
    w->ComboTipoMappa->setCurrentIndex(0);  // BASE: every mark cleared
    w->ComSalva->click();
    settle();

    const QStringList lines = fileLines(programFile("CNGMaps/StandardMaps/Panda.tab"));
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[16], "REDEFINED");
    EXPECT_EQ(lines.mid(28), (QStringList{"0", "0", "0"}));
    EXPECT_FALSE(QFile::exists(programFile("CNGMaps/Panda.tab")));
    EXPECT_EQ(main->LabelNomeMappa->text(), "Panda");
}

struct ExistingCase {
    const char* name;
    int answer;
    bool replaced;
};

void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.name; }

class SalvaExistingTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(SalvaExistingTest, AsksBeforeReplacing)
{
    const QString target = addSet("GPLMaps/Car.tab", kRedefinedUnmarked);
    const QByteArray before = fileBytes(target);
    ctx.state.PercorsoMappaCorrente = target;
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    QTest::keyClicks(w->TextNote, QStringLiteral(" rifatta"));
    const QString label = main->LabelNomeMappa->text();
    t.dialogs.queueAnswer(GetParam().answer);
    w->ComSalva->click();
    settle();

    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_GIAESISTENTE"));
    EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_READALL"));
    EXPECT_EQ(t.dialogs.last().style, vbYesNo | vbQuestion);
    if (GetParam().replaced) {
        EXPECT_EQ(fileLines(target).value(26), "nota rifatta");
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(main->LabelNomeMappa->text(), "Car");
        EXPECT_TRUE(ctx.state.PercorsoMappaCorrente.isEmpty());
    } else {
        EXPECT_EQ(fileBytes(target), before);
        EXPECT_EQ(window(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(main->LabelNomeMappa->text(), label);
        EXPECT_EQ(ctx.state.PercorsoMappaCorrente, target);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SalvaExistingTest,
                         ::testing::Values(ExistingCase{"No", vbNo, false}, ExistingCase{"Yes", vbYes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalvaConfigurazioneTest, AFullDiskKeepsTheOldSetAndTheWindowAsTheyWere)
{
    const QString target = addSet("GPLMaps/Car.tab", kRedefinedUnmarked);
    const QByteArray before = fileBytes(target);
    ctx.state.PercorsoMappaCorrente = target;
    ctx.state.FlagTaraturaAvanzata = true;
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w->TextNote, QStringLiteral(" rifatta"));
    ctx.state.LeggiPrimaDiSalvare = true;
    const QString label = main->LabelNomeMappa->text();
    const ProgramState state = ctx.state;

    t.dialogs.queueAnswer(vbYes);  // replace it
    {
        FileSizeLimit full(1024);
        w->ComSalva->click();
    }
    settle();

    EXPECT_EQ(fileBytes(target), before);
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_EQ(t.dialogs.messages[0].text, ctx.message("MESS_GIAESISTENTE"));
    EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_ERR_WRITEMAP"));
    EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_WRITEMAP"));
    EXPECT_EQ(window(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TextNomeMappa->text(), "Car");
    EXPECT_EQ(main->LabelNomeMappa->text(), label);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, target);
    EXPECT_EQ(ctx.state.LeggiPrimaDiSalvare, state.LeggiPrimaDiSalvare);
    EXPECT_EQ(ctx.state.FlagAutoTaratura, state.FlagAutoTaratura);
    EXPECT_EQ(ctx.state.FlagTaraturaAvanzata, state.FlagTaraturaAvanzata);
    EXPECT_EQ(ctx.state.FlagTaraturaManuale, state.FlagTaraturaManuale);

    // With room again the same save replaces the set, larger than the limit was.
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbYes);
    w->ComSalva->click();
    settle();
    EXPECT_GT(fileBytes(target).size(), 1024);
    EXPECT_EQ(fileLines(target).value(26), "nota rifatta");
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(main->LabelNomeMappa->text(), "Car");
}

struct RefusedCase {
    const char* name;
    std::int32_t fuel;
    const char* nome;
    const char* padre;
    bool folderMissing;
    bool box;  // false: refused silently
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SalvaRefusedTest : public SalvaConfigurazioneTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SalvaRefusedTest, NothingWrittenWindowKept)
{
    const RefusedCase& c = GetParam();
    ctx.state.ModoSuperUser = true;
    image.ParamValori[38] = c.fuel;
    if (c.folderMissing) QDir(programFile("GPLMaps")).removeRecursively();
    ctx.state.PercorsoMappaCorrente = QStringLiteral("/sets/before.tab");  // a set whose file is gone
    frmSalvaConfigurazione* w = openThroughTheDispatcher();
    w->TextNomeMappa->setText(QLatin1String(c.nome));
    w->TextPadre->setText(QLatin1String(c.padre));
    ctx.state.LeggiPrimaDiSalvare = true;
    const QString label = main->LabelNomeMappa->text();

    w->ComSalva->click();
    settle();

    if (c.box) {
        ASSERT_EQ(t.dialogs.messages.size(), 1u);
        EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_ERR_WRITEMAP"));
        EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_WRITEMAP"));
        EXPECT_FALSE(ctx.message("INT_ERR_WRITEMAP").isEmpty());
    } else {
        EXPECT_TRUE(t.dialogs.messages.empty());
    }
    EXPECT_EQ(window(), w);
    EXPECT_EQ(main->LabelNomeMappa->text(), label);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, "/sets/before.tab");
    EXPECT_TRUE(QDir(programFile("GPLMaps")).entryList(QDir::Files).isEmpty());

    // Closing without saving clears the request to read first.
    w->cmdEsc->click();
    settle();
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(ctx.state.LeggiPrimaDiSalvare);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, "/sets/before.tab");
}

INSTANTIATE_TEST_SUITE_P(Cases, SalvaRefusedTest,
                         ::testing::Values(RefusedCase{"EmptyName", 0, "", "0", false, false},
                                           RefusedCase{"FolderMissing", 0, "Car", "0", true, true},
                                           RefusedCase{"ParentThatCannotBeReadBack", 0, "Car", "-40000", false, true},
                                           RefusedCase{"FuelWithoutFolder", 2, "Car", "0", false, true},
                                           RefusedCase{"NameWithASlash", 0, "a/b", "0", false, true},
                                           RefusedCase{"NameOfBlanks", 0, "  ", "0", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace salva_configurazione_window
