// The default sets of the floating-point vectors: the field format of the settings file
// under either decimal separator, the reading of a set text, and the dialog against the
// ECU simulator: opening, browsing, confirming, the value editor, and applying to the
// image, the vector editor and the ECU, with a failing or unlinked ECU.
#include "support/FrameLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "core/AppContext.h"
#include "core/PrivateProfile.h"
#include "ecu_link/EcuImage.h"
#include "maps/DefaultSets.h"
#include "maps/frmDefVett.h"
#include "maps/frmVettori.h"
#include "support/LocaleScope.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"
#include "widgets/FlexGrid.h"

using namespace velmaro;
using namespace velmaro::test;
using ecusim::Fault;

namespace {

// ---------------- the set text ----------------

class FieldFormat : public ::testing::TestWithParam<QLocale> {};

// Rounding goes to two decimals first, a tie going to the even digit: 1.125 is a tie and gives
// 1.12. 1.135f is held as about 1.13499999, below the tie, so it gives 1.13 and not 1.14. Trailing
// zeros then go, so 1.999 rounds to 2.00 and is written as 2 behind nine zeros.
TEST_P(FieldFormat, TwoDecimalsRoundedToEvenThenTheShortestTextPaddedToTen)
{
    LocaleScope scope(GetParam());
    // readBack differs from value where the field loses digits: writing and reading a set is not
    // an exact round trip for 1.999, 1.125 or 1.135.
    struct Case { float value; const char* field; float readBack; };
    const Case cases[] = {
        {1.25f, "0000001.25", 1.25f}, {2.0f, "0000000002", 2.0f},   {0.5f, "00000000.5", 0.5f},
        {1.999f, "0000000002", 2.0f}, {1.125f, "0000001.12", 1.12f}, {1.135f, "0000001.13", 1.13f},
        {1.1f, "00000001.1", 1.1f},   {0.0f, "0000000000", 0.0f},
    };
    std::vector<float> values, expected;
    QString text;
    for (const Case& c : cases) {
        EXPECT_EQ(setdefault::campo(c.value), localNumber(QString::fromLatin1(c.field))) << c.value;
        values.push_back(c.value);
        expected.push_back(c.readBack);
        // The fields are joined with nothing between them, so only the width of ten tells where
        // one ends: eight values make 80 characters.
        text += localNumber(QString::fromLatin1(c.field));
    }
    EXPECT_EQ(setdefault::testoSet(values), text);
    const setdefault::SetLetto read = setdefault::leggiSet(text, 8);
    ASSERT_EQ(read.esito, setdefault::Esito::Letto);
    // The comparison is exact, so each field has to be read as the single nearest to its decimal
    // text.
    EXPECT_EQ(read.valori, expected);
}

// A settings file may have been written under the other locale, so the reader has to take a point
// and a comma alike as the decimal separator. A reader that took the foreign one for a thousands
// separator would turn 1.25 into a value a hundred times too large.
TEST_P(FieldFormat, ASetReadsTheSameWhicheverSeparatorItWasWrittenWith)
{
    LocaleScope scope(GetParam());
    for (const char* sep : {".", ","}) {
        QString text = QStringLiteral("0000001x25000000000200000000x5");
        // The x marks the places of the separator, so one text of 30 characters serves both runs
        // without any other character changing.
        text.replace(QLatin1Char('x'), QLatin1String(sep));
        const setdefault::SetLetto read = setdefault::leggiSet(text, 3);
        ASSERT_EQ(read.esito, setdefault::Esito::Letto) << sep;
        EXPECT_EQ(read.valori, (std::vector<float>{1.25f, 2.0f, 0.5f})) << sep;  // not 125
    }
}

// Each FieldFormat test runs once per locale, and the fixture's parameter goes into LocaleScope
// before the first conversion.
INSTANTIATE_TEST_SUITE_P(Locales, FieldFormat, ::testing::ValuesIn(bothDecimalLocales()));

// Three fields need 30 characters. An empty text or a single field of ten is passed over, 11 to 29
// characters are an error, and from 30 on the length is enough and the contents decide.
TEST(SetText, WhatIsLoadedIgnoredOrRefused)
{
    const QString ten = QStringLiteral("0000000001");
    struct Case { QString text; setdefault::Esito esito; };
    // The faulty fields in the last four rows are exactly ten characters wide, so it is their
    // content that is refused: letters, a minus sign behind zeros, two different separators,
    // blanks.
    const Case cases[] = {
        {QString(), setdefault::Esito::Ignorato},
        {ten, setdefault::Esito::Ignorato},                                   // 10 characters: ignored
        {ten + QStringLiteral("0"), setdefault::Esito::Errato},               // 11: too short for 3 fields
        {ten + ten + QStringLiteral("00001"), setdefault::Esito::Errato},     // 25
        {ten + ten + QStringLiteral("000000001"), setdefault::Esito::Errato}, // 29
        {ten + ten + ten, setdefault::Esito::Letto},
        {ten + ten + ten + QStringLiteral("xyz"), setdefault::Esito::Letto},  // characters after the fields
        {ten + QStringLiteral("0000000abc") + ten, setdefault::Esito::Errato},
        {ten + QStringLiteral("000-1,5000") + ten, setdefault::Esito::Errato},
        {ten + QStringLiteral("0001.000,5") + ten, setdefault::Esito::Errato},
        {ten + QStringLiteral("          ") + ten, setdefault::Esito::Errato},
    };
    for (const Case& c : cases) EXPECT_EQ(setdefault::leggiSet(c.text, 3).esito, c.esito) << c.text.toStdString();
}

// The limits are 0.5 and 2, both included, and are compared with the unrounded value. 2.004 would
// be stored as 2 and 0.497 as 0.5, yet both are refused.
TEST(SetText, TheLimitsHoldTheValueAsHeld)
{
    EXPECT_TRUE(setdefault::valoreAmmesso(0.5f));
    EXPECT_TRUE(setdefault::valoreAmmesso(2.0f));
    EXPECT_FALSE(setdefault::valoreAmmesso(0.497f));  // though its field reads 0.5
    EXPECT_FALSE(setdefault::valoreAmmesso(2.004f));
    EXPECT_FALSE(setdefault::valoreAmmesso(0.0f));
    // One value outside the limits refuses the whole set.
    EXPECT_FALSE(setdefault::setAmmesso({1.0f, 2.5f, 1.0f}));
    EXPECT_TRUE(setdefault::setAmmesso({1.0f, 0.5f, 2.0f}));
}

// ---------------- the dialog ----------------

// Set 3 of Portata, written under a decimal point: 1, 1.25, 0.5, 1.1, 2, then 1 five times.
const QString kSet3 = QStringLiteral("0000000001" "0000001.25" "00000000.5" "00000001.1" "0000000002") +
                      QStringLiteral("0000000001").repeated(5);

// Runs the dialog on a settings file, a parameter image and a simulated ECU of its own. The order
// of the members matters: line is built from ctx.state and image, so it comes after them and is
// destroyed before them.
class DefaultSetDialog : public ::testing::Test {
protected:
    TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    SimulatedEcuLine line{ctx.state, image};
    // The dialog deletes itself when it closes. The QPointer then turns null, which is how gone()
    // notices and why the destructor can delete it without a check.
    QPointer<frmDefVett> w;
    QPointer<frmVettori> editor;
    std::vector<int> pauses;

    // Starts with a connected ECU, no re-read pending and Portata chosen, whose confirmed set is
    // number 3 of 5. VettoreDefault counts the vectors from 1, while the dialog's arrays count
    // from 0, so Portata is 3 here and index 2 in the tests.
    DefaultSetDialog()
    {
        ctx.image = &image;
        ctx.link = &line.link;
        ctx.state.EcuConnessa = 1;
        ctx.state.RiletturaNecessaria = false;
        ctx.state.ModoSuperUser = true;
        ctx.state.VettoreDefault = 3;
        registerVectorEditor(ctx);
        t.setSetting("default", "NVettDefPortata", "3");
        t.setSetting("default", "nMaxElemDefPortata", "5");
        t.setSetting("default", "VettDefPortata3", kSet3);
    }
    // The windows go first, while the context, the image and the link they were opened on still
    // exist; the members are destroyed only after this body.
    ~DefaultSetDialog() override
    {
        delete w.data();
        delete editor.data();
    }

    // Gives a dialog freshly filled from the settings as they are now, so a test that changes a
    // setting calls this again to see the effect.
    frmDefVett& open()
    {
        // An open dialog would only be brought forward with its old contents, so it is deleted
        // before the registry is asked for it.
        delete w.data();
        w = qobject_cast<frmDefVett*>(ctx.forms.show(QStringLiteral("frmDefVett")));
        EXPECT_NE(w, nullptr);
        // The pauses between writes are noted instead of waited for, which keeps the tests fast
        // and lets them check the lengths asked for. A test that measures real time puts a
        // sleeping function here.
        w->Pausa = [this](int ms) { pauses.push_back(ms); };
        return *w;
    }
    // Loads the vector editor without showing it: the tests only read its grid, to see whether an
    // apply reaches it.
    frmVettori& openEditor()
    {
        editor = qobject_cast<frmVettori*>(ctx.forms.load(QStringLiteral("frmVettori")));
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // Reads the settings file itself, so it tells what a confirmation stored and not what the
    // dialog holds.
    QString setting(const QString& key) const
    {
        return PrivateProfile::GetString(t.folder.iniPath(), QStringLiteral("default"), key);
    }
    // Columns count from 1 because column 0 holds the row label: shown(2) is the text of
    // valoriDef(2)[1]. Text and value are checked apart, as the Delete key changes only the text.
    QString shown(int column) const { return w->Griglia1[2]->TextMatrix(1, column); }
    std::vector<float> portata() const { return {image.VettMoltPortata.begin(), image.VettMoltPortata.end()}; }
    CellWrites written() const { return writesOf(line.frames()); }

    // Types into the Portata value editor over data columns first..last and applies.
    void editPortata(const QString& typed, int first, int last)
    {
        // The value box starts hidden and a double click on the vector's Stato opens it, so this
        // is done once for each opened dialog.
        if (w->txtNewVal[2]->isHidden()) w->Stato_DblClick(2);
        w->Griglia1[2]->setRowCol(1, first);
        // The selection decides which values change: columns 2 to 3 are elements 1 and 2 of the
        // vector.
        w->Griglia1[2]->setColSel(last);
        w->txtNewVal[2]->setText(typed);
        w->cmdNewval[2]->click();
    }

    // The dialog has gone (closing deletes it).
    bool gone()
    {
        // Closing only posts the deletion, and without a running event loop it would stay in the
        // queue. Delivering the posted deletions here carries it out, and w turns null if the
        // dialog was among them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !w;
    }

    // Looks at the last message box only, so a test clears the earlier ones before the step it
    // checks.
    bool refused() const
    {
        return !t.dialogs.messages.empty() && t.dialogs.last().text == ctx.message(QStringLiteral("MESS_ERR_VAL")) &&
               t.dialogs.last().title == ctx.message(QStringLiteral("INT_ERR_VAL"));
    }

    // The writes of Portata's points from the first on (cells 357..366), each value as
    // the IEEE single it is written as.
    static CellWrites portataWrites(const std::vector<std::uint32_t>& patterns)
    {
        CellWrites out;
        // The first pattern belongs to cell 357, so five patterns stand for cells 357 to 361. A
        // shorter list describes an apply that stopped early.
        for (std::size_t i = 0; i < patterns.size(); ++i) out.emplace_back(357 + int(i), patterns[i]);
        return out;
    }
};

const std::vector<float> kValoriSet3{1.0f, 1.25f, 0.5f, 1.1f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// The same as written to the ECU: 1.0 0x3F800000, 1.25 0x3FA00000, 0.5 0x3F000000,
// 1.1 0x3F8CCCCD (the nearest single), 2.0 0x40000000.
const std::vector<std::uint32_t> kScrittureSet3{0x3F800000, 0x3FA00000, 0x3F000000, 0x3F8CCCCD, 0x40000000,
                                                0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000};
// Set 3 as a confirmation stores it in the settings file under the tests' decimal comma.
const QString kSet3Stored = QStringLiteral("0000000001" "0000001,25" "00000000,5" "00000001,1" "0000000002"
                                           "0000000001" "0000000001" "0000000001" "0000000001" "0000000001");

}  // namespace

// Opening reads the confirmed number from the settings, then that set, and leaves only the chosen
// vector's buttons enabled. Nothing is sent to the ECU.
TEST_F(DefaultSetDialog, OpensOnTheConfirmedSetOfTheChosenVector)
{
    open();
    EXPECT_EQ(w->lblDefPortata->text(), "3");
    EXPECT_EQ(w->numMaxDef(2), 5);
    EXPECT_EQ(w->valoriDef(2), kValoriSet3);
    // The grid shows two decimals under the current separator, while valoriDef keeps the values as
    // read.
    const QStringList expected{"1,00", "1,25", "0,50", "1,10", "2,00", "1,00", "1,00", "1,00", "1,00", "1,00"};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(shown(c), expected[c - 1]) << c;
    // One column more than the vector has values, for the row label: 10 and 1 for Portata, 16 and
    // 1 for the other two.
    EXPECT_EQ(w->Griglia1[2]->Cols(), 11);
    EXPECT_EQ(w->Griglia1[0]->Cols(), 17);
    EXPECT_EQ(w->Griglia1[2]->TextMatrix(0, 10), "C10");
    EXPECT_EQ(w->Griglia1[0]->TextMatrix(0, 16), "C16");
    EXPECT_EQ(w->Griglia1[2]->TextMatrix(1, 0), "R1");
    // The delivered set 1 of Molt_Trail and Molt_Prail: all 1.00.
    EXPECT_EQ(w->valoriDef(0), std::vector<float>(16, 1.0f));
    EXPECT_EQ(w->Griglia1[1]->TextMatrix(1, 16), "1,00");

    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdMinusPortata, w->cmdPlusPortata, w->cmdConfermaPortata, w->Stato[2]})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdMinusTrail, w->cmdPlusTrail, w->cmdConfermaTrail, w->Stato[0],
                                                       w->cmdMinusPrail, w->cmdPlusPrail, w->cmdConfermaPrail, w->Stato[1]})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->txtNewVal[2]->isHidden());
    EXPECT_FALSE(w->DefConfermato());
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmProgress")));  // shown while the grids filled
    EXPECT_TRUE(w->property("AnnullaGener").toBool());                 // set by the progress window as it went
    EXPECT_TRUE(line.frames().empty());
}

// The key joins the form's and the control's name without an index, so one text serves the three
// buttons. It is written before the dialog opens, since the captions are filled in then.
TEST_F(DefaultSetDialog, TheValueButtonsShowTheirLanguageText)
{
    t.setSetting(QStringLiteral("Italiano"), QStringLiteral("frmDefVettcmdNewval"), QStringLiteral("Applica valore"));
    open();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w->cmdNewval[static_cast<std::size_t>(k)]->text(), "Applica valore") << k;
}

TEST_F(DefaultSetDialog, TheEditorsDefaultButtonOpensItOnceForPortata)
{
    frmVettori& e = openEditor();
    // Cleared so that the 3 expected below can only come from the button.
    ctx.state.VettoreDefault = 0;
    e.cmdDefaultPortata->click();
    EXPECT_EQ(ctx.state.VettoreDefault, 3);
    w = qobject_cast<frmDefVett*>(ctx.forms.find(QStringLiteral("frmDefVett")));
    ASSERT_NE(w, nullptr);
    // Moves to number 4 without confirming. A dialog loaded again would start from the confirmed
    // 3, so the 4 found after the second click shows that it is the same one, left as it was.
    w->cmdPlusPortata->click();
    e.cmdDefaultPortata->click();  // brought forward, not loaded again
    EXPECT_EQ(ctx.forms.find(QStringLiteral("frmDefVett")), w.data());
    EXPECT_EQ(w->lblDefPortata->text(), "4");
}

// Portata needs 100 characters. With 25 the set is refused with one message, with 10 it is passed
// over silently, and in both cases the vector stays at zeros.
TEST_F(DefaultSetDialog, ASetThatCannotBeReadWholeIsNotLoadedAndAShortOneIsIgnored)
{
    t.setSetting("default", "VettDefPortata3", kSet3.left(25));
    open();
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_TRUE(refused());
    EXPECT_EQ(w->valoriDef(2), std::vector<float>(10, 0.0f));

    t.dialogs.clear();
    t.setSetting("default", "VettDefPortata3", kSet3.left(10));
    open();
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(w->valoriDef(2), std::vector<float>(10, 0.0f));

    // Written under a decimal comma, read under a decimal point.
    LocaleScope point(decimalPointLocale());
    t.setSetting("default", "VettDefPortata3", QString(kSet3).replace(QLatin1Char('.'), QLatin1Char(',')));
    open();
    EXPECT_EQ(w->valoriDef(2), kValoriSet3);
    // The display follows the current locale, whatever separator the file holds.
    EXPECT_EQ(shown(2), "1.25");
}

// Plus moves only below the count of 5 and minus only above 1. A number already past the count
// stays on plus but can come down, 7 to 6. An empty label counts as 0: plus leads to 1 and minus
// leaves it empty.
TEST_F(DefaultSetDialog, BrowsingStopsAtTheEndsAndReadsTheSetAgain)
{
    struct Step { const char* label; bool plus; const char* after; };
    const Step steps[] = {
        {"1", false, "1"}, {"5", true, "5"}, {"7", true, "7"}, {"7", false, "6"}, {"2", false, "1"}, {"4", true, "5"},
        {"", true, "1"}, {"", false, ""},
    };
    open();
    for (const Step& s : steps) {
        // The label itself is the position the buttons start from, so setting its text is enough
        // to begin a step anywhere.
        w->lblDefPortata->setText(QString::fromLatin1(s.label));
        if (s.plus) w->cmdPlusPortata->click();
        else w->cmdMinusPortata->click();
        EXPECT_EQ(w->lblDefPortata->text(), QString::fromLatin1(s.after)) << s.label << (s.plus ? " plus" : " minus");
    }
    // Set 1 (the delivered one, all 1.00) was read; the other numbers have no set.
    EXPECT_EQ(w->valoriDef(2), std::vector<float>(10, 1.0f));

    // A browse that does not move reads its set again over unconfirmed edits.
    t.dialogs.clear();
    w->lblDefPortata->setText(QStringLiteral("3"));
    w->cmdMinusPortata->click();  // to 2
    w->cmdPlusPortata->click();   // back to 3
    EXPECT_EQ(w->valoriDef(2), kValoriSet3);
    editPortata(QStringLiteral("1,5"), 1, 2);
    EXPECT_EQ(w->valoriDef(2)[0], 1.5f);
    // With the count lowered to 3 and the dialog opened again, set 3 is the last one and plus has
    // nowhere to go.
    t.setSetting("default", "nMaxElemDefPortata", "3");
    open();
    editPortata(QStringLiteral("1,5"), 1, 2);
    w->cmdPlusPortata->click();  // at the count: stays at 3 and reads set 3 again
    EXPECT_EQ(w->lblDefPortata->text(), "3");
    EXPECT_EQ(w->valoriDef(2), kValoriSet3);
    EXPECT_EQ(shown(1), "1,00");
}

// The number and the values are separate: a missing set changes only the number. Confirming then
// stores the values of set 3 as a new set 4 and makes 4 the confirmed number.
TEST_F(DefaultSetDialog, BrowsingToAMissingSetKeepsTheShownValuesUnderTheNewNumber)
{
    open();
    w->cmdPlusPortata->click();  // set 4 is missing: its box, and the values stay
    EXPECT_EQ(w->lblDefPortata->text(), "4");
    EXPECT_EQ(w->valoriDef(2), kValoriSet3);
    w->cmdConfermaPortata->click();
    EXPECT_EQ(setting(QStringLiteral("NVettDefPortata")), "4");
    EXPECT_EQ(setting(QStringLiteral("VettDefPortata4")), kSet3Stored);
}

// A confirmation is needed before closing applies anything, but what is applied is the set on show
// at that moment: here set 2, although 3 was confirmed and stays the number in the file.
TEST_F(DefaultSetDialog, ConfirmBrowseCloseAppliesTheShownSetPointByPoint)
{
    frmVettori& e = openEditor();
    t.setSetting("default", "VettDefPortata2", QStringLiteral("0000000002").repeated(10));
    open();
    // Replaces the recorder by a real sleep, as the gaps between the writes are measured at the
    // end of this test.
    w->Pausa = [](int ms) { QTest::qSleep(ms); };
    w->cmdConfermaPortata->click();
    EXPECT_TRUE(line.frames().empty());  // a confirmation only stores
    w->cmdMinusPortata->click();         // set 2, shown, not confirmed
    w->cmdEsc->click();

    const std::vector<float> two(10, 2.0f);
    EXPECT_EQ(written(), portataWrites(std::vector<std::uint32_t>(10, 0x40000000)));
    EXPECT_EQ(portata(), two);
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(e.Griglia1[5]->TextMatrix(1, c), "2,00") << c;
    EXPECT_EQ(setting(QStringLiteral("NVettDefPortata")), "3");
    EXPECT_EQ(setting(QStringLiteral("VettDefPortata3")), kSet3Stored);
    EXPECT_TRUE(gone());  // closed
    // Between one point and the next, by the program's own times: after each acknowledge
    // the link's 10 ms, then the pause of 5 ms, before the next write goes out.
    const auto quiet = line.writes.quietBeforeWrites();
    // Ten writes have nine gaps between them.
    ASSERT_EQ(quiet.size(), 9u);
    for (std::size_t i = 0; i < quiet.size(); ++i) EXPECT_GE(quiet[i], std::chrono::milliseconds(10 + 5)) << i;
}

// An edit made after the confirmation goes to the ECU but not into the file, which keeps the set
// as it was when confirmed.
TEST_F(DefaultSetDialog, ConfirmEditCloseAppliesTheEditsWhileTheFileKeepsTheConfirmation)
{
    open();
    w->cmdConfermaPortata->click();
    editPortata(QStringLiteral("1,75"), 3, 4);
    EXPECT_EQ(shown(3), "1,75");
    w->cmdEsc->click();
    std::vector<std::uint32_t> expected = kScrittureSet3;
    expected[2] = expected[3] = 0x3FE00000;  // 1.75
    EXPECT_EQ(written(), portataWrites(expected));
    // One pause of 5 ms for each of the ten points, the last one included.
    EXPECT_EQ(pauses, std::vector<int>(10, 5));
    EXPECT_EQ(setting(QStringLiteral("VettDefPortata3")), kSet3Stored);
}

// Two ways to leave without effect: the close button with nothing confirmed, and the window's own
// close box even after a confirmation.
TEST_F(DefaultSetDialog, WithoutAConfirmationOrThroughTheCloseBoxNothingIsApplied)
{
    open();
    w->cmdEsc->click();
    EXPECT_TRUE(gone());
    open();
    w->cmdConfermaPortata->click();
    w->close();  // the close box
    EXPECT_TRUE(gone());
    EXPECT_TRUE(line.frames().empty());
    EXPECT_EQ(portata(), std::vector<float>(10, 0.0f));
}

// The limits are checked twice, when confirming and again when closing, because browsing after a
// valid confirmation can bring a bad set on show.
TEST_F(DefaultSetDialog, ASetOutsideTheLimitsCanBeNeitherConfirmedNorApplied)
{
    struct Case { const char* what; QString set; };
    const QString one = QStringLiteral("0000000001");
    const Case cases[] = {
        {"2.5 stored", one.repeated(4) + QStringLiteral("00000002.5") + one.repeated(5)},
        {"0.497 stored", one.repeated(4) + QStringLiteral("000000.497") + one.repeated(5)},
    };
    for (const Case& c : cases) {
        // The round before confirmed set 4, which made 4 the stored number, so the settings are
        // put back before each opening.
        t.setSetting("default", "NVettDefPortata", "3");
        t.setSetting("default", "VettDefPortata3", c.set);
        t.setSetting("default", "VettDefPortata4", one.repeated(10));
        open();
        t.dialogs.clear();
        w->cmdConfermaPortata->click();
        EXPECT_TRUE(refused()) << c.what;
        EXPECT_FALSE(w->DefConfermato()) << c.what;
        EXPECT_EQ(setting(QStringLiteral("NVettDefPortata")), "3");
        // The text is still the one with a decimal point. A store would have rewritten it with a
        // comma, so the file was not touched.
        EXPECT_EQ(setting(QStringLiteral("VettDefPortata3")), c.set) << c.what;

        // Set 4 confirmed, back to the bad set 3: Chiudi refuses it and stays open.
        w->cmdPlusPortata->click();
        // This confirmation is accepted, so only the limits can hold back the apply that follows.
        w->cmdConfermaPortata->click();
        w->cmdMinusPortata->click();
        t.dialogs.clear();
        w->cmdEsc->click();
        EXPECT_TRUE(refused()) << c.what;
        EXPECT_FALSE(gone()) << c.what;
        EXPECT_TRUE(line.frames().empty()) << c.what;
        EXPECT_EQ(portata(), std::vector<float>(10, 0.0f)) << c.what;
    }
    // The zeros of a vector whose set could not be read are outside the limits too.
    t.removeSetting("default", "NVettDefPortata");
    open();
    t.dialogs.clear();
    w->cmdConfermaPortata->click();
    EXPECT_TRUE(refused());
}

// The box takes 0.5 to 2 with both ends included. A refused text leaves the grid and the values as
// they were.
TEST_F(DefaultSetDialog, TheValueEditorTakesHalfToTwo)
{
    open();
    // isVisibleTo tells whether the box would show together with its window, so the answer does
    // not depend on the window being on screen.
    EXPECT_FALSE(w->txtNewVal[2]->isVisibleTo(w));
    QTest::mouseDClick(w->Stato[2], Qt::LeftButton);
    EXPECT_TRUE(w->txtNewVal[2]->isVisibleTo(w));
    EXPECT_TRUE(w->cmdNewval[2]->isVisibleTo(w));
    QTest::mouseDClick(w->Stato[0], Qt::LeftButton);  // disabled: no editor for Molt_Trail
    EXPECT_FALSE(w->txtNewVal[0]->isVisibleTo(w));

    struct Case { const char* typed; bool accepted; float value; };
    // The typed digits are kept: 1,2345 stays so in the grid and in the value, and is not cut to
    // the two decimals of the stored field.
    const Case cases[] = {{"0,5", true, 0.5f}, {"2", true, 2.0f}, {"1,2345", true, 1.2345f},
                          {"0,49", false, 0}, {"2,01", false, 0}, {"abc", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        // Each case begins again from set 3, so an accepted value does not carry over into the
        // next one.
        open();
        t.dialogs.clear();
        editPortata(QString::fromLatin1(c.typed), 2, 3);
        if (c.accepted) {
            EXPECT_TRUE(t.dialogs.messages.empty()) << c.typed;
            EXPECT_EQ(shown(2), QString::fromLatin1(c.typed)) << c.typed;
            EXPECT_EQ(shown(3), QString::fromLatin1(c.typed)) << c.typed;
            EXPECT_EQ(w->valoriDef(2)[1], c.value) << c.typed;
            EXPECT_EQ(w->valoriDef(2)[2], c.value) << c.typed;
            // The column just after the selection keeps its value.
            EXPECT_EQ(w->valoriDef(2)[3], kValoriSet3[3]) << c.typed;
        } else {
            EXPECT_TRUE(refused()) << c.typed;
            EXPECT_EQ(shown(2), "1,25") << c.typed;
            EXPECT_EQ(w->valoriDef(2), kValoriSet3) << c.typed;
        }
    }

    // The Delete key shows zeros only: a later confirmation stores the values.
    open();
    w->Griglia1[2]->setRowCol(1, 1);
    w->Griglia1[2]->setColSel(3);
    QTest::keyClick(w->Griglia1[2], Qt::Key_Delete);
    EXPECT_EQ(shown(2), "0");
    EXPECT_EQ(w->txtNewVal[2]->text(), "0");
    w->cmdConfermaPortata->click();
    EXPECT_EQ(setting(QStringLiteral("VettDefPortata3")), kSet3Stored);
}

// Losing the focus applies the box's text without the button, whether the focus goes to the grid
// or to another button, and the same limits hold.
TEST_F(DefaultSetDialog, LeavingTheValueBoxAppliesItsText)
{
    open();
    w->show();
    QApplication::setActiveWindow(w);
    // Focus changes reach the widgets only in an active window; without this wait the box might
    // never be told that it was left.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Stato_DblClick(2);
    // Column 5 is chosen before the box gets the focus, as the text goes to the grid's selection:
    // element 4 of the vector.
    w->Griglia1[2]->setRowCol(1, 5);
    w->txtNewVal[2]->setFocus();
    w->txtNewVal[2]->setText(QStringLiteral("abc"));
    w->Griglia1[2]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(refused());
    t.dialogs.clear();
    w->txtNewVal[2]->setFocus();
    w->txtNewVal[2]->setText(QStringLiteral("1,5"));
    w->cmdConfermaPortata->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(w->valoriDef(2)[4], 1.5f);
}

// No vector editor is loaded here, so the apply must not depend on its grid.
TEST_F(DefaultSetDialog, WithTheVectorEditorClosedTheImageAndTheEcuStillChange)
{
    open();
    w->cmdConfermaPortata->click();
    w->cmdEsc->click();
    EXPECT_EQ(written(), portataWrites(kScrittureSet3));
    EXPECT_EQ(portata(), kValoriSet3);
}

// A connected ECU that stops answering ends the apply at that point. Acknowledged points stay in
// the image, the remaining ones keep their old values, and a re-read becomes due.
TEST_F(DefaultSetDialog, AnEcuThatFallsSilentStopsTheApplyAndTheDialogStays)
{
    frmVettori& e = openEditor();
    open();
    // Cell 361 is 357 + 4, the fifth point. Its write still goes out and is in the list below, but
    // without an acknowledge its value does not reach the image.
    line.ecu().setCellFault(361, Fault::NoReply);
    w->cmdConfermaPortata->click();
    w->cmdEsc->click();

    EXPECT_EQ(written(), portataWrites({0x3F800000, 0x3FA00000, 0x3F000000, 0x3F8CCCCD, 0x40000000}));
    const std::vector<float> image5{1.0f, 1.25f, 0.5f, 1.1f, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(portata(), image5);
    EXPECT_EQ(e.Griglia1[5]->TextMatrix(1, 4), "1,10");
    EXPECT_EQ(e.Griglia1[5]->TextMatrix(1, 5), "0,00");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_TRUE(ctx.state.RiletturaNecessaria);
    ASSERT_FALSE(gone());
    // The confirmation outlives the failure, so closing again is enough to retry.
    EXPECT_TRUE(w->DefConfermato());

    // A second Chiudi applies again from point 1.
    line.ecu().clearFaults();
    // The log is emptied so that the next list holds only the second run, which has to send the
    // first four points again as well.
    line.ecu().clearLog();
    w->cmdEsc->click();
    EXPECT_EQ(written(), portataWrites(kScrittureSet3));
    EXPECT_EQ(portata(), kValoriSet3);
    EXPECT_TRUE(gone());
}

// With the ECU already marked as not connected, a missing reply does not stop the apply as it does
// on a connected one: ten points are tried, the image and the editor change, one message appears
// for the whole run and the dialog closes.
TEST_F(DefaultSetDialog, WithTheLinkDownTheWritesGoOutAndTheImageChanges)
{
    frmVettori& e = openEditor();
    open();
    w->cmdConfermaPortata->click();
    ctx.state.EcuConnessa = 0;
    line.ecu().setLinkUp(false);
    w->cmdEsc->click();
    EXPECT_EQ(written(), portataWrites(kScrittureSet3));  // each tried, none answered
    EXPECT_EQ(portata(), kValoriSet3);
    EXPECT_EQ(e.Griglia1[5]->TextMatrix(1, 2), "1,25");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, ctx.message(QStringLiteral("MESS_ERR_SER1")));
    EXPECT_TRUE(gone());
}

TEST_F(DefaultSetDialog, ASecondChiudiOrTheCloseBoxDuringTheApplyIsIgnored)
{
    open();
    w->cmdConfermaPortata->click();
    int inner = 0;
    bool openDuringApply = false;
    // Queued before the click, the timer fires when the apply lets events through between the
    // writes, so its body runs in the middle of it. Tying it to w drops the call if the dialog is
    // gone.
    QTimer::singleShot(0, w, [&] {
        ++inner;
        w->cmdEsc_Click();
        w->close();
        openDuringApply = w && !w->isHidden() && w->ApplicazioneInCorso();
    });
    w->show();
    w->cmdEsc->click();
    // Shows that the second attempt was really made during the test; without it the checks below
    // could pass with nothing tried.
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(openDuringApply);
    // Exactly one run of ten writes: the inner call neither started another nor cut this one
    // short.
    EXPECT_EQ(written(), portataWrites(kScrittureSet3));
    EXPECT_TRUE(gone());
}

// The value box left while the dialog writes its set into the ECU (the focus moved by the
// program: the technician's input is refused then): the shown set stays the one the writes
// take until they are over, and takes the box's text then.
TEST_F(DefaultSetDialog, TheValueBoxLeftDuringTheWritesGoesIntoTheShownSetAfterThem)
{
    open();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    line.ecu().setCellFault(361, Fault::NoReply);  // point 5: the dialog stays after the writes
    w->cmdConfermaPortata->click();
    w->Stato_DblClick(2);
    w->Griglia1[2]->setRowCol(1, 5);
    w->txtNewVal[2]->setFocus();
    w->txtNewVal[2]->setText(QStringLiteral("1,5"));
    std::vector<float> shownDuringTheWrites;
    // Moves the focus out of the box while the writes are under way and takes a copy of the shown
    // set at that moment.
    QTimer::singleShot(0, w, [&] {
        w->Griglia1[2]->setFocus(Qt::TabFocusReason);
        shownDuringTheWrites = w->valoriDef(2);
    });
    w->cmdEsc->click();
    EXPECT_EQ(shownDuringTheWrites, kValoriSet3);
    // The fifth write carries the 2.0 of the set, not the 1.5 waiting in the box.
    EXPECT_EQ(written(), portataWrites({0x3F800000, 0x3FA00000, 0x3F000000, 0x3F8CCCCD, 0x40000000}));
    ASSERT_FALSE(gone());
    // The text held back during the apply is taken from the event loop, so the queue has to run
    // once before the value appears.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->valoriDef(2)[4], 1.5f);
    EXPECT_EQ(shown(5), "1,5");
}
