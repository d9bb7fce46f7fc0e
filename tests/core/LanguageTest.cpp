// Language choice, the message table and captions read through the context.
#include <gtest/gtest.h>

#include "core/PrivateProfile.h"
#include "platform/AnsiText.h"
#include "support/TestContext.h"

#include <QFile>

using namespace velmaro;
using velmaro::test::TestContext;

// The index is written to the Lingua section as given, even when it is out of range: after 9 the
// file holds 9 while SezioneLingua is still Spagnolo from index 3. The file and the state can
// therefore differ.
TEST(ImpostaLingua, WritesTheIndexAndSelectsItsSection)
{
    TestContext t;
    struct Case { int index; const char* section; };
    // In this order: an index outside 0..7 keeps the language chosen before it.
    for (const Case& c : std::vector<Case>{{1, "Inglese"}, {3, "Spagnolo"}, {9, "Spagnolo"},
                                           {-1, "Spagnolo"}, {7, "Tedesco"}, {0, "Italiano"}}) {
        t.ctx.ImpostaLingua(c.index);
        EXPECT_EQ(t.ctx.state.SezioneLingua, QString::fromLatin1(c.section)) << c.index;
        EXPECT_EQ(PrivateProfile::Find(t.folder.iniPath(), "Lingua", "Indice"), QString::number(c.index));
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
}

// With the section cleared there is no earlier language to keep, so index 8 falls back to
// Italiano, though 8 is still what gets written.
TEST(ImpostaLingua, AnIndexOutsideTheRangeBeforeAnyChoiceReadsItalian)
{
    TestContext t;
    t.ctx.state.SezioneLingua.clear();
    t.ctx.ImpostaLingua(8);
    EXPECT_EQ(t.ctx.state.SezioneLingua, "Italiano");
    EXPECT_EQ(PrivateProfile::Find(t.folder.iniPath(), "Lingua", "Indice"), "8");
}

// message() takes the name with or without its "ini" prefix. An unknown name gives an empty text
// and, as the last check of this test shows, no box.
TEST(CaricaMessaggi, LoadsEveryMessageOfTheChosenLanguage)
{
    TestContext t(1);
    EXPECT_EQ(t.ctx.messages.MESS_EXIT, "Exit the program?");
    EXPECT_EQ(t.ctx.message("INT_EXIT"), "Exit");
    EXPECT_EQ(t.ctx.message("iniINT_EXIT"), "Exit");
    EXPECT_EQ(t.ctx.message("NOT_A_MESSAGE"), QString());

    t.ctx.ImpostaLingua(0);
    // Choosing a language and loading its texts are separate calls; the choice comes first because
    // the load reads from the chosen section.
    t.ctx.CaricaMessaggi();
    EXPECT_EQ(t.ctx.messages.MESS_EXIT, "Uscire dal programma?");
    for (const QString& name : MessageTable::names())
        EXPECT_FALSE(t.ctx.message(name).isEmpty()) << name.toStdString();
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST(CaricaMessaggi, AMissingKeyShowsItsBoxAndEmptiesOnlyThatText)
{
    TestContext t;
    t.removeSetting("Italiano", "iniMESS_EXIT");
    t.removeSetting("Italiano", "iniINT_ERR_VER");
    // A leftover text makes the difference visible: a missing key must empty the entry, not leave
    // the text of an earlier load standing.
    t.ctx.messages.MESS_EXIT = "old";
    t.ctx.CaricaMessaggi();
    // The boxes come in load order.
    EXPECT_EQ(t.dialogs.texts(), (QStringList{"Value for iniMESS_EXIT not found",
                                              "Value for iniINT_ERR_VER not found"}));
    EXPECT_EQ(t.ctx.messages.MESS_EXIT, QString());
    EXPECT_EQ(t.ctx.messages.INT_EXIT, "Uscita");

    t.dialogs.clear();
    // An emptied message still opens its box, with no text but with the right title, and the
    // caller gets its answer as usual.
    EXPECT_EQ(t.ctx.showMessage("MESS_EXIT", vbYesNo | vbQuestion, "INT_EXIT"), vbYes);
    EXPECT_EQ(t.dialogs.last().text, QString());
    EXPECT_EQ(t.dialogs.last().title, "Uscita");
}

TEST(MessageTable, HoldsTheNinetyOneKeysInLoadOrder)
{
    QStringList keys = MessageTable::keys();
    ASSERT_EQ(keys.size(), 91);
    EXPECT_EQ(keys.front(), "iniMESS_ERR_DB");
    EXPECT_EQ(keys[46], "iniTXTSPLASH1");
    EXPECT_EQ(keys.back(), "iniMESS_CARICA_VELMARO_CORR");
    // removeDuplicates() returns how many entries it took out, so 0 proves that the keys are
    // unique. It changes the list, hence the non-const copy.
    EXPECT_EQ(keys.removeDuplicates(), 0);
}

// A caption key is the window name followed by the control name, or by "Caption" when no control
// is given. No reload is needed after a language change. Unlike an unknown name in message(), a
// missing caption key shows a box as well as giving an empty text.
TEST(Captions, AreReadByWindowAndControlInTheCurrentLanguage)
{
    TestContext t;
    EXPECT_EQ(t.ctx.caption("frmSplash", "lblDescr"), "Interfaccia diagnostica per sistemi ad iniezione");
    t.ctx.ImpostaLingua(1);
    EXPECT_EQ(t.ctx.caption("frmSplash", "lblDescr"), "Diagnostic interface for injection systems");
    EXPECT_EQ(t.ctx.languageText("frmSplash1"), "Italiano");
    EXPECT_TRUE(t.dialogs.messages.empty());

    EXPECT_EQ(t.ctx.caption("frmNessuna"), QString());
    EXPECT_EQ(t.dialogs.texts(), QStringList{"Value for frmNessunaCaption not found"});
}

TEST(DataCodePage, IsThatOfTheLanguageInUse)
{
    TestContext t;
    struct Case { int index; CodePage codePage; };
    // The order carries the test: 9 comes straight after 6, whose code page is 1250, so a fallback
    // to the default 1252 would be noticed. After index 0 the same fault would pass unseen.
    for (const Case& c : std::vector<Case>{{4, CodePage::Windows1250}, {0, CodePage::Windows1252}, {6, CodePage::Windows1250},
                                           {9, CodePage::Windows1250},  // an index outside 0..7 keeps the language
                                           {1, CodePage::Windows1252}, {2, CodePage::Windows1252}, {3, CodePage::Windows1252},
                                           {5, CodePage::Windows1252}, {7, CodePage::Windows1252}}) {
        t.ctx.ImpostaLingua(c.index);
        EXPECT_EQ(t.ctx.dataCodePage(), c.codePage) << c.index;
    }
    t.ctx.state.SezioneLingua.clear();
    EXPECT_EQ(t.ctx.dataCodePage(), CodePage::Windows1252);
}

TEST(TestContextSettings, LanguageFilesAreEditedInTheirOwnCodePage)
{
    TestContext t;
    const QString polishFile = t.ctx.ini.fileForSection("Polacco");
    // Reads the raw file afresh on each call, past the settings code, so the checks see the stored
    // bytes and not decoded text.
    const auto bytes = [&polishFile] {
        QFile f(polishFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    t.setSetting("Polacco", "frmProvaCaption", QString::fromUtf8("Próba układu"));
    t.setSetting("Polacco", "frmProvacmdOk", QString::fromUtf8("Dalej →"));  // no such letter in Windows-1250
    // In Windows-1250 ó is F3 and ł is B3. The literals are split after each escape because the
    // letters that follow, such as "ba" and "ad", are hex digits and would otherwise be taken into
    // it.
    EXPECT_TRUE(bytes().contains("frmProvaCaption=Pr\xF3" "ba uk\xB3" "adu"));
    EXPECT_TRUE(bytes().contains("frmProvacmdOk=Dalej ?"));
    t.ctx.ImpostaLingua(4);
    EXPECT_EQ(t.ctx.caption("frmProva"), QString::fromUtf8("Próba układu"));

    // Removing one key must leave its neighbour in place. The second check also shows that the
    // file was really read, since an unreadable one would give empty bytes and satisfy the first
    // check alone.
    t.removeSetting("Polacco", "frmProvaCaption");
    EXPECT_FALSE(bytes().contains("frmProvaCaption"));
    EXPECT_TRUE(bytes().contains("frmProvacmdOk"));
    EXPECT_TRUE(t.dialogs.messages.empty());
}
