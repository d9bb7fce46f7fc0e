// The archive's database layer on real SQLite files: settings, opening, SQL texts,
// formatters, statements, recordsets, transactions and lock conflicts.
#include <gtest/gtest.h>

#include "archive/ArchiveDatabase.h"
#include "archive/DB_SQLite.h"
#include "core/ApplicationINI.h"
#include "core/GeneralFunction.h"
#include "support/LocaleScope.h"
#include "support/QtPrinters.h"
#include "archive/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Pieces of the expected box texts, which are compared character by character. The error text
// coming from the database layer already ends in kList2, as the direct ExecuteQuery checks show,
// so the pair after "no such table: Nope" belongs to that text, while the bare line feeds come
// from the box that wraps it.
const QString kLf = QStringLiteral("\n");
const QString kList2 = QStringLiteral("\r\n\r\n");

// A database object on the settings of a test program folder.
struct Settings : ::testing::Test {
    // Has to be declared before db: members are initialised in the order of declaration, and db is
    // built from this context's dialogs and folder path.
    TestContext t;
    ArchiveFile archive;
    DB_SQLite db{t.dialogs, t.folder.path()};

    // Only the source varies. DBName is written as the real archive in each call, so a test with a
    // bad source can tell from DBName() whether Init got past the source check.
    void pointAt(const QString& source)
    {
        t.setSetting("Database", "DBSourceName", source);
        t.setSetting("Database", "DBName", archive.path());
    }
};

// A database object opened on a file with table T (A TEXT, B INTEGER) and the delivered settings.
struct Opened : Settings {
    // The order matters: Init finds its settings through the file name, and OpenDB opens what Init
    // has read. -1 is the layer's answer for success, while a failure gives SQLite's own positive
    // number. The short busy timeout lets a write against another connection's lock give up soon.
    // If an ASSERT fails here, the test body is not run.
    void SetUp() override
    {
        pointAt(archive.path());
        db.setIniFileName(t.folder.iniPath());
        ASSERT_TRUE(db.Init());
        db.setBusyTimeout(100);
        ASSERT_EQ(db.OpenDB(), -1);
        t.dialogs.clear();
    }
    // Reads through the ArchiveFile instead of db, so a check does not depend on the class under
    // test. A row comes back as one string with its columns joined by "|" and a null written as
    // NULL, such as "NULL|3".
    QStringList rows(const QString& sql) const { return archive.rows(sql); }
};

}  // namespace

TEST_F(Settings, InitNeedsASettingsFileASourceThatExistsAndANumericOption)
{
    // A marker value: as long as DBName() still answers "kept", Init has stopped before reading
    // that setting.
    db.setDBName("kept");
    EXPECT_FALSE(db.Init());  // no settings file named
    EXPECT_EQ(db.DBName(), "kept");
    EXPECT_EQ(db.DBDataSourceName(), "");

    db.setIniFileName(t.folder.file("NoSuch.INI"));  // only an existing file is taken
    EXPECT_EQ(db.IniFileName(), "");
    db.setIniFileName(t.folder.iniPath());
    EXPECT_EQ(db.IniFileName(), t.folder.iniPath());

    // The source name is stored before its existence is checked, so after the failure the object
    // already holds the missing path while DBName is untouched. A failed Init therefore leaves a
    // half-filled object, not the previous one.
    pointAt(t.folder.file("missing.mdb"));
    EXPECT_FALSE(db.Init());
    EXPECT_EQ(db.DBDataSourceName(), t.folder.file("missing.mdb"));
    EXPECT_EQ(db.DBName(), "kept");  // nothing after the source was read

    pointAt(archive.path());
    t.setSetting("DataBase", "DBOption", "due");
    EXPECT_FALSE(db.Init());
    EXPECT_EQ(db.DBName(), archive.path());
    EXPECT_EQ(db.DataFmt(), "");  // stopped at the option
    // Made of digits only, but larger than 2147483647, the highest 32-bit integer. Init refuses it
    // just like a word.
    t.setSetting("DataBase", "DBOption", "99999999999");
    EXPECT_FALSE(db.Init());
    // A failed Init answers with false alone. Telling the user is left to the caller.
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Settings, InitReadsTheDeliveredSettings)
{
    pointAt(archive.path());
    t.setSetting("DataBase", "DBExcl", "1");
    db.setIniFileName(t.folder.iniPath());
    ASSERT_TRUE(db.Init());
    EXPECT_EQ(db.DBDataSourceName(), archive.path());
    EXPECT_EQ(db.DBName(), archive.path());
    EXPECT_EQ(db.UserId(), "Admin");
    EXPECT_EQ(db.DBConnect(), "SQLite");
    EXPECT_EQ(db.DBOption(), 0);
    EXPECT_TRUE(db.DBExclusive());
    EXPECT_FALSE(db.ReadOnly());
    EXPECT_EQ(db.DataFmt(), "yyyy-mm-dd");
    EXPECT_EQ(db.OraFmt(), "hh:nn:ss");
    EXPECT_EQ(db.DelimPrec(), "'");  // a lone apostrophe is not a pair of quotes
    EXPECT_EQ(db.DelimSeg(), "'");
    EXPECT_EQ(db.SepData(), "-");
    EXPECT_EQ(db.SepOra(), ":");
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Settings, OpenDBCreatesNothingAndNamesTheFailure)
{
    const QString missing = t.folder.file("missing.mdb");
    db.setDBName(missing);
    // 14 is SQLite's "cannot open" code. SQLite can create a missing file when it opens it, so
    // both the number and the check that no file has appeared are needed to pin this rule.
    EXPECT_EQ(db.OpenDB(), 14);
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              "Error: " + kLf + " 14" + kLf + "unable to open database file" + kList2 + kLf + " (method OpenDB)");
    EXPECT_EQ(t.dialogs.last().title, "");  // the program's title
    EXPECT_FALSE(db.DB().isOpen());

    const QString text = t.folder.file("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("These are notes, not a database, and they are long enough to hold a header.\n");
    f.close();
    db.setDBName(text);
    // 26 is SQLite's "not a database" code. SQLite does not look at a file's header when it opens
    // it but on the first access, so getting this number from OpenDB means that the method also
    // reads from the file.
    EXPECT_EQ(db.OpenDB(), 26);
    EXPECT_EQ(t.dialogs.last().text,
              "Error: " + kLf + " 26" + kLf + "file is not a database" + kList2 + kLf + " (method OpenDB)");

    db.setDBName("");
    EXPECT_EQ(db.OpenDB(), 14);
}

TEST_F(Opened, SqlTextsAreBuiltWithoutTheDatabase)
{
    DB_SQLite closed(t.dialogs, t.folder.path());  // never opened: texts need no database
    // SQLRowcount changes the text it is given. -1 means no limit and leaves the text alone, even
    // when a reset is asked for. 0 does add the line, because in Transact-SQL that value switches
    // a limit off. With the last argument true, a closing "SET Rowcount 0" keeps the limit from
    // reaching later statements.
    QString rowcount = "SELECT 1";
    closed.SQLRowcount(-1, rowcount, true);
    EXPECT_EQ(rowcount, "SELECT 1");
    closed.SQLRowcount(0, rowcount, false);
    EXPECT_EQ(rowcount, "SET Rowcount 0\nSELECT 1");
    QString reset = "SELECT 2";
    closed.SQLRowcount(5, reset, true);
    EXPECT_EQ(reset, "SET Rowcount 5\nSELECT 2\nSET Rowcount 0");

    struct Case {
        QString built, expected;
    };
    // Line breaks and trailing blanks are part of the expected texts, such as the blank after "SET
    // B = 2 ". A clause that is not given disappears together with its keyword. SQLAlias takes the
    // new name first. CONVERT, GetDate and DATEDIFF belong to Transact-SQL and not to SQLite, so
    // these texts are compared here and not run.
    const Case cases[] = {
        {closed.QrySelTable("T", ""), "SELECT * FROM T"},
        {closed.QrySelTable("T", "A"), "SELECT * FROM T ORDER BY A"},
        {closed.QryGetRec("T", "", ""), "SELECT * FROM T"},
        {closed.QryGetRec("T", "B = 1", "A"), "SELECT * FROM T WHERE B = 1 ORDER BY A"},
        {closed.QryGetFields("T", "A", "", ""), "SELECT DISTINCT A\nFROM T"},
        {closed.QryGetFields("T", "A", "B = 1", "A"), "SELECT DISTINCT A\nFROM T\nWHERE B = 1\n ORDER BY A"},
        {closed.QryGetFields("", "1", "", ""), "SELECT DISTINCT 1\n"},
        {closed.QryInsertRec("T", "'x',1"), "INSERT INTO T VALUES ('x',1)"},
        {closed.QryInsertSelect("T", "SELECT A, B FROM T"), "INSERT INTO T\nSELECT A, B FROM T"},
        {closed.QryUpdateRec("T", "B = 2", ""), "UPDATE T\nSET B = 2 "},
        {closed.QryUpdateRec("T", "B = 2", "A = 'x'"), "UPDATE T\nSET B = 2 \nWHERE A = 'x' "},
        {closed.QryDeleteRec("T", ""), "DELETE FROM T"},
        {closed.QryDeleteRec("T", "B = 1"), "DELETE FROM T WHERE B = 1"},
        {closed.QryStoredProc("sp_Pulisci", "1, 2"), "sp_Pulisci 1, 2"},
        {closed.SQLAlias("Codice", "CodMappatura"), "CodMappatura AS Codice"},
        {closed.SQLAsterisco().text(), "%"},
        {closed.SQLConvertInt("A"), "CONVERT(int, A)"},
        {closed.SQLConvertStr("B"), "CONVERT(varchar, B)"},
        {closed.SQLDate(), "GetDate()"},
        {closed.SQLDatediff("day", "D1", "D2"), "DATEDIFF(dd, D1, D2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
    EXPECT_THROW(closed.SQLDatediff("", "D1", "D2"), ConversionError);
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(Opened, TheTextsSQLiteUnderstandsRun)
{
    QString err;
    EXPECT_EQ(db.ExecuteQuery(db.QryInsertRec("T", "'x',1"), err), -1) << err.toStdString();
    EXPECT_EQ(db.InsertRec("T", "'y',2"), -1);
    // InsertFields names its columns, so A is left out and becomes NULL, whereas InsertRec needs a
    // value for each column of the table.
    EXPECT_EQ(db.InsertFields("T", "B", "3"), -1);
    // Copies the row x|1 with 10 added, which gives the x|11 expected last in the ordered list.
    EXPECT_EQ(db.ExecuteQuery(db.QryInsertSelect("T", "SELECT A, B + 10 FROM T WHERE B = 1"), err), -1) << err.toStdString();
    EXPECT_EQ(rows("SELECT A, B FROM T ORDER BY B"), (QStringList{"x|1", "y|2", "NULL|3", "x|11"}));

    EXPECT_EQ(db.ExecuteQuery(db.QryUpdateRec("T", "B = 4", "A = 'y'"), err), -1) << err.toStdString();
    // The new values come before the condition: the row with B = 3, whose A was NULL, becomes z|3.
    EXPECT_EQ(db.UpdateRec("T", "A = 'z'", "B = 3"), -1);
    EXPECT_EQ(rows("SELECT A, B FROM T ORDER BY B"), (QStringList{"x|1", "z|3", "y|4", "x|11"}));

    RecordsetPtr rs;
    // B < 10 leaves out x|11, so the distinct values of A are x, y and z, and the recordset stands
    // on x.
    ASSERT_EQ(db.CreateRecordset(rs, db.QryGetFields("T", "A", "B < 10", "A")), -1);
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("a").text(), "x");  // field names without regard to case
    ASSERT_EQ(db.CreateSnapshot(rs, db.QrySelTable("T", "B DESC")), -1);
    EXPECT_EQ(rs->Fields("B").number(), 11);
    ASSERT_EQ(db.CreateDynaset(rs, db.QryGetRec("T", "A = 'y'", "")), -1);
    EXPECT_EQ(rs->Fields("B").number(), 4);

    EXPECT_EQ(db.ExecuteQuery(db.QryDeleteRec("T", "B = 11"), err), -1) << err.toStdString();
    EXPECT_EQ(db.DeleteRec("T", "A = 'x'"), -1);
    EXPECT_EQ(rows("SELECT A, B FROM T ORDER BY B"), (QStringList{"z|3", "y|4"}));
    // Without a condition the delete takes the whole table: the two rows z|3 and y|4 are both
    // gone.
    EXPECT_EQ(db.DeleteRec("T", ""), -1);
    EXPECT_EQ(rows("SELECT count(*) FROM T"), QStringList{"0"});

    // The column list must end in its own comma, because the key constraint is handed over
    // separately and follows it inside the same parentheses.
    EXPECT_EQ(db.CreateTable("U", "K TEXT(10) NOT NULL, V INTEGER,", "PK_U PRIMARY KEY (K)"), -1);
    EXPECT_EQ(db.InsertRec("U", "'a',1"), -1);
    EXPECT_EQ(rows("SELECT K, V FROM U"), QStringList{"a|1"});
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Opened, FailedStatementsShowTheirMethodAndAnswerTheNumber)
{
    struct Case {
        const char* method;
        // Kept as a function so that the statement runs inside the loop, after the dialogs are
        // cleared. Called while the table is being built, all the boxes would pile up before the
        // first check.
        std::function<std::int16_t()> run;
        std::int16_t result;
        QString message;
    };
    // Starts out filled, so that the null check after the loop proves something: a failed open has
    // to drop the old recordset, or a caller could go on reading stale rows.
    RecordsetPtr rs = std::make_shared<Recordset>(QStringList{"X"}, std::vector<std::vector<LooseValue>>{{1}});
    const QString noTable = "no such table: Nope" + kList2;
    // The results are not uniform. Most methods answer SQLite's number, here 1, but CreateTable
    // answers 0 and ExecStoredProc answers -1 even though it showed a box, so its result cannot be
    // used to detect the failure. CreateTable's box names DB_ExecuteQuery instead of the method
    // called, and the wording and blanks differ a little between methods.
    const Case cases[] = {
        {"UpdateRec", [&] { return db.UpdateRec("Nope", "A = 1", ""); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method UpdateRec)"},
        {"InsertRec", [&] { return db.InsertRec("Nope", "1"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method InsertRec)"},
        {"InsertFields", [&] { return db.InsertFields("Nope", "A", "1"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method InsertFields)"},
        {"DeleteRec", [&] { return db.DeleteRec("Nope", "A = 1"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method DeleteRec)"},
        {"CreateRecordset", [&] { return db.CreateRecordset(rs, "SELECT * FROM Nope"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method CreateRecordset)"},
        {"CreateSnapshot", [&] { return db.CreateSnapshot(rs, "SELECT * FROM Nope"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method CreateSnapshot)"},
        {"CreateDynaset", [&] { return db.CreateDynaset(rs, "SELECT * FROM Nope"); }, 1,
         "Error:  1" + kLf + noTable + kLf + " (method CreateDynaset)"},
        {"ExecStoredProc", [&] { return db.ExecStoredProc("sp_Pulisci", "1"); }, -1,
         "Error:  1" + kLf + "near \"sp_Pulisci\": syntax error" + kList2 + kLf + "(method ExecStoredProc)"},
        {"CreateTable", [&] { return db.CreateTable("V", "", ""); }, 0,
         "Error 1" + kLf + "incomplete input" + kList2 + kLf + " (method DB_ExecuteQuery)"},
    };
    for (const Case& c : cases) {
        t.dialogs.clear();
        EXPECT_EQ(c.run(), c.result) << c.method;
        ASSERT_EQ(t.dialogs.messages.size(), 1u) << c.method;
        EXPECT_EQ(t.dialogs.last().text, c.message) << c.method;
        EXPECT_EQ(t.dialogs.last().style, vbOKOnly) << c.method;
        EXPECT_EQ(t.dialogs.last().title, "") << c.method;
    }
    EXPECT_EQ(rs, nullptr);  // a recordset that failed to open is none

    // The text is overwritten in both directions: a failure replaces "before", and the next
    // success empties it. A caller can reuse one variable without seeing an old error.
    QString err = "before";
    EXPECT_EQ(db.ExecuteQuery("UPDATE Nope SET A = 1", err), 1);
    EXPECT_EQ(err, noTable);
    EXPECT_EQ(db.ExecuteQuery("INSERT INTO T VALUES ('a', 1)", err), -1);
    EXPECT_EQ(err, "");
    t.dialogs.clear();
    EXPECT_EQ(db.ExecuteQuery("SELECT * FROM", err), 1);
    EXPECT_EQ(err, "incomplete input" + kList2);
    EXPECT_TRUE(t.dialogs.messages.empty());  // ExecuteQuery never shows a box
}

TEST_F(Opened, FormattersMakeLiteralsThatRoundTrip)
{
    EXPECT_EQ(db.FormatStr("   "), "   ");
    EXPECT_EQ(db.FormatStr(""), "");
    // FormatStr only doubles the apostrophes, and FormatString also puts the outer quotes around
    // the result. A text starting with an apostrophe therefore opens with three: the outer quote
    // and the doubled one. The rest, "); DROP TABLE T; --", stays inside the literal as data.
    EXPECT_EQ(db.FormatStr("O'Brien"), "O''Brien");
    EXPECT_EQ(db.FormatString("O'Brien"), "'O''Brien'");
    EXPECT_EQ(db.FormatString("'); DROP TABLE T; --"), "'''); DROP TABLE T; --'");

    struct Bool {
        LooseValue v;
        QString text;
    };
    // Null counts as False, numbers and numeric texts count by whether they differ from zero, and
    // the words are taken without regard to case. A word that is neither, such as "forse", throws
    // instead of falling back to False.
    for (const Bool& c : {Bool{LooseValue::Null(), "False"}, Bool{true, "True"}, Bool{false, "False"},
                          Bool{0, "False"}, Bool{-1, "True"}, Bool{"True", "True"}, Bool{"false", "False"},
                          Bool{"2", "True"}})
        EXPECT_EQ(db.FormatBoolean(c.v), c.text) << ValStr(c.v).toStdString();
    EXPECT_THROW(db.FormatBoolean("forse"), ConversionError);

    // True becomes -1, the Visual Basic value, and not the word that FormatBoolean writes. The
    // text "1,5" is read with the decimal comma of the locale and still comes out with a point,
    // since a comma would split one SQL value into two.
    struct Number {
        LooseValue v;
        QString text;
    };
    // The default locale of the tests writes a decimal comma: the literal has a point.
    for (const Number& c : {Number{1.5, "1.5"}, Number{"1,5", "1.5"}, Number{-3, "-3"}, Number{0.25, "0.25"},
                            Number{1e20, "1E+20"}, Number{true, "-1"}, Number{123456789012.0, "123456789012"}})
        EXPECT_EQ(db.FormatNumber(c.v), c.text) << ValStr(c.v).toStdString();
    // A value that is no finite number throws, so neither an empty place nor a word like "inf" can
    // end up in a statement.
    for (const LooseValue& bad : {LooseValue::Null(), LooseValue("abc"), LooseValue(""),
                                  LooseValue(std::numeric_limits<double>::infinity()),
                                  LooseValue(std::numeric_limits<double>::quiet_NaN())})
        EXPECT_THROW(db.FormatNumber(bad), ConversionError);

    // Day and month differ on purpose: "01/05/2024" read month first would give 2024-01-05 and
    // fail the check below.
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 0));
    EXPECT_EQ(db.DateODBC(when), "'2024-05-01'");
    EXPECT_EQ(db.TimeODBC(when), "'13:45:00'");
    EXPECT_EQ(db.DateTimeODBC(when), "'2024-05-01 13:45:00'");
    EXPECT_EQ(db.FormatDataTime(when), "'2024-05-01 13:45:00'");
    EXPECT_EQ(db.FormatData("01/05/2024"), "'2024-05-01'");  // a text in the user's short date
    EXPECT_THROW(db.FormatData(LooseValue::Null()), ConversionError);
    EXPECT_THROW(db.FormatTime("dopo"), ConversionError);

    // The literals are now read back by SQLite itself. The doubled apostrophe is stored as one,
    // and True is stored as 1. -2.5 stays a fraction although B is an INTEGER column, because
    // SQLite converts to an integer only when nothing is lost. Ordering by rowid keeps the order
    // of insertion.
    QString err;
    ASSERT_EQ(db.ExecuteQuery("INSERT INTO T VALUES (" + db.FormatString("O'Brien") + ", 1)", err), -1) << err.toStdString();
    ASSERT_EQ(db.ExecuteQuery("INSERT INTO T VALUES (" + db.FormatDataTime(when) + ", " +
                                  db.FormatBoolean(true) + ")",
                              err),
              -1)
        << err.toStdString();
    ASSERT_EQ(db.ExecuteQuery("INSERT INTO T VALUES (" + db.FormatString("x") + ", " + db.FormatNumber(-2.5) + ")",
                              err),
              -1)
        << err.toStdString();
    EXPECT_EQ(rows("SELECT A, B FROM T ORDER BY rowid"),
              (QStringList{"O'Brien|1", "2024-05-01 13:45:00|1", "x|-2.5"}));
}

TEST_F(Opened, DateAndTimePartsFollowTheirPicturesAndSeparators)
{
    // Day, month, hour, minute and second all have one digit, so that pictures with and without
    // leading zeros give different texts.
    const QDateTime when(QDate(2024, 1, 7), QTime(9, 5, 3));  // a Sunday
    struct Case {
        QString picture, separator, part;
    };
    // The picture chooses the parts and their order, but its own separators are not copied:
    // "dd/mm/yyyy" with "." gives 07.01.2024. Quoted text in the picture is dropped as well. For
    // "w ww y q" the Sunday is weekday 1, and it opens week 2, since weeks start on Sunday and the
    // one holding 1 January is week 1. It is day 7 of the year, in quarter 1.
    const Case dates[] = {
        {"yyyy-mm-dd", "-", "2024-01-07"}, {"dd/mm/yyyy", ".", "07.01.2024"}, {"d/m/yy", "/", "7/1/24"},
        {"yyyy-mm-dd", "", "20240107"},    {"mm dd yyyy", "-", "01-07-2024"}, {"w ww y q", "-", "1-2-7-1"},
        {"yyyy\"T\"mm", "", "202401"},
    };
    for (const Case& c : dates) {
        db.setDataFmt(c.picture);
        db.setSepData(c.separator);
        EXPECT_EQ(db.DateODBC(when), "'" + c.part + "'") << c.picture.toStdString();
    }
    // In a time picture "mm" means minutes just like "nn": "hh:mm" gives 09:05, not the month 01.
    const Case times[] = {
        {"hh:nn:ss", ":", "09:05:03"}, {"h:n:s", ":", "9:5:3"}, {"hh:mm", ":", "09:05"}, {"hh.nn", "", "0905"},
    };
    for (const Case& c : times) {
        db.setOraFmt(c.picture);
        db.setSepOra(c.separator);
        EXPECT_EQ(db.TimeODBC(when), "'" + c.part + "'") << c.picture.toStdString();
    }
    // The time picture is still "hh.nn", left by the last pass of the loop above, which is why the
    // result has no seconds. The delimiters enclose date and time together, with one blank between
    // the two parts.
    db.setDelimPrec("#");
    db.setDelimSeg("#");
    db.setDataFmt("mm/dd/yyyy");
    db.setSepData("/");
    db.setSepOra(":");
    EXPECT_EQ(db.FormatDataTime(when), "#01/07/2024 09:05#");
}

TEST_F(Opened, TransactionsKeepOrDropTheirChangesAndDoNotNest)
{
    EXPECT_EQ(db.TransactionBegin(), -1);
    EXPECT_EQ(db.InsertRec("T", "'gone',1"), -1);
    EXPECT_EQ(db.TransactionRollback(), -1);
    EXPECT_EQ(rows("SELECT count(*) FROM T"), QStringList{"0"});

    EXPECT_EQ(db.TransactionBegin(), -1);
    EXPECT_EQ(db.InsertRec("T", "'kept',2"), -1);
    // The refused second begin leaves the first transaction open and intact: the commit below
    // still succeeds and keeps the row.
    EXPECT_EQ(db.TransactionBegin(), 1);  // a second one fails
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, "Error:  1" + kLf + "cannot start a transaction within a transaction" + kList2 +
                                         kLf + " (method TransactionBegin");
    EXPECT_EQ(db.TransactionCommit(), -1);
    EXPECT_EQ(rows("SELECT A FROM T"), QStringList{"kept"});

    t.dialogs.clear();
    // The commit above has already ended the transaction, so both commit and rollback now fail
    // with 1 and show a box of their own.
    EXPECT_EQ(db.TransactionCommit(), 1);
    EXPECT_EQ(t.dialogs.last().text, "Error:  1" + kLf + "cannot commit - no transaction is active" + kList2 + kLf +
                                         " (method TransactionCommit");
    EXPECT_EQ(db.TransactionRollback(), 1);
    EXPECT_EQ(t.dialogs.last().text, "Error:  1" + kLf + "cannot rollback - no transaction is active" + kList2 +
                                         kLf + " (method TransactionRollBack");
}

TEST_F(Opened, AWriteUnderAnotherConnectionsLockIsALockConflict)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until the ROLLBACK below. The
    // update on db waits for its busy timeout and then answers 5, SQLite's busy code.
    TestConnection other(archive.path());
    other.exec({"BEGIN IMMEDIATE", "INSERT INTO T VALUES ('other', 9)"});
    EXPECT_EQ(db.UpdateRec("T", "B = 1", ""), 5);
    EXPECT_EQ(t.dialogs.last().text, "Error:  5" + kLf + "database is locked" + kList2 + kLf + " (method UpdateRec)");

    t.dialogs.clear();
    // Answers are queued before the call that shows the question. Yes makes ErroreUpdate return
    // true, which tells the caller to try the statement again. ErroreUpdate itself gets only the
    // number and repeats nothing.
    t.dialogs.queueAnswer(vbYes);
    EXPECT_TRUE(db.ErroreUpdate(5));
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, "Errore di concorrenza!\n\nRiprovare?");
    EXPECT_EQ(t.dialogs.last().style, vbYesNo);
    t.dialogs.queueAnswer(vbNo);
    t.dialogs.queueAnswer(vbNo);
    EXPECT_FALSE(db.ErroreUpdate(6));
    // 517 is 5 + 2 * 256. SQLite keeps the basic code in the low byte, so this is still a busy
    // error and brings up the same question.
    EXPECT_FALSE(db.ErroreUpdate(517));  // an extended busy code: still asked
    // The list was last cleared before the first question, so it holds that one plus the two
    // answered with No.
    EXPECT_EQ(t.dialogs.messages.size(), 3u);

    other.exec({"ROLLBACK"});
    QString err;
    // Succeeds now that the lock is released. A text in the INTEGER column is no error for SQLite,
    // which stores it as text.
    EXPECT_EQ(db.ExecuteQuery("INSERT INTO T VALUES (NULL, 'x')", err), -1);
    // Fails on purpose: ErroreUpdate takes its description from the last failed statement, and
    // this one leaves number 1 with its text for the check below.
    EXPECT_EQ(db.ExecuteQuery("SELECT * FROM Nope", err), 1);
    t.dialogs.clear();
    EXPECT_FALSE(db.ErroreUpdate(1));
    EXPECT_EQ(t.dialogs.last().text,
              "Errore n°1" + kLf + "no such table: Nope" + kList2 + kLf + " (proc. DB_ExecuteQuery)");
    EXPECT_FALSE(db.ErroreUpdate(19));  // not the last failure's number: no texts
    EXPECT_EQ(t.dialogs.last().text, "Errore n°19" + kLf + kLf + " (proc. DB_ExecuteQuery)");
}

TEST_F(Opened, RecordsetsAreReadWholeWithBookmarks)
{
    // RecordsetPieno accepts a null pointer and answers false, the same as for a recordset without
    // rows, so callers need no separate null check.
    RecordsetPtr none;
    EXPECT_FALSE(RecordsetPieno(none));
    RecordsetPtr rs;
    ASSERT_EQ(db.CreateRecordset(rs, "SELECT * FROM T"), -1);
    EXPECT_FALSE(RecordsetPieno(rs));
    EXPECT_TRUE(rs->isEOF());

    archive.exec({"INSERT INTO T VALUES ('a', 1)", "INSERT INTO T VALUES ('b', NULL)", "INSERT INTO T VALUES ('c', 3)"});
    ASSERT_EQ(db.CreateRecordset(rs, "SELECT * FROM T ORDER BY A"), -1);
    EXPECT_TRUE(RecordsetPieno(rs));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("A").text(), "a");  // stands on the first row
    rs->MoveNext();
    // A bookmark remembers a row position and can be set again after the recordset has moved on,
    // here from the last row back to b. With three rows the value 3 is already out of range and
    // throws, so bookmarks do not run from 1 to 3.
    const int second = rs->Bookmark();
    EXPECT_TRUE(rs->Fields("b").isNull());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields("A").text(), "c");
    rs->setBookmark(second);
    EXPECT_EQ(rs->Fields("A").text(), "b");
    EXPECT_THROW(rs->Fields("Z"), VbError);
    EXPECT_THROW(rs->setBookmark(3), VbError);

    // Nothing stays open: another connection can write at once.
    TestConnection other(archive.path());
    other.exec({"BEGIN EXCLUSIVE", "DELETE FROM T", "COMMIT"});
    // The rows have just been deleted from the file, yet the count stays 3: the recordset holds
    // its own copy and does not follow later changes.
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST(SharedArchive, IsMadeOnceFromTheSettingsAndOpened)
{
    TestContext t;
    ArchiveFile archive;
    archive.exec({"INSERT INTO T VALUES ('uno', 1)"});
    t.setSetting("Database", "DBSourceName", archive.path());
    t.setSetting("Database", "DBName", archive.path());
    // The first call builds the object and keeps it in the context's DBGlobale. The second call
    // returns that same object instead of opening the file again.
    const auto first = archiveDatabase(t.ctx);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(archiveDatabase(t.ctx), first);
    EXPECT_EQ(t.ctx.DBGlobale, first);
    RecordsetPtr rs;
    ASSERT_EQ(first->CreateRecordset(rs, "SELECT A FROM T"), -1);
    EXPECT_EQ(rs->Fields("A").text(), "uno");
    // Getting this form shows that the settings were loaded as well as the file opened: before
    // Init the date picture is empty.
    EXPECT_EQ(first->FormatDataTime(QDateTime(QDate(2024, 5, 1), QTime(13, 45))), "'2024-05-01 13:45:00'");
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST(SharedArchive, WithoutAnArchiveFileEachUseIsToldOnceAndNothingIsMade)
{
    TestContext t;
    const QString missing = t.folder.file("Velmaro.mdb");  // as start-up writes it on a first run
    t.setSetting("Database", "DBSourceName", missing);
    t.setSetting("Database", "DBName", missing);
    // The result is an object even when opening failed, so a null check is not enough: callers
    // have to ask DB().isOpen() before using it.
    const auto db = archiveDatabase(t.ctx);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->DB().isOpen());
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              t.ctx.messages.MESS_ERR_OPENDB + "\n" + missing + "\n" + t.ctx.languageText("ArchivioMappeMancante"));
    EXPECT_EQ(t.dialogs.last().title, "");
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(t.ctx.DBGlobale, nullptr);  // not kept: the next use tries again

    const auto again = archiveDatabase(t.ctx);
    // The first object is still held by db, so its address cannot have been reused and different
    // pointers really mean a new object. The second box comes from this new attempt.
    EXPECT_NE(again, db);
    EXPECT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_FALSE(QFile::exists(missing));
}
