// Map-set files on disk: folders, bytes, atomic replacement and the 16-line upgrade.
#include "mapsets/MapSetFixture.h"
#include "mapsets/MapSetLoading.h"
#include "mapsets/MapSetReader.h"
#include "core/ProgramState.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Tests how map-set files are placed, written, loaded and upgraded on disk. ScriviFileMappa turns
// an image and a description into 31 lines in the folder chosen by fuel and kind, loadMapSet reads
// such a file back into an EcuImage and a ProgramState, and AggiornaFileMappa completes files of
// 16 lines. This fixture gives each test a temporary program folder with the map folders in place,
// which the writer needs since it creates none. MapSetLoad builds on it with marker values, so
// that a load which fails can be shown to leave image and state alone. The code-page test uses a
// TestContext of its own instead.
class MapSetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // mkpath also creates the parents, so GPLMaps and CNGMaps themselves exist for the sets
        // that are not standard ones.
        for (const char* sub : {"GPLMaps/StandardMaps", "CNGMaps/StandardMaps"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
    }
    QString at(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    // Gives empty bytes for a file that cannot be opened, so comparing with known contents also
    // proves that the file is there.
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE leaves the function with a bare return. Opening for writing
    // truncates, and the file is closed on leaving, so the bytes can be read back at once.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    // Must stay below dir, since members are initialised in the order of their declaration and
    // this one takes its path from dir.
    Paths paths{dir.path(), dir.path()};
};

TEST_F(MapSetFiles, FolderOfTheFuelAndTheKind)
{
    // Fuel 0 leads to GPLMaps and 1 to CNGMaps, and kind 0 adds StandardMaps. Other fuels, an
    // empty name and names with a separator or a drive colon give no path, so a name cannot lead
    // out of its folder. Dots inside a name are kept: "Panda 1.2 8v" becomes "Panda 1.2 8v.tab".
    struct Case {
        int fuel, kind;
        const char* name;
        const char* relative;  // nullptr: no path
    };
    const Case cases[] = {
        {0, 0, "Panda", "GPLMaps/StandardMaps/Panda.tab"},
        {0, 1, "Panda", "GPLMaps/Panda.tab"},
        {0, -1, "Panda", "GPLMaps/Panda.tab"},  // no kind chosen: redefined
        {1, 0, "Panda", "CNGMaps/StandardMaps/Panda.tab"},
        {1, 2, "Panda 1.2 8v", "CNGMaps/Panda 1.2 8v.tab"},
        {2, 0, "Panda", nullptr},
        {-1, 1, "Panda", nullptr},
        {0, 1, "", nullptr},
        {0, 1, "..\\..\\Panda", nullptr},
        {0, 1, "../Panda", nullptr},
        {0, 1, "c:Panda", nullptr},
    };
    for (const auto& c : cases) {
        // For a case that expects a path, a missing result turns into "none" and fails the
        // comparison with a readable value.
        const auto path = mapSetPath(paths, c.fuel, c.kind, QString::fromLatin1(c.name));
        if (c.relative)
            EXPECT_EQ(path.value_or("none"), at(QString::fromLatin1(c.relative))) << c.name;
        else
            EXPECT_FALSE(path.has_value()) << c.fuel << " " << c.name;
    }
}

TEST_F(MapSetFiles, WrittenFileIsAnsiWithCrLf)
{
    EcuImage im = goldenImage();
    // The writer takes the fuel from this parameter, not from an argument: 1 sends the file to
    // CNGMaps, and the kind 0 below adds StandardMaps.
    im.ParamValori[38] = 1;
    const QString path = ScriviFileMappa(paths, im, goldenDescription(), 0, "Panda", CodePage::Windows1252, QLatin1Char(','));
    EXPECT_EQ(path, at("CNGMaps/StandardMaps/Panda.tab"));
    const QByteArray bytes = bytesOf(path);
    // The file opens with its sizes: 9 map rows, 11 columns, 16 vector points, 39 parameters and
    // 33 diagnostic values.
    EXPECT_TRUE(bytes.startsWith("9\r\n11\r\n16\r\n39\r\n33\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n1\r\n0\r\n2\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 31);
    // Equal counts of CRLF and LF mean that no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), 31);
    EXPECT_TRUE(bytes.contains("\r\nREDEFINED\r\nCitro\xEBn\r\n"));
    // The float nearest to 1.1, written with nine significant digits and the comma passed in.
    EXPECT_TRUE(bytes.contains("1,10000002"));
    // A single entry also shows that no temporary file is left beside the finished one.
    EXPECT_EQ(QDir(at("CNGMaps/StandardMaps")).entryList(QDir::Files), QStringList{"Panda.tab"});
}

// A workshop working in Polish or Hungarian writes and reads its sets in Windows-1250:
// brand, model and notes with the letters of its language survive a save and a load.
TEST(MapSetCodePage, ADescriptionInTheLanguageInUseSurvivesASaveAndALoad)
{
    struct Case {
        int language;
        const char* marca;
        const char* modello;
        const char* note;
        QByteArray written;  // lines 18 and 19 and 27 as the file holds them
    };
    // The byte strings are cut where a letter after an escape would be read as another hex digit,
    // as in "\xF3" "d". The bar separates parts to be searched for one by one, because the notes
    // do not directly follow the model.
    const Case cases[] = {
        {4, "Żuk", "A-11 Łódź", "wymieniony reduktor, źle dobrane wtryski",
         "\xAF" "uk\r\nA-11 \xA3\xF3" "d\x9F\r\n|wymieniony reduktor, \x9Fle dobrane wtryski\r\n"},
        {6, "Rába", "Győr 1.6", "fűtés után újrakalibrálva",
         "R\xE1" "ba\r\nGy\xF5r 1.6\r\n|f\xFBt\xE9s ut\xE1n \xFAjrakalibr\xE1lva\r\n"},
        {0, "Citroën", "C3 Picasso", "rifatta dopo il cambio riduttore",
         "Citro\xEBn\r\nC3 Picasso\r\n|rifatta dopo il cambio riduttore\r\n"},
    };
    for (const Case& c : cases) {
        // A new context for each language, since dataCodePage() depends on it: the write, the raw
        // check and both reads below must use the same page.
        TestContext t(c.language);
        // The set is written with kind 1, so it goes straight into GPLMaps, which has to exist
        // beforehand.
        ASSERT_TRUE(QDir(t.folder.path()).mkpath("GPLMaps"));
        DatiMappa d = goldenDescription();
        d.Marca = QString::fromUtf8(c.marca);
        d.Modello = QString::fromUtf8(c.modello);
        d.Note = QString::fromUtf8(c.note);
        const QString path = ScriviFileMappa(t.ctx.paths, goldenImage(), d, 1, "set", t.ctx.dataCodePage());

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const QByteArray& part : c.written.split('|')) EXPECT_TRUE(bytes.contains(part)) << c.marca;

        const auto lines = readMapSetFile(path, t.ctx.dataCodePage());
        ASSERT_TRUE(lines.has_value());
        ASSERT_EQ(lines->size(), 31);
        EXPECT_EQ(lines->at(17), d.Marca);
        EXPECT_EQ(lines->at(18), d.Modello);
        EXPECT_EQ(lines->at(26), d.Note);

        EcuImage image;
        ProgramState state;
        EXPECT_TRUE(loadMapSet(state, image, path, t.ctx.dataCodePage()));
        EXPECT_EQ(state.TipoUgelloCorrente, 6);  // "Ostven 3.2" from the description
    }
}

TEST_F(MapSetFiles, FailedWriteLeavesTheOldFile)
{
    const QString path = at("GPLMaps/Panda.tab");
    put(path, "old\r\n");

    DatiMappa bad = goldenDescription();
    // The text after the number makes the description unfit to write, and the error must come
    // before the old file is touched.
    bad.Cilindrata = QStringLiteral("1.6 litri");
    EXPECT_THROW(ScriviFileMappa(paths, goldenImage(), bad, 1, "Panda", CodePage::Windows1252), MapSetError);
    EXPECT_EQ(bytesOf(path), "old\r\n");

    EcuImage otherFuel = goldenImage();
    // A fuel value of 3 has no folder, so the writer has nowhere to put the set.
    otherFuel.ParamValori[38] = 3;
    EXPECT_THROW(ScriviFileMappa(paths, otherFuel, goldenDescription(), 1, "Panda", CodePage::Windows1252), MapSetError);

    ASSERT_TRUE(QDir(at("CNGMaps/StandardMaps")).removeRecursively());
    EcuImage cng = goldenImage();
    cng.ParamValori[38] = 1;
    EXPECT_THROW(ScriviFileMappa(paths, cng, goldenDescription(), 0, "Panda", CodePage::Windows1252), MapSetError);
    EXPECT_FALSE(QDir(at("CNGMaps/StandardMaps")).exists());  // folders are never created
    // After the failed writes the folder holds the old set alone, with no partial or temporary
    // file next to it.
    EXPECT_EQ(QDir(at("GPLMaps")).entryList(QDir::Files), QStringList{"Panda.tab"});
}

TEST_F(MapSetFiles, ExistingFileIsReplaced)
{
    const QString path = at("GPLMaps/Panda.tab");
    put(path, QByteArray(5000, 'x'));
    ScriviFileMappa(paths, goldenImage(), goldenDescription(), 1, "Panda", CodePage::Windows1252);
    // Compares the whole file, so old bytes left at its end would show. The write above names no
    // separator, and the expected lines use that of the current locale.
    EXPECT_EQ(splitAnsiLines(bytesOf(path), CodePage::Windows1252), mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf()));
}

TEST_F(MapSetFiles, UpgradeCompletesOnlySixteenLineFiles)
{
    const QStringList full = mapSetLines(goldenImage(), goldenDescription(), QLatin1Char('.'));
    // Ends the last line with CRLF too, as the writer does; join alone puts it just between the
    // lines.
    const auto joined = [](const QStringList& lines) { return toAnsi(lines.join("\r\n") + "\r\n"); };

    const QString sixteen = at("GPLMaps/old.tab");
    put(sixteen, joined(full.mid(0, 16)));
    EXPECT_EQ(AggiornaFileMappa(sixteen, CodePage::Windows1252), MapSetUpgrade::Completed);
    const QStringList upgraded = splitAnsiLines(bytesOf(sixteen), CodePage::Windows1252);
    EXPECT_EQ(upgraded.mid(0, 16), full.mid(0, 16));
    EXPECT_EQ(upgraded.mid(16), QStringList({"BASE", "0", "0", "0", "0", "0", "4", "2", "0", "Ostven 2.1",
                                             "", "0", "0", "0", "0"}));
    EXPECT_TRUE(bytesOf(sixteen).endsWith("Ostven 2.1\r\n\r\n0\r\n0\r\n0\r\n0\r\n"));

    // Covers the counts on either side of 16 and a full set: a file of any of these lengths must
    // keep its bytes.
    for (int count : {15, 17, 31}) {
        const QString other = at(QStringLiteral("GPLMaps/%1.tab").arg(count));
        const QByteArray bytes = joined(full.mid(0, count));
        put(other, bytes);
        EXPECT_EQ(AggiornaFileMappa(other, CodePage::Windows1252), MapSetUpgrade::Unchanged) << count;
        EXPECT_EQ(bytesOf(other), bytes) << count;
    }
    // A missing file counts as unchanged, and the upgrade must not create it.
    EXPECT_EQ(AggiornaFileMappa(at("GPLMaps/missing.tab"), CodePage::Windows1252), MapSetUpgrade::Unchanged);
    EXPECT_FALSE(QFile::exists(at("GPLMaps/missing.tab")));
}

}  // namespace

namespace {

// Starts image and state from values that differ from those of a loaded set, so both a value that
// was not loaded and one that was changed wrongly can be seen. SetUp may be called again within a
// test to restore them; it does not delete files already written.
class MapSetLoad : public MapSetFiles {
protected:
    void SetUp() override
    {
        MapSetFiles::SetUp();
        before = goldenImage();
        for (auto& row : before.MappaMolt)
            for (auto& cell : row) cell = {1, 2, 3};
        before.VettMoltTrail.fill(0.25f);
        before.ParamValori.fill(11);
        // image is what the tests load into, while before stays as it is for the comparison.
        image = before;
        state.TipoUgelloCorrente = 5;
        state.MappaPadre = 99;
        state.FlagAutoTaratura = state.FlagTaraturaAvanzata = state.FlagTaraturaManuale = true;
        state.FileMappaCorrente = QStringLiteral("earlier.tab");
    }
    // With the default name a later call replaces the earlier file, so a loop can go through its
    // variants at one path.
    QString writeLines(const QStringList& lines, const QString& name = QStringLiteral("set.tab"))
    {
        const QString path = at("GPLMaps/" + name);
        writeAnsiLines(path, lines, CodePage::Windows1252);
        return path;
    }
    // Leaves out FileMappaCorrente on purpose: a load that fails after opening the file still
    // records its path, so each test checks that field itself.
    void expectUnchanged()
    {
        EXPECT_EQ(image.ParamValori, before.ParamValori);
        EXPECT_EQ(image.DiagValori, before.DiagValori);
        EXPECT_EQ(image.MappaMolt[0][0].Molt, 1);
        EXPECT_EQ(image.VettMoltTrail, before.VettMoltTrail);
        EXPECT_EQ(state.TipoUgelloCorrente, 5);
        EXPECT_EQ(state.MappaPadre, 99);
        EXPECT_TRUE(state.FlagAutoTaratura && state.FlagTaraturaAvanzata && state.FlagTaraturaManuale);
    }

    EcuImage before, image;
    ProgramState state;
};

TEST_F(MapSetLoad, WholeSetAndItsDescription)
{
    const QString path = ScriviFileMappa(paths, goldenImage(), goldenDescription(), 1, "Panda", CodePage::Windows1252);
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252));
    EXPECT_EQ(image.MappaMolt[0][0].Molt, 16000);
    EXPECT_EQ(image.MappaMolt[0][0].ParteAlta, 3);
    EXPECT_EQ(image.VettMoltTrail, goldenImage().VettMoltTrail);
    EXPECT_EQ(image.ParamValori[12], 11);  // flag word, parent and nozzle come from the description
    EXPECT_EQ(image.ParamValori[32], 11);
    EXPECT_EQ(image.ParamValori[33], 11);
    // An ordinary parameter does come from the file, which replaces the marker 11.
    EXPECT_EQ(image.ParamValori[18], -9);
    EXPECT_EQ(state.TipoUgelloCorrente, 6);
    EXPECT_EQ(state.MappaPadre, 120);
    EXPECT_TRUE(state.FlagAutoTaratura);
    EXPECT_FALSE(state.FlagTaraturaAvanzata);
    EXPECT_TRUE(state.FlagTaraturaManuale);
    EXPECT_EQ(state.FileMappaCorrente, path);
    // Has to be an assertion that stops the test, because the next line dereferences the value.
    ASSERT_TRUE(state.MappaturaCaricata);
    EXPECT_EQ(state.MappaturaCaricata->NelemParametri(), 39);
}

TEST_F(MapSetLoad, FailedLoadChangesNothing)
{
    const QStringList good = mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf());
    QStringList badCount = good;
    badCount[3] = "40";
    QStringList badTrail = good;
    // Swaps ten characters for ten others, so the fields after them keep their columns and just
    // this number is unreadable.
    badTrail[12].replace(30, 10, "000000abcd");
    QStringList shortLine = good;
    shortLine[15].chop(8);
    for (const auto& lines : {badCount, badTrail, shortLine, good.mid(0, 14)}) {
        const QString path = writeLines(lines);
        EXPECT_FALSE(loadMapSet(state, image, path, CodePage::Windows1252));
        // The faults sit at different depths of the file. A loader that stored values while
        // reading would already have changed some of them by the time it met the later ones.
        expectUnchanged();
        EXPECT_EQ(state.FileMappaCorrente, path);  // it was opened
    }
}

TEST_F(MapSetLoad, MissingFileKeepsTheLastPath)
{
    EXPECT_FALSE(loadMapSet(state, image, at("GPLMaps/none.tab"), CodePage::Windows1252));
    expectUnchanged();
    // The path changes once a file has been opened, and here none was.
    EXPECT_EQ(state.FileMappaCorrente, "earlier.tab");
}

TEST_F(MapSetLoad, SixteenLineFileBeforeAndAfterTheUpgrade)
{
    const QString path =
        writeLines(mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf()).mid(0, 16));
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252));
    // Without a description the nozzle, the parent map and the flags are reset instead of keeping
    // the 5, 99 and true set beforehand.
    EXPECT_EQ(state.TipoUgelloCorrente, 0);
    EXPECT_EQ(state.MappaPadre, 0);
    EXPECT_FALSE(state.FlagAutoTaratura || state.FlagTaraturaAvanzata || state.FlagTaraturaManuale);

    // Without this the zeros left by the first load would satisfy the checks below even if the
    // second load set nothing. The folders already exist, which mkpath accepts.
    SetUp();  // the values of before the load again
    ASSERT_EQ(AggiornaFileMappa(path, CodePage::Windows1252), MapSetUpgrade::Completed);
    ASSERT_TRUE(loadMapSet(state, image, path, CodePage::Windows1252));
    // The nozzle now comes from the added line "Ostven 2.1", which also maps to 0, so upgrading a
    // file does not change what it loads as.
    EXPECT_EQ(state.TipoUgelloCorrente, 0);
    EXPECT_EQ(state.MappaPadre, 0);
    EXPECT_FALSE(state.FlagAutoTaratura || state.FlagTaraturaAvanzata || state.FlagTaraturaManuale);
    EXPECT_EQ(image.VettMoltTrail, goldenImage().VettMoltTrail);
}

}  // namespace
