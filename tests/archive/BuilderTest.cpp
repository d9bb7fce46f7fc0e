// Statements built from templates with named parameters, and what reaches the database.
#include <gtest/gtest.h>

#include "archive/BuilderSQL.h"
#include "archive/ArchiveFixture.h"
#include "platform/VbRound.h"
#include "support/QtPrinters.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

// The table starts empty; most tests only build text, and one sends its statements to the real
// file.
struct Builder : ::testing::Test {
    TestContext t;
    ArchiveFile archive{mappatureSchema()};
    RecordingDB_SQLite& db = openRecordingArchive(t, archive.path());

    // The error a build raises, or "" when it built.
    static QString failureOf(const std::function<void()>& f)
    {
        // Number and source are checked here for every failure, so the tests compare only the
        // description. An exception of another type passes through.
        try {
            f();
        } catch (const BuilderError& e) {
            EXPECT_EQ(e.number, 6220);
            EXPECT_EQ(e.source, "BuilderSQL");
            return e.description;
        }
        return {};
    }
};

// One call of setParameters. As the cases below show, type 0 keeps the value's own kind, 1 makes
// text, 2 a number, 3 a date with time, 4 a flag, 5 a date, 6 a time and 7 puts the text in raw.
struct Param {
    QString name;
    std::int32_t type;
    LooseValue value;
};

}  // namespace

TEST_F(Builder, BuildsEachTemplateOrFailsWithItsReason)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 0));
    struct Case {
        const char* what;
        std::vector<Param> params;
        QString sqlTemplate;
        QString built;    // when it builds
        QString failure;  // when it fails
    };
    // Longer names must be replaced first: with pA = 1 done first, pABC would turn into 1BC. A
    // doubled name fails because the first of the pair takes every occurrence and leaves none for
    // the second. An inserted value is not searched again, so 'xpAx' stays whole.
    const Case cases[] = {
        {"prefix names, longest first whatever the order",
         {{"pA", 0, 1}, {"pABC", 0, 2}, {"pAB", 0, "x"}}, "pABC pAB pA", "2 'x' 1", ""},
        {"the same, added the other way", {{"pABC", 0, 2}, {"pA", 0, 1}, {"pAB", 0, "x"}}, "pA,pAB,pABC", "1,'x',2", ""},
        {"a name in other case", {{"pCodMappatura", 0, "C1"}}, "WHERE CodMappatura = PCODMAPPATURA",
         "WHERE CodMappatura = 'C1'", ""},
        {"every occurrence", {{"pA", 0, 7}}, "pA + pA", "7 + 7", ""},
        {"a name that is missing", {{"pA", 0, 1}, {"pB", 0, 2}}, "pA", "", "Parametro non trovato nella query"},
        {"a doubled name", {{"pA", 0, 1}, {"pA", 0, 2}}, "pA pA", "", "Parametro non trovato nella query"},
        {"digits in a text stay text", {{"pA", 0, "123"}}, "pA", "'123'", ""},
        {"Null has no literal", {{"pA", 0, LooseValue::Null()}}, "pA", "", "Build"},
        {"the empty value is 0", {{"pA", 0, LooseValue()}}, "pA", "0", ""},
        {"a flag", {{"pA", 0, true}}, "pA", "True", ""},
        {"a date", {{"pA", 0, when}}, "pA", "'2024-05-01 13:45:00'", ""},
        {"a number", {{"pA", 0, -2.5}}, "pA", "-2.5", ""},
        {"text of a number, in the user's form", {{"pA", 1, 1.5}}, "pA", "'1,5'", ""},
        {"a number from text", {{"pA", 2, "1,5"}}, "pA", "1.5", ""},
        {"a number that is not", {{"pA", 2, "x"}}, "pA", "", "Tipo di parametri imposto non coerente"},
        {"a date and time from text", {{"pA", 3, "01/05/2024"}}, "pA", "'2024-05-01 00:00:00'", ""},
        {"a date that is not", {{"pA", 3, 45000}}, "pA", "", "Tipo di parametri imposto non coerente"},
        {"a flag that is not", {{"pA", 4, "forse"}}, "pA", "", "Build"},
        {"a date alone", {{"pA", 5, when}}, "pA", "'2024-05-01'", ""},
        {"a date that is not, alone", {{"pA", 5, "x"}}, "pA", "", "Tipo di parametri imposto non coerente"},
        {"a time", {{"pA", 6, when}}, "pA", "'13:45:00'", ""},
        {"raw text", {{"pA", 7, "a'b"}}, "pA", "a'b", ""},
        {"raw Null", {{"pA", 7, LooseValue::Null()}}, "[pA]", "[]", ""},
        {"an unknown type", {{"pA", 8, 1}}, "pA", "", "Tipo non riconosciuto"},
        {"a value holding its own name", {{"pA", 0, "xpAx"}}, "pA", "'xpAx'", ""},
    };
    for (const Case& c : cases) {
        // A new builder for each case, so no parameter or result is carried over.
        BuilderSQL b(t.ctx);
        for (const Param& p : c.params) b.setParameters(p.name, p.type, p.value);
        // Setting the template builds the statement at once, so this is the call that raises.
        const QString failure = failureOf([&] { b.setStrinput(c.sqlTemplate); });
        EXPECT_EQ(failure, c.failure) << c.what;
        // After a failure the result is still empty, since this builder has built nothing before.
        EXPECT_EQ(b.StrSQL(), c.built) << c.what;
    }
    // A failed build is only raised, never shown in a box.
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Builder, AFailedBuildKeepsItsTemplateParametersAndRowCount)
{
    BuilderSQL b(t.ctx);
    EXPECT_EQ(b.StrSQL(), "");
    b.setParameters("pA", 0, 1);
    b.setStrinput("SELECT pA");
    EXPECT_EQ(b.StrSQL(), "SELECT 1");

    // "due" is not a number, so type 2 makes the next build fail; the same text builds once the
    // type is changed to 1.
    b.setParameters("pB", 2, "due");
    b.setParameters("pCC", 0, "c");
    b.SQLRowcount(5, true);
    EXPECT_EQ(failureOf([&] { b.setStrinput("SELECT pB, pCC"); }), "Tipo di parametri imposto non coerente");
    EXPECT_EQ(b.StrSQL(), "SELECT 1");  // the result stays
    b.setTypeParameters("pB", 1);       // the last one in the list, changed in place
    b.setStrinput("SELECT pB, pCC");    // the kept parameters and row count build now
    EXPECT_EQ(b.StrSQL(), "SET Rowcount 5\nSELECT 'due', 'c'\nSET Rowcount 0");

    // The parameters went with the successful build, and the row count with them.
    EXPECT_EQ(failureOf([&] { b.setStrinput("SELECT pB"); }), "");
    EXPECT_EQ(b.StrSQL(), "SELECT pB");
    // 40000 is more than the 32,767 a signed 16-bit number holds. This is an overflow error, not a
    // build error.
    EXPECT_THROW(b.SQLRowcount(40000, false), VbOverflow);

    b.setParameters("pX", 0, 1);
    // Drops pX; otherwise the next build would fail, as its template does not contain that name.
    b.MtClear();
    b.setStrinput("SELECT 2");
    EXPECT_EQ(b.StrSQL(), "SELECT 2");
}

TEST_F(Builder, PlacesAndCountsBeyondSixteenBitsFail)
{
    BuilderSQL far(t.ctx);
    far.setParameters("pA", 0, 1);
    // After 32,767 spaces the name begins at character 32,768, one too far; the next build has one
    // space less and succeeds. It also shows that the failed build kept its parameter.
    EXPECT_EQ(failureOf([&] { far.setStrinput(QString(32767, ' ') + "pA"); }), "Build");
    far.setStrinput(QString(32766, ' ') + "pA");  // the name begins at character 32,767
    EXPECT_EQ(far.StrSQL(), QString(32766, ' ') + "1");

    BuilderSQL many(t.ctx);
    many.setParameters("p", 0, 1);
    // Here the name occurs 32,768 times, one more than a signed 16-bit count can hold.
    EXPECT_EQ(failureOf([&] { many.setStrinput(QString(32768, 'p')); }), "Build");
}

// The values contain parameter names, apostrophes and whole statements. Each must arrive as plain
// text, with its apostrophes doubled in the literal and no name inside it replaced.
TEST_F(Builder, UserTextReachesTheTableByteForByteAndOnlyAsText)
{
    struct Row {
        QString code, serial, notes;
    };
    const Row rows[] = {
        {"C1", "pNSerie", "notes naming pNSerie and pAnnotazioni"},
        {"C2", "'); DROP TABLE Mappature; --", "it's O'Brien's car"},
        {"C3", "x' OR '1'='1", "pCodMappatura'); DELETE FROM Mappature; --"},
    };
    for (const Row& r : rows) {
        BuilderSQL b(t.ctx);
        b.setParameters("pCodMappatura", 0, r.code);
        b.setParameters("pNSerie", 0, r.serial);
        b.setParameters("pAnnotazioni", 0, r.notes);
        b.setStrinput("INSERT INTO Mappature (CodMappatura, NSerie, Annotazioni) VALUES (pCodMappatura, pNSerie, pAnnotazioni)");
        QString err;
        // The layer returns -1 for success and puts the database's text in err otherwise.
        EXPECT_EQ(db.ExecuteQuery(b.StrSQL(), err), -1) << b.StrSQL().toStdString() << err.toStdString();
    }
    // All three rows are there, so none of the statements inside the values was run.
    EXPECT_EQ(archive.rows("SELECT CodMappatura, NSerie, Annotazioni FROM Mappature ORDER BY CodMappatura"),
              (QStringList{"C1|pNSerie|notes naming pNSerie and pAnnotazioni",
                           "C2|'); DROP TABLE Mappature; --|it's O'Brien's car",
                           "C3|x' OR '1'='1|pCodMappatura'); DELETE FROM Mappature; --"}));
}

TEST_F(Builder, SqlFunctionTextsComeFromTheDatabaseObject)
{
    BuilderSQL b(t.ctx);
    EXPECT_EQ(b.DB(), t.ctx.DBGlobale);
    EXPECT_EQ(b.SQLAsterisco().text(), "%");
    // The alias comes first in the call but last in the SQL.
    EXPECT_EQ(b.SQLAlias("C", "CodMappatura"), "CodMappatura AS C");
    EXPECT_EQ(b.SQLConvertInt("A"), "CONVERT(int, A)");
    EXPECT_EQ(b.SQLConvertStr("A"), "CONVERT(varchar, A)");
    EXPECT_EQ(b.SQLDate(), "GetDate()");
    EXPECT_EQ(b.SQLDatediff("m", "a", "b"), "DATEDIFF(mm, a, b)");

    // From here on the builder no longer shares the context's object. The one it makes for itself
    // is kept, so asking twice gives the same object, and it has the same archive file as its
    // database.
    b.setDB(nullptr);  // an empty reference is filled with an object of its own
    const auto own = b.DB();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, t.ctx.DBGlobale);
    EXPECT_EQ(b.DB(), own);
    EXPECT_EQ(own->DBName(), archive.path());
}
