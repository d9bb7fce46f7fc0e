// The diagnosis page: the value texts, and the page's reads and resets against the ECU
// simulator's frame log.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "ecu_link/EcuImage.h"
#include "ecu_pages/Diagnosi.h"
#include "ecu_pages/frmDiagnosi.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

using namespace velmaro;

namespace {

// One number of minutes and the text each of the two formatters must give for it.
struct TextCase {
    std::int32_t value;
    const char* tempo;      // TestoTempo
    const char* ore;        // FormattaOre
};

}  // namespace

TEST(DiagnosisValues, TimesInHoursAndMinutes)
{
    // Hours are the quotient by 60 and minutes the remainder: 125 gives 2 and 5. Both round toward
    // zero, so -61 gives -1 and -1. The two formatters differ only for zero and below, where
    // FormattaOre gives an empty text.
    const TextCase cases[] = {{125, "2 h  5 m", "2 h  5 m"}, {61, "1 h  1 m", "1 h  1 m"},
                              {0, "0 h  0 m", ""},           {59, "0 h  59 m", "0 h  59 m"},
                              {-61, "-1 h  -1 m", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(diagnosi::TestoTempo(c.value), QString::fromUtf8(c.tempo)) << c.value;
        EXPECT_EQ(diagnosi::FormattaOre(c.value), QString::fromUtf8(c.ore)) << c.value;
    }
}

TEST(DiagnosisValues, InjectorCountersAndVersion)
{
    // One word packs two counters, gas in the high byte and petrol in the low one: 773 = 3 * 256 +
    // 5. A value of -1 must come out as 0 and -1, not as 255 and 255, which is the result for
    // 65535.
    const std::tuple<std::int32_t, std::int32_t, std::int32_t> injectors[] = {
        {773, 3, 5}, {0, 0, 0}, {255, 0, 255}, {-1, 0, -1}, {65535, 255, 255}};
    for (const auto& [value, gas, petrol] : injectors) {
        const auto c = diagnosi::DividiIniettore(value);
        EXPECT_EQ(c.gas, gas) << value;
        EXPECT_EQ(c.benzina, petrol) << value;
    }
    // The major number is stored with 10 added, above the five bits of the minor one, so an empty
    // word reads as -10.0. The next word, 12 * 32 + 20 = 404, gives 12 - 10 = 2 and the remainder
    // 20.
    EXPECT_EQ(diagnosi::TestoVersione(0), "-10.0");
    EXPECT_EQ(diagnosi::TestoVersione(12 * 32 + 20), "2.20");
    EXPECT_EQ(diagnosi::TestoVersione(0x1000 + 14 * 32 + 7), "4.7");  // the family bit is not part of it
}

TEST(DiagnosisValues, FailureCodesFromTheLanguageFile)
{
    test::TestContext t;
    // Codes 10 to 17 and 20 to 27 are runs with one letter per injector, A to H; only the two ends
    // of each run are tried here.
    const std::pair<int, const char*> named[] = {
        {10, "frmDiagnosiInjBenzA"}, {17, "frmDiagnosiInjBenzH"}, {20, "frmDiagnosiInjGasA"},
        {27, "frmDiagnosiInjGasH"},  {30, "frmDiagnosiMap"},      {40, "frmDiagnosiPrail"},
        {50, "frmDiagnosiRid"},      {60, "frmDiagnosiRele"},     {70, "frmDiagnosiTrail"},
        {80, "frmDiagnosiTrid"}};
    for (const auto& [code, key] : named) {
        const QString text = diagnosi::DescriviGuasto(t.ctx, static_cast<std::int16_t>(code));
        // Without this check, a key with no text could pass the comparison below with both sides
        // empty.
        EXPECT_FALSE(text.isEmpty()) << code;
        EXPECT_EQ(text, t.ctx.languageText(QString::fromLatin1(key))) << code;
    }
    // Zero means no failure and gives no text, while a code outside the table gives eight slashes.
    // The codes tried include those just past the runs, such as 18 and 28, and a negative one.
    EXPECT_EQ(diagnosi::DescriviGuasto(t.ctx, 0), "");
    for (int code : {1, 9, 18, 19, 28, 31, 81, 255, -5})
        EXPECT_EQ(diagnosi::DescriviGuasto(t.ctx, static_cast<std::int16_t>(code)), "////////") << code;
    EXPECT_TRUE(t.dialogs.messages.empty());  // every key is delivered
}

namespace {

// Opens the page on the simulated ECU. The tests press its buttons, then compare the boxes, the
// image, the dialogs and the exchange log, which the helpers below reduce to lists of cells and
// commands.
class DiagnosisPage : public ::testing::Test {
protected:
    test::TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    // Built from ctx.state and image, so it has to stay declared after both of them.
    SimulatedEcuLine line{ctx.state, image};
    // Owned by the fixture: TearDown deletes it, and a test that opens the page a second time
    // deletes the first one itself.
    frmDiagnosi* w = nullptr;
    std::vector<int> pauses;

    void SetUp() override
    {
        ctx.image = &image;
        ctx.link = &line.link;
        // The link is marked up before any page opens; with 0 here the page would read nothing
        // even after a Yes.
        ctx.state.EcuConnessa = 1;
        registerDiagnosisPage(ctx);
        auto& ecu = line.ecu();
        ecu.setCell(440, 7);
        ecu.setCell(441, 12 * 32 + 20);
        ecu.setCell(443, 3);
        ecu.setCell(445, 4);
        // Two packed injector words are set: 773 is 3 on gas and 5 on petrol for the first
        // injector, and 258 = 1 * 256 + 2 is 1 and 2 for the last.
        ecu.setCell(452, 773);
        ecu.setCell(459, 258);
        ecu.setCell(460, 125);
        ecu.setCell(461, 0);
        ecu.setCell(439, 2);
        ecu.setCell(462, 30);
        // The first failure has a known code, 30, and the second an unknown one, 18, so that both
        // kinds of text appear on the page.
        ecu.setCell(463, 18);
        ecu.setCell(467, 61);
        ecu.setCell(468, 0);
    }
    void TearDown() override { delete w; }

    void open(int answer)
    {
        // The page asks its question while it loads, so the answer has to be queued first.
        t.dialogs.queueAnswer(answer);
        w = qobject_cast<frmDiagnosi*>(ctx.forms.load(QStringLiteral("frmDiagnosi")));
        ASSERT_NE(w, nullptr);
        // Waits are recorded instead of slept. The hook is set after loading, so it catches the
        // pauses of later button presses.
        w->Pausa = [this](int ms) { pauses.push_back(ms); };
    }
    // The cells read and the commands sent, one per exchange, in order.
    std::vector<int> readCells() const
    {
        std::vector<int> out;
        for (const auto& e : line.exchanges())
            if (e.command == 0) out.push_back(e.cell);
        return out;
    }
    std::vector<int> commands() const
    {
        std::vector<int> out;
        // Leaves out reads (0) and cell writes (1), so a list with one entry says nothing about
        // writes.
        for (const auto& e : line.exchanges())
            if (e.command >= 2) out.push_back(e.command);
        return out;
    }
    // The attempts of the last exchange of this command (0: a read).
    int attemptsOfLast(int command) const
    {
        // Each match overwrites the one before, so the last exchange counts; 0 means that the
        // command was never sent.
        int attempts = 0;
        for (const auto& e : line.exchanges())
            if (e.command == command) attempts = e.attempts;
        return attempts;
    }
    // The 33 cells in the order the page reads them: 440, then 441 to 461, then 439, then 462 to
    // 471 (1 + 21 + 1 + 10). Comparisons with this list check the order too, so 439 must stay
    // between 461 and 462.
    static std::vector<int> allCells()
    {
        std::vector<int> cells{440};
        for (int c = 441; c <= 461; ++c) cells.push_back(c);
        cells.push_back(439);
        for (int c = 462; c <= 471; ++c) cells.push_back(c);
        return cells;
    }
};

}  // namespace

TEST_F(DiagnosisPage, OpeningWithYesReadsTheThirtyThreeCellsAndShowsThem)
{
    open(vbYes);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_LOADDIAGNOSI"));
    EXPECT_EQ(t.dialogs.last().style, vbYesNo | vbQuestion);
    EXPECT_EQ(readCells(), allCells());

    EXPECT_EQ(w->txtDIAGN_GEN->text(), "7");
    EXPECT_EQ(w->txtSW_VERSION->text(), "2.20");
    EXPECT_EQ(w->txtDiagn_Trail->text(), "3");
    EXPECT_EQ(w->txtDiagn_Prail->text(), "4");
    EXPECT_EQ(w->txtDiagn_Rele->text(), "2");
    EXPECT_EQ(w->txtDIA_INJA[0]->text(), "3");
    EXPECT_EQ(w->txtDIA_INJB[0]->text(), "5");
    EXPECT_EQ(w->txtDIA_INJA[7]->text(), "1");
    EXPECT_EQ(w->txtDIA_INJB[7]->text(), "2");
    EXPECT_EQ(w->txtTIMER_GAS->text(), "2 h  5 m");
    // A timer at zero shows its zeros, while a failure time at zero leaves its box empty, as
    // checked below.
    EXPECT_EQ(w->txtTIMER->text(), "0 h  0 m");
    EXPECT_EQ(w->txtFail[0]->text(), ctx.languageText("frmDiagnosiMap"));
    EXPECT_EQ(w->txtFail[1]->text(), "////////");
    EXPECT_EQ(w->txtFail[2]->text(), "");
    EXPECT_EQ(w->txtTempoFail[0]->text(), "1 h  1 m");
    EXPECT_EQ(w->txtTempoFail[1]->text(), "");
    // The image keeps the packed word, not the two counters. Entry 12 belongs to cell 452, which
    // is 440 + 12.
    EXPECT_EQ(image.DiagValori[12], 773);
}

TEST_F(DiagnosisPage, AnsweringNoOrBeingUnlinkedReadsNothing)
{
    // The first pass is linked and answers No, the second is unlinked and answers Yes: either one
    // alone is enough to prevent the reading.
    for (bool linked : {true, false}) {
        ctx.state.EcuConnessa = linked ? 1 : 0;
        open(linked ? vbNo : vbYes);
        EXPECT_TRUE(line.frames().empty());
        EXPECT_EQ(t.dialogs.messages.size(), 1u);  // only the question
        // With nothing read, the boxes show the zeros of a fresh image, which is also why the
        // version below is -10.0.
        EXPECT_EQ(w->txtDIAGN_GEN->text(), "0");
        EXPECT_EQ(w->txtDIA_INJA[3]->text(), "0");
        EXPECT_EQ(w->txtDIA_INJB[3]->text(), "0");
        EXPECT_EQ(w->txtTIMER->text(), "0 h  0 m");
        EXPECT_EQ(w->txtTIMER_GAS->text(), "0 h  0 m");
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(w->txtFail[r]->text(), "");
            EXPECT_EQ(w->txtTempoFail[r]->text(), "");
        }
        EXPECT_EQ(w->txtSW_VERSION->text(), "-10.0");
        delete w;
        // Cleared so that TearDown does not delete the same page again after the last pass.
        w = nullptr;
        t.dialogs.clear();
    }
}

TEST_F(DiagnosisPage, ResetSendsCommandNinePausesAndAsksToReadAgain)
{
    open(vbYes);
    // Drops the exchanges of the opening, so that the checks below see only what the button press
    // caused.
    line.ecu().clearLog();
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(w->cmdResDiag, Qt::LeftButton);
    EXPECT_EQ(commands(), std::vector<int>{9});
    // The reset must go out before the new reading, or the page would show the old counters.
    EXPECT_EQ(line.exchanges().front().command, 9);
    EXPECT_EQ(pauses, std::vector<int>{1000});
    EXPECT_EQ(readCells(), allCells());
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message("MESS_LOADDIAGNOSI"));
    EXPECT_EQ(w->txtDIA_INJA[0]->text(), "0");  // the simulator cleared the counters
    EXPECT_EQ(w->txtFail[0]->text(), "");

    // Answering No after a reset shows the image as it was.
    image.DiagValori[3] = 9;
    line.ecu().clearLog();
    t.dialogs.queueAnswer(vbNo);
    QTest::mouseClick(w->cmdResDiag, Qt::LeftButton);
    EXPECT_EQ(commands(), std::vector<int>{9});
    EXPECT_TRUE(readCells().empty());
    // The 9 was put into the image by hand, so seeing it proves that the box was filled from there
    // and not from the ECU.
    EXPECT_EQ(w->txtDiagn_Trail->text(), "9");
}

TEST_F(DiagnosisPage, AResetThatIsNotAcknowledgedIsReported)
{
    open(vbNo);
    line.ecu().setCommandFault(9, ecusim::Fault::NoReply);
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbNo);
    QTest::mouseClick(w->cmdResDiag, Qt::LeftButton);
    EXPECT_EQ(commands(), std::vector<int>{9});
    // The three attempts belong to a single exchange, which is why the list of commands holds one
    // 9.
    EXPECT_EQ(attemptsOfLast(9), 3);
    const QStringList texts = t.dialogs.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], ctx.message("MESS_ERR_SER1"));
    EXPECT_EQ(t.dialogs.messages[0].title, ctx.message("INT_ERR_SER1"));
    // The question about reading comes even after a failed reset, and after the error message.
    EXPECT_EQ(texts[1], ctx.message("MESS_LOADDIAGNOSI"));
}

TEST_F(DiagnosisPage, TheTimerResetIsExpertOnlyAndSendsCommandTen)
{
    open(vbNo);
    EXPECT_TRUE(w->cmdResTim->isHidden());
    // The page is opened again because the expert mode is changed between the two openings.
    delete w;
    ctx.state.ModoSuperUser = true;
    open(vbNo);
    EXPECT_FALSE(w->cmdResTim->isHidden());
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(w->cmdResTim, Qt::LeftButton);
    EXPECT_EQ(commands(), std::vector<int>{10});
    EXPECT_EQ(pauses, std::vector<int>{1000});
    // The reset cleared the time on gas in the simulator, and the Yes queued above has the page
    // read it back.
    EXPECT_EQ(line.ecu().cell(460), 0u);
    EXPECT_EQ(w->txtTIMER_GAS->text(), "0 h  0 m");
}

TEST_F(DiagnosisPage, PasswordsLockEveryResetBehindTheUnlockButton)
{
    ctx.state.UsaPassword = true;
    // Expert mode is on so that the timer reset, hidden otherwise, is covered by the lock as well.
    // It stays on for the second opening.
    ctx.state.ModoSuperUser = true;
    open(vbNo);
    EXPECT_FALSE(w->AbilWriteOk);
    EXPECT_FALSE(w->cmdResDiag->isEnabled());
    EXPECT_FALSE(w->cmdResTim->isEnabled());
    EXPECT_FALSE(w->cmdAbilita->isHidden());
    EXPECT_TRUE(w->cmdAbilita->isEnabled());
    // The lock concerns resets only: reading stays available.
    EXPECT_TRUE(w->cmdLeggi->isEnabled());
    delete w;

    ctx.state.UsaPassword = false;
    open(vbNo);
    EXPECT_TRUE(w->AbilWriteOk);
    EXPECT_TRUE(w->cmdResDiag->isEnabled());
    EXPECT_TRUE(w->cmdResTim->isEnabled());
    EXPECT_TRUE(w->cmdAbilita->isHidden());
}

TEST_F(DiagnosisPage, ALinkLostMidwayStopsTheReadingWithAMessage)
{
    // Every value of the image other than the defaults, to see which ones change.
    for (int k = 0; k < 33; ++k) image.DiagValori[static_cast<std::size_t>(k)] = 100 + k;
    line.ecu().setCellFault(445, ecusim::Fault::NoReply);
    // Command 2 is the presence check that follows an unanswered read. With it unanswered too, the
    // link counts as lost and the reading stops; if it were answered, the reading would go on.
    line.ecu().setCommandFault(2, ecusim::Fault::NoReply);
    open(vbYes);

    // Cell 445 is listed because it was tried, three times in one exchange; nothing after it was
    // asked for.
    EXPECT_EQ(readCells(), (std::vector<int>{440, 441, 442, 443, 444, 445}));
    EXPECT_EQ(attemptsOfLast(0), 3);
    EXPECT_EQ(commands(), std::vector<int>{2});
    EXPECT_EQ(attemptsOfLast(2), 3);
    EXPECT_EQ(ctx.state.EcuConnessa, 0);
    const QStringList texts = t.dialogs.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], ctx.message("MESS_ERR_SER1"));

    EXPECT_EQ(w->txtDIAGN_GEN->text(), "7");
    EXPECT_EQ(w->txtDiagn_Trail->text(), "3");
    EXPECT_EQ(w->txtDiagn_Prail->text(), "");  // not read: empty, not -1
    EXPECT_EQ(w->txtDIA_INJA[0]->text(), "");
    EXPECT_EQ(w->txtTIMER_GAS->text(), "");
    // Read before the link went: the ECU's values.
    EXPECT_EQ(image.DiagValori[0], 7);
    EXPECT_EQ(image.DiagValori[1], 12 * 32 + 20);
    EXPECT_EQ(image.DiagValori[3], 3);
    // The failed read and every one after it: the image keeps its values.
    for (int k = 5; k < 33; ++k) EXPECT_EQ(image.DiagValori[static_cast<std::size_t>(k)], 100 + k) << "entry " << k;
}

// Cells the ECU leaves unanswered while it still answers its presence check: the reading
// goes on, their boxes stay empty (never "-1"), and the page says so once.
TEST_F(DiagnosisPage, CellsLeftUnansweredShowNothingAndAreSaidOnce)
{
    // The count of 3 uses up all the attempts of one read, so this cell fails once and the ECU
    // answers again afterwards.
    line.ecu().setCellFault(445, ecusim::Fault::NoReply, 3);  // Prail's counter
    line.ecu().setCellFault(467, ecusim::Fault::NoReply, 3);  // the first fault's time
    open(vbYes);
    EXPECT_EQ(readCells(), allCells());
    EXPECT_EQ(ctx.state.EcuConnessa, 1);
    // Two cells failed, yet the error appears once, after the opening question.
    EXPECT_EQ(t.dialogs.texts(), (QStringList{ctx.message("MESS_LOADDIAGNOSI"), ctx.message("MESS_ERR_SER1")}));
    EXPECT_EQ(w->txtDiagn_Prail->text(), "");
    EXPECT_EQ(w->txtTempoFail[0]->text(), "");
    EXPECT_EQ(w->txtDiagn_Trail->text(), "3");
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) EXPECT_NE(box->text(), "-1") << box->objectName().toStdString();
}

// "Scrivi" (every editable value) and a W button (one value), pressed with a value the ECU
// leaves unanswered or with the link known down (nothing goes out): the technician is told
// once for the press, the other values still go; all written, nothing is said.
TEST_F(DiagnosisPage, AWriteThatDidNotReachTheEcuIsSaidOncePerPress)
{
    enum class Way { Written, Unanswered, LinkDown };
    struct Row {
        const char* button;
        Way way;
        std::vector<int> cells;  // the writes that went out, one per exchange
        bool said;
    };
    // The sixteen cells that "Scrivi" writes, in order: 443 to 450 and 452 to 459. Cell 451 is not
    // among them.
    const std::vector<int> every{443, 444, 445, 446, 447, 448, 449, 450, 452, 453, 454, 455, 456, 457, 458, 459};
    const Row rows[] = {
        {"Scrivi", Way::Written, every, false},  {"Scrivi", Way::Unanswered, every, true},
        {"Scrivi", Way::LinkDown, {}, true},     {"W Prail", Way::Written, {445}, false},
        {"W Prail", Way::Unanswered, {445}, true}, {"W Prail", Way::LinkDown, {}, true},
    };
    open(vbNo);
    w->txtDiagn_Prail->setText("4");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.button) + " " + std::to_string(static_cast<int>(row.way)));
        // Log, faults and dialogs are emptied for each row, because all rows share one page and
        // one simulator.
        line.ecu().clearLog();
        line.ecu().clearFaults();
        t.dialogs.clear();
        ctx.state.EcuConnessa = row.way == Way::LinkDown ? 0 : 1;
        if (row.way == Way::Unanswered) line.ecu().setCellFault(445, ecusim::Fault::NoReply, 3);
        QPushButton* button = QByteArray(row.button) == "Scrivi" ? w->cmdAgg : w->cmdWsingle[6];
        button->click();
        std::vector<int> cells;
        for (const auto& e : line.exchanges()) {
            // Anything but a cell write fails here, so a press may send neither a read nor a
            // presence check, even when a write goes unanswered.
            EXPECT_EQ(e.command, 1) << "cell " << e.cell;
            cells.push_back(e.cell);
            // Unanswered, the write took its three attempts.
            if (row.way == Way::Unanswered && e.cell == 445) {
                EXPECT_EQ(e.attempts, 3);
            }
        }
        EXPECT_EQ(cells, row.cells);
        EXPECT_EQ(t.dialogs.texts(), row.said ? QStringList{ctx.message("MESS_ERR_SER1")} : QStringList{});
        if (row.said) {
            EXPECT_EQ(t.dialogs.last().title, ctx.message("INT_ERR_SER1"));
        }
        EXPECT_EQ(image.DiagValori[5], 4);  // the image takes the value in every case
    }
}

// A time wider than its box (a small screen) shows from its start.
TEST_F(DiagnosisPage, ATimeWiderThanItsBoxShowsFromItsStart)
{
    // This is 28000 minutes, chosen for a three-digit hour: 466 h and 40 m.
    line.ecu().setCell(460, 466 * 60 + 40);  // the time on gas
    open(vbYes);
    QLineEdit* box = w->txtTIMER_GAS;
    ASSERT_EQ(box->text(), "466 h  40 m");
    // Leaves room for the hours only, so the full text cannot fit and the cursor decides which
    // part is visible.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("466 h")));
    t.dialogs.queueAnswer(vbYes);
    w->cmdLeggi->click();  // read again: shown in the narrow box
    // The line shows the text around its cursor: at the start, not at the end.
    EXPECT_EQ(box->cursorPosition(), 0) << "the box shows the end of its value";
}

TEST_F(DiagnosisPage, TheFlagsButtonOpensTheFlagsPageOnce)
{
    open(vbNo);
    QTest::mouseClick(w->cmdFlags, Qt::LeftButton);
    QWidget* flags = ctx.forms.find(QStringLiteral("frmDiagFlags"));
    ASSERT_NE(flags, nullptr);
    // Calls the handler directly for a second press; the same pointer afterwards shows that no
    // second window was made.
    w->cmdFlags_Click();
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmDiagFlags")), flags);
    // The fixture deletes only the diagnosis page, so the test removes this window itself.
    delete flags;
}
