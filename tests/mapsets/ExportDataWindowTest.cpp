// The export of maps and vectors: the six files against golden files made from their
// format, the petrol-time unit read at opening, browsing, viewing and the failures.
#include "MapSetWindowFixture.h"

#include "core/PrivateProfile.h"
#include "mapsets/MapExport.h"
#include "mapsets/frmExportData.h"
#include "support/FileSizeLimit.h"
#include "support/LocaleScope.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Tests the export window and the line writer beneath it: exportLines turns an EcuImage into the
// lines of files 1 to 6, and the window writes them to the paths shown in its rows. exportImage()
// supplies the values behind the golden files, and golden() puts the wanted decimal separator into
// them. The window tests open the form through the main window's menu, point its path boxes at a
// temporary folder, click, and compare file bytes, recorded dialogs and stored settings. The ECU
// must be set up before open(), because the window reads its time unit while opening. Rows count
// from 0, files from 1.
constexpr int kRead = 0;

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened reads as empty bytes, just like an empty file, so tests that
    // care about the difference also ask QFile::exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The golden file of an export, with the decimal separator given.
QByteArray golden(int whatData, char sep)
{
    // The fixtures hold decimal points, and each point in the file is replaced, so a fixture must
    // not use a point for anything else.
    QByteArray bytes = fileBytes(QStringLiteral(VELMARO_SOURCE_DIR "/tests/mapsets/fixtures/export%1.txt").arg(whatData));
    bytes.replace('.', sep);
    return bytes;
}

float f(double v) { return static_cast<float>(v); }

// The image the golden files were made from.
EcuImage exportImage()
{
    EcuImage im;
    for (int k = 0; k < 11; ++k) im.VettIntervalliRpm[k] = static_cast<std::int16_t>(800 + 400 * k);
    for (int k = 0; k < 9; ++k) im.VettIntervalliMap[k] = static_cast<std::int16_t>(20 + 10 * k);
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 11; ++c) {
            // The counts rise by 37 along a row and on into the next: (1, 1) is 0, (1, 2) is 37,
            // (2, 1) is 37 * 11 = 407 and (9, 11) is 37 * 98 = 3626. A swapped row and column
            // therefore changes the file.
            im.Mappa(r, c).TbenzTarget = 37 * ((r - 1) * 11 + (c - 1));
            im.Mappa(r, c).Molt = 16000 + 100 * (r - 1) + (c - 1);
            im.Mappa(r, c).ParteAlta = 3;  // not exported
        }
    // Replaces the 16810 the loop left here, so the golden file also covers the largest unsigned
    // 16-bit value.
    im.Mappa(9, 11).Molt = 65535;
    // Mixes values a float holds exactly, such as 0.125, with ones it cannot, such as 1.1, and
    // adds zero, negative and very small numbers to exercise the rounding of the text.
    const float prail[16] = {1.0f, 1.25f, 0.5f,   f(1.1),  -0.25f, f(2.005), f(0.995), 100.0f,
                             0.0f, f(1e-5), f(3.14159), f(0.333), f(12.345), -1.0f, 7.0f, 0.125f};
    for (int k = 0; k < 16; ++k) {
        im.VettMoltPrail[k] = prail[k];
        // The same values in reverse order, so that an export which mixes up the two vectors
        // cannot match: Prail starts with 1.0, Trail with 0.125.
        im.VettMoltTrail[k] = prail[15 - k];
    }
    const float portata[10] = {1.0f, 1.25f, 0.5f, 1.5f, 2.0f, 0.75f, 1.125f, 0.875f, 3.0f, 0.0f};
    for (int k = 0; k < 10; ++k) im.VettMoltPortata[k] = portata[k];
    for (int i = 1; i <= 8; ++i)
        for (int p = 1; p <= 11; ++p) im.VettMoltInj[i - 1][p - 1] = static_cast<std::uint16_t>(16000 + 10 * i + p);
    im.VettMoltInj[7][10] = 65535;  // exported as -1
    return im;
}

QByteArray crlfJoined(const QStringList& lines)
{
    QByteArray out;
    // Each line gets its own CRLF, the last one included, so an empty list gives no bytes while a
    // list with one empty line gives two.
    for (const QString& l : lines) out += l.toLatin1() + "\r\n";
    return out;
}

TEST(ExportLines, GoldenFilesUnderBothSeparators)
{
    const EcuImage im = exportImage();
    for (int n = 1; n <= 6; ++n) {
        // Stops on a fixture that is missing or unreadable, which would otherwise look like a
        // wrong export.
        ASSERT_FALSE(golden(n, '.').isEmpty()) << n;
        EXPECT_EQ(crlfJoined(exportLines(n, im, 16.0f, QLatin1Char('.'))), golden(n, '.')) << "file " << n;
        EXPECT_EQ(crlfJoined(exportLines(n, im, 16.0f, QLatin1Char(','))), golden(n, ',')) << "file " << n;
    }
    // A number past the last file gives no lines instead of repeating one of the six.
    EXPECT_TRUE(exportLines(7, im, 16.0f, QLatin1Char('.')).isEmpty());
}

class ExportDataTest : public MapSetWindowTest {
protected:
    // Sets the image before a test body can open the window; a test that needs another value
    // changes a cell before it exports.
    ExportDataTest() { image = exportImage(); }

    frmExportData* open()
    {
        // Goes through the menu handler, so the way a user reaches the window is tested too. The
        // result is null if no form of that name and type is registered.
        main->mnuEsportaMappe_Click();
        return qobject_cast<frmExportData*>(ctx.forms.find(QStringLiteral("frmExportData")));
    }
    // Points every row at a file of `dir`.
    void pathsIn(frmExportData* w, const QString& dir)
    {
        // Writes the box directly, without the browse button, so nothing is stored in the settings
        // file. Row 0 gets out1.txt and row 5 gets out6.txt.
        for (int i = 0; i < 6; ++i) w->txtFile[i]->setText(dir + QStringLiteral("/out%1.txt").arg(i + 1));
    }
    QTemporaryDir out;
};

TEST_F(ExportDataTest, OpensWithTheLanguagesFileNamesUnderTheProgramFolder)
{
    ctx.state.EcuConnessa = 0;
    frmExportData* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(t.dialogs.messages.empty());  // every caption and default name is delivered
    EXPECT_EQ(w->windowTitle(), text("frmExportDataCaption"));
    // The order follows the rows of the window: keys[i] is the text that gives row i its default
    // file name.
    const char* keys[] = {"frmExportDatalblFileMappaBenz",  "frmExportDatalblFileMappaMolt",
                          "frmExportDatalblFileMappaPrail", "frmExportDatalblFileMappaTrail",
                          "frmExportDatalblFileMappaPortata", "frmExportDatalblFileMoltInj"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w->txtFile[i]->text(), t.folder.path() + '/' + text(keys[i]));
        EXPECT_EQ(w->txtFile[i]->toolTip(), w->txtFile[i]->text());
        EXPECT_TRUE(w->txtFile[i]->isReadOnly());
    }
    // Spells one name out, since the loop above takes both sides from the same language texts and
    // would not notice a wrong one.
    EXPECT_EQ(w->txtFile[0]->text(), t.folder.path() + "/MappaBenzina.txt");
}

TEST_F(ExportDataTest, ExportAllWritesTheSixFilesAsTheGoldenOnes)
{
    frmExportData* w = open();
    EXPECT_EQ(w->UnitaTempo, 16.0f);  // cell 399 of the simulator holds 16
    pathsIn(w, out.path());
    // Row 1 has no file yet and row 2 finds one with other contents, so both creating and
    // replacing are covered.
    QFile::remove(out.path() + "/out1.txt");
    writeAnsiLines(out.path() + "/out2.txt", {"an older export", "of more lines", "than now"},
                   CodePage::Windows1252);
    // Each export takes the user's decimal separator of the moment.
    for (const bool comma : {true, false}) {
        // The window stays open while the locale changes, so a separator remembered from opening
        // would fail one of the two passes. The second pass also replaces the files of the first.
        const LocaleScope locale(comma ? decimalCommaLocale() : decimalPointLocale());
        w->cmdEsportaTutto->click();
        EXPECT_TRUE(t.dialogs.messages.empty());
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(fileBytes(out.path() + QStringLiteral("/out%1.txt").arg(n)), golden(n, comma ? ',' : '.'))
                << "file " << n << (comma ? " comma" : " point");
    }
}

TEST_F(ExportDataTest, EachExportButtonWritesItsOwnFile)
{
    frmExportData* w = open();
    pathsIn(w, out.path());
    for (int n = 1; n <= 6; ++n) {
        w->cmdEsporta[n - 1]->click();
        // After click n exactly the files 1 to n may exist. After the third click, for example,
        // out3.txt is there and out4.txt is not, so no button writes a neighbour's file.
        for (int m = 1; m <= 6; ++m)
            EXPECT_EQ(QFile::exists(out.path() + QStringLiteral("/out%1.txt").arg(m)), m <= n) << n << " " << m;
    }
    EXPECT_EQ(fileBytes(out.path() + "/out6.txt"), golden(6, ','));
}

// One way of opening the window and the unit it must end up with. The expected text is counts
// times unit over 1000, rounded to two decimals with at least one kept: 300 * 5.3333 / 1000 gives
// 1.6, and 1 * 16 / 1000 = 0.016 gives 0.02.
struct UnitCase {
    const char* name;
    bool linked;
    // The unlinked and failing cases put 4 here while expecting a unit of 16, so a value taken
    // from the cell by mistake would show.
    std::uint32_t cell399;
    bool readFails;
    float unit;
    std::int32_t counts;
    const char* ms;  // the first target of file 1, with a decimal point
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

// Each case under the user's decimal point and under a decimal comma.
class ExportUnitTest : public ExportDataTest, public ::testing::WithParamInterface<std::tuple<UnitCase, bool>> {};

TEST_P(ExportUnitTest, UnitReadOnceAtOpening)
{
    const auto& [c, comma] = GetParam();
    const LocaleScope locale(comma ? decimalCommaLocale() : decimalPointLocale());
    ctx.state.EcuConnessa = c.linked ? 1 : 0;
    line.ecu().setCell(399, c.cell399);
    if (c.readFails) line.ecu().setCellFault(399, ecusim::Fault::NoReply);
    // Clears what the setup put in the log, so that the count below covers the opening alone.
    line.ecu().clearLog();
    image.Mappa(1, 1).TbenzTarget = c.counts;

    frmExportData* w = open();
    EXPECT_FLOAT_EQ(w->UnitaTempo, c.unit);
    int reads399 = 0;
    // The comparison adds 1 for each read request of cell 399 and 0 for any other. A failed read
    // must also count once, which rules out a retry at this level.
    for (const auto& r : requests()) reads399 += r.command == kRead && r.cell == 399;
    EXPECT_EQ(reads399, c.linked ? 1 : 0);
    if (!c.linked) {
        // Without a link the line must stay silent altogether, not just for cell 399.
        EXPECT_TRUE(line.frames().empty());
    }

    line.ecu().setCell(399, 7);  // not read again
    pathsIn(w, out.path());
    w->ExportData(1);
    // The second line holds the first map row, and its second tab field is cell (1, 1), the one
    // set to c.counts above. value(1) gives an empty array for a missing field, so a malformed
    // line fails the comparison instead of reading out of range.
    const QList<QByteArray> lines = fileBytes(out.path() + "/out1.txt").split('\n');
    ASSERT_GE(lines.size(), 2);
    QByteArray expected(c.ms);
    if (comma) expected.replace('.', ',');
    EXPECT_EQ(lines[1].split('\t').value(1), expected);
    EXPECT_FLOAT_EQ(w->UnitaTempo, c.unit);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportUnitTest,
                         ::testing::Combine(::testing::Values(UnitCase{"Unlinked", false, 4, false, 16.0f, 1000, "16.0"},
                                                              UnitCase{"UnlinkedOneCount", false, 4, false, 16.0f, 1, "0.02"},
                                                              UnitCase{"UnlinkedNoCount", false, 4, false, 16.0f, 0, "0.0"},
                                                              UnitCase{"Five", true, 5, false, 5.3333f, 300, "1.6"},
                                                              UnitCase{"Four", true, 4, false, 4.0f, 250, "1.0"},
                                                              UnitCase{"Zero", true, 0, false, 16.0f, 1000, "16.0"},
                                                              UnitCase{"ReadFails", true, 4, true, 16.0f, 1000, "16.0"}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores, hence a plain suffix such as in "FiveComma".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Comma" : "Point");
                         });

TEST_F(ExportDataTest, BrowseChoosesExportsAndOffersThePathNextTime)
{
    frmExportData* w = open();
    const QString chosen = out.path() + "/my trail.txt";
    // The dialog answer has to be queued before the click, because the handler asks for it at
    // once. An empty queue counts as a cancel.
    t.dialogs.queueSaveFile(chosen);
    w->cmdSfoglia[3]->click();

    ASSERT_EQ(t.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(t.dialogs.fileDialogs[0].folder, t.folder.path() + "/GPLMaps/");
    EXPECT_EQ(t.dialogs.fileDialogs[0].filter, "File di testo (*.txt);;Tutti i file (*)");
    EXPECT_EQ(w->txtFile[3]->text(), chosen);
    EXPECT_EQ(w->txtFile[3]->toolTip(), chosen);
    // Choosing a path is enough to export; no export button was clicked.
    EXPECT_EQ(fileBytes(chosen), golden(4, ','));
    EXPECT_TRUE(t.dialogs.messages.empty());
    // Stored in the main settings file under the language's section.
    EXPECT_EQ(PrivateProfile::Find(t.folder.iniPath(), "Italiano", "frmExportDatalblFileMappaTrail"),
              std::optional<QString>(chosen));

    // The next browse starts from the name chosen last.
    t.dialogs.queueSaveFile(out.path() + "/benz.txt");
    w->cmdSfoglia[0]->click();
    EXPECT_EQ(t.dialogs.fileDialogs[1].folder, chosen);

    w->cmdChiudi->click();
    // The closed form must have left the registry before the next open(), so that the paths
    // checked below come from a new window and not from the old one's boxes.
    settle();
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmExportData")), nullptr);
    w = open();
    EXPECT_EQ(w->txtFile[3]->text(), chosen);
    EXPECT_EQ(w->txtFile[0]->text(), out.path() + "/benz.txt");
    EXPECT_EQ(w->txtFile[1]->text(), t.folder.path() + "/MappaMoltiplicatori.txt");
    // A new window's first browse starts again in the maps folder.
    w->cmdSfoglia[1]->click();
    EXPECT_EQ(t.dialogs.fileDialogs.back().folder, t.folder.path() + "/GPLMaps/");
}

TEST_F(ExportDataTest, PathOutsideTheCodePageIsKeptForTheRunOnly)
{
    frmExportData* w = open();
    // These two characters do not exist in Windows-1252, so the settings file cannot hold the path
    // as chosen.
    const QString chosen = out.path() + QString::fromUtf8("/\u6570\u636E.txt");
    t.dialogs.queueSaveFile(chosen);
    w->cmdSfoglia[2]->click();
    EXPECT_EQ(fileBytes(chosen), golden(3, ','));
    EXPECT_EQ(PrivateProfile::Find(t.folder.iniPath(), "Italiano", "frmExportDatalblFileMappaPrail"), std::nullopt);
    w->cmdChiudi->click();
    settle();
    // The new window still offers the path although the settings file lacks it, so it must be kept
    // in memory outside the form.
    EXPECT_EQ(open()->txtFile[2]->text(), chosen);
}

TEST_F(ExportDataTest, CancelExportsNothingAndKeepsThePath)
{
    frmExportData* w = open();
    const QString before = w->txtFile[4]->text();
    w->cmdSfoglia[4]->click();  // no answer queued: cancelled
    EXPECT_EQ(t.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(w->txtFile[4]->text(), before);
    // The default path names a file that does not exist yet, so its absence shows that the cancel
    // wrote nothing.
    EXPECT_FALSE(QFile::exists(before));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(PrivateProfile::Find(t.folder.iniPath(), "Italiano", "frmExportDatalblFileMappaPortata"), std::nullopt);
}

TEST_F(ExportDataTest, FailuresAreReportedAndExportAllWritesTheRest)
{
    frmExportData* w = open();
    pathsIn(w, out.path());
    // The folder is never created, which makes this row fail on writing, while row 5 fails for
    // want of a path.
    const QString unwritable = out.path() + "/missing folder/out2.txt";
    w->txtFile[1]->setText(unwritable);
    w->txtFile[4]->clear();

    w->cmdEsportaTutto->click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    const QString report = t.dialogs.last().text;
    // One box lists the failures in row order. A row with an empty box has no path to show and is
    // named by its label instead.
    EXPECT_EQ(report, ctx.message("MESS_ERR_SCRITTURA") + '\n' + unwritable + '\n' + w->lblDesc[4]->text());
    EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_SCRITTURA"));
    // Keeps the title check above from passing on two empty texts.
    EXPECT_FALSE(ctx.message("INT_ERR_SCRITTURA").isEmpty());
    for (int n : {1, 3, 4, 6}) EXPECT_EQ(fileBytes(out.path() + QStringLiteral("/out%1.txt").arg(n)), golden(n, ','));
    EXPECT_FALSE(QFile::exists(out.path() + "/out5.txt"));

    // One button, one box naming its path.
    t.dialogs.clear();
    w->cmdEsporta[1]->click();
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SCRITTURA") + '\n' + unwritable});
    t.dialogs.clear();
    w->cmdEsporta[4]->click();
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SCRITTURA") + '\n' + w->lblDesc[4]->text()});

    // A browse that cannot write says so too; the chosen path stays in its box.
    t.dialogs.clear();
    t.dialogs.queueSaveFile(unwritable);
    w->cmdSfoglia[0]->click();
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SCRITTURA") + '\n' + unwritable});
    EXPECT_EQ(w->txtFile[0]->text(), unwritable);
}

TEST_F(ExportDataTest, AFullDiskKeepsTheOldFileAndTheSettingsFileAndSaysSo)
{
    frmExportData* w = open();
    pathsIn(w, out.path());
    const QString target = out.path() + "/out1.txt";
    writeAnsiLines(target, {"an older export"}, CodePage::Windows1252);
    const QByteArray before = fileBytes(target);
    const QByteArray settingsBefore = fileBytes(t.folder.iniPath());
    const QString writeError = ctx.message("MESS_ERR_SCRITTURA") + '\n';
    // The limit must stay below the size of both files; a larger one would let a write succeed and
    // the test would no longer reach the failure.
    constexpr rlim_t kLimit = 256;  // below both the export (658 bytes) and the settings file
    ASSERT_GT(golden(1, ',').size(), static_cast<qsizetype>(kLimit));

    {
        // The limit holds within this block, so the checks that follow run without it.
        FileSizeLimit full(kLimit);
        w->cmdEsporta[0]->click();
    }
    EXPECT_EQ(fileBytes(target), before);
    EXPECT_EQ(t.dialogs.texts(), QStringList{writeError + target});

    // Browse stores the chosen path in the settings file, then exports: neither file is lost,
    // and each failure is told once.
    t.dialogs.clear();
    t.dialogs.queueSaveFile(target);
    {
        FileSizeLimit full(kLimit);
        w->cmdSfoglia[0]->click();
    }
    EXPECT_EQ(fileBytes(target), before);
    EXPECT_EQ(fileBytes(t.folder.iniPath()), settingsBefore);
    // The order is fixed by the handler: the path is stored before the export runs, so the
    // settings error comes first, with native separators in its path.
    EXPECT_EQ(t.dialogs.texts(),
              (QStringList{writeError + QDir::toNativeSeparators(t.folder.iniPath()), writeError + target}));

    // With room again the export is written whole.
    t.dialogs.clear();
    w->cmdEsporta[0]->click();
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(fileBytes(target), golden(1, decimalSeparatorOf().toLatin1()));
}

TEST_F(ExportDataTest, ViewOpensThePathWhole)
{
    frmExportData* w = open();
    // Blanks and an ampersand would split or cut the path if it were passed through a command
    // line. The file is never created, so viewing does not depend on its existence.
    const QString path = out.path() + "/a file with blanks & more.txt";
    w->txtFile[2]->setText(path);
    w->cmdVis[2]->click();
    EXPECT_EQ(t.dialogs.openedDocuments, QStringList{path});
    EXPECT_TRUE(t.dialogs.launched.empty());

    EXPECT_TRUE(t.dialogs.messages.empty());

    w->txtFile[5]->clear();
    w->cmdVis[5]->click();
    // An empty box opens nothing, so the list still has its single entry. The message count of 1
    // further down shows that no box appeared here either.
    EXPECT_EQ(t.dialogs.openedDocuments, QStringList{path});

    // No program to open it: the data logger's box, naming the file.
    t.dialogs.setLaunchResult(false);
    w->txtFile[1]->setText(path);
    w->cmdVis[1]->click();
    // The attempt is recorded even when opening fails, hence the second entry.
    EXPECT_EQ(t.dialogs.openedDocuments, (QStringList{path, path}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, "Nessun programma è impostato per aprire il file di log:\n" + path);
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
}

}  // namespace
