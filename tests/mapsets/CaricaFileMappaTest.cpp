// The map-set load as the user sees it: the editors refreshed and the message shown.
#include "mapsets/MapSetFixture.h"
#include "mapsets/MapSetLoading.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingEditor.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace velmaro;
using namespace velmaro::test;

namespace {

class CaricaFileMappaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A load through this context writes straight into the fixture's image, which the tests
        // then inspect.
        t.ctx.image = &image;
        // Gives the parameters a known value before any load; the damaged-file test builds the
        // same fill again to compare against.
        image.ParamValori.fill(11);
        goodPath = dir.filePath("good.tab");
        writeAnsiLines(goodPath, mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf()), t.ctx.dataCodePage());
        QStringList bad = mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf());
        bad[12].replace(0, 10, "1.1000000x");
        badPath = dir.filePath("bad.tab");
        writeAnsiLines(badPath, bad, t.ctx.dataCodePage());
    }
    // The fixture owns the editor and the form list gets a plain pointer. The returned pointer
    // stays valid when more editors are opened, because the vector moves the owners and not the
    // editors.
    RecordingEditor* open(const QString& name)
    {
        editors.push_back(std::make_unique<RecordingEditor>(name, log));
        t.ctx.forms.add(editors.back().get());
        return editors.back().get();
    }

    TestContext t;
    EcuImage image;
    QTemporaryDir dir;
    QString goodPath, badPath;
    // Declared before the editors, so it is destroyed after them. Entries read "form.method" in
    // call order.
    QStringList log;
    std::vector<std::unique_ptr<RecordingEditor>> editors;
};

TEST_F(CaricaFileMappaTest, LoadedSetRefreshesTheOpenEditorsAndSaysSo)
{
    // Opened in a different order from the one expected in the log: the refresh order does not
    // follow the order of opening.
    open("frmParametriECU");
    open("frmMappe");
    open("frmVettoriMoltInj");
    t.ctx.state.ImmagineIncompleta = true;  // the last upload missed cells
    CaricaFileMappa(t.ctx, goodPath);

    EXPECT_EQ(log, QStringList({"frmMappe.RefreshMappa", "frmVettoriMoltInj.RefreshVettoriInj",
                                "frmParametriECU.RefreshParam"}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_OKLOAD);
    // Without this, a missing text would pass the comparison above as empty equals empty.
    EXPECT_FALSE(t.ctx.messages.MESS_OKLOAD.isEmpty());
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbInformation);
    EXPECT_EQ(t.dialogs.last().title, "");
    EXPECT_EQ(image.VettMoltTrail, goldenImage().VettMoltTrail);
    EXPECT_EQ(t.ctx.state.TipoUgelloCorrente, 6);
    EXPECT_EQ(t.ctx.state.FileMappaCorrente, goodPath);
    EXPECT_FALSE(t.ctx.state.ImmagineIncompleta);  // the set may go to the ECU
}

TEST_F(CaricaFileMappaTest, FailedLoadReportsAndKeepsTheImage)
{
    open("frmVettori");
    // A parent set beforehand shows that a failed load leaves the state alone as well as the
    // image.
    t.ctx.state.MappaPadre = 7;
    t.ctx.state.ImmagineIncompleta = true;
    const EcuImage before = image;
    CaricaFileMappa(t.ctx, badPath);

    // Open editors are refreshed after a failed load too.
    EXPECT_EQ(log, QStringList({"frmVettori.RefreshVettori"}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              QString::fromUtf8("Errore durante la lettura del file mappa: il set di mappe non è stato caricato "
                                "e i dati restano quelli di prima.\n"
                                "Riga 13, campo 0: \"1.1000000x\" non è un numero valido."));
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_ERR_LETTURA);
    EXPECT_FALSE(t.ctx.messages.INT_ERR_LETTURA.isEmpty());
    EXPECT_EQ(t.dialogs.last().style, vbOKCancel | vbExclamation);
    EXPECT_EQ(image.ParamValori, before.ParamValori);
    EXPECT_EQ(image.DiagValori, before.DiagValori);
    EXPECT_EQ(image.VettMoltTrail, before.VettMoltTrail);
    EXPECT_EQ(t.ctx.state.MappaPadre, 7);
    EXPECT_TRUE(t.ctx.state.ImmagineIncompleta);
}

TEST_F(CaricaFileMappaTest, DamagedFilesAreNotLoadedAndTheBoxSaysWhere)
{
    // A second context with English texts; it works on the same image as the fixture.
    TestContext english(1);
    english.ctx.image = &image;
    const QByteArray golden = [this] {
        QFile f(goodPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QByteArray zeroCounts = golden;
    zeroCounts.replace(0, 12, "0\r\n0\r\n0\r\n0\r\n");  // "9", "11", "16", "39" become 0
    QByteArray atTheLimit = golden;
    // Pads the set to exactly 1,048,576 bytes, which still loads; the last case adds one byte and
    // is refused.
    atTheLimit.append(1024 * 1024 - golden.size(), '\n');  // lines after the set are not read

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* why;  // the line under the message; nullptr: the set loads
    };
    // The blank files have 16 and 31 lines, the lengths of a set without and with its description,
    // so the right number of lines is not enough to be accepted.
    const Case cases[] = {
        {"16 empty lines", QByteArray("\r\n").repeated(16),
         "Line 1: \"\" is not a number from 1 to 9."},
        {"31 empty lines", QByteArray(31, '\n'), "Line 1: \"\" is not a number from 1 to 9."},
        {"zero counts", zeroCounts, "Line 1: \"0\" is not a number from 1 to 9."},
        {"an empty file", QByteArray(), "The file ends before line 1."},
        {"1 MB exactly", atTheLimit, nullptr},
        {"1 MB and one byte", atTheLimit + '\n', "The file is larger than 1024 KB: it is not a map set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("damaged.tab");
        {
            // The inner block closes the file, so its bytes are written out before the load reads
            // it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        // Needed in each round: the 1 MB case loads the golden set, and the next case must again
        // start from an untouched image.
        image = EcuImage{};
        image.ParamValori.fill(11);
        english.ctx.state.ImmagineIncompleta = true;
        english.dialogs.clear();
        EXPECT_EQ(CaricaFileMappa(english.ctx, path), c.why == nullptr);
        ASSERT_EQ(english.dialogs.messages.size(), 1u);
        if (!c.why) {
            EXPECT_EQ(english.dialogs.last().text, "Load completed.");
            EXPECT_FALSE(english.ctx.state.ImmagineIncompleta);
            EXPECT_EQ(image.VettMoltTrail, goldenImage().VettMoltTrail);
            continue;
        }
        EXPECT_EQ(english.dialogs.last().text,
                  QStringLiteral("Error while reading the map file: the map set was not loaded and the data stay "
                                 "as they were.\n") +
                      QString::fromLatin1(c.why));
        EXPECT_TRUE(english.ctx.state.ImmagineIncompleta);
        EcuImage untouched;
        untouched.ParamValori.fill(11);
        EXPECT_EQ(image.ParamValori, untouched.ParamValori);
        EXPECT_EQ(image.VettMoltTrail, untouched.VettMoltTrail);
    }
}

TEST_F(CaricaFileMappaTest, UpgradeThatCannotBeWrittenSaysSoAndKeepsTheFile)
{
    // A file of the old layout: the map data without a vehicle description.
    const QString old = dir.filePath("old.tab");
    writeAnsiLines(old, mapSetLines(goldenImage(), goldenDescription(), decimalSeparatorOf()).mid(0, 16),
                   t.ctx.dataCodePage());
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closed here and opened again later, so that the next read sees whatever the upgrade left at
    // this path.
    file.close();
    // The old file must already exceed the limit set below; otherwise the write might fit and the
    // failure would not occur.
    ASSERT_GT(before.size(), 1024);

    {
        // Holds only inside this block, so the second upgrade further down can write.
        FileSizeLimit full(1024);
        EXPECT_FALSE(AggiornaFileMappa(t.ctx, old));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, QStringLiteral("Errore in scrittura del file.\n") + QDir::toNativeSeparators(old));
    EXPECT_EQ(t.dialogs.last().title, QStringLiteral("Errore di scrittura"));
    EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);

    // The file as it was still loads; with room again it is completed, without a box.
    t.dialogs.clear();
    EXPECT_TRUE(AggiornaFileMappa(t.ctx, old));
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_TRUE(AggiornaFileMappa(t.ctx, goodPath));  // nothing to complete
    EXPECT_TRUE(t.dialogs.messages.empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Completing a file must keep its old bytes unchanged at the start; the description goes after
    // them.
    EXPECT_TRUE(file.readAll().startsWith(before));
}

TEST_F(CaricaFileMappaTest, FailingRefreshDoesNotStopTheOthers)
{
    // This editor is refreshed before the parameter editor, so its failure comes while another
    // refresh is still due. Its own call is logged all the same.
    open("frmMappe")->failRefresh = true;
    open("frmParametriECU");
    CaricaFileMappa(t.ctx, goodPath);
    EXPECT_EQ(log, QStringList({"frmMappe.RefreshMappa", "frmParametriECU.RefreshParam"}));
    // A failing refresh does not turn the load into an error: the user still gets the success
    // message.
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_OKLOAD);
}

}  // namespace
