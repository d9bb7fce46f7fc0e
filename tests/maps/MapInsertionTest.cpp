// The map editor's one-click insertions against the ECU simulator: the calibration
// constant K as a percentage of K Tar (with the wait and the whole-image read that
// follow), the suggested multiplier and the live petrol time stored at the live cell,
// the checks that refuse a value before anything happens, a failing ECU, the login gate
// and the two buttons that open the neighbouring windows.
#include "support/FrameLog.h"
#include "MapEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "ecu_link/ImageTransfer.h"
#include "support/LocaleScope.h"
#include "support/LoginThroughGate.h"
#include "widgets/Led.h"
#include "widgets/NumEdit.h"

using namespace velmaro;
using namespace velmaro::test;
using ecusim::Fault;

namespace {

class MapInsertion : public MapEditorTest {
protected:
    std::vector<int> waits;     // the blocking waits, in milliseconds
    std::vector<bool> uploads;  // the whole-image reads asked for, by their ask argument
    std::size_t writesBeforeWait = 0;

    void SetUp() override
    {
        simulator();
        ctx.state.RiletturaNecessaria = false;
        ctx.state.ModoSuperUser = true;
        open();
        w->Pausa = [this](int ms) {
            waits.push_back(ms);
            writesBeforeWait = written().size();
        };
        w->ChiediCaricaDati = [this](bool ask) { uploads.push_back(ask); };
        line->ecu().clearLog();
    }

    CellWrites written() const { return writesOf(line->frames()); }

    void setKTar(std::int32_t kTar)
    {
        image.SensValori[12] = kTar;
        image.SensValori[13] = kTar;
        w->RefreshMappa();
    }

    void suggest(int value)
    {
        if (!w->EnSugg) w->chkSuggerimento->click();
        w->CWNumSugg->setValue(value);
        w->cmdInsSugg->click();
    }

    void insertPetrolTime(const QString& text)
    {
        w->tbsOptions->setCurrentIndex(1);
        w->txtTbenz->setText(text);
        w->cmdInsTbenz->click();
    }

    // Every multiplier, high half and target of the image, row by row.
    std::vector<std::int32_t> mapValues() const
    {
        std::vector<std::int32_t> out;
        for (const auto& row : image.MappaMolt)
            for (const CellaMappaMolt& c : row) out.insert(out.end(), {c.Molt, c.ParteAlta, c.TbenzTarget});
        return out;
    }

    bool refusedWithMessage() const
    {
        return t.dialogs.messages.size() == 1 && t.dialogs.last().text == ctx.message(QStringLiteral("MESS_ERR_VAL")) &&
               t.dialogs.last().title == ctx.message(QStringLiteral("INT_ERR_VAL"));
    }
};

}  // namespace

TEST_F(MapInsertion, KAsAPercentageOfKTarIsWrittenThenTheImageIsReadAgain)
{
    struct Case { std::int32_t kTar; int pct; std::uint32_t k; };
    const Case cases[] = {{10000, 5, 10500}, {10000, -3, 9700}, {12345, 1, 12468}};  // 12468.45 rounded
    for (const Case& c : cases) {
        line->ecu().clearLog();
        waits.clear();
        uploads.clear();
        setKTar(c.kTar);
        w->CWKEdit->setValue(c.pct);
        w->cmdInsK->click();
        EXPECT_EQ(written(), (CellWrites{{17, c.k}})) << c.pct;
        EXPECT_EQ(line->ecu().cell(17), c.k);
        EXPECT_EQ(image.SensValori[13], std::int32_t(c.k));
        EXPECT_EQ(waits, std::vector<int>{1500});
        EXPECT_EQ(writesBeforeWait, 1u);
        EXPECT_EQ(uploads, std::vector<bool>{false});  // without a question
        EXPECT_TRUE(t.dialogs.messages.empty());
        EXPECT_EQ(image.ParamValori[12], 0);  // no hand-edit mark
    }
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->CursoreAttivo());
}

TEST_F(MapInsertion, KIsFollowedByAWholeUploadWithoutAQuestion)
{
    w->ChiediCaricaDati = [this](bool ask) { ImageTransfer(ctx).ChiediCaricaDatiECU(ask); };
    line->ecu().setCell(16, 10000);
    line->ecu().setCell(69 + 11 * 3 + 4, 16000);  // map cell (4, 5), unknown to the image so far
    setKTar(10000);
    w->CWKEdit->setValue(5);
    w->cmdInsK->click();

    const auto frames = line->frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().command, 1);
    EXPECT_EQ(frames.front().cell, 17);
    EXPECT_EQ(t.dialogs.texts(), QStringList{ctx.languageText(QStringLiteral("OkUp"))});
    EXPECT_EQ(image.Mappa(4, 5).Molt, 16000);
    EXPECT_EQ(grid(0).TextMatrix(3, 4), "1000");  // the upload refreshed the editor
    EXPECT_EQ(image.SensValori[13], 10500);
    EXPECT_EQ(w->CWKEdit->Value(), 5);
}

TEST_F(MapInsertion, KWithTheLinkDownOnlyPausesAndResumesThePolling)
{
    setKTar(10000);
    w->cmdStartStop->click();  // the cursor stopped: a resume starts it again
    ASSERT_FALSE(timerSens->Enabled());
    ctx.state.EcuConnessa = 0;
    w->CWKEdit->setValue(5);
    w->cmdInsK->click();
    EXPECT_TRUE(line->frames().empty());
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(image.SensValori[13], 10000);
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_TRUE(w->CursoreAttivo());
}

TEST_F(MapInsertion, AnUnacknowledgedKIsReportedThenTheImageIsReadAgain)
{
    setKTar(10000);
    line->ecu().setCellFault(17, Fault::NoReply);
    w->CWKEdit->setValue(5);
    w->cmdInsK->click();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_EQ(t.dialogs.last().title, ctx.message(QStringLiteral("INT_ERR_SER1")));
    EXPECT_EQ(waits, std::vector<int>{1500});
    EXPECT_EQ(uploads, std::vector<bool>{false});
}

TEST_F(MapInsertion, SuggestionIsStoredAtTheLiveCellWithItsHighHalf)
{
    image.Mappa(4, 5).ParteAlta = 2;
    image.ParamValori[12] = 1;
    select(0, 6, 7, 6, 8);
    w->txtNewVal->setText(QStringLiteral("typed"));
    w->XCellaAtt = 3;
    w->YCellaAtt = 4;
    suggest(1200);
    EXPECT_EQ(written(), (CellWrites{{106, 19200u + 2u * 65536u}}));
    EXPECT_EQ(image.Mappa(4, 5).Molt, 19200);
    EXPECT_EQ(image.Mappa(4, 5).ParteAlta, 2);
    EXPECT_EQ(grid(0).TextMatrix(3, 4), "1200");
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(image.Mappa(r, 1).Molt, 0);
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(image.Mappa(1, c).Molt, 0);
    // Neither the user's cell and selection nor the box move; no hand-edit mark.
    EXPECT_EQ(grid(0).Row(), 6);
    EXPECT_EQ(grid(0).Col(), 7);
    EXPECT_EQ(grid(0).ColSel(), 8);
    EXPECT_EQ(w->txtNewVal->text(), "typed");
    EXPECT_EQ(image.ParamValori[12], 1);
    EXPECT_FALSE(ctx.state.FlagTaraturaManuale);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(MapInsertion, SuggestionAtTheFirstCellTakesTheHiddenRowColumnAndCornerAlong)
{
    struct Case { bool norm; int value; std::uint32_t molt; };
    const Case cases[] = {{false, 1000, 16000}, {true, 16000, 16000}, {true, 5000, 5000}};
    for (const Case& c : cases) {
        line->ecu().clearLog();
        ctx.state.MoltNormale16000 = c.norm;
        image.Mappa(1, 1).ParteAlta = 1;
        w->XCellaAtt = 1;
        w->YCellaAtt = 1;
        suggest(c.value);
        EXPECT_EQ(written(), (CellWrites{{81, c.molt}, {70, c.molt}, {80, c.molt}, {69, c.molt + 65536u}})) << c.value;
        for (auto [r, col] : {std::pair{2, 2}, {1, 2}, {2, 1}, {1, 1}})
            EXPECT_EQ(image.Mappa(r, col).Molt, std::int32_t(c.molt)) << r << col;
    }
}

TEST_F(MapInsertion, PetrolTimeIsStoredAsTheTargetOfTheLiveCell)
{
    ASSERT_EQ(w->UnitaTbenzMappa(), 16.0f);
    select(0, 5, 5, 5, 5);
    select(1, 7, 2, 7, 2);
    w->XCellaAtt = 2;
    w->YCellaAtt = 3;
    insertPetrolTime(localNumber("3.5"));
    EXPECT_EQ(written(), (CellWrites{{215, 219}}));  // 218.75 ticks rounded
    EXPECT_EQ(image.Mappa(3, 4).TbenzTarget, 219);
    EXPECT_EQ(grid(1).TextMatrix(2, 3), localNumber("3.5"));  // the text as typed
    EXPECT_EQ(grid(1).Row(), 7);
    EXPECT_EQ(grid(1).Col(), 2);
    EXPECT_EQ(grid(0).Row(), 5);
    EXPECT_EQ(grid(0).Col(), 5);
    EXPECT_EQ(image.ParamValori[12], 0);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// During fuel cut-off the petrol time is 0, and so is the suggestion made from it: both are
// stored and written as 0 like any other value.
TEST_F(MapInsertion, ZeroIsStoredAsAnyOtherValue)
{
    struct Case { const char* what; bool norm; bool suggestion; CellWrites writes; };
    const Case cases[] = {
        {"suggestion 0", false, true, {{106, 2u * 65536u}}},  // 69 + 11 x 3 + 4, the high half kept
        {"suggestion 0 unscaled", true, true, {{106, 2u * 65536u}}},
        {"petrol time 0", false, false, {{227, 0u}}},  // 190 + 11 x 3 + 4
    };
    for (const Case& c : cases) {
        ctx.state.MoltNormale16000 = c.norm;
        image.Mappa(4, 5) = {16000, 2, 219};
        w->RefreshMappa();
        line->ecu().clearLog();
        t.dialogs.clear();
        w->XCellaAtt = 3;
        w->YCellaAtt = 4;
        if (c.suggestion) suggest(0);
        else insertPetrolTime(localNumber("0.00"));
        EXPECT_TRUE(t.dialogs.messages.empty()) << c.what;
        EXPECT_EQ(written(), c.writes) << c.what;
        EXPECT_EQ(image.Mappa(4, 5).Molt, c.suggestion ? 0 : 16000) << c.what;
        EXPECT_EQ(image.Mappa(4, 5).ParteAlta, 2) << c.what;
        EXPECT_EQ(image.Mappa(4, 5).TbenzTarget, c.suggestion ? 219 : 0) << c.what;
        EXPECT_EQ(grid(c.suggestion ? 0 : 1).TextMatrix(3, 4), c.suggestion ? "0" : localNumber("0.00")) << c.what;
        w->tbsOptions->setCurrentIndex(0);
    }
}

TEST_F(MapInsertion, WithTheLinkDownTheInsertionsChangeMemoryAndScreenOnly)
{
    ctx.state.EcuConnessa = 0;
    w->XCellaAtt = 2;
    w->YCellaAtt = 3;
    suggest(1000);
    insertPetrolTime(localNumber("3.50"));
    EXPECT_TRUE(line->frames().empty());
    EXPECT_EQ(image.Mappa(3, 4).Molt, 16000);
    EXPECT_EQ(image.Mappa(3, 4).TbenzTarget, 219);
    EXPECT_EQ(grid(0).TextMatrix(2, 3), "1000");
    // The ECU did not get them: said once for each press.
    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_ERR_SER1"), ctx.message("MESS_ERR_SER1")}));
}

// What the technician asks the map editor to write, pressed with the link known down (the
// cells kept in memory and on screen, nothing sent for them; K not taken at all) or with the
// hand-edit mark left unanswered after the cell went: said once for the press. All written,
// nothing is said.
TEST_F(MapInsertion, AWriteThatDidNotReachTheEcuIsSaidOncePerPress)
{
    image.DiagValori[1] = ((1 + 10) << 5) | 8;  // version 1.8: the ECU keeps the hand-edit mark
    image.calibrationMarksKnown = true;
    image.ParamValori[12] = 1;
    struct Row {
        const char* press;
        bool linkDown;
        bool markUnanswered;
        CellWrites writes;
        bool said;
    };
    const int cell = 69 + 11 * 3 + 5;  // grid cell (3, 5)
    const Row rows[] = {
        {"Nuovo valore 10", false, false, {{cell, 160}, {412, 5}}, false},
        {"Nuovo valore 11", false, true, {{cell, 176}, {412, 5}}, true},
        {"Nuovo valore 12", true, false, {{412, 5}}, true},  // the mark still goes, the cell not
        {"suggestion", true, false, {}, true},
        {"petrol time", true, false, {}, true},
        {"K", true, false, {}, true},
    };
    setKTar(10000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.press);
        line->ecu().clearLog();
        line->ecu().clearFaults();
        t.dialogs.clear();
        ctx.state.EcuConnessa = row.linkDown ? 0 : 1;
        if (row.markUnanswered) line->ecu().setCellFault(412, Fault::NoReply, 3);
        const QByteArray press(row.press);
        if (press.startsWith("Nuovo valore")) {
            select(0, 3, 5, 3, 5);
            w->txtNewVal->setText(QString::fromLatin1(press.mid(13)));
            w->cmdNewval->click();
        } else if (press == "suggestion") {
            w->XCellaAtt = 2;
            w->YCellaAtt = 3;
            suggest(1000);
        } else if (press == "petrol time") {
            w->XCellaAtt = 2;
            w->YCellaAtt = 3;
            insertPetrolTime(localNumber("3.50"));
        } else {
            w->CWKEdit->setValue(5);
            w->cmdInsK->click();
        }
        EXPECT_EQ(written(), row.writes);
        EXPECT_EQ(t.dialogs.texts(), row.said ? QStringList{ctx.message("MESS_ERR_SER1")} : QStringList{});
        if (row.said) {
            EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_SER1"));
        }
        w->tbsOptions->setCurrentIndex(0);
    }
    EXPECT_EQ(image.Mappa(4, 6).Molt, 192);  // kept in memory with the link down
    EXPECT_EQ(image.SensValori[13], 10000);  // K is not taken with the link down
    EXPECT_TRUE(uploads.empty());
}

TEST_F(MapInsertion, RefusedBeforeThePauseTouchingNothing)
{
    enum Kind { Suggestion, PetrolTime, K };
    struct Case {
        const char* what;
        Kind kind;
        bool norm = false;
        int suggestion = 0;
        const char* petrol = "";
        int x = 3, y = 4;
        bool locked = false;
        bool message = true;  // refused with MESS_ERR_VAL, else silently
    };
    const Case cases[] = {
        {"suggestion above 4095", Suggestion, false, 5000},
        {"petrol not a number", PetrolTime, false, 0, "abc"},
        {"petrol beyond 65535 ticks", PetrolTime, false, 0, "1048.6"},
        {"petrol below 0 ticks", PetrolTime, false, 0, "-0.05"},
        {"K without K Tar", K},
        {"suggestion, cursor row 0", Suggestion, false, 1000, "", 0, 4, false, false},
        {"suggestion, cursor column 0", Suggestion, false, 1000, "", 3, 0, false, false},
        {"petrol, cursor 0", PetrolTime, false, 0, "3.5", 0, 0, false, false},
        {"suggestion, gate closed", Suggestion, false, 1000, "", 3, 4, true, false},
        {"petrol, gate closed", PetrolTime, false, 0, "3.5", 3, 4, true, false},
        {"K, gate closed", K, false, 0, "", 3, 4, true, false},
    };
    for (const Case& c : cases) {
        ctx.state.UsaPassword = c.locked;
        ctx.state.MoltNormale16000 = c.norm;
        open();
        w->Pausa = [this](int ms) { waits.push_back(ms); };
        w->ChiediCaricaDati = [this](bool ask) { uploads.push_back(ask); };
        if (c.kind == K && c.locked) setKTar(10000);
        w->cmdStartStop->click();  // the cursor stopped: a pause and resume would start it again
        ASSERT_FALSE(timerSens->Enabled());
        line->ecu().clearLog();
        t.dialogs.clear();
        const std::vector<std::int32_t> before = mapValues();
        w->XCellaAtt = c.x;
        w->YCellaAtt = c.y;
        switch (c.kind) {
        case Suggestion:
            w->chkSuggerimento->click();
            w->CWNumSugg->setValue(c.suggestion);
            w->cmdInsSugg_Click();
            break;
        case PetrolTime:
            w->txtTbenz->setText(localNumber(QString::fromLatin1(c.petrol)));
            w->cmdInsTbenz_Click();
            break;
        case K:
            w->CWKEdit->setValue(5);
            w->cmdInsK_Click();
            break;
        }
        EXPECT_EQ(refusedWithMessage(), c.message) << c.what;
        if (!c.message) {
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.what;
        }
        EXPECT_TRUE(line->frames().empty()) << c.what;
        EXPECT_EQ(mapValues(), before) << c.what;
        EXPECT_EQ(image.SensValori[13], c.kind == K && c.locked ? 10000 : 0) << c.what;
        EXPECT_TRUE(waits.empty()) << c.what;
        EXPECT_TRUE(uploads.empty()) << c.what;
        EXPECT_FALSE(timerSens->Enabled()) << c.what;
        EXPECT_FALSE(w->CursoreAttivo()) << c.what;
        EXPECT_FALSE(w->OperazioneInCorso()) << c.what;
        w->cmdStartStop->click();
    }
}

// A petrol time with a digit group separator is no valid petrol time: the grid would show
// "1.000" as typed while the ECU got 1000 ms. It is refused like any invalid text; a text
// without one, however large, still goes into the grid unchanged.
class PetrolTimeGrouping : public MapInsertion, public ::testing::WithParamInterface<QLocale> {};

TEST_P(PetrolTimeGrouping, AGroupSeparatorIsRefusedAValidTextGoesInAsTyped)
{
    LocaleScope locale(GetParam());
    const QString group = QLocale().groupSeparator(), point = QLocale().decimalPoint();
    struct Case {
        QString typed;
        bool refused;
        CellWrites writes;  // cell 190 + 11 x 2 + 3 for grid cell (2, 3)
    };
    const Case cases[] = {
        {"1" + group + "000", true, {}},
        {" 1" + group + "000" + point + "0 ", true, {}},
        {"1000", false, {{215, 62500u}}},  // 1000 ms of 16 us ticks
        {"3" + point + "5", false, {{215, 219u}}},  // 218.75 ticks rounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        image.Mappa(3, 4).TbenzTarget = 7;
        w->RefreshMappa();
        const QString shownBefore = grid(1).TextMatrix(2, 3);
        line->ecu().clearLog();
        t.dialogs.clear();
        w->XCellaAtt = 2;
        w->YCellaAtt = 3;
        insertPetrolTime(c.typed);
        EXPECT_EQ(refusedWithMessage(), c.refused);
        EXPECT_EQ(written(), c.writes);
        EXPECT_EQ(image.Mappa(3, 4).TbenzTarget, c.refused ? 7 : std::int32_t(c.writes.front().second));
        EXPECT_EQ(grid(1).TextMatrix(2, 3), c.refused ? shownBefore : c.typed);
        EXPECT_FALSE(w->OperazioneInCorso());
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PetrolTimeGrouping, ::testing::ValuesIn(bothDecimalLocales()), decimalLocaleName);

TEST_F(MapInsertion, AFailedWriteStopsTheInsertionAndOffersAReRead)
{
    image.Mappa(1, 2).Molt = 3;
    line->ecu().setCellFault(70, Fault::NoReply);
    w->XCellaAtt = 1;
    w->YCellaAtt = 1;
    suggest(1000);
    EXPECT_EQ(written(), (CellWrites{{81, 16000}, {70, 16000}}));
    EXPECT_EQ(image.Mappa(2, 2).Molt, 16000);  // acknowledged
    EXPECT_EQ(image.Mappa(1, 2).Molt, 3);      // not acknowledged: as it was
    EXPECT_EQ(image.Mappa(2, 1).Molt, 0);      // not tried
    EXPECT_EQ(image.Mappa(1, 1).Molt, 0);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_TRUE(ctx.state.RiletturaNecessaria);
    EXPECT_TRUE(w->TimerRitardo->Enabled());
    EXPECT_TRUE(timerSens->Enabled());
    EXPECT_FALSE(w->OperazioneInCorso());

    // The petrol time whose only write fails: cell and screen as they were.
    t.dialogs.clear();
    line->ecu().clearFaults();
    line->ecu().setCellFault(215, Fault::NoReply);
    w->XCellaAtt = 2;
    w->YCellaAtt = 3;
    insertPetrolTime(localNumber("3.50"));
    EXPECT_EQ(image.Mappa(3, 4).TbenzTarget, 0);
    EXPECT_EQ(grid(1).TextMatrix(2, 3), localNumber("0.00"));
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
}

TEST_F(MapInsertion, AnInsertionWhileAnotherWriteRunsIsIgnored)
{
    w->XCellaAtt = 3;
    w->YCellaAtt = 4;
    w->chkSuggerimento->click();
    w->CWNumSugg->setValue(1000);
    w->txtTbenz->setText(localNumber("3.50"));
    setKTar(10000);
    select(0, 5, 5, 5, 6);
    w->txtNewVal->setText(QStringLiteral("100"));
    int inner = 0;
    QTimer::singleShot(0, w.get(), [&] {
        ++inner;
        w->cmdInsSugg_Click();
        w->cmdInsTbenz_Click();
        w->cmdInsK_Click();
    });
    w->CmdNewVal_Click();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(written(), (CellWrites{{69 + 11 * 5 + 5, 1600}, {69 + 11 * 5 + 6, 1600}}));
    EXPECT_TRUE(waits.empty());
}

TEST_F(MapInsertion, TheGateLocksTheInsertionsUntilItGrantsThem)
{
    ASSERT_TRUE(usePasswords(ctx, {{"Tecnico", "pw", 2}}));
    open();
    EXPECT_FALSE(w->cmdInsK->isEnabled());
    EXPECT_FALSE(w->cmdInsTbenz->isEnabled());
    EXPECT_FALSE(w->cmdInsSugg->isEnabled());
    w->chkSuggerimento->click();  // the suggestion switched on does not unlock its button
    EXPECT_TRUE(w->EnSugg);
    EXPECT_FALSE(w->cmdInsSugg->isEnabled());

    loginThroughGate(ctx, w->cmdAbilita, 0, "pw");
    ASSERT_TRUE(w->ScrittureAbilitate());
    EXPECT_TRUE(w->cmdInsK->isEnabled());
    EXPECT_TRUE(w->cmdInsTbenz->isEnabled());
    EXPECT_TRUE(w->cmdInsSugg->isEnabled());
    w->chkSuggerimento->click();  // off again
    EXPECT_FALSE(w->cmdInsSugg->isEnabled());
}

TEST_F(MapInsertion, TheTwoButtonsOpenTheirWindowsOnce)
{
    registerMapsForms(ctx);
    w->CmdMoltInj->click();
    QWidget* injectors = ctx.forms.find(QStringLiteral("frmVettoriMoltInj"));
    ASSERT_NE(injectors, nullptr);
    w->CmdMoltInj->click();
    EXPECT_EQ(ctx.forms.loadedNames().count(QStringLiteral("frmVettoriMoltInj")), 1);
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmVettoriMoltInj")), injectors);

    w->cmdStoria->click();
    QWidget* history = ctx.forms.find(QStringLiteral("frmStoriaMappa"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(history->isWindow());
    w->cmdStoria->click();
    EXPECT_EQ(ctx.forms.loadedNames().count(QStringLiteral("frmStoriaMappa")), 1);
    EXPECT_TRUE(line->frames().empty());
    EXPECT_TRUE(timerSens->Enabled());
    delete history;
    delete injectors;
}
