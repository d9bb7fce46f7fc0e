// The vehicle configuration window against the simulated ECU: what it shows, its entry
// filters, the list of redefined sets, the load with its download, the start of a
// calibration and the re-read offer.
#include "MapSetWindowFixture.h"

#include "mapsets/frmConfigCentralina.h"
#include "platform/EventWait.h"
#include "platform/VbTimer.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

constexpr int kWrite = 1, kPresence = 2;

// Lines 17 to 31 of a set.
struct Vehicle {
    QString tipo = QStringLiteral("REDEFINED");
    QString marca = QStringLiteral("Fiat"), modello = QStringLiteral("Punto"), codMotore = QStringLiteral("188A4");
    QString cc = QStringLiteral("1242"), kw = QStringLiteral("44"), cilindri = QStringLiteral("4"),
            valvole = QStringLiteral("8"), bancate = QStringLiteral("1");
    QString ugello = QStringLiteral("Ostven 3.2"), note = QStringLiteral("tarata"), padre = QStringLiteral("250");
    QString autoTar = QStringLiteral("1"), tarAv = QStringLiteral("0"), tarMan = QStringLiteral("1");

    QStringList lines() const
    {
        return {tipo, marca, modello, codMotore, cc, kw, cilindri, valvole, bancate, ugello, note, padre,
                autoTar, tarAv, tarMan};
    }
};

// An image of an LPG set whose map and targets differ cell by cell.
EcuImage setImage()
{
    EcuImage im;
    im.ParamValori[38] = 0;
    im.DiagValori[1] = versionWord(2, 22);  // saved from an ECU that takes the set's values
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 11; ++c) {
            im.Mappa(r, c).Molt = 16000 + 100 * r + c;
            im.Mappa(r, c).TbenzTarget = 50 * r + c;
        }
    // Saved from an ECU with eight injectors: every per-injector word is there.
    for (std::size_t i = 0; i < im.VettMoltInj.size(); ++i)
        for (std::size_t p = 0; p < im.VettMoltInj[i].size(); ++p)
            im.VettMoltInj[i][p] = static_cast<std::uint16_t>(16000 + 20 * i + p);
    return im;
}

class ConfigCentralinaTest : public MapSetWindowTest {
protected:
    // A set in the LPG folder (or its standard folder).
    QString addSet(const QString& name, const Vehicle& v = {}, bool base = false, const EcuImage& im = setImage())
    {
        const QString path = programFile(base ? "GPLMaps/StandardMaps/" + name : "GPLMaps/" + name);
        writeAnsiLines(path, mapSetLines(im, DatiMappa{}, QLatin1Char('.')).mid(0, 16) + v.lines(), CodePage::Windows1252);
        return path;
    }

    // The window as the guided-calibration menu item opens it.
    frmConfigCentralina* open()
    {
        main->mnuTaratura_Click();
        return qobject_cast<frmConfigCentralina*>(ctx.forms.find(QStringLiteral("frmConfigCentralina")));
    }
    frmConfigCentralina* openOnTab1()
    {
        frmConfigCentralina* w = open();
        w->SSTabConfCen->setCurrentIndex(1);
        return w;
    }
    QStringList listEntries(QComboBox* box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
};

TEST_F(ConfigCentralinaTest, OpensOnTheSearchTabWithFreshEntries)
{
    ctx.state.MappaAppenaCaricata = true;
    ctx.state.PercorsoMappaCorrente = QStringLiteral("/sets/kept.tab");
    frmConfigCentralina* w = open();
    ASSERT_NE(w, nullptr);

    EXPECT_TRUE(t.dialogs.messages.empty());  // every caption is delivered
    EXPECT_EQ(w->property("Tag").toString(), "1");
    EXPECT_EQ(w->windowTitle(), text("frmConfigCentralinaCaption"));
    EXPECT_EQ(w->SSTabConfCen->currentIndex(), 2);
    EXPECT_FALSE(w->SSTabConfCen->isTabVisible(0));
    EXPECT_EQ(w->LabelMarca[2]->text(), text("frmSalvaConfigurazioneLabelMarca"));
    EXPECT_EQ(w->ComboNumeroCilindri[2]->currentText(), "4");
    EXPECT_EQ(listEntries(w->ComboNumeroCilindri[2]), (QStringList{"3", "4", "5", "6", "8"}));
    EXPECT_EQ(w->ComboNumeroValvole[2]->currentText(), "8");
    EXPECT_EQ(w->TextNumBancate[2]->text(), "1");
    for (QLineEdit* e : {w->TextMarca[2], w->TextModello[2], w->TextCodMotore[2], w->TextCilindrata[2], w->TextPotenza[2]})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(ctx.state.MappaAppenaCaricata);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, "/sets/kept.tab");
    // A child of the main window without close box.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(line.frames().empty());
}

struct TypingCase {
    const char* name;
    int box;  // 0 displacement, 1 power, 2 banks, 3 brand
    const char* typed;
    const char* kept;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class ConfigCentralinaTypingTest : public ConfigCentralinaTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(ConfigCentralinaTypingTest, SearchEntryKeeps)
{
    frmConfigCentralina* w = open();
    QLineEdit* boxes[] = {w->TextCilindrata[2], w->TextPotenza[2], w->TextNumBancate[2], w->TextMarca[2]};
    QLineEdit* box = boxes[GetParam().box];
    box->clear();
    QTest::keyClicks(box, QLatin1String(GetParam().typed));
    EXPECT_EQ(box->text(), QLatin1String(GetParam().kept));
    EXPECT_EQ(box->cursorPosition(), box->text().size());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigCentralinaTypingTest,
                         ::testing::Values(TypingCase{"Displacement10001", 0, "10001", "1000"},
                                           TypingCase{"Displacement10000", 0, "10000", "10000"},
                                           TypingCase{"DisplacementLetters", 0, "16x0", "160"},
                                           TypingCase{"PowerThreeCharacters", 1, "12345", "123"},
                                           TypingCase{"PowerWithALetter", 1, "12a", "12"},
                                           TypingCase{"Banks3", 2, "3", ""},
                                           TypingCase{"Banks12", 2, "12", "1"},
                                           TypingCase{"Banks2", 2, "2", "2"},
                                           TypingCase{"BrandTwentyCharacters", 3, "Volkswagen Nutzfahrzeuge",
                                                      "Volkswagen Nutzfahrz"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigCentralinaTest, RedefinedListHoldsTheSetsMarkedExactlyRedefined)
{
    addSet("b.tab");
    Vehicle lower;
    lower.tipo = QStringLiteral("redefined");
    addSet("c.tab", lower);
    Vehicle base;
    base.tipo = QStringLiteral("BASE");
    addSet("d.tab", base);
    Vehicle blank;
    blank.tipo = QStringLiteral(" REDEFINED");
    addSet("e.tab", blank);
    addSet("A.txt");
    writeAnsiLines(programFile("GPLMaps/f.tab"), mapSetLines(setImage(), DatiMappa{}, QLatin1Char('.')).mid(0, 16),
                   CodePage::Windows1252);
    addSet("std.tab", {}, true);  // in the standard folder

    frmConfigCentralina* w = openOnTab1();
    EXPECT_EQ(listEntries(w->ComboMappeRidefinite), (QStringList{"A.txt", "b.tab"}));
    EXPECT_EQ(w->ComboMappeRidefinite->currentIndex(), 0);
    EXPECT_TRUE(line.frames().empty());
}

TEST_F(ConfigCentralinaTest, ChosenSetShowsItsDescriptionAsWrittenAndBecomesCurrent)
{
    Vehicle v;
    v.cc = QStringLiteral("12000");  // beyond what the search accepts: shown as it is
    v.bancate = QStringLiteral("4");
    v.ugello = QStringLiteral("Ostven 3");
    v.padre = QStringLiteral("250");
    v.autoTar = QStringLiteral("0");
    v.tarAv = QStringLiteral("True");
    v.tarMan = QStringLiteral("0");
    const QString path = addSet("a.tab", v);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ctx.state.FlagAutoTaratura = true;

    frmConfigCentralina* w = openOnTab1();
    EXPECT_EQ(w->TextMarca[1]->text(), "Fiat");
    EXPECT_EQ(w->TextModello[1]->text(), "Punto");
    EXPECT_EQ(w->TextCodMotore[1]->text(), "188A4");
    EXPECT_EQ(w->TextCilindrata[1]->text(), "12000");
    EXPECT_EQ(w->TextPotenza[1]->text(), "44");
    EXPECT_EQ(w->TextNumBancate[1]->text(), "4");
    EXPECT_EQ(w->ComboNumeroCilindri[1]->currentText(), "4");
    EXPECT_EQ(w->ComboNumeroValvole[1]->currentText(), "8");
    EXPECT_EQ(w->ComboTipoIniettore[1]->currentText(), "Ostven 3");
    EXPECT_EQ(w->TextNote[1]->text(), "tarata");
    EXPECT_EQ(w->TextPadre[1]->text(), "250");
    EXPECT_FALSE(w->CheckAutoTar[1]->isChecked());
    EXPECT_TRUE(w->CheckTarAv[1]->isChecked());
    EXPECT_FALSE(w->CheckTarMan[1]->isChecked());
    EXPECT_EQ(ctx.state.TipoUgelloCorrente, 5);
    EXPECT_EQ(ctx.state.MappaPadre, 250);
    EXPECT_FALSE(ctx.state.FlagAutoTaratura);
    EXPECT_TRUE(ctx.state.FlagTaraturaAvanzata);
    EXPECT_FALSE(ctx.state.FlagTaraturaManuale);
    // Without /SuperUser the parent and the calibration marks stay hidden.
    EXPECT_TRUE(w->TextPadre[1]->isHidden());
    EXPECT_TRUE(w->CheckAutoTar[1]->isHidden());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(ConfigCentralinaTest, UnknownNozzleKeepsThePreviousSelection)
{
    Vehicle first;
    first.ugello = QStringLiteral("Ostven 3.4");
    addSet("a.tab", first);
    Vehicle unknown;
    unknown.ugello = QStringLiteral("Ostven 9");
    unknown.padre = QStringLiteral("x");  // not a number: parent kept too
    unknown.marca = QStringLiteral("Opel");
    addSet("b.tab", unknown);

    frmConfigCentralina* w = openOnTab1();
    EXPECT_EQ(ctx.state.TipoUgelloCorrente, 7);
    w->ComboMappeRidefinite->setCurrentIndex(1);
    EXPECT_EQ(w->TextMarca[1]->text(), "Opel");
    EXPECT_EQ(w->ComboTipoIniettore[1]->currentText(), "Ostven 3.4");
    EXPECT_EQ(ctx.state.TipoUgelloCorrente, 7);
    EXPECT_EQ(w->TextPadre[1]->text(), "250");
    EXPECT_EQ(ctx.state.MappaPadre, 250);
}

TEST_F(ConfigCentralinaTest, BackToTheRedefinedTabReloadsTheListAtItsFirstEntry)
{
    addSet("a.tab");
    Vehicle second;
    second.padre = QStringLiteral("900");
    addSet("b.tab", second);
    frmConfigCentralina* w = openOnTab1();
    w->ComboMappeRidefinite->setCurrentIndex(1);
    EXPECT_EQ(ctx.state.MappaPadre, 900);
    addSet("0.tab");  // appears at the next listing

    w->SSTabConfCen->setCurrentIndex(2);
    w->SSTabConfCen->setCurrentIndex(1);
    EXPECT_EQ(listEntries(w->ComboMappeRidefinite), (QStringList{"0.tab", "a.tab", "b.tab"}));
    EXPECT_EQ(w->ComboMappeRidefinite->currentIndex(), 0);
    EXPECT_EQ(ctx.state.MappaPadre, 250);
}

TEST_F(ConfigCentralinaTest, EmptyListClearsTheDisplay)
{
    addSet("a.tab");
    frmConfigCentralina* w = openOnTab1();
    EXPECT_FALSE(w->TextMarca[1]->text().isEmpty());
    QFile::remove(programFile("GPLMaps/a.tab"));
    w->SSTabConfCen->setCurrentIndex(2);
    w->SSTabConfCen->setCurrentIndex(1);
    EXPECT_EQ(w->ComboMappeRidefinite->count(), 0);
    EXPECT_TRUE(w->TextMarca[1]->text().isEmpty());
    EXPECT_TRUE(w->TextPadre[1]->text().isEmpty());
    EXPECT_EQ(w->ComboTipoIniettore[1]->currentIndex(), -1);
    EXPECT_FALSE(w->CheckAutoTar[1]->isChecked());

    // The load button then does nothing.
    ctx.state.MappaAppenaCaricata = true;
    w->ComCarica->click();
    EXPECT_FALSE(ctx.state.MappaAppenaCaricata);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_TRUE(line.frames().empty());
}

TEST_F(ConfigCentralinaTest, LoadOnTheRedefinedTabSendsTheSetToTheEcu)
{
    const QString path = addSet("a.tab");
    frmConfigCentralina* w = openOnTab1();
    line.ecu().clearLog();
    t.dialogs.clear();

    w->ComCarica->click();  // every question answered Yes

    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_OKLOAD"), text("ReqDown"), text("OkDown")}));
    EXPECT_TRUE(ctx.state.MappaAppenaCaricata);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, path);
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, kPresence);
    const std::vector<int> written = writtenCells();
    EXPECT_EQ(written.size(), 371u);
    // The set's map and the values of its description reached the ECU.
    EXPECT_EQ(line.ecu().cell(69), 16101u);                // map row 1, column 1
    EXPECT_EQ(line.ecu().cell(69 + 8 * 11 + 10), 16911u);  // row 9, column 11
    EXPECT_EQ(line.ecu().cell(190 + 8 * 11 + 10), 461u);   // its petrol-time target
    EXPECT_EQ(line.ecu().cell(511), 6u);    // nozzle Ostven 3.2
    EXPECT_EQ(line.ecu().cell(510), 250u);  // parent map
    EXPECT_EQ(line.ecu().cell(412) & 7u, 5u);  // guided calibration and edited by hand
}

// The page's access key comes before the menu bar's: Alt+M presses "Carica &mappa" although
// the main menu has "I&mpostazioni".
TEST_F(ConfigCentralinaTest, AltMLoadsTheSetRatherThanOpeningTheSettingsMenu)
{
    addSet("a.tab");
    frmConfigCentralina* w = openOnTab1();
    ASSERT_EQ(QKeySequence::mnemonic(w->ComCarica->text()), QKeySequence(Qt::ALT | Qt::Key_M));
    ASSERT_EQ(QKeySequence::mnemonic(main->mnuImpostazioni->title()), QKeySequence(Qt::ALT | Qt::Key_M));
    t.dialogs.clear();

    QTest::keyClick(w, Qt::Key_M, Qt::AltModifier);
    waitWithEvents(2000, [this] { return ctx.state.MappaAppenaCaricata; });

    EXPECT_TRUE(ctx.state.MappaAppenaCaricata);
    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_OKLOAD"), text("ReqDown"), text("OkDown")}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(main->mnuImpostazioni->isVisible());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(ConfigCentralinaTest, SearchThenLoadSendsTheFoundSet)
{
    Vehicle v;
    v.tipo = QStringLiteral("BASE");
    v.marca = QStringLiteral("xaby");
    v.padre = QStringLiteral("31");
    const QString path = addSet("Found.tab", v, true);
    frmConfigCentralina* w = open();
    QTest::keyClicks(w->TextMarca[2], QStringLiteral(" AB "));
    w->ComTrova->click();
    EXPECT_TRUE(w->TextRisultato->toPlainText().startsWith("Found " + text("frmConfigCentralina---Cilindrata:") + "1242 "))
        << w->TextRisultato->toPlainText().toStdString();
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, path);
    EXPECT_EQ(ctx.state.MappaPadre, 31);
    EXPECT_TRUE(line.frames().empty());

    w->ComCarica->click();
    EXPECT_TRUE(ctx.state.MappaAppenaCaricata);
    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_OKLOAD"), text("ReqDown"), text("OkDown")}));
    EXPECT_EQ(line.ecu().cell(510), 31u);
}

// Loads that send nothing: MappaAppenaCaricata stays False.
struct NoLoadCase {
    const char* name;
    int tab;
    bool brokenFile;
    int downloadAnswer;     // to "ReqDown"
    bool searchFirst;       // a search that finds nothing, before the load
    QStringList boxes;      // language keys of the boxes shown by the load
    bool pathIsTheSet;      // PercorsoMappaCorrente afterwards: the set, else as before
};

void PrintTo(const NoLoadCase& c, std::ostream* os) { *os << c.name; }

class ConfigCentralinaNoLoadTest : public ConfigCentralinaTest, public ::testing::WithParamInterface<NoLoadCase> {};

TEST_P(ConfigCentralinaNoLoadTest, NothingSent)
{
    const NoLoadCase& c = GetParam();
    EcuImage im = setImage();
    QStringList lines = mapSetLines(im, DatiMappa{}, QLatin1Char('.')).mid(0, 16) + Vehicle{}.lines();
    if (c.brokenFile) lines[12].replace(0, 10, QStringLiteral("1.1000000x"));  // a Trail field that is no number
    const QString path = programFile("GPLMaps/a.tab");
    writeAnsiLines(path, lines, CodePage::Windows1252);
    frmConfigCentralina* w = open();
    w->SSTabConfCen->setCurrentIndex(c.tab);
    if (c.searchFirst) {
        QTest::keyClicks(w->TextMarca[2], QStringLiteral("Opel"));
        w->ComTrova->click();
    } else {
        ctx.state.PercorsoMappaCorrente = QStringLiteral("/sets/before.tab");
    }
    ctx.state.MappaAppenaCaricata = true;
    ctx.state.MappaPadre = 77;
    const EcuImage before = image;
    line.ecu().clearLog();
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbOK);
    t.dialogs.queueAnswer(c.downloadAnswer);

    w->ComCarica->click();

    QStringList shown;
    for (const QString& key : c.boxes) shown << (key.startsWith("MESS_") ? ctx.message(key) : text(key.toLatin1()));
    // A set that is not loaded: the box names the line and field that stopped it.
    if (c.brokenFile) shown[0] += QString::fromUtf8("\nRiga 13, campo 0: \"1.1000000x\" non è un numero valido.");
    EXPECT_EQ(t.dialogs.texts(), shown);
    EXPECT_FALSE(ctx.state.MappaAppenaCaricata);
    EXPECT_TRUE(line.frames().empty());
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente,
              c.pathIsTheSet ? path : c.searchFirst ? QString() : QStringLiteral("/sets/before.tab"));
    if (c.brokenFile) {
        EXPECT_EQ(image.ParamValori, before.ParamValori);
        EXPECT_EQ(ctx.state.MappaPadre, 77);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigCentralinaNoLoadTest,
    ::testing::Values(NoLoadCase{"BrokenFile", 1, true, vbYes, false, {"MESS_ERR_LOADMAP"}, false},
                      NoLoadCase{"DownloadRefused", 1, false, vbNo, false, {"MESS_OKLOAD", "ReqDown"}, true},
                      NoLoadCase{"SearchTabAfterAFruitlessSearch", 2, false, vbYes, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A download that fails: the set is loaded into the image and remembered, the user is
// told, and MappaAppenaCaricata stays False, so that the advanced calibration reads the
// ECU's own data first instead of trusting an image the ECU does not hold.
struct FailedDownloadCase {
    const char* name;
    bool ecuSilent;      // the whole ECU; else only the cell below
    int unansweredCell;  // a map cell part-way through the download
    const char* box;     // language key of the box that tells the user
    std::size_t writes;  // write exchanges the ECU received
};

void PrintTo(const FailedDownloadCase& c, std::ostream* os) { *os << c.name; }

class ConfigCentralinaFailedDownloadTest : public ConfigCentralinaTest,
                                           public ::testing::WithParamInterface<FailedDownloadCase> {};

TEST_P(ConfigCentralinaFailedDownloadTest, TellsTheUserAndLeavesTheSetNotLoaded)
{
    const FailedDownloadCase& c = GetParam();
    const QString path = addSet("a.tab");
    frmConfigCentralina* w = openOnTab1();
    ctx.state.MappaAppenaCaricata = true;
    if (c.ecuSilent) line.ecu().setLinkUp(false);
    else line.ecu().setCellFault(c.unansweredCell, ecusim::Fault::NoReply);
    line.ecu().clearLog();
    t.dialogs.clear();

    w->ComCarica->click();  // every question answered Yes

    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_OKLOAD"), text("ReqDown"), text(c.box)}));
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
    EXPECT_FALSE(ctx.state.MappaAppenaCaricata);
    EXPECT_EQ(ctx.state.PercorsoMappaCorrente, path);
    EXPECT_EQ(image.Mappa(1, 1).Molt, 16101);  // the set is in the image
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, kPresence);
    EXPECT_EQ(writtenCells().size(), c.writes);
    if (!c.ecuSilent) {
        // The unanswered cell had every attempt; the download went on past it. A cell the
        // ECU answers may take a second attempt on a busy machine, where its reply can come
        // after the program's window: the retry is folded into its one exchange, and a
        // double send would be a second exchange, which the count of written cells catches.
        for (const Exchange& e : sent) {
            if (e.command == kWrite && e.cell == c.unansweredCell) {
                EXPECT_EQ(e.attempts, 3) << e.cell;
            }
        }
        EXPECT_EQ(line.ecu().cell(69 + 8 * 11 + 10), 16911u);  // the map's last cell
        EXPECT_EQ(line.ecu().cell(510), 250u);                 // the parameters after the map
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigCentralinaFailedDownloadTest,
    ::testing::Values(FailedDownloadCase{"SilentEcu", true, 0, "KoDownSer", 0},
                      FailedDownloadCase{"AMapCellUnanswered", false, 69 + 3 * 11 + 4, "KoDown", 371}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    const char* tag;
    int event;  // 0: none
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ConfigCentralinaStartTest : public ConfigCentralinaTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ConfigCentralinaStartTest, RequestsTheCalibrationAndCloses)
{
    frmConfigCentralina* w = open();
    w->setProperty("Tag", QLatin1String(GetParam().tag));
    ctx.state.TipoUgelloCorrente = 6;
    ctx.state.MappaPadre = 250;
    ctx.state.EventoPendente = 0;

    w->ComScarica->click();
    settle();

    EXPECT_EQ(ctx.state.EventoPendente, GetParam().event);
    EXPECT_EQ(main->TimerEventi->Enabled(), GetParam().event != 0);
    EXPECT_EQ(ctx.state.TipoUgelloCorrente, 0);
    EXPECT_EQ(ctx.state.MappaPadre, 0);
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmConfigCentralina")), nullptr);
    EXPECT_TRUE(line.frames().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigCentralinaStartTest,
                         ::testing::Values(StartCase{"Guided", "1", 1}, StartCase{"Advanced", "3", 3},
                                           StartCase{"NoRequest", "", 0}, StartCase{"Other", "2", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigCentralinaTest, ReopeningFromTheOtherMenuItemOnlyChangesTheTag)
{
    frmConfigCentralina* w = open();
    QTest::keyClicks(w->TextMarca[2], QStringLiteral("Fiat"));
    main->mnuTaraturaAvanzata_Click();
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmConfigCentralina")), w);
    EXPECT_EQ(w->property("Tag").toString(), "3");
    EXPECT_EQ(w->TextMarca[2]->text(), "Fiat");  // not prepared again

    w->ComScarica_Click();
    EXPECT_EQ(ctx.state.EventoPendente, 3);
}

TEST_F(ConfigCentralinaTest, CloseButtonClosesAndChangesNothing)
{
    frmConfigCentralina* w = open();
    ctx.state.TipoUgelloCorrente = 6;
    w->cmdEsc->click();
    settle();
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmConfigCentralina")), nullptr);
    EXPECT_EQ(ctx.state.TipoUgelloCorrente, 6);
    EXPECT_EQ(ctx.state.EventoPendente, 0);
}

}  // namespace
