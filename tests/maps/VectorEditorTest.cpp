// The vector editor against the ECU simulator: what an applied value writes, which
// entries are refused, how the grids show the image, and the window's switches.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QTest>

#include "ecu_link/EcuImage.h"
#include "maps/VectorEditor.h"
#include "maps/frmVettori.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/FlexGrid.h"

using namespace velmaro;

namespace {

struct Write {
    int cell;
    std::uint32_t data;
    bool operator==(const Write&) const = default;
};
void PrintTo(const Write& w, std::ostream* os)
{
    *os << "cell " << w.cell << " <- 0x" << std::hex << w.data << std::dec;
}

class VectorEditor : public ::testing::Test {
protected:
    test::TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    SimulatedEcuLine line{ctx.state, image};
    frmVettori* w = nullptr;
    std::vector<bool> uploads;  // the upload requests, by their ask argument
    std::vector<int> pauses;

    void SetUp() override
    {
        ctx.image = &image;
        ctx.link = &line.link;
        ctx.state.ModoSuperUser = true;
        ctx.state.RiletturaNecessaria = false;
        registerVectorEditor(ctx);
    }
    void TearDown() override
    {
        if (w) delete w;
    }
    void open()
    {
        w = qobject_cast<frmVettori*>(ctx.forms.load(QStringLiteral("frmVettori")));
        ASSERT_NE(w, nullptr);
        w->ChiediCaricaDatiECU = [this](bool ask) { uploads.push_back(ask); };
        w->Pausa = [this](int ms) { pauses.push_back(ms); };
        line.ecu().clearLog();
        t.dialogs.clear();
    }
    // Types the entry and presses "Nuovo valore" over data columns first..last.
    void apply(int index, const QString& entry, int first, int last = -1)
    {
        FlexGrid* g = w->Griglia1[index];
        g->setRowCol(1, first);
        if (last > first) g->setColSel(last);
        w->txtNewVal[index]->setText(entry);
        QTest::mouseClick(w->CmdNewVal[index], Qt::LeftButton);
    }
    // The writes the ECU received, one per exchange.
    std::vector<Write> writes() const
    {
        std::vector<Write> out;
        for (const auto& e : line.exchanges())
            if (e.command == 1) out.push_back({e.cell, e.data});
        return out;
    }
};

struct EntryCase {
    int index;
    const char* entry;
    bool accepted;
    std::uint32_t written;  // the data of the point's write when accepted
};
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << "vector " << c.index << " \"" << c.entry << "\" " << (c.accepted ? "accepted" : "refused");
}

// The cell the first data column writes, and the cell of point 1 a breakpoint vector
// writes 0 to after it (0: none), as the ECU's memory map places them.
struct FirstColumn {
    int cell;
    int pointOneCell;
};
FirstColumn firstColumnOf(int index)
{
    switch (index) {
    case 0: return {22, 21};  // RPM breakpoints 21..31: column 1 is point 2
    case 1: return {38, 37};  // MAP breakpoints 37..45
    case 5: return {357, 0};  // Molt_Portata 357..366: column 1 is point 1
    default: return {0, 0};
    }
}

class VectorEntry : public VectorEditor, public ::testing::WithParamInterface<EntryCase> {};

}  // namespace

// Italian locale: a decimal comma.
TEST_P(VectorEntry, AppliesOrRefusesTheEntry)
{
    const EntryCase c = GetParam();
    image.VettIntervalliRpm[1] = 1234;
    image.VettIntervalliMap[1] = 55;
    image.VettMoltPortata[0] = 1.25f;
    open();
    const QString before = w->Griglia1[c.index]->TextMatrix(1, 1);
    apply(c.index, QString::fromUtf8(c.entry), 1);

    const FirstColumn cells = firstColumnOf(c.index);
    const int pointCell = cells.cell;
    if (c.accepted) {
        std::vector<Write> expected{{pointCell, c.written}};
        if (cells.pointOneCell != 0) expected.push_back({cells.pointOneCell, 0});
        EXPECT_EQ(writes(), expected);
        EXPECT_TRUE(t.dialogs.messages.empty());
        EXPECT_EQ(line.ecu().cell(pointCell), c.written);
        EXPECT_EQ(w->Griglia1[c.index]->TextMatrix(1, 1), QString::fromUtf8(c.entry));
    } else {
        EXPECT_TRUE(writes().empty());
        ASSERT_EQ(t.dialogs.messages.size(), 1u);
        EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_ERR_VAL"));
        EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_VAL"));
        EXPECT_EQ(w->Griglia1[c.index]->TextMatrix(1, 1), before);
        EXPECT_EQ(image.VettIntervalliRpm[1], 1234);
        EXPECT_EQ(image.VettIntervalliMap[1], 55);
        EXPECT_EQ(image.VettMoltPortata[0], 1.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, VectorEntry,
    ::testing::Values(EntryCase{0, "8000", true, 8000}, EntryCase{0, "8000,5", true, 8000},
                      EntryCase{0, "0", true, 0}, EntryCase{0, "8001", false, 0},
                      EntryCase{0, "-100", false, 0}, EntryCase{0, "", false, 0}, EntryCase{0, "abc", false, 0},
                      EntryCase{1, "300", true, 300}, EntryCase{1, "301", false, 0},
                      EntryCase{1, "40000", false, 0}, EntryCase{1, "", false, 0},
                      EntryCase{5, "0,5", true, 0x3F000000u}, EntryCase{5, "2", true, 0x40000000u},
                      EntryCase{5, "0,49", false, 0}, EntryCase{5, "2,01", false, 0}, EntryCase{5, "", false, 0},
                      EntryCase{5, "abc", false, 0}));

TEST_F(VectorEditor, ABreakpointOverThreeColumnsWritesEachPointThenPointOne)
{
    image.VettIntervalliRpm[0] = 99;
    open();
    image.VettIntervalliRpm[0] = 99;  // as a stale image would hold it
    apply(0, "1500", 2, 4);
    const std::vector<Write> expected{{23, 1500}, {21, 0}, {24, 1500}, {21, 0}, {25, 1500}, {21, 0}};
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(pauses, std::vector<int>(6, 5));
    EXPECT_EQ(image.VettIntervalliRpm[0], 0);
    for (int p = 3; p <= 5; ++p) EXPECT_EQ(image.VettIntervalliRpm[p - 1], 1500) << p;
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(w->Griglia1[0]->TextMatrix(1, c), "1500");
    // The current cell goes back where it was.
    EXPECT_EQ(w->Griglia1[0]->Row(), 1);
    EXPECT_EQ(w->Griglia1[0]->Col(), 2);

    // A MAP breakpoint: column c is point c + 1 in cell 37 + c.
    line.ecu().clearLog();
    apply(1, "120", 8);
    EXPECT_EQ(writes(), (std::vector<Write>{{45, 120}, {37, 0}}));
    EXPECT_EQ(image.VettIntervalliMap[8], 120);
}

TEST_F(VectorEditor, PortataWritesTheSinglePatternOfEachPoint)
{
    open();
    apply(5, "1,5", 1, 10);
    std::vector<Write> expected;
    for (int c = 1; c <= 10; ++c) expected.push_back({356 + c, 0x3FC00000u});
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(image.VettMoltPortata[9], 1.5f);
}

TEST_F(VectorEditor, TheWritesGoOutWithTheLinkDown)
{
    open();
    line.ecu().setLinkUp(false);
    ctx.state.EcuConnessa = 0;
    apply(5, "1", 3);
    ASSERT_FALSE(line.exchanges().empty());
    EXPECT_EQ(line.exchanges().front().cell, 359);
    EXPECT_EQ(image.VettMoltPortata[2], 1.0f);  // memory keeps the value for a later download
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});
}

// A point the ECU does not acknowledge: the grid and the image keep the value (a download
// writes it later), the ECU keeps its own, and the technician is told once for the press,
// however many of its points failed.
TEST_F(VectorEditor, AWriteTheEcuDidNotTakeIsSaidOncePerPress)
{
    open();
    const std::uint32_t before = line.ecu().cell(23);
    line.ecu().setCellFault(23, ecusim::Fault::NoReply, 3);
    apply(0, "1700", 2);
    EXPECT_EQ(writes(), (std::vector<Write>{{23, 1700}, {21, 0}}));
    EXPECT_EQ(line.ecu().cell(23), before);
    EXPECT_EQ(image.VettIntervalliRpm[2], 1700);
    EXPECT_EQ(w->Griglia1[0]->TextMatrix(1, 2), "1700");
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});

    // Two of three points unanswered: one box.
    t.dialogs.clear();
    line.ecu().setCellFault(24, ecusim::Fault::NoReply, 3);
    line.ecu().setCellFault(26, ecusim::Fault::NoReply, 3);
    apply(0, "1800", 3, 5);
    EXPECT_EQ(line.ecu().cell(25), 1800u);
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.message("MESS_ERR_SER1")});

    // All taken: nothing said.
    t.dialogs.clear();
    apply(0, "1900", 2);
    EXPECT_EQ(line.ecu().cell(23), 1900u);
    EXPECT_EQ(t.dialogs.texts(), QStringList{});
}

// Enter in the value box takes the value, as the button does; not while the button is locked.
TEST_F(VectorEditor, EnterInTheValueBoxTakesTheValue)
{
    open();
    w->Griglia1[0]->setRowCol(1, 2);
    w->txtNewVal[0]->setText(QStringLiteral("1600"));
    QTest::keyClick(w->txtNewVal[0], Qt::Key_Return);
    EXPECT_EQ(writes(), (std::vector<Write>{{23, 1600}, {21, 0}}));
    line.ecu().clearLog();
    w->CmdNewVal[0]->setEnabled(false);
    w->txtNewVal[0]->setText(QStringLiteral("1650"));
    QTest::keyClick(w->txtNewVal[0], Qt::Key_Return);
    EXPECT_EQ(writes(), std::vector<Write>{});
}

TEST_F(VectorEditor, RefreshShowsTheImageAndHoldsPointOneAtZero)
{
    for (int p = 1; p <= 11; ++p) image.VettIntervalliRpm[p - 1] = static_cast<std::int16_t>(500 * p);
    for (int p = 1; p <= 9; ++p) image.VettIntervalliMap[p - 1] = static_cast<std::int16_t>(10 * p);
    image.VettMoltPortata[0] = 1.5f;
    image.VettMoltTrail[15] = 1234.5f;
    open();
    EXPECT_EQ(image.VettIntervalliRpm[0], 0);
    EXPECT_EQ(image.VettIntervalliMap[0], 0);
    FlexGrid* map = w->Griglia1[1];
    EXPECT_EQ(map->Cols(), 9);
    EXPECT_EQ(map->TextMatrix(0, 1), "C1");
    EXPECT_EQ(map->TextMatrix(0, 8), "C8");
    EXPECT_EQ(map->TextMatrix(1, 0), "R1");
    EXPECT_EQ(map->TextMatrix(1, 1), "20");
    EXPECT_EQ(map->TextMatrix(1, 8), "90");
    EXPECT_EQ(w->Griglia1[0]->TextMatrix(1, 10), "5500");
    EXPECT_EQ(w->Griglia1[5]->TextMatrix(1, 1), "1,50");
    EXPECT_EQ(w->Griglia1[3]->TextMatrix(1, 16), "1.234,50");

    // A click on a data cell offers its value in the box.
    w->Griglia1[5]->setRowCol(1, 1);
    w->Griglia1_Click(5);
    EXPECT_EQ(w->txtNewVal[5]->text(), "1,5");
    EXPECT_TRUE(w->GrigliaCliccata);
    // A cell showing text that is no number offers the value in memory.
    w->Griglia1[0]->setTextMatrix(1, 2, "abc");
    w->Griglia1[0]->setRowCol(1, 2);
    w->Griglia1_Click(0);
    EXPECT_EQ(w->txtNewVal[0]->text(), "1500");
}

TEST_F(VectorEditor, DeleteShowsZerosOnScreenOnly)
{
    for (int p = 1; p <= 11; ++p) image.VettIntervalliRpm[p - 1] = static_cast<std::int16_t>(100 * p);
    open();
    FlexGrid* g = w->Griglia1[0];
    g->setRowCol(1, 3);
    g->setColSel(5);
    w->Griglia1_KeyDown(0, 46, 0);
    for (int c = 3; c <= 5; ++c) EXPECT_EQ(g->TextMatrix(1, c), "0");
    EXPECT_EQ(g->TextMatrix(1, 6), "700");
    EXPECT_EQ(image.VettIntervalliRpm[3], 400);
    EXPECT_EQ(w->txtNewVal[0]->text(), "0");
    EXPECT_TRUE(line.frames().empty());

    // A typed character moves to the box.
    w->Griglia1_KeyPress(0, '7');
    EXPECT_EQ(w->txtNewVal[0]->text(), "7");
}

TEST_F(VectorEditor, FramesFollowTheExpertSwitch)
{
    for (bool expert : {false, true}) {
        ctx.state.ModoSuperUser = expert;
        open();
        EXPECT_FALSE(w->Frame1[0]->isHidden());
        EXPECT_FALSE(w->Frame1[1]->isHidden());
        EXPECT_TRUE(w->Frame1[2]->isHidden());
        for (int i : {3, 4, 5}) EXPECT_EQ(w->Frame1[i]->isHidden(), !expert) << i;
        // Molt_Trail and Molt_Prail: grids only.
        for (int i : {3, 4}) {
            EXPECT_TRUE(w->CmdNewVal[i]->isHidden());
            EXPECT_TRUE(w->txtNewVal[i]->isHidden());
        }
        EXPECT_FALSE(w->cmdDefaultPortata->isHidden());
        EXPECT_TRUE(w->cmdDefaultTrail->isHidden());
        delete w;
        w = nullptr;
    }
}

TEST_F(VectorEditor, TheDefaultButtonNamesItsVectorAndOpensTheDialog)
{
    open();
    QTest::mouseClick(w->cmdDefaultPortata, Qt::LeftButton);
    EXPECT_EQ(ctx.state.VettoreDefault, 3);
    QWidget* dialog = ctx.forms.find(QStringLiteral("frmDefVett"));
    ASSERT_NE(dialog, nullptr);
    w->cmdDefaultTrail_Click();
    EXPECT_EQ(ctx.state.VettoreDefault, 1);
    delete dialog;
}

TEST_F(VectorEditor, PasswordsLockTheWritingButtonsBehindTheUnlockButton)
{
    ctx.state.UsaPassword = true;
    open();
    for (QPushButton* b : w->CmdNewVal) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w->cmdDefaultPortata->isEnabled());
    EXPECT_FALSE(w->cmdAbilita->isHidden());
    EXPECT_TRUE(w->cmdAbilita->isEnabled());
    EXPECT_TRUE(w->txtNewVal[0]->isEnabled());
    delete w;

    ctx.state.UsaPassword = false;
    open();
    for (QPushButton* b : w->CmdNewVal) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w->cmdAbilita->isHidden());
}

TEST_F(VectorEditor, TheUploadRefreshesTheOpenEditorByName)
{
    open();
    image.VettIntervalliRpm[5] = 4321;
    image.VettIntervalliRpm[0] = 7;
    EXPECT_TRUE(ctx.forms.call(QStringLiteral("frmVettori"), "RefreshVettori"));
    EXPECT_EQ(w->Griglia1[0]->TextMatrix(1, 5), "4321");
    EXPECT_EQ(image.VettIntervalliRpm[0], 0);
    EXPECT_TRUE(ctx.forms.property(QStringLiteral("frmVettori"), "AnnullaGener").isValid());
}
