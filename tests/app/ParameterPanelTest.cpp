// The main window's parameter boxes (right panel: changeover type, RPM threshold, changeover
// delay, reducer threshold, injector type) show what the ECU holds, whether the parameter
// page is open or not: a whole read shows the values read, a download that wrote every cell
// the values written, a download that failed part-way nothing (the ECU holds a mix), and a
// map set loaded but not written leaves them as they were.
#include "ProgramOnScreen.h"

#include "core/ChildWindow.h"
#include "ecu_link/ImageTransfer.h"
#include "ecu_pages/frmParametriECU.h"
#include "mapsets/MapSetFile.h"
#include "mapsets/MapSetLoading.h"
#include "support/QStringPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace velmaro;
using namespace velmaro::test;

namespace {

class ParameterPanel : public ::testing::Test {
protected:
    ParameterPanel()
    {
        ecu().setCell(409, 1);     // changeover type: the second item
        ecu().setCell(415, 5);     // changeover delay, seconds
        ecu().setCell(416, 308);   // reducer threshold: 35 degrees
        ecu().setCell(417, 1800);  // RPM threshold
        ecu().setCell(488, 2);     // injector type 3
        // Software 2.22 (types 2 to 5 in the injector list), whether or not the polling
        // has read the version yet.
        const std::uint32_t version = (12 << 5) | 22;
        ecu().setCell(441, version);
        program.ctx.image->DiagValori[1] = static_cast<std::int32_t>(version);
    }
    ~ParameterPanel() override { closePage(); }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }

    // The five boxes, top to bottom.
    QStringList panel() const
    {
        QStringList out;
        for (const char* name : {"TXTTipoDiCambio", "TextSogliaRPM", "TextRitardoCambio", "TextSogliaTrid",
                                 "TextTipoIniettori"}) {
            const auto* box = program.main->findChild<QLineEdit*>(QLatin1String(name));
            out << (box ? box->text() : QStringLiteral("<no box %1>").arg(QLatin1String(name)));
        }
        return out;
    }

    // What the page shows for the same five values.
    QStringList pageShows() const
    {
        return {page->cmbTipoComm->currentText(), page->txtSoglia_cambio->text(), page->txtT_out_cambio->text(),
                page->txtTrid_cambio->text(), page->cmbTipoInj->currentText()};
    }

    // Loads a map set that differs from the ECU in the five values (changeover type 2,
    // delay 7, reducer threshold 313 = 40 degrees, RPM threshold 2500, injector type 4),
    // without writing it to the ECU.
    bool loadTheSet()
    {
        AppContext& ctx = program.ctx;
        EcuImage set = *ctx.image;
        set.ParamValori[9] = 2;
        set.ParamValori[15] = 7;
        set.ParamValori[16] = 313;
        set.ParamValori[17] = 2500;
        set.ParamValori[26] = 3;
        const QString path = setFolder.filePath(QStringLiteral("set.tab"));
        writeAnsiLines(path, mapSetLines(set, DatiMappa{}, decimalSeparatorOf()), ctx.dataCodePage());
        return CaricaFileMappa(ctx, path);
    }

    frmParametriECU* openPage()
    {
        page = qobject_cast<frmParametriECU*>(program.open(QStringLiteral("frmParametriECU")));
        return page;
    }
    void closePage()
    {
        if (page) unloadWindow(page);
        program.settle();
    }

    ProgramOnScreen program{0, false};
    QPointer<frmParametriECU> page;
    QTemporaryDir setFolder;
};

const QStringList kBlank{"", "", "", "", ""};

}  // namespace

TEST_F(ParameterPanel, ShowsWhatTheEcuHoldsOnceTheParametersCameFromIt)
{
    AppContext& ctx = program.ctx;
    // Nothing read yet: the page shows the image, the panel nothing of it.
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(panel(), kBlank);
    closePage();

    // A whole read from the Dati menu with the page closed: the panel shows what was read,
    // and the page, opened, shows the same.
    ASSERT_TRUE(ImageTransfer(ctx).ChiediCaricaDatiECU(false));
    ASSERT_EQ(program.t.dialogs.last().text, ctx.languageText(QStringLiteral("OkUp")));
    EXPECT_EQ(panel(), (QStringList{"Accelerazione", "1800", "5", "35", "Ostven nuovo"}));
    ASSERT_NE(openPage(), nullptr);
    const QStringList read{page->cmbTipoComm->itemText(1), "1800", "5", "35",
                           ctx.caption(QStringLiteral("frmParametriECU"), QStringLiteral("cmbTipoInj3"))};
    EXPECT_EQ(pageShows(), read);
    EXPECT_EQ(panel(), read);

    // A map set loaded while the page is open: the page shows the set, the panel still
    // what the ECU holds, also when the page opens again.
    ASSERT_TRUE(loadTheSet());
    const QStringList loaded{page->cmbTipoComm->itemText(2), "2500", "7", "40",
                             ctx.caption(QStringLiteral("frmParametriECU"), QStringLiteral("cmbTipoInj4"))};
    EXPECT_EQ(pageShows(), loaded);
    EXPECT_EQ(panel(), read);
    closePage();
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(panel(), read);
    closePage();

    // The set written to the ECU (a completed download) with the page closed: the panel
    // shows it at once, and still when the page opens.
    ASSERT_TRUE(ImageTransfer(ctx).ScaricaDatiECU(true));
    ASSERT_EQ(program.t.dialogs.last().text, ctx.languageText(QStringLiteral("OkDown")));
    EXPECT_EQ(ecu().cell(417), 2500u);
    EXPECT_EQ(panel(), loaded);
    ASSERT_NE(openPage(), nullptr);
    EXPECT_EQ(panel(), loaded);
}

namespace {

enum class Transfer { CompleteDownload, FailedDownload, CompleteRead };

struct PanelCase {
    bool pageOpen;
    Transfer transfer;
    const char* finalBox;     // language key of the transfer's last box
    QStringList panelAfter;   // the five boxes, top to bottom
};

std::string caseName(const PanelCase& c)
{
    static const char* const names[] = {"CompleteDownload", "FailedDownload", "CompleteRead"};
    return std::string(c.pageOpen ? "PageOpen" : "PageClosed") + names[static_cast<int>(c.transfer)];
}

void PrintTo(const PanelCase& c, std::ostream* os) { *os << caseName(c); }

// What the ECU holds at first, what the map set holds, and what the ECU holds when it is
// read again after another tool changed it.
const QStringList kHeld{"Accelerazione", "1800", "5", "35", "Ostven nuovo"};
const QStringList kSet{"Diretta", "2500", "7", "40", "Brisen nuovo"};
const QStringList kChanged{"Decelerazione", "3000", "9", "20", "Ostven Plus"};

const PanelCase kPanelCases[] = {
    {false, Transfer::CompleteDownload, "OkDown", kSet},
    {true, Transfer::CompleteDownload, "OkDown", kSet},
    {false, Transfer::FailedDownload, "KoDown", kBlank},
    {true, Transfer::FailedDownload, "KoDown", kBlank},
    {false, Transfer::CompleteRead, "OkUp", kChanged},
    {true, Transfer::CompleteRead, "OkUp", kChanged},
};

class ParameterPanelAfterTransfer : public ParameterPanel, public ::testing::WithParamInterface<PanelCase> {};

}  // namespace

TEST_P(ParameterPanelAfterTransfer, ShowsWhatTheEcuHoldsWithThePageOpenOrClosed)
{
    const PanelCase c = GetParam();
    AppContext& ctx = program.ctx;
    if (c.pageOpen) {
        ASSERT_NE(openPage(), nullptr);
    }
    ASSERT_TRUE(ImageTransfer(ctx).ChiediCaricaDatiECU(false));
    EXPECT_EQ(panel(), kHeld);

    // A map set loaded, not yet written: the ECU has not changed, nor has the panel.
    ASSERT_TRUE(loadTheSet());
    EXPECT_EQ(panel(), kHeld);

    switch (c.transfer) {
    case Transfer::CompleteDownload:
        EXPECT_TRUE(ImageTransfer(ctx).ScaricaDatiECU(true));
        EXPECT_EQ(ecu().cell(417), 2500u);
        break;
    case Transfer::FailedDownload:
        // The RPM threshold is not written; the other four are.
        ecu().setCellFault(417, ecusim::Fault::NoReply);
        EXPECT_FALSE(ImageTransfer(ctx).ScaricaDatiECU(true));
        ecu().clearFaults();
        EXPECT_EQ(ecu().cell(417), 1800u);
        EXPECT_EQ(ecu().cell(415), 7u);
        break;
    case Transfer::CompleteRead:
        ecu().setCell(409, 0);
        ecu().setCell(415, 9);
        ecu().setCell(416, 293);
        ecu().setCell(417, 3000);
        ecu().setCell(488, 4);
        EXPECT_TRUE(ImageTransfer(ctx).ChiediCaricaDatiECU(false));
        break;
    }
    ASSERT_EQ(program.t.dialogs.last().text, ctx.languageText(QLatin1String(c.finalBox)));
    EXPECT_EQ(panel(), c.panelAfter);

    // The page, opened or refreshed now, leaves the panel as the transfer left it.
    if (!c.pageOpen) {
        ASSERT_NE(openPage(), nullptr);
    }
    page->RefreshParam();
    EXPECT_EQ(panel(), c.panelAfter);
}

INSTANTIATE_TEST_SUITE_P(PageAndTransfer, ParameterPanelAfterTransfer, ::testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return caseName(info.param); });
