// The per-injector multiplier editor against the ECU simulator: what it shows of the
// image, what an applied value writes into the shared pair cells, the limits, the live
// RPM column, the grids' mouse and keyboard rules, a failing or silent ECU, the login
// gate, the re-read offer and closing.
#include "support/FrameLog.h"
#include "support/LoginThroughGate.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "maps/frmMappe.h"
#include "maps/frmVettoriMoltInj.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/FlexGrid.h"
#include "widgets/Led.h"

using namespace velmaro;
using namespace velmaro::test;
using ecusim::Fault;

namespace {

enum Injector { A = 1, B, C, D, E, F, G, H };

class InjectorEditor : public ::testing::Test {
protected:
    TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    QWidget mainWindow;  // stands for frmMDImain: holds the polling timer
    VbTimer* timerSens = new VbTimer(&mainWindow, 500, true);
    QWidget sensori;
    SimulatedEcuLine line{ctx.state, image};
    QPointer<frmVettoriMoltInj> w;
    std::vector<bool> uploads;

    InjectorEditor()
    {
        ctx.image = &image;
        ctx.link = &line.link;
        ctx.state.EcuConnessa = 1;
        allWordsKnown();
        ctx.state.RiletturaNecessaria = false;
        timerSens->setObjectName(QStringLiteral("timerSens"));
        ctx.mainWindow = &mainWindow;
        line.link.setPollingTimer(timerSens);
        sensori.setObjectName(QStringLiteral("frmSensori"));
        ctx.forms.add(&sensori);
        registerMapsForms(ctx);
    }
    ~InjectorEditor() override
    {
        delete w.data();
        line.link.setPollingTimer(nullptr);
    }

    frmVettoriMoltInj& open()
    {
        delete w.data();
        w = qobject_cast<frmVettoriMoltInj*>(ctx.forms.load(QStringLiteral("frmVettoriMoltInj")));
        EXPECT_NE(w, nullptr);
        w->Pausa = [](int) {};
        w->ChiediCaricaDati = [this](bool ask) { uploads.push_back(ask); };
        line.ecu().clearLog();
        t.dialogs.clear();
        return *w;
    }

    // Every word as a whole read or a map-set load leaves it: known, so that an apply
    // writes the partner's word from the image without reading it first.
    void allWordsKnown()
    {
        for (auto& injector : image.VettMoltInjLetto) injector.fill(true);
    }

    FlexGrid& grid(int injector) { return *w->Griglia1[static_cast<std::size_t>(injector)]; }
    std::uint16_t& word(int injector, int point)
    {
        return image.VettMoltInj[static_cast<std::size_t>(injector - 1)][static_cast<std::size_t>(point - 1)];
    }

    // Selects data columns first..last of an injector's grid and applies the typed text.
    void apply(int injector, const QString& typed, int first, int last = -1)
    {
        grid(injector).setRowCol(1, first);
        if (last > first) grid(injector).setColSel(last);
        w->txtNewVal[static_cast<std::size_t>(injector)]->setText(typed);
        w->cmdNewval[static_cast<std::size_t>(injector)]->click();
    }

    CellWrites written() const { return writesOf(line.frames()); }

    bool refused() const
    {
        return t.dialogs.messages.size() == 1 && t.dialogs.last().text == ctx.message(QStringLiteral("MESS_ERR_VAL")) &&
               t.dialogs.last().title == ctx.message(QStringLiteral("INT_ERR_VAL")) &&
               t.dialogs.last().style == (vbOKOnly | vbExclamation);
    }
};

}  // namespace

TEST_F(InjectorEditor, ShowsPointsTwoToElevenSignedOverTheRpmBreakpoints)
{
    const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    std::copy(std::begin(rpm), std::end(rpm), image.VettIntervalliRpm.begin());
    for (int p = 1; p <= 11; ++p) word(A, p) = 16000;
    word(A, 1) = 8000;      // point 1 is not shown
    word(A, 5) = 0xFE00;    // -512: shown -32
    word(A, 6) = 24;        // 1.5 to the even neighbour: 2
    word(E, 11) = 0xFFF8;   // -8: -0.5 to the even neighbour: 0 (shown "0")
    open();

    EXPECT_EQ(grid(A).TextMatrix(1, 0), "R1");
    EXPECT_EQ(grid(A).TextMatrix(0, 1), "1000");
    EXPECT_EQ(grid(A).TextMatrix(0, 10), "6500");
    EXPECT_EQ(grid(H).TextMatrix(0, 3), "2000");
    const QStringList shownA{"1000", "1000", "1000", "-32", "2", "1000", "1000", "1000", "1000", "1000"};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(grid(A).TextMatrix(1, c), shownA[c - 1]) << c;
    EXPECT_EQ(grid(E).TextMatrix(1, 10), "0");
    // A row whose ten shown points are all 0 is disabled; E has a non-zero word.
    EXPECT_TRUE(grid(A).isEnabled());
    EXPECT_TRUE(grid(E).isEnabled());
    for (int i : {B, C, D, F, G, H}) EXPECT_FALSE(grid(i).isEnabled()) << i;
    for (int i = A; i <= H; ++i) {
        EXPECT_EQ(grid(i).Row(), 1);
        EXPECT_EQ(grid(i).Col(), 1);
        EXPECT_EQ(w->LabInj[static_cast<std::size_t>(i)]->text(),
                  ctx.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("LabInj_%1").arg(i)));
    }
    EXPECT_EQ(w->cmdNewval[8]->text(), ctx.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdNewval")));
    EXPECT_TRUE(line.frames().empty());  // the window reads nothing itself

    // Unscaled multipliers: the words as they are; the image refreshed by name.
    ctx.state.MoltNormale16000 = true;
    word(B, 2) = 20000;
    ASSERT_TRUE(ctx.forms.call(QStringLiteral("frmVettoriMoltInj"), "RefreshVettoriInj"));
    EXPECT_EQ(grid(A).TextMatrix(1, 4), "-512");
    EXPECT_EQ(grid(B).TextMatrix(1, 1), "20000");
    EXPECT_TRUE(grid(B).isEnabled());
}

TEST_F(InjectorEditor, AnAppliedValueWritesThePairCellWithThePartnersWord)
{
    struct Case {
        const char* what;
        int injector, partner, column;
        const char* typed;
        bool norm;
        std::uint16_t partnerWord;
        CellWrites writes;  // empty: refused
        std::uint16_t stored;
        const char* shown;
    };
    const Case cases[] = {
        {"C, partner A 0xFFFF kept", C, A, 3, "1000", false, 0xFFFF, {{171, 16000u * 65536u + 0xFFFFu}}, 16000, "1000"},
        {"A under C 0xFFFF", A, C, 3, "1000", false, 0xFFFF, {{171, 0xFFFF3E80u}}, 16000, "1000"},
        {"D at column 10", D, B, 10, "1000", false, 7, {{189, 16000u * 65536u + 7u}}, 16000, "1000"},
        {"G at column 5", G, E, 5, "600", false, 16000, {{294, 9600u * 65536u + 16000u}}, 9600, "600"},
        {"F at column 2", F, H, 2, "500", false, 0, {{375, 8000}}, 8000, "500"},
        {"1500 accepted", A, C, 4, "1500", false, 0, {{172, 24000}}, 24000, "1500"},
        {"1500,4 shown 1500", A, C, 4, "1500,4", false, 0, {{172, 24000}}, 24000, "1500"},
        {"1500,5 to the even 1500", A, C, 4, "1500,5", false, 0, {{172, 24000}}, 24000, "1500"},
        {"1501 refused", A, C, 4, "1501", false, 0, {}, 0, ""},
        {"1501,5 refused (1502)", A, C, 4, "1501,5", false, 0, {}, 0, ""},
        {"499 refused", A, C, 4, "499", false, 0, {}, 0, ""},
        {"not a number", A, C, 4, "abc", false, 0, {}, 0, ""},
        {"empty", A, C, 4, "", false, 0, {}, 0, ""},
        {"unscaled 1000 refused", A, C, 4, "1000", true, 0, {}, 0, ""},
        {"unscaled 16000", A, C, 4, "16000", true, 0, {{172, 16000}}, 16000, "16000"},
        {"unscaled 24001 refused", A, C, 4, "24001", true, 0, {}, 0, ""},
        {"column 1 also writes point 1", B, D, 1, "1000", false, 5, {{180, 5u * 65536u + 16000u}, {179, 5u * 65536u + 16000u}}, 16000, "1000"},
    };
    for (const Case& c : cases) {
        image = EcuImage();
        allWordsKnown();
        for (int p = 1; p <= 11; ++p) word(c.partner, p) = c.partnerWord;
        ctx.state.MoltNormale16000 = c.norm;
        open();
        const QString before = grid(c.injector).TextMatrix(1, c.column);
        apply(c.injector, QString::fromUtf8(c.typed), c.column);
        EXPECT_EQ(written(), c.writes) << c.what;
        if (c.writes.empty()) {
            EXPECT_TRUE(refused()) << c.what;
            EXPECT_EQ(grid(c.injector).TextMatrix(1, c.column), before) << c.what;
            EXPECT_EQ(word(c.injector, c.column + 1), 0) << c.what;
            continue;
        }
        EXPECT_TRUE(t.dialogs.messages.empty()) << c.what;
        EXPECT_EQ(word(c.injector, c.column + 1), c.stored) << c.what;
        EXPECT_EQ(word(c.injector, 1), c.column == 1 ? c.stored : 0) << c.what;
        EXPECT_EQ(word(c.partner, c.column + 1), c.partnerWord) << c.what;
        EXPECT_EQ(grid(c.injector).TextMatrix(1, c.column), QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(line.ecu().cell(c.writes.front().first), c.writes.front().second) << c.what;
    }
    // The bytes of the pair cell on the wire, least significant first.
    image = EcuImage();
    allWordsKnown();
    for (int p = 1; p <= 11; ++p) word(C, p) = 0xFFFF;
    open();
    apply(A, QStringLiteral("1000"), 3);
    const auto frames = line.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().bytes[3], 0x80);
    EXPECT_EQ(frames.front().bytes[4], 0x3E);
    EXPECT_EQ(frames.front().bytes[5], 0xFF);
    EXPECT_EQ(frames.front().bytes[6], 0xFF);
}

TEST_F(InjectorEditor, ASelectionOfColumnsWritesEachPointInTurn)
{
    open();
    apply(E, QStringLiteral("800"), 2, 4);
    EXPECT_EQ(written(), (CellWrites{{291, 12800}, {292, 12800}, {293, 12800}}));
    EXPECT_EQ(word(E, 1), 0);
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(grid(E).TextMatrix(1, c), "800");
    EXPECT_EQ(grid(E).Col(), 2);
    EXPECT_EQ(grid(E).ColSel(), 4);
}

TEST_F(InjectorEditor, AnAllZeroPairShowsDisabledRowsWhoseApplyStillWrites)
{
    open();
    EXPECT_FALSE(grid(A).isEnabled());
    EXPECT_FALSE(grid(C).isEnabled());
    EXPECT_TRUE(w->cmdNewval[A]->isEnabled());
    // The disabled grid's current cell is (1, 1) since the refresh: point 2 and point 1.
    w->txtNewVal[A]->setText(QStringLiteral("1000"));
    w->cmdNewval[A]->click();
    EXPECT_EQ(written(), (CellWrites{{169, 16000}, {168, 16000}}));
    for (int p = 1; p <= 11; ++p) EXPECT_EQ(word(C, p), 0) << p;
}

TEST_F(InjectorEditor, TheLiveRpmColumnIsRedInAllEightRows)
{
    const std::int16_t rpm[11] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5500, 6500};
    std::copy(std::begin(rpm), std::end(rpm), image.VettIntervalliRpm.begin());
    word(A, 3) = 16000;
    open();
    grid(A).setRowCol(1, 7);
    grid(A).setColSel(9);
    grid(B).setCellBackColorAt(1, 6, vbYellow);

    struct Step { std::int32_t rpm; int column; };
    const Step steps[] = {{2100, 3}, {1400, 2}, {7000, 10}, {850, 1}};
    int previous = 0;
    for (const Step& s : steps) {
        image.SensValori[5] = s.rpm;
        ASSERT_TRUE(ctx.forms.call(QStringLiteral("frmVettoriMoltInj"), "MuoviCursoreVettoriInj"));
        EXPECT_EQ(ctx.state.ColonnaCursore, s.column) << s.rpm;
        for (int i = A; i <= H; ++i) {
            EXPECT_EQ(grid(i).CellBackColorAt(1, s.column), vbRed) << i << " at " << s.rpm;
            if (previous && previous != s.column) {
                EXPECT_EQ(grid(i).CellBackColorAt(1, previous), vbWhite) << i;
            }
        }
        // Nothing else is repainted, and the user's cell and selection stay.
        EXPECT_EQ(grid(B).CellBackColorAt(1, 6), vbYellow) << s.rpm;
        EXPECT_EQ(grid(A).Col(), 7);
        EXPECT_EQ(grid(A).ColSel(), 9);
        previous = s.column;
    }
}

TEST_F(InjectorEditor, ClicksDoubleClicksAndKeysOnAGrid)
{
    word(C, 4) = 16000;
    word(C, 5) = 16008;  // shown 1000.5 -> 1000 (even)
    open();
    w->show();
    FlexGrid& g = grid(C);
    auto at = [&g](int c) { return g.cellRect(1, c).center() - g.viewport()->pos(); };

    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(w->txtNewVal[C]->text(), "1000");
    grid(A).setRowCol(1, 6);  // a press on C moves every other grid back to (1, 1)
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, at(4));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, at(4));
    EXPECT_EQ(grid(A).Col(), 1);
    EXPECT_EQ(grid(A).Row(), 1);
    EXPECT_EQ(g.Col(), 4);

    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at(4));
    EXPECT_FALSE(w->CursoreAttivo());
    EXPECT_FALSE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemRosso->isVisibleTo(w));
    EXPECT_FALSE(w->pctSemVerde->isVisibleTo(w));
    EXPECT_EQ(w->txtNewVal[C]->text(), "");
    EXPECT_EQ(g.Col(), 4);
    // The next click only ends the double click: nothing is copied.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(w->txtNewVal[C]->text(), "");
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(w->txtNewVal[C]->text(), "1000");

    // Delete shows 0 on screen only; applying that 0 is refused.
    g.setRowCol(1, 3);
    g.setColSel(4);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(g.TextMatrix(1, 3), "0");
    EXPECT_EQ(g.TextMatrix(1, 4), "0");
    EXPECT_EQ(w->txtNewVal[C]->text(), "0");
    EXPECT_EQ(word(C, 4), 16000);
    w->cmdNewval[C]->click();
    EXPECT_TRUE(refused());
    EXPECT_TRUE(line.frames().empty());

    // A typed character goes to the injector's box.
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_7);
    EXPECT_EQ(w->txtNewVal[C]->text(), "7");
    EXPECT_EQ(w->txtNewVal[C]->cursorPosition(), 1);

    // An apply ends with the cursor running again.
    w->txtNewVal[C]->setText(QStringLiteral("900"));
    g.setRowCol(1, 5);
    t.dialogs.clear();
    w->cmdNewval[C]->click();
    EXPECT_EQ(written(), (CellWrites{{173, 14400u * 65536u}}));
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(timerSens->Enabled());
}

TEST_F(InjectorEditor, AnEcuThatFallsSilentStopsTheApplyOnce)
{
    word(A, 4) = 16000;
    open();
    line.ecu().setCellFault(172, Fault::NoReply);
    // The re-read question waits for the error box: its 800 ms start once the box is closed,
    // so it neither opens over the box nor starts an upload while the apply runs.
    int armedDuringTheBox = 0;
    t.dialogs.whileShown = [&](const ShownMessage&) { armedDuringTheBox += w->TimerRitardo->Enabled(); };
    apply(C, QStringLiteral("700"), 2, 5);
    t.dialogs.whileShown = nullptr;
    EXPECT_EQ(armedDuringTheBox, 0);
    EXPECT_EQ(written(), (CellWrites{{170, 11200u * 65536u}, {171, 11200u * 65536u + 16000u}, {172, 11200u * 65536u}}));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_EQ(t.dialogs.last().title, ctx.message(QStringLiteral("INT_ERR_SER1")));
    EXPECT_EQ(word(C, 3), 11200);  // acknowledged
    EXPECT_EQ(word(C, 4), 11200);
    EXPECT_EQ(word(C, 5), 0);      // not acknowledged: as it was
    EXPECT_EQ(word(C, 6), 0);      // not tried
    EXPECT_EQ(grid(C).TextMatrix(1, 3), "700");
    EXPECT_EQ(grid(C).TextMatrix(1, 4), "0");
    EXPECT_EQ(grid(C).TextMatrix(1, 5), "0");
    EXPECT_TRUE(ctx.state.RiletturaNecessaria);
    EXPECT_TRUE(w->TimerRitardo->Enabled());
    EXPECT_FALSE(w->ApplicazioneInCorso());

    // Point 2 acknowledged and point 1 not: point 2 stays, point 1 as it was.
    t.dialogs.clear();
    line.ecu().clearFaults();
    line.ecu().setCellFault(168, Fault::NoReply);
    word(C, 1) = 3;
    apply(C, QStringLiteral("700"), 1);
    EXPECT_EQ(word(C, 2), 11200);
    EXPECT_EQ(word(C, 1), 3);
    EXPECT_EQ(grid(C).TextMatrix(1, 1), "700");
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
}

TEST_F(InjectorEditor, WithTheLinkDownTheWritesAreTriedAndTheImageChanges)
{
    open();
    ctx.state.EcuConnessa = 0;
    line.ecu().setLinkUp(false);
    apply(B, QStringLiteral("1000"), 6);
    EXPECT_EQ(written(), (CellWrites{{185, 16000}}));  // tried, not answered
    EXPECT_EQ(word(B, 7), 16000);
    EXPECT_EQ(grid(B).TextMatrix(1, 6), "1000");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_FALSE(ctx.state.RiletturaNecessaria);
}

// The partner's word goes out with an applied value: one nobody read, loaded or typed is
// read from the ECU first, and the write does not go out when that read is not answered.
// The ECU holds a word for each injector of the pair that is neither the other's nor the
// typed one, so that a swapped, copied or stale half shows.
TEST_F(InjectorEditor, APartnersWordNotKnownIsReadFromTheEcuBeforeTheWrite)
{
    struct Case {
        const char* what;
        int injector, partner, column;
        bool injectorHigh;  // the injector's word is the pair cell's high half
        int cell;           // the pair cell
        bool partnerAnswers;
        std::uint16_t ecuInjector, ecuPartner;  // the pair cell's halves as the ECU holds them before
        // Afterwards: the halves of the ECU's pair cell (and of the write), the words in
        // the image and what the grids show at that column.
        std::uint16_t injectorAfter, partnerAfter;
        const char* shown;
        const char* partnerShown;
    };
    // Typed: 1000, the word 16000 (0x3E80). Before: the injector's 0x0FA0 (4000, shown
    // 250), the partner's 0x1230 (4656, shown 291) or 0x5670 (22128, shown 1383).
    const Case cases[] = {
        {"A under C, C read first", A, C, 3, false, 171, true, 0x0FA0, 0x1230, 0x3E80, 0x1230, "1000", "291"},
        {"D over B, B read first", D, B, 10, true, 189, true, 0x0FA0, 0x5670, 0x3E80, 0x5670, "1000", "1383"},
        {"C's read unanswered: nothing written", C, A, 3, true, 171, false, 0x0FA0, 0x1230, 0, 0, "0", "0"},
    };
    const auto pair = [](const Case& c, std::uint16_t injector, std::uint16_t partner) {
        return c.injectorHigh ? (std::uint32_t{injector} << 16) | partner : (std::uint32_t{partner} << 16) | injector;
    };
    const auto injectorHalf = [](const Case& c, std::uint32_t cell) {
        return static_cast<std::uint16_t>(c.injectorHigh ? cell >> 16 : cell & 0xFFFF);
    };
    const auto partnerHalf = [](const Case& c, std::uint32_t cell) {
        return static_cast<std::uint16_t>(c.injectorHigh ? cell & 0xFFFF : cell >> 16);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image = EcuImage();  // nothing known
        line.ecu().clearFaults();
        const std::uint32_t before = pair(c, c.ecuInjector, c.ecuPartner);
        line.ecu().setCell(c.cell, before);
        open();
        if (!c.partnerAnswers) line.ecu().setCellFault(c.cell, Fault::NoReply);
        apply(c.injector, QStringLiteral("1000"), c.column);

        // The partner's read, then the write of the pair cell.
        std::vector<std::pair<int, int>> seen;
        for (const Exchange& e : exchanges(line.frames()))
            if (e.command <= 1) seen.emplace_back(e.command, e.cell);
        std::vector<std::pair<int, int>> wanted{{0, c.cell}};
        if (c.partnerAnswers) wanted.emplace_back(1, c.cell);
        EXPECT_EQ(seen, wanted);

        const std::uint32_t after = line.ecu().cell(c.cell);
        if (c.partnerAnswers) {
            const CellWrites writes = written();
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes.front().first, c.cell);
            EXPECT_EQ(injectorHalf(c, writes.front().second), c.injectorAfter) << "the typed word in the write";
            EXPECT_EQ(partnerHalf(c, writes.front().second), c.partnerAfter) << "the partner's word in the write";
            EXPECT_EQ(injectorHalf(c, after), c.injectorAfter) << "the typed word in the ECU";
            EXPECT_EQ(partnerHalf(c, after), c.partnerAfter) << "the partner's word in the ECU";
            EXPECT_TRUE(t.dialogs.messages.empty());
        } else {
            EXPECT_EQ(written(), CellWrites{});
            EXPECT_EQ(after, before);  // the ECU's cell as it was
            ASSERT_EQ(t.dialogs.messages.size(), 1u);
            EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
        }
        EXPECT_EQ(word(c.injector, c.column + 1), c.injectorAfter) << "the typed word in the image";
        EXPECT_EQ(word(c.partner, c.column + 1), c.partnerAfter) << "the partner's word in the image";
        EXPECT_EQ(image.VettMoltInjLetto[static_cast<std::size_t>(c.partner - 1)][static_cast<std::size_t>(c.column)],
                  c.partnerAnswers);
        EXPECT_EQ(grid(c.injector).TextMatrix(1, c.column), QString::fromUtf8(c.shown));
        EXPECT_EQ(grid(c.partner).TextMatrix(1, c.column), QString::fromUtf8(c.partnerShown));
    }
}

// A partner's row read from the ECU on the way looks as a refresh would show it: enabled
// when it holds a multiplier, disabled ("not fitted") while all ten of its words are 0.
TEST_F(InjectorEditor, APartnersRowReadOnTheWayIsEnabledByWhatItNowHolds)
{
    struct Case {
        const char* what;
        int injector, partner, column;
        int cell;                       // the pair cell of the applied point
        std::uint32_t before, after;    // what the ECU's pair cell holds before and after
        std::uint16_t partnerPointTwo;  // the partner's known point 2 in the image (0: none)
        bool enabledBefore, enabledAfter;
        const char* partnerShown;       // the partner's grid at that column afterwards
    };
    const Case cases[] = {
        // The ECU holds 1600 (100) for A and 16000 (1000) for C; the image knows neither.
        {"C read under A: a multiplier", A, C, 3, 171, 0x3E800640u, 0x3E803E80u, 0, false, true, "1000"},
        // The ECU holds 0x1234 for D and 0 for B.
        {"B read under D: all zero", D, B, 10, 189, 0x12340000u, 0x3E800000u, 0, false, false, "0"},
        // A's point 2 was read before (1000); the ECU holds 0 for A at point 4.
        {"A read under C: 0, its point 2 not", C, A, 3, 171, 0x04B00000u, 0x3E800000u, 16000, true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image = EcuImage();  // nothing known
        if (c.partnerPointTwo) {
            word(c.partner, 2) = c.partnerPointTwo;
            image.VettMoltInjLetto[static_cast<std::size_t>(c.partner - 1)][1] = true;
        }
        line.ecu().setCell(c.cell, c.before);
        open();
        EXPECT_EQ(grid(c.partner).isEnabled(), c.enabledBefore);

        apply(c.injector, QStringLiteral("1000"), c.column);
        EXPECT_EQ(written(), (CellWrites{{c.cell, c.after}}));
        EXPECT_TRUE(t.dialogs.messages.empty());
        EXPECT_EQ(grid(c.partner).TextMatrix(1, c.column), QString::fromUtf8(c.partnerShown));
        EXPECT_EQ(grid(c.partner).isEnabled(), c.enabledAfter);
    }
}

TEST_F(InjectorEditor, ASecondApplyWhileOneRunsIsIgnoredAndAClosingWaits)
{
    open();
    w->show();
    int inner = 0;
    bool openDuringApply = false;
    QTimer::singleShot(0, w, [&] {
        ++inner;
        w->txtNewVal[D]->setText(QStringLiteral("1000"));
        w->CmdNewVal_Click(D);
        w->Griglia1_DblClick(B);
        w->cmdEsc->click();
        openDuringApply = w && w->isVisible();
    });
    apply(B, QStringLiteral("600"), 3, 4);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(openDuringApply);
    EXPECT_EQ(written(), (CellWrites{{182, 9600}, {183, 9600}}));
    EXPECT_TRUE(timerSens->Enabled());  // the ignored double click did not stop the polling
    ASSERT_TRUE(w);
    // The close asked during the apply is carried out from the event loop, the apply over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(InjectorEditor, ThePollingThisWindowStoppedRunsAgainWhenItCloses)
{
    open();
    EXPECT_TRUE(w->TimerSospeso());
    EXPECT_TRUE(w->CursoreAttivo());
    EXPECT_TRUE(timerSens->Enabled());
    w->cmdStartStop->click();
    EXPECT_FALSE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemRosso->isVisibleTo(w));
    w->cmdStartStop->click();
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemVerde->isVisibleTo(w));
    w->cmdStartStop->click();
    w->cmdEsc->click();
    EXPECT_TRUE(timerSens->Enabled());

    // Without the sensors window the timer is not touched.
    timerSens->setEnabled(false);
    ctx.forms = FormRegistry();
    registerMapsForms(ctx);
    open();
    EXPECT_FALSE(w->TimerSospeso());
    EXPECT_FALSE(timerSens->Enabled());
    EXPECT_TRUE(w->pctSemRosso->isVisibleTo(w));
}

TEST_F(InjectorEditor, TheCursorSwitchShowsItsLanguageText)
{
    t.setSetting(QStringLiteral("Italiano"), QStringLiteral("frmVettoriMoltInjcmdStartStop"), QStringLiteral("Cursore &on/off"));
    open();
    EXPECT_EQ(w->cmdStartStop->text(), "Cursore &on/off");
}

TEST_F(InjectorEditor, PasswordsLockTheApplyButtonsUntilTheGateGrantsThem)
{
    ASSERT_TRUE(usePasswords(ctx, {{"Tecnico", "pw", 2}}));
    open();
    for (int i = A; i <= H; ++i) EXPECT_FALSE(w->cmdNewval[static_cast<std::size_t>(i)]->isEnabled()) << i;
    EXPECT_TRUE(w->cmdAbilita->isVisibleTo(w));
    EXPECT_EQ(w->cmdAbilita->text(), ctx.caption(QStringLiteral("frmVettoriMoltInj"), QStringLiteral("cmdAbilita")));
    w->txtNewVal[A]->setText(QStringLiteral("1000"));
    w->CmdNewVal_Click(A);
    EXPECT_TRUE(line.frames().empty());
    EXPECT_EQ(word(A, 2), 0);

    loginThroughGate(ctx, w->cmdAbilita, 0, "pw");
    ASSERT_TRUE(w);
    for (int i = A; i <= H; ++i) EXPECT_TRUE(w->cmdNewval[static_cast<std::size_t>(i)]->isEnabled()) << i;
    EXPECT_FALSE(w->cmdAbilita->isVisibleTo(w));
    w->cmdNewval[A]->click();
    EXPECT_EQ(written(), (CellWrites{{169, 16000}, {168, 16000}}));
}
