// The settings-file object and the private-profile layer under it.
#include <gtest/gtest.h>

#include "core/ApplicationINI.h"
#include "core/PrivateProfile.h"
#include "core/SettingValue.h"
#include "support/FakeDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"
#include "Utf16File.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velmaro;
using velmaro::test::FakeDialogs;

namespace {

// Opens without the Text flag, so CR and LF come back as stored and expectations can be compared
// byte for byte. A file that cannot be opened gives an empty array, the same result as an empty
// file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes raw bytes, with no code page involved, so a test decides exactly what is on disk. The
// file is closed when f goes out of scope, which flushes it before the next read. A failed
// ASSERT_TRUE only leaves this helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives each test its own temporary folder with a settings file and two language files beside it,
// for Italiano and Inglese. The other languages start without a file, and tests that need one
// write it themselves. Expected bytes in several tests are built from the settings text below, so
// a change there must be carried into them.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath("VELMARO.INI");
        // The lines cover the forms a value can take: plain, with blanks around it, in double or
        // single quotes, empty, and blanks only. The byte 0xB0 is "°" in Windows-1252, which makes
        // one key non-ASCII. Its escape ends at the V because V is no hex digit; before a letter
        // from a to f the literal would have to be split.
        writeAll(ini,
                 "; settings\r\n"
                 "[Lingua]\r\n"
                 "MaxLingue=2\r\n"
                 "Indice = 1 \r\n"
                 "\r\n"
                 "[Generale]\r\n"
                 "Usps=\"1\"\r\n"
                 "NormMolt='16000'\r\n"
                 "Vuoto=\r\n"
                 "Blank=   \r\n"
                 "KNR\xB0Valvole=3\r\n"
                 "\r\n"
                 "[Impostazioni]\r\n"
                 "PortaSeriale=2\r\n");
        writeAll(dir.filePath("VELMAROITA.ini"), "[Italiano]\r\niniMESS_EXIT=Uscire?\r\n");
        writeAll(dir.filePath("VELMAROENG.ini"), "[Inglese]\r\niniMESS_EXIT=Exit?\r\n");
        // The files must exist before this call, because it looks for the settings file and fails
        // when there is none. The dialogs are cleared afterwards so that tests count boxes from
        // zero.
        settings.setIniFileName(ini);
        dialogs.clear();
    }

    QTemporaryDir dir;
    QString ini;
    FakeDialogs dialogs;
    // Must stay declared after dialogs: members are built in declaration order and this one takes
    // a reference to the dialogs. The second argument is the program folder, the last place
    // searched; a folder that does not exist keeps that search from finding a stray file.
    ApplicationINI settings{dialogs, "/nonexistent"};
};

}  // namespace

TEST_F(Settings, ValuesAreTrimmedUnquotedAndMatchedWithoutCase)
{
    struct Case { const char* section; const char* key; const char* value; };
    // Each row changes one thing against the file: "Indice = 1 " must lose its blanks, "LINGUA"
    // and "maxlingue" differ in case, and Usps and NormMolt must lose their double and single
    // quotes.
    for (const Case& c : std::vector<Case>{{"Lingua", "Indice", "1"},
                                           {"LINGUA", "maxlingue", "2"},
                                           {"Generale", "Usps", "1"},
                                           {"generale", "NormMolt", "16000"},
                                           {"Impostazioni", "PortaSeriale", "2"}}) {
        EXPECT_EQ(settings.IniRead(c.section, c.key), QString::fromLatin1(c.value))
            << c.section << "/" << c.key;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Settings, MissingOrEmptyValueShowsTheBoxAndGivesEmptyText)
{
    // The three keys are an absent one, one with nothing after the equals sign and one with only
    // blanks. A plain read cannot tell them apart: each gives empty text and one box naming the
    // key.
    for (const char* key : {"Nessuna", "Vuoto", "Blank"}) {
        // Cleared for every key, so the count of one below belongs to this key alone.
        dialogs.clear();
        EXPECT_EQ(settings.IniRead("Generale", key), QString()) << key;
        ASSERT_EQ(dialogs.messages.size(), 1u) << key;
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Value for %1 not found").arg(key));
        EXPECT_EQ(dialogs.last().title, "Error");
        EXPECT_EQ(msgIcon(dialogs.last().style), vbCritical);
        EXPECT_EQ(msgButtons(dialogs.last().style), vbOKOnly);
    }
    dialogs.clear();
    // A missing section ends the same way as a missing key, with empty text and a single box.
    EXPECT_EQ(settings.IniRead("NoSuchSection", "Indice"), QString());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Makes one write of each kind and then compares the whole file, so a lost comment, blank line or
// quote elsewhere would show.
TEST_F(Settings, WriteReplacesOrAppendsAndKeepsEveryOtherLine)
{
    settings.IniWrite("DataBase", "DBName", "/opt/Velmaro.mdb");  // new section at the end
    settings.IniWrite("lingua", "indice", "3");                     // replaces in place
    settings.IniWrite("Generale", "VersioneFutura", "");            // appended to its section
    EXPECT_EQ(settings.IniRead("Database", "DBName"), "/opt/Velmaro.mdb");
    EXPECT_EQ(settings.IniRead("Lingua", "Indice"), "3");
    // Read with Find because IniRead treats an empty value as missing and would show a box. Find
    // returns an optional: a key present with no value equals QString(), while an absent key would
    // be nullopt and fail here.
    EXPECT_EQ(PrivateProfile::Find(ini, "Generale", "VersioneFutura"), QString());
    // The replaced line takes the spelling of the write, so "Indice = 1 " becomes "indice=3",
    // while the header stays "[Lingua]" although the write said "lingua". The appended key goes
    // after the last entry of its section and before the blank line that separates it from the
    // next.
    EXPECT_EQ(readAll(ini),
              QByteArray("; settings\r\n"
                         "[Lingua]\r\n"
                         "MaxLingue=2\r\n"
                         "indice=3\r\n"
                         "\r\n"
                         "[Generale]\r\n"
                         "Usps=\"1\"\r\n"
                         "NormMolt='16000'\r\n"
                         "Vuoto=\r\n"
                         "Blank=   \r\n"
                         "KNR\xB0Valvole=3\r\n"
                         "VersioneFutura=\r\n"
                         "\r\n"
                         "[Impostazioni]\r\n"
                         "PortaSeriale=2\r\n"
                         "[DataBase]\r\n"
                         "DBName=/opt/Velmaro.mdb\r\n"));
}

TEST_F(Settings, WriteCreatesAMissingFile)
{
    const QString path = dir.filePath("new.ini");
    // The file does not exist yet, so this one call has to create the file, the section and the
    // key.
    ASSERT_TRUE(PrivateProfile::PutString(path, "Lingua", "Indice", "0"));
    EXPECT_EQ(PrivateProfile::GetString(path, "lingua", "INDICE"), "0");
}

// The "°" must be the single byte 0xB0 on disk, both in the key being looked up and in the value
// being written. Checking the raw bytes matters because a file wrongly turned into UTF-8 could
// still round-trip through the program's own reads.
TEST_F(Settings, AnsiKeysAndValuesRoundTrip)
{
    const QString key = QString::fromUtf8("KNR°Valvole");
    EXPECT_EQ(settings.IniRead("Generale", key), "3");
    settings.IniWrite("Generale", key, QString::fromUtf8("4°"));
    EXPECT_EQ(settings.IniRead("Generale", key), QString::fromUtf8("4°"));
    EXPECT_TRUE(readAll(ini).contains("KNR\xB0Valvole=4\xB0\r\n"));
    EXPECT_FALSE(readAll(ini).contains("\xC2\xB0"));  // never UTF-8
}

TEST_F(Settings, ReadsAreCutAt499Characters)
{
    // Longer than the limit, so a read without the cut would return 600 characters and fail. As
    // the letters are all equal, the check proves the length of the result and not which end was
    // kept.
    const QString longValue(600, 'x');
    settings.IniWrite("Generale", "Lungo", longValue);
    EXPECT_EQ(settings.IniRead("Generale", "Lungo"), longValue.left(499));
}

// Shows that IniRead and IniWrite can use different files for the same section name: the read of a
// language goes to its own file, the write to the settings file. A value written with IniWrite is
// therefore not what the next IniRead of that language returns.
TEST_F(Settings, LanguageSectionsReadTheirOwnFileButWritesGoToTheSettingsFile)
{
    EXPECT_EQ(settings.IniRead("Italiano", "iniMESS_EXIT"), "Uscire?");
    EXPECT_EQ(settings.IniRead("Inglese", "iniMESS_EXIT"), "Exit?");

    // Only the exact names redirect: "italiano" reads the settings file.
    settings.IniWrite("Italiano", "iniMESS_EXIT", "nel file principale");
    EXPECT_EQ(settings.IniRead("italiano", "iniMESS_EXIT"), "nel file principale");
    EXPECT_EQ(settings.IniRead("Italiano", "iniMESS_EXIT"), "Uscire?");
    // Find is given the settings file directly, with no redirection, and so reaches the text that
    // IniRead("Italiano") does not see.
    EXPECT_EQ(PrivateProfile::Find(ini, "Italiano", "iniMESS_EXIT"), "nel file principale");
    EXPECT_FALSE(readAll(dir.filePath("VELMAROITA.ini")).contains("principale"));

    // A language without a file: every read shows its box.
    dialogs.clear();
    EXPECT_EQ(settings.IniRead("Tedesco", "iniMESS_EXIT"), QString());
    EXPECT_EQ(dialogs.texts(), QStringList{"Value for iniMESS_EXIT not found"});
}

// IniWriteWhereRead picks its file by the same rule as IniRead, which is what makes a written
// language value readable again. The fixture's file for Inglese is compared in full after an
// append and after a replacement.
TEST_F(Settings, AWriteWhereReadGoesToTheFileTheNextReadLooksIn)
{
    // A language section: its own file, byte for byte, the settings file untouched.
    const QByteArray settingsBefore = readAll(ini);
    EXPECT_TRUE(settings.IniWriteWhereRead("Inglese", "frmDataLoggerFileName", "C:/log/run 1.txt"));
    EXPECT_EQ(readAll(dir.filePath("VELMAROENG.ini")),
              "[Inglese]\r\niniMESS_EXIT=Exit?\r\nfrmDataLoggerFileName=C:/log/run 1.txt\r\n");
    EXPECT_EQ(settings.IniRead("Inglese", "frmDataLoggerFileName"), "C:/log/run 1.txt");
    EXPECT_EQ(readAll(ini), settingsBefore);
    EXPECT_TRUE(settings.IniWriteWhereRead("Inglese", "frmDataLoggerFileName", "altro.txt"));  // in place
    EXPECT_EQ(readAll(dir.filePath("VELMAROENG.ini")),
              "[Inglese]\r\niniMESS_EXIT=Exit?\r\nfrmDataLoggerFileName=altro.txt\r\n");

    // A Windows-1250 language file gets the value in its own code page.
    writeAll(dir.filePath("VELMAROPOL.ini"), "[Polacco]\r\niniMESS_EXIT=Koniec?\r\n");
    // The file was put on disk after the settings file was chosen, and is still found. The value
    // has letters that Windows-1252 lacks, so writing it in the settings file's code page could
    // not give it back.
    EXPECT_TRUE(settings.IniWriteWhereRead("Polacco", "frmDataLoggerFileName", QString::fromUtf8("Łódź.txt")));
    // "Łódź" becomes 0xA3 0xF3 'd' 0x9F in Windows-1250. The literal is split before the d because
    // d is a hex digit and would be taken into the escape.
    EXPECT_EQ(readAll(dir.filePath("VELMAROPOL.ini")),
              "[Polacco]\r\niniMESS_EXIT=Koniec?\r\nfrmDataLoggerFileName=\xA3\xF3" "d\x9F.txt\r\n");
    EXPECT_EQ(settings.IniRead("Polacco", "frmDataLoggerFileName"), QString::fromUtf8("Łódź.txt"));

    // Any other section: the settings file, as IniWrite.
    EXPECT_TRUE(settings.IniWriteWhereRead("Generale", "Usps", "0"));
    EXPECT_EQ(settings.IniRead("Generale", "Usps"), "0");
    EXPECT_FALSE(readAll(dir.filePath("VELMAROITA.ini")).contains("Usps"));
    EXPECT_TRUE(dialogs.messages.empty());

    // Without a settings file there is nowhere to write.
    FakeDialogs quiet;
    // No settings file is ever set on this object. The path of a language file is derived from the
    // settings file's path, so a language section has no target either and the write reports
    // false.
    ApplicationINI none{quiet, "/nonexistent"};
    EXPECT_FALSE(none.IniWriteWhereRead("Inglese", "frmDataLoggerFileName", "x"));
}

// Puts the same byte values into files of both code pages and expects different letters, so
// decoding must follow the section that is read and not one setting for the whole program.
TEST_F(Settings, EachLanguageFileIsReadInItsOwnCodePage)
{
    // Polish and Hungarian files are Windows-1250: 0xB3 is "ł", 0xF5 "ő", 0xFB "ű".
    writeAll(dir.filePath("VELMAROPOL.ini"),
             "[Polacco]\r\nfrmSplashlblDescr=Interfejs diagnostyczny uk\xB3" "ad\xF3w wtryskowych\r\n"
             "Miejscowo\x9C\xE6=\xA3\xF3" "d\x9F\r\nfrmTaraturaMaxLingue=5\r\n");
    writeAll(dir.filePath("VELMAROHUN.ini"),
             "[Ungherese]\r\nfrmSplashlblDescr=Diagnosztikai fel\xFClet befecskendez\xF5 rendszerekhez\r\n"
             "iniMESS_EXIT=Kil\xE9p a programb\xF3l?\r\nfrmSensoriLabelH\xFBt\xF5=H\xFBt\xF5v\xEDz\r\n");
    // The same bytes in a 1252 file and in the settings file keep their 1252 letters.
    writeAll(dir.filePath("VELMAROGER.ini"), "[Tedesco]\r\nk=\xB3\xF5\xFB\r\n");
    // In Windows-1252 these letters are the bytes 0xB3, 0xF5 and 0xFB, which stand for "ł", "ő"
    // and "ű" in the Polish and Hungarian files. The raw bytes are checked at the end of the test.
    settings.IniWrite("Generale", "Byte", QString::fromUtf8("³õû"));

    struct Case { const char* section; const char* key; const char* value; };
    for (const Case& c : std::vector<Case>{
             {"Polacco", "frmSplashlblDescr", "Interfejs diagnostyczny układów wtryskowych"},
             {"Polacco", "Miejscowość", "Łódź"},  // keys are decoded in the file's code page too
             {"Ungherese", "frmSplashlblDescr", "Diagnosztikai felület befecskendező rendszerekhez"},
             {"Ungherese", "iniMESS_EXIT", "Kilép a programból?"},
             {"Ungherese", "frmSensoriLabelHűtő", "Hűtővíz"},
             {"Tedesco", "k", "³õû"},
             {"Generale", "Byte", "³õû"},
         }) {
        EXPECT_EQ(settings.IniRead(c.section, QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.key;
    }
    // The integer read follows the same redirection: the key exists only in the Polish file, and
    // the settings file would have given the default 0.
    EXPECT_EQ(settings.IniReadInt("Polacco", "frmTaraturaMaxLingue", 0), 5);
    EXPECT_TRUE(readAll(ini).contains("Byte=\xB3\xF5\xFB\r\n"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// The section name is matched exactly, as in the redirection to language files. That keeps the two
// in step: "polacco" is read from the settings file, so it must also get that file's code page.
TEST(LanguageCodePage, PolishAndHungarianAreWindows1250TheOthers1252)
{
    struct Case { const char* section; CodePage codePage; };
    for (const Case& c : std::vector<Case>{{"Italiano", CodePage::Windows1252},  {"Inglese", CodePage::Windows1252},
                                           {"Francese", CodePage::Windows1252},  {"Spagnolo", CodePage::Windows1252},
                                           {"Polacco", CodePage::Windows1250},   {"Portoghese", CodePage::Windows1252},
                                           {"Ungherese", CodePage::Windows1250}, {"Tedesco", CodePage::Windows1252},
                                           // Not a language: the settings file's code page.
                                           {"polacco", CodePage::Windows1252},   {"Generale", CodePage::Windows1252},
                                           {"", CodePage::Windows1252}}) {
        EXPECT_EQ(ApplicationINI::codePageForSection(QString::fromLatin1(c.section)), c.codePage) << c.section;
    }
}

// Unlike IniRead, a missing key is not an error here, since the caller supplies the value to use.
// The default 7 differs from each stored number, so a read that fell back by mistake would show.
TEST_F(Settings, IniReadIntGivesTheDefaultForAMissingKeyWithoutABox)
{
    EXPECT_EQ(settings.IniReadInt("Lingua", "MaxLingue", 7), 2);
    EXPECT_EQ(settings.IniReadInt("Lingua", "Nessuna", 7), 7);
    // Stored as "1" in double quotes: the quotes are removed before the number is read, or this
    // would not give 1.
    EXPECT_EQ(settings.IniReadInt("Generale", "Usps", 7), 1);
    settings.IniWrite("Generale", "Misto", "-12abc");
    // The sign and the leading digits count and the rest is ignored, so "-12abc" reads as -12.
    EXPECT_EQ(settings.IniReadInt("Generale", "Misto", 7), -12);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Settings, IniReadIntRefusesNumbersOutsideThe32BitRange)
{
    struct Case { const char* text; std::optional<int> value; };
    // An empty optional marks text that must raise SettingError. "abc" gives 0 and not the default
    // 7, because the key is present, and leading zeros do not count against the range. 4294967295
    // would turn into -1 if cut to 32 bits, and the last number does not fit 64 bits either. The
    // smallest int is written as a subtraction because 2147483648 is not an int literal.
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"+17", 17},
        {"000000000000000000042", 42},
        {"12abc", 12},
        {"abc", 0},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967295", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        settings.IniWrite("Generale", "Numero", c.text);
        if (c.value) {
            EXPECT_EQ(settings.IniReadInt("Generale", "Numero", 7), *c.value) << c.text;
            continue;
        }
        // The exception has to name the key, the text as stored and the file, so that a message
        // can point at the entry. Any returned number, the default included, counts as a failure,
        // and ADD_FAILURE lets the remaining rows run.
        try {
            const int got = settings.IniReadInt("Generale", "Numero", 7);
            ADD_FAILURE() << c.text << " read as " << got;
        } catch (const SettingError& e) {
            EXPECT_EQ(e.key, "Numero");
            EXPECT_EQ(e.value, QString::fromLatin1(c.text));
            EXPECT_EQ(e.file, ini);
        }
    }
}

// ------------------------------------------------------------------ files saved by a modern editor

namespace {

// The settings file of the fixture as an editor saves it with a UTF-8 mark: the bytes after
// the mark either left as they were (ANSI) or turned into UTF-8.
struct MarkCase {
    const char* name;
    // Whether the text after the mark is converted to UTF-8 as well; if false, only the mark is
    // added and the bytes stay in the ANSI form.
    bool utf8;
    const char* degree;  // how "°" is written into the file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MarkCase. Without it a failure would print the raw bytes of the struct, pointers included.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

// TEST_P needs a fixture that also carries the parameter. Deriving from Settings runs its SetUp
// before each case, so every case starts from the plain files without a mark.
class SettingsWithMark : public Settings, public ::testing::WithParamInterface<MarkCase> {};

}  // namespace

TEST_P(SettingsWithMark, TheMarkIsSkippedOnReadAndKeptOnWrite)
{
    const MarkCase& c = GetParam();
    QByteArray body = readAll(ini);
    // Decoding as Latin-1 is right for this text: 0xB0 is its only byte outside ASCII and means
    // "°" in both Latin-1 and Windows-1252.
    if (c.utf8) body = QString::fromLatin1(body).toUtf8();
    writeAll(ini, "\xEF\xBB\xBF" + body);
    writeAll(dir.filePath("VELMAROITA.ini"), "\xEF\xBB\xBF[Italiano]\r\niniMESS_EXIT=Uscire?\r\n");

    // The first section is found, and so are keys with letters outside ASCII.
    EXPECT_EQ(settings.IniRead("Lingua", "MaxLingue"), "2");
    // In the ANSI case the key holds a lone 0xB0, which is not valid UTF-8. It must still be
    // found, so the mark alone cannot decide how the text is decoded.
    EXPECT_EQ(settings.IniRead("Generale", QString::fromUtf8("KNR°Valvole")), "3");
    EXPECT_EQ(settings.IniRead("Italiano", "iniMESS_EXIT"), "Uscire?");
    EXPECT_EQ(PrivateProfile::Sections(ini), (QStringList{"Lingua", "Generale", "Impostazioni"}));

    // A write keeps the mark and every other byte, and writes in the file's own form.
    EXPECT_TRUE(settings.IniWrite("Lingua", "Indice", QString::fromUtf8("4°")));
    // Makes the same change in the expected bytes: "Indice = 1 " becomes "Indice=4" followed by
    // 0xB0 in one case and by 0xC2 0xB0 in the other. The rest of the body must match exactly.
    body.replace("Indice = 1 ", QByteArray("Indice=4") + c.degree);
    EXPECT_EQ(readAll(ini), "\xEF\xBB\xBF" + body);
    EXPECT_EQ(settings.IniRead("Lingua", "Indice"), QString::fromUtf8("4°"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// The last argument turns the case name into the suffix of the test name. GoogleTest accepts only
// letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsWithMark,
                         ::testing::Values(MarkCase{"AnsiAfterTheMark", false, "\xB0"},
                                           MarkCase{"Utf8AfterTheMark", true, "\xC2\xB0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, AUtf16LanguageFileIsRefusedWithOneBoxWhateverReadsIt)
{
    struct Case { const char* name; bool bigEndian, mark; };
    // The third row has no mark, so the encoding must be recognised from the bytes themselves.
    for (const Case& c : std::vector<Case>{{"little-endian", false, true},
                                           {"big-endian", true, true},
                                           {"little-endian without a mark", false, false}}) {
        const QString language = dir.filePath("VELMAROITA.ini");
        const QByteArray bytes = test::utf16(QStringLiteral("[Italiano]\r\niniMESS_EXIT=Uscire?\r\n"), c.bigEndian, c.mark);
        writeAll(language, bytes);
        // A new object and new dialogs for each row, because the box is shown once per file and a
        // shared object would stay silent from the second row on.
        FakeDialogs shown;
        ApplicationINI fresh{shown, "/nonexistent"};
        ASSERT_TRUE(fresh.setIniFileName(ini));

        // Only the first key is in the file, yet all three reads must behave alike: empty text and
        // no "Value for ... not found" box, since the file as a whole has been refused.
        for (const char* key : {"iniMESS_EXIT", "iniMESS_ERR_DB", "frmSplashCaption"})
            EXPECT_EQ(fresh.IniRead("Italiano", key), QString()) << c.name << " " << key;
        EXPECT_EQ(fresh.IniReadInt("Italiano", "iniMESS_EXIT", 7), 7) << c.name;
        EXPECT_FALSE(fresh.IniWriteWhereRead("Italiano", "frmDataLoggerFileName", "x.txt")) << c.name;
        EXPECT_EQ(readAll(language), bytes) << c.name;
        // Three text reads, one integer read and one write were refused by now, and together they
        // gave this single box.
        EXPECT_EQ(shown.texts(), QStringList{test::utf16Box(language)}) << c.name;
        EXPECT_EQ(shown.last().style, vbCritical | vbOKOnly) << c.name;
        // The settings file itself reads on.
        EXPECT_EQ(fresh.IniRead("Lingua", "MaxLingue"), "2") << c.name;
        EXPECT_EQ(shown.messages.size(), 1u) << c.name;
    }
}

// A refused settings file leaves the object with no file at all: the path is empty and later
// writes fail. The bytes on disk must survive each attempt.
TEST_F(Settings, AUtf16SettingsFileIsNotUsedAndSaysSoOnce)
{
    const QByteArray bytes = test::utf16(QString::fromLatin1(readAll(ini)), false, true);
    writeAll(ini, bytes);
    FakeDialogs shown;
    ApplicationINI fresh{shown, "/nonexistent"};
    // A text of its own for the search that finds nothing, so the check of the boxes proves that
    // the UTF-16 message was shown in its place and not in addition to it.
    fresh.setNotFoundText([] { return QStringLiteral("not found"); });
    EXPECT_FALSE(fresh.setIniFileName(ini));
    EXPECT_EQ(fresh.IniPathName(), QString());
    // Fails because no settings file is set, and adds no box, as the list below still holds one
    // entry.
    EXPECT_FALSE(fresh.IniWrite("Lingua", "Indice", "0"));
    EXPECT_EQ(readAll(ini), bytes);
    EXPECT_EQ(shown.texts(), QStringList{test::utf16Box(ini)});
    // Written directly, it is refused too, not half turned into ANSI.
    EXPECT_FALSE(PrivateProfile::PutString(ini, "Lingua", "Indice", "0"));
    EXPECT_EQ(readAll(ini), bytes);
}

// ------------------------------------------------------------------ a full disk

TEST(SettingsOnAFullDisk, AWriteThatDoesNotFitLeavesTheFileAndIsToldOncePerFile)
{
    // Brings its own folder, settings, message table and dialogs, so this test does not use the
    // Settings fixture.
    test::TestContext t;
    const QString ini = t.folder.iniPath();
    const QString language = t.ctx.ini.fileForSection("Italiano");
    const QByteArray before = readAll(ini), languageBefore = readAll(language);
    constexpr rlim_t kLimit = 1024;
    // Both files must be larger than the limit. A smaller file could be rewritten within it, the
    // writes would succeed and the test would no longer exercise a full disk.
    ASSERT_GT(before.size(), static_cast<qsizetype>(kLimit));
    ASSERT_GT(languageBefore.size(), static_cast<qsizetype>(kLimit));

    {
        // The limit holds for this block only; the files are compared after it. Five writes fail
        // here, three to the settings file and two to the language file.
        test::FileSizeLimit full(kLimit);
        EXPECT_FALSE(t.ctx.ini.IniWrite("Generale", "VersioneAttuale", "3"));
        EXPECT_FALSE(t.ctx.ini.IniWrite("Generale", "VersioneFutura", "4"));
        EXPECT_FALSE(t.ctx.ini.IniWrite("Impostazioni", "PortaSeriale", "2"));
        EXPECT_FALSE(t.ctx.ini.IniWriteWhereRead("Italiano", "frmDataLoggerFileName", "log.txt"));
        EXPECT_FALSE(t.ctx.ini.IniWriteWhereRead("Italiano", "frmDataLoggerPointPlot", "1"));
    }
    EXPECT_EQ(readAll(ini), before);
    EXPECT_EQ(readAll(language), languageBefore);
    const QString body = t.ctx.message("MESS_ERR_SCRITTURA") + '\n';
    // Five failures give two boxes, one for each path, in the order in which the files first
    // failed. Each has the message, a line feed and the path with native separators.
    ASSERT_EQ(t.dialogs.texts(),
              (QStringList{body + QDir::toNativeSeparators(ini), body + QDir::toNativeSeparators(language)}));
    EXPECT_EQ(t.dialogs.messages[0].title, t.ctx.message("INT_ERR_SCRITTURA"));
    // Guards the comparisons above: if the message were missing from the table, both sides would
    // be built from the same empty text and would still match.
    EXPECT_FALSE(t.ctx.message("MESS_ERR_SCRITTURA").isEmpty());

    // With room again, writes go through, and a later failure of the run is not told again.
    t.dialogs.clear();
    EXPECT_TRUE(t.ctx.ini.IniWrite("Generale", "VersioneAttuale", "3"));
    EXPECT_EQ(t.ctx.ini.IniRead("Generale", "VersioneAttuale"), "3");
    {
        test::FileSizeLimit full(kLimit);
        // A successful write in between does not reset the record of files already reported, so
        // this failure returns false without a box.
        EXPECT_FALSE(t.ctx.ini.IniWrite("Generale", "VersioneFutura", "5"));
    }
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST(PrivateProfileLines, CrLfLfAndALoneCrEachEndALine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.ini");
    // Three kinds of line end in one file: a lone CR after the first line, after a=1 and after
    // c=3, CR LF after b=2, and LF after [Due]. Taking only LF as the end would run "[Uno]", a and
    // b together.
    writeAll(path, "[Uno]\ra=1\rb=2\r\n[Due]\nc=3\r");
    EXPECT_EQ(PrivateProfile::Sections(path), QStringList({"Uno", "Due"}));
    EXPECT_EQ(PrivateProfile::Keys(path, "Uno"), QStringList({"a", "b"}));
    EXPECT_EQ(PrivateProfile::GetString(path, "Uno", "a"), "1");
    EXPECT_EQ(PrivateProfile::GetString(path, "Uno", "b"), "2");
    EXPECT_EQ(PrivateProfile::GetString(path, "Due", "c"), "3");

    // A write keeps every line break as it was and adds lines with the file's first kind.
    ASSERT_TRUE(PrivateProfile::PutString(path, "Uno", "b", "22"));
    ASSERT_TRUE(PrivateProfile::PutString(path, "Uno", "z", "9"));
    // The changed line b keeps its CR LF. The new line z ends in a lone CR, because that is how
    // the first line of the file ends, and it goes at the end of [Uno], before [Due].
    EXPECT_EQ(readAll(path), QByteArray("[Uno]\ra=1\rb=22\r\nz=9\r[Due]\nc=3\r"));
    EXPECT_EQ(PrivateProfile::GetString(path, "Uno", "z"), "9");
}

namespace {
// The file's modification time, to the nanosecond, and setting it back.
timespec mtimeOf(const QString& path)
{
    struct stat st {};
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. If stat
    // fails, the zeroed structure gives time 0 and the failure is still recorded.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mtim;
}
void setMtime(const QString& path, timespec t)
{
    // utimensat takes the access time first and the modification time second; both are set to the
    // same value.
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}
// Rewrites the file in place (same file, same size when the bytes are as long).
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    // ReadWrite opens the existing file without replacing it, and resize(0) then empties it.
    // Removing and creating it anew could give a different file identity, and the cache tests need
    // a change that only the content shows.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(0));
    f.write(bytes);
}
}  // namespace

// Pins down when a parse may be reused, by changing content, time and size separately. Each step
// depends on the parse left by the one before, so their order matters.
TEST(PrivateProfileCache, AParseIsReusedUntilTheFileChangesOnDiskOrIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VELMAROITA.ini");
    writeAll(path, "[Italiano]\r\nk=1\r\n");
    timespec old = mtimeOf(path);
    // The stamp has to lie well in the past: a file changed only recently is compared by its
    // bytes, and the reuse checked below would not happen.
    old.tv_sec -= 3600;  // changed an hour ago
    setMtime(path, old);
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "1");

    // The same size, time and file: the parse made before is what a read sees.
    rewriteInPlace(path, "[Italiano]\r\nk=2\r\n");
    // The rewrite moved the time to now, so it is set back; time and size then match the earlier
    // parse.
    setMtime(path, old);
    // The disk now holds 2, and the expected 1 is the old value on purpose: it proves that the
    // file was not parsed again.
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "1");

    // A newer time is a changed file.
    timespec later = old;
    later.tv_sec += 1;
    setMtime(path, later);
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "2");

    // A changed size is a changed file, whatever its time.
    rewriteInPlace(path, "[Italiano]\r\nk=333\r\n");
    // Keeps the time of the previous read, so the two extra bytes of "333" are the only sign of a
    // change.
    setMtime(path, later);
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "333");

    // A write of the program is seen by the next read.
    ASSERT_TRUE(PrivateProfile::PutString(path, "Italiano", "k", "4"));
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "4");

    // A file that went away reads as empty, and one put back is read again.
    ASSERT_TRUE(QFile::remove(path));
    // Neither the parse kept from before nor an error: a removed file gives nullopt, the same as a
    // key that is not there.
    EXPECT_EQ(PrivateProfile::Find(path, "Italiano", "k"), std::nullopt);
    writeAll(path, "[Italiano]\r\nk=5\r\n");
    EXPECT_EQ(PrivateProfile::GetString(path, "Italiano", "k"), "5");
}

TEST(PrivateProfileCache, AFileReadInTwoCodePagesKeepsOneParseForEach)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VELMAROPOL.ini");
    writeAll(path, "[Polacco]\r\nk=\xB3\xF5\r\n");
    EXPECT_EQ(PrivateProfile::GetString(path, "Polacco", "k", {}, 500, CodePage::Windows1250), QString::fromUtf8("łő"));
    // The same bytes 0xB3 0xF5 as in the read above. If the parse were kept by path alone, this
    // would return the Polish letters.
    EXPECT_EQ(PrivateProfile::GetString(path, "Polacco", "k", {}, 500, CodePage::Windows1252), QString::fromUtf8("³õ"));
    EXPECT_EQ(PrivateProfile::Find(path, "Polacco", "k", CodePage::Windows1250), QString::fromUtf8("łő"));

    // A write in the file's code page is seen by the reads in both.
    ASSERT_TRUE(PrivateProfile::PutString(path, "Polacco", "k", QString::fromUtf8("źdźbło"), CodePage::Windows1250));
    // "ź" is 0x9F and "ł" is 0xB3 in Windows-1250. The literal is split because d and b are hex
    // digits.
    EXPECT_EQ(readAll(path), QByteArray("[Polacco]\r\nk=\x9F" "d\x9F" "b\xB3o\r\n"));
    EXPECT_EQ(PrivateProfile::GetString(path, "Polacco", "k", {}, 500, CodePage::Windows1250), QString::fromUtf8("źdźbło"));
    // Called without a code page, which means Windows-1252, where 0x9F is "Ÿ" and 0xB3 is "³". The
    // write was made through the other code page, so it must drop or renew both parses.
    EXPECT_EQ(PrivateProfile::GetString(path, "Polacco", "k"), QString::fromUtf8("ŸdŸb³o"));

    // Sections and keys are matched in the code page they are read in.
    ASSERT_TRUE(PrivateProfile::PutString(path, QString::fromUtf8("Węgry"), QString::fromUtf8("Győr"), "1",
                                          CodePage::Windows1250));
    EXPECT_EQ(PrivateProfile::Sections(path, CodePage::Windows1250), QStringList({"Polacco", QString::fromUtf8("Węgry")}));
    // Case is ignored for letters outside ASCII too: "WĘGRY" finds "Węgry" here and "GYŐR" finds
    // "Győr" below. This works only if the names are decoded before they are compared.
    EXPECT_EQ(PrivateProfile::Keys(path, QString::fromUtf8("WĘGRY"), CodePage::Windows1250), QStringList{QString::fromUtf8("Győr")});
    EXPECT_EQ(PrivateProfile::GetInt(path, QString::fromUtf8("Węgry"), QString::fromUtf8("GYŐR"), 0, CodePage::Windows1250), 1);
}

TEST(PrivateProfileCache, AFileWhoseTimeIsNotSafelyPastIsComparedByItsBytes)
{
    // Two changes within one step of the file system's clock may leave the same time
    // and size behind: a file changed that recently (here, stamped a minute ahead of the
    // clock, as a share with a clock ahead of ours does) is not taken on its stamp alone.
    QTemporaryDir dir;
    const QString path = dir.filePath("VELMARO.INI");
    writeAll(path, "[Generale]\r\nUsps=0\r\n");
    timespec ahead = mtimeOf(path);
    ahead.tv_sec += 60;
    setMtime(path, ahead);
    EXPECT_EQ(PrivateProfile::GetString(path, "Generale", "Usps"), "0");
    // Same length as before, and the time is put back after it, so nothing but the bytes tells the
    // two contents apart.
    rewriteInPlace(path, "[Generale]\r\nUsps=1\r\n");
    setMtime(path, ahead);
    // The opposite result to the reuse test, where an old stamp with equal time and size keeps the
    // earlier value.
    EXPECT_EQ(PrivateProfile::GetString(path, "Generale", "Usps"), "1");
}

// Works on the text of the path alone; none of these files exist. Dots in folder names are left
// alone, a backslash separates folders as a slash does, and a name without a dot is kept whole.
// "VELMARO.OLD.INI" loses everything from its first dot and becomes "VELMAROSPA.ini". A section
// that is not a language, or is spelled in another case, gives an empty path.
TEST(LanguageFilePath, CutsAtTheFirstDotOfTheFileName)
{
    struct Case { const char* ini; const char* section; const char* file; };
    for (const Case& c : std::vector<Case>{
             {"/opt/prog/VELMARO.INI", "Italiano", "/opt/prog/VELMAROITA.ini"},
             {"/opt/prog/VELMARO.INI", "Tedesco", "/opt/prog/VELMAROGER.ini"},
             {"/opt/prog/VELMARO.INI", "Ungherese", "/opt/prog/VELMAROHUN.ini"},
             {"C:\\Prog.2\\VELMARO.INI", "Italiano", "C:\\Prog.2\\VELMAROITA.ini"},
             {"/home/u/.local/velmaro-2.22/VELMARO.INI", "Inglese",
              "/home/u/.local/velmaro-2.22/VELMAROENG.ini"},
             {"/opt/prog/VELMARO.OLD.INI", "Spagnolo", "/opt/prog/VELMAROSPA.ini"},
             {"/opt/a.b/VELMARO", "Polacco", "/opt/a.b/VELMAROPOL.ini"},
             {"/opt/prog/VELMARO.INI", "Portoghese", "/opt/prog/VELMAROPOR.ini"},
             {"/opt/prog/VELMARO.INI", "Francese", "/opt/prog/VELMAROFRE.ini"},
             {"/opt/prog/VELMARO.INI", "italiano", ""},
             {"/opt/prog/VELMARO.INI", "Generale", ""}}) {
        EXPECT_EQ(ApplicationINI::languageFilePath(c.ini, c.section), QString::fromLatin1(c.file))
            << c.ini << " " << c.section;
    }
}

TEST(CercaFileIni, FindsTheNameAsGivenThenUnderInitPathThenInTheProgramFolder)
{
    QTemporaryDir a, b;
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Each name exists in one folder only, so a hit shows which place was searched.
    QFile(a.filePath("A.INI")).open(QIODevice::WriteOnly);
    QFile(b.filePath("B.INI")).open(QIODevice::WriteOnly);
    FakeDialogs dialogs;
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end for the tests that follow.
    const QByteArray oldInitPath = qgetenv("INITPATH");

    ApplicationINI settings(dialogs, b.path());
    // Blanks around the folder are added to show that they are trimmed before the name is joined
    // to it.
    qputenv("INITPATH", ("  " + a.path() + "  ").toLocal8Bit());
    EXPECT_TRUE(settings.setIniFileName("A.INI"));
    EXPECT_EQ(QDir::cleanPath(settings.IniPathName()), QDir::cleanPath(a.filePath("A.INI")));
    EXPECT_FALSE(settings.setIniFileName("B.INI"));  // INITPATH wins over the program folder
    // A failed search drops the file found just before, so the object does not go on using A.INI.
    EXPECT_EQ(settings.IniPathName(), QString());

    qunsetenv("INITPATH");
    // With INITPATH unset the search falls through to the program folder, and the blanks around
    // the name are trimmed.
    EXPECT_TRUE(settings.setIniFileName(" B.INI "));
    EXPECT_EQ(QDir::cleanPath(settings.IniPathName()), QDir::cleanPath(b.filePath("B.INI")));
    // A full path is found as given, ahead of the program folder, and IniFileName returns it
    // unchanged.
    EXPECT_TRUE(settings.setIniFileName(a.filePath("A.INI")));
    EXPECT_EQ(settings.IniFileName(), a.filePath("A.INI"));
    EXPECT_EQ(dialogs.messages.size(), 1u);  // the one that was not found
    if (!oldInitPath.isEmpty()) qputenv("INITPATH", oldInitPath);
}

TEST(CercaFileIni, NotFoundShowsTheMessageTableTextOrElseAFixedTextWithThePath)
{
    FakeDialogs dialogs;
    ApplicationINI settings(dialogs, "/nonexistent");
    QString tableText;
    // The lambda holds a reference to tableText, so the text assigned further down is seen without
    // registering it again. It is asked for when a box is shown, which allows the message table to
    // be loaded later.
    settings.setNotFoundText([&] { return tableText; });

    // The table text is still empty here, so the fixed text with the path must be used and the
    // user can see which file was looked for.
    EXPECT_FALSE(settings.setIniFileName("/nonexistent/VELMARO.INI"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("/nonexistent/VELMARO.INI")) << dialogs.last().text.toStdString();
    EXPECT_EQ(msgIcon(dialogs.last().style), vbCritical);
    EXPECT_EQ(dialogs.last().title, QString());

    tableText = "File delle impostazioni non trovato.";
    EXPECT_FALSE(settings.setIniFileName("/nonexistent/VELMARO.INI"));
    EXPECT_EQ(dialogs.last().text, tableText);
}

TEST_F(Settings, MessaggioTurnsAtSignsIntoLineBreaks)
{
    settings.IniWrite("Testi", "Due", "riga uno@riga due@");
    // Each "@" becomes a lone CR, the last one included, so a trailing sign leaves a trailing
    // break.
    EXPECT_EQ(settings.Messaggio("Due", "Testi"), "riga uno\rriga due\r");
    EXPECT_EQ(settings.Messaggio("Due", ""), "Tipo  non e' definito.");
    // Here a missing entry falls back to its own name, where IniRead would return empty text.
    EXPECT_EQ(settings.Messaggio("Manca", "Testi"), "Manca");  // file exists: the key itself
}
