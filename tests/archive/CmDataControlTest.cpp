// One row of a table on a real SQLite file: binding, conversions, statements and errors.
#include <gtest/gtest.h>

#include "archive/CmDataControl.h"
#include "archive/ArchiveFixture.h"
#include "core/GeneralFunction.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

using namespace velmaro;
using namespace velmaro::test;

namespace {

const QString kCr = QStringLiteral("\r");

// The answer of a refused Update, Insert or Delete.
bool isFalse(const LooseValue& v) { return v.isBoolean() && !v.boolean(); }

// Service records of a vehicle: a two-column key with a running number.
const QString kTagliandi = QStringLiteral(
    "CREATE TABLE Tagliandi (Targa TEXT(7) NOT NULL COLLATE NOCASE, Num INTEGER NOT NULL, Km INTEGER, "
    "Note LONGTEXT, PRIMARY KEY (Targa, Num))");

struct Record : ::testing::Test {
    TestContext t;
    ArchiveFile archive{mappatureSchema({kTagliandi})};
    RecordingDB_SQLite& db = openRecordingArchive(t, archive.path());

    std::unique_ptr<CmDataControl> bound(const QString& table, const QString& key = "PrimaryKey")
    {
        auto r = std::make_unique<CmDataControl>(t.ctx);
        r->setIndexKey(key);
        r->setDataSource(table);
        return r;
    }
};

}  // namespace

TEST_F(Record, LearnsColumnsTypesAndKeyFromTheSchema)
{
    archive.exec({"CREATE TABLE Tipi (Id INTEGER NOT NULL, B BOOLEAN, Y BYTE, S SMALLINT, C CURRENCY, F SINGLE, "
                  "D DOUBLE, T DATETIME, V VARCHAR(12), H CHAR(3), M TEXT)",
                  "CREATE UNIQUE INDEX IndiceId ON Tipi (Id)"});
    auto r = bound("Tipi", "IndiceId");
    EXPECT_EQ(r->columnNames(), (QStringList{"Id", "B", "Y", "S", "C", "F", "D", "T", "V", "H", "M"}));
    const std::vector<std::int16_t> types{4, 1, 2, 3, 5, 6, 7, 8, 10, 10, 12};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(r->columnType(r->columnNames()[i]), types[i]) << i;
    EXPECT_EQ(r->keyColumns(), QStringList{"Id"});
    // Every value starts as its type's empty value.
    EXPECT_EQ(r->Data("B").text(), "N");
    EXPECT_EQ(r->Data("S").number(), 0);
    EXPECT_EQ(r->Data("T").date(), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(r->Data("V").text(), "");

    auto m = bound("Mappature");
    EXPECT_EQ(m->columnNames().size(), 19);
    EXPECT_EQ(m->keyColumns(), QStringList{"CodMappatura"});  // the key constraint stands for "PrimaryKey"
    EXPECT_EQ(m->columnType("CodMappatura"), 10);
    EXPECT_EQ(m->columnType("MP_Molt_rpmmap"), 12);
    EXPECT_EQ(m->columnType("DataUltimoAggiorn"), 8);
    EXPECT_EQ(bound("Tagliandi")->keyColumns(), (QStringList{"Targa", "Num"}));
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Record, StatementsReadAsWrittenAndChangeTheRow)
{
    auto r = bound("Tagliandi");
    r->setFieldIncrement("Num");
    r->setData("Targa", "AB123CD");
    r->AutoIncrement();
    EXPECT_EQ(r->Data("Num").number(), 1);  // an empty table starts at 1
    r->setData("Km", 1500);
    r->setData("Note", "cambio olio");
    EXPECT_EQ(r->Insert().number(), -1);
    EXPECT_EQ(r->ExecuteError(), "");
    r->AutoIncrement();
    EXPECT_EQ(r->Data("Num").number(), 2);  // MAX + 1
    r->setData("Num", 1);
    r->setData("Km", 1600);
    EXPECT_EQ(r->Update().number(), -1);
    EXPECT_TRUE(r->ExistRecord());
    EXPECT_EQ(r->Delete().number(), -1);
    EXPECT_FALSE(r->ExistRecord());
    EXPECT_EQ(r->Data("Km").number(), 0);  // the empty values again
    EXPECT_EQ(db.statements,
              (QStringList{
                  "SELECT MAX (Tagliandi.Num ) as Prog  FROM Tagliandi  WHERE Targa = 'AB123CD'",
                  "INSERT INTO Tagliandi VALUES ('AB123CD',1,1500,'cambio olio')",
                  "SELECT MAX (Tagliandi.Num ) as Prog  FROM Tagliandi  WHERE Targa = 'AB123CD'",
                  "UPDATE Tagliandi\nSET Km = 1600,Note = 'cambio olio' \nWHERE Targa = 'AB123CD' AND Num = 1 ",
                  "SELECT * FROM Tagliandi WHERE  Targa = 'AB123CD' AND Num = 1",
                  "DELETE FROM Tagliandi WHERE Targa = 'AB123CD' AND Num = 1",
                  "SELECT * FROM Tagliandi WHERE  Targa = '' AND Num = 0",  // the deleted row's values went
              }));

    auto m = bound("Mappature");
    m->setData("CodMappatura", "C'1");
    db.statements.clear();
    EXPECT_FALSE(m->ExistRecord());
    EXPECT_EQ(m->Delete().number(), -1);
    EXPECT_EQ(db.statements, (QStringList{"SELECT * FROM Mappature WHERE  CodMappatura = 'C''1'",
                                          "DELETE FROM Mappature WHERE CodMappatura = 'C''1'"}));
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Record, AKeyOfEveryColumnRunsNoUpdate)
{
    archive.exec({"CREATE TABLE Codici (Cod TEXT(5) NOT NULL PRIMARY KEY)"});
    auto r = bound("Codici");
    r->setData("Cod", "A1");
    EXPECT_TRUE(r->Update().isEmpty());
    EXPECT_TRUE(db.statements.isEmpty());
}

TEST_F(Record, ALongTextKeyIsCutAlikeInEveryStatement)
{
    auto r = bound("Tagliandi");
    r->setData("Targa", "AB123CDXYZ");
    r->setData("Num", 1);
    EXPECT_EQ(r->Insert().number(), -1);
    EXPECT_TRUE(r->ExistRecord());  // finds the row stored under the cut key
    EXPECT_TRUE(r->Search());
    EXPECT_EQ(r->Update().number(), -1);
    EXPECT_EQ(r->Delete().number(), -1);
    ASSERT_EQ(db.statements.size(), 5);
    for (const QString& s : db.statements) {
        EXPECT_TRUE(s.contains("'AB123CD'")) << s.toStdString();
        EXPECT_FALSE(s.contains("XYZ")) << s.toStdString();
    }
    EXPECT_EQ(archive.rows("SELECT count(*) FROM Tagliandi"), QStringList{"0"});
}

TEST_F(Record, SearchFindsACodeInOtherCaseAndLoadsTheStoredForm)
{
    archive.exec({"INSERT INTO Mappature (CodMappatura, NRigheMoltRpmMap, MP_Molt_rpmmap, NSerie, DataUltimoAggiorn, "
                  "Annotazioni) VALUES ('CAR1', 9, '0000016000', '  SN-7', '2024-05-01 13:45:00', 'note  ')"});
    auto m = bound("Mappature");
    m->setData("CodMappatura", "car1");
    ASSERT_TRUE(m->Search());
    EXPECT_EQ(m->Data("CodMappatura").text(), "CAR1");
    EXPECT_EQ(m->Data("NRigheMoltRpmMap").number(), 9);
    EXPECT_EQ(m->Data("MP_Molt_rpmmap").text(), "0000016000");  // a memo stays text
    EXPECT_EQ(m->Data("NSerie").text(), "SN-7");                // leading blanks of a text go
    EXPECT_EQ(m->Data("Annotazioni").text(), "note  ");         // a memo keeps them
    ASSERT_TRUE(m->Data("DataUltimoAggiorn").isDate());
    EXPECT_EQ(m->Data("DataUltimoAggiorn").date(), QDateTime(QDate(2024, 5, 1), QTime(13, 45)));
    EXPECT_FALSE(m->DataChanged());

    // Stored back, every column keeps its kind: the memo quoted, the date as a date literal.
    db.statements.clear();
    EXPECT_EQ(m->Update().number(), -1);
    ASSERT_EQ(db.statements.size(), 1);
    EXPECT_TRUE(db.statements[0].contains("MP_Molt_rpmmap = '0000016000'")) << db.statements[0].toStdString();
    EXPECT_TRUE(db.statements[0].contains("DataUltimoAggiorn = '2024-05-01 13:45:00'")) << db.statements[0].toStdString();
    EXPECT_EQ(archive.rows("SELECT MP_Molt_rpmmap, DataUltimoAggiorn FROM Mappature"),
              QStringList{"0000016000|2024-05-01 13:45:00"});

    m->setData("CodMappatura", "nessuna");
    EXPECT_FALSE(m->Search());
    EXPECT_EQ(m->Data("NRigheMoltRpmMap").number(), 9);  // nothing changed
    EXPECT_TRUE(m->Search(QStringLiteral("NSerie LIKE '%SN%'")));
    EXPECT_EQ(m->Data("CodMappatura").text(), "CAR1");
}

TEST_F(Record, NamesAndTablesThatDoNotExistAreShownAndChangeNothing)
{
    auto missing = bound("Nessuna");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              "Error N° 3265" + kCr + "Item not found in this collection." + kCr + kCr + "(CmDataControl.DataSource Let)");
    EXPECT_TRUE(missing->columnNames().isEmpty());
    EXPECT_TRUE(missing->refused());
    EXPECT_TRUE(isFalse(missing->Insert()));
    EXPECT_TRUE(db.statements.isEmpty());

    auto m = bound("Mappature");
    m->setData("CodMappatura", "C1");
    t.dialogs.clear();
    m->setData("codmappatura", "C2");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              "Error Fieldname Not Valid" + kCr + "codmappatura" + kCr + kCr + "(CmDataControl.Data Let)");
    EXPECT_EQ(m->Data("CodMappatura").text(), "C1");
    EXPECT_TRUE(m->Data("codmappatura").isEmpty());

    // A database object that did not open: whoever opened it has told the user why, and
    // the record binds nothing and shows nothing ("Driver not loaded" among others).
    DB_SQLite closed(t.dialogs, t.folder.path());
    CmDataControl r(t.ctx, std::shared_ptr<DB_Interface>(&closed, [](DB_Interface*) {}));
    t.dialogs.clear();
    r.setDataSource("Mappature");
    r.setData("CodMappatura", "C1");
    EXPECT_FALSE(r.Search());
    EXPECT_TRUE(isFalse(r.Update()));
    EXPECT_TRUE(isFalse(r.Delete()));
    r.AutoIncrement();
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.columnNames().isEmpty());
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(Record, ATableWithoutAKeyIsRefusedWithOneBoxAndKeepsEveryRow)
{
    // The delivered table without its key, and a table whose named index is not there.
    archive.exec(mappatureSchemaWithoutKey(
        "SenzaChiave", {"INSERT INTO SenzaChiave (CodMappatura, NSerie, Annotazioni) VALUES ('A1', 'SN-1', 'prima'), "
                        "('B2', 'SN-2', 'seconda'), ('C3', 'SN-3', 'terza')",
                        "INSERT INTO Tagliandi VALUES ('AB123CD', 1, 1500, 'tagliando')"}));
    const QStringList before = archive.rows("SELECT * FROM SenzaChiave ORDER BY CodMappatura");
    ASSERT_EQ(before.size(), 3);

    struct Case {
        QString table, key, allRows;
    };
    const Case cases[] = {
        {"SenzaChiave", "PrimaryKey", "SELECT * FROM SenzaChiave ORDER BY CodMappatura"},
        {"Tagliandi", "AltroIndice", "SELECT * FROM Tagliandi"},
    };
    for (const Case& c : cases) {
        const QStringList rows = archive.rows(c.allRows);
        t.dialogs.clear();
        db.statements.clear();
        auto r = bound(c.table, c.key);
        ASSERT_EQ(t.dialogs.messages.size(), 1u) << c.table.toStdString();
        EXPECT_EQ(t.dialogs.last().text, t.ctx.languageText("ArchivioMappeSenzaChiave").arg(c.table));
        EXPECT_TRUE(t.dialogs.last().text.contains(c.table));
        EXPECT_EQ(t.dialogs.last().style, vbCritical);
        EXPECT_TRUE(r->refused());

        // Picking a code loads nothing (not the first row's serial number and notes).
        r->setData("CodMappatura", "B2");
        EXPECT_FALSE(r->Search());
        EXPECT_FALSE(r->ExistRecord());
        EXPECT_TRUE(r->Data("NSerie").isEmpty());
        r->setData("Annotazioni", "sovrascritta");
        EXPECT_TRUE(isFalse(r->Update()));
        EXPECT_TRUE(isFalse(r->Delete()));
        r->setData("CodMappatura", "D4");
        EXPECT_TRUE(isFalse(r->Insert()));
        r->AutoIncrement();
        EXPECT_FALSE(r->DataChanged());

        EXPECT_TRUE(db.statements.isEmpty()) << db.statements.join('|').toStdString();
        EXPECT_EQ(archive.rows(c.allRows), rows) << c.table.toStdString();
        EXPECT_EQ(t.dialogs.messages.size(), 1u) << t.dialogs.texts().join('|').toStdString();
    }
    EXPECT_EQ(archive.rows("SELECT * FROM SenzaChiave ORDER BY CodMappatura"), before);
}

TEST_F(Record, ValuesAreConvertedToTheirColumnsType)
{
    archive.exec({"CREATE TABLE Prove (Id INTEGER NOT NULL PRIMARY KEY, Ok BOOLEAN, N SMALLINT, T DATETIME, "
                  "Testo TEXT(10), Memo LONGTEXT)"});
    auto r = bound("Prove");
    QSignalSpy refused(r.get(), &CmDataControl::DataError);

    r->setData("Ok", true);
    EXPECT_EQ(r->Data("Ok").text(), "Y");
    r->setData("Ok", 0);
    EXPECT_EQ(r->Data("Ok").text(), "N");
    r->setData("Ok", -1);
    r->setData("Ok", "True");  // not a number: refused, the value stays
    EXPECT_EQ(r->Data("Ok").text(), "Y");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toString(), "Ok");
    EXPECT_EQ(refused[0][1].toString(), "DataError");

    r->setData("N", "12,4");  // the user's decimal comma
    EXPECT_EQ(r->Data("N").number(), 12);
    r->setData("N", "dodici");
    EXPECT_EQ(r->Data("N").number(), 12);
    EXPECT_EQ(refused.count(), 2);
    r->setData("N", 40000);  // passes the test but does not fit
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text,
              "Error N° 6223" + kCr + "Errore di Conversione" + kCr + kCr + "(CmDataControl.Casting)");
    EXPECT_TRUE(r->Data("N").isEmpty());  // the failed conversion's empty value differs from 12

    r->setData("T", "01/05/2024");
    EXPECT_EQ(r->Data("T").date(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    r->setData("T", "ieri");
    EXPECT_EQ(refused.count(), 3);
    r->setData("Testo", 1.5);
    EXPECT_EQ(r->Data("Testo").text(), "1,5");
    r->setData("Memo", LooseValue::Null());
    EXPECT_EQ(r->Data("Memo").text(), "");
}

TEST_F(Record, AColumnOfATypeWithoutConversionRefusesTheTableWithOneBox)
{
    // Declared types the record has no conversion for, as SQLite keeps them.
    const QString types[] = {"REAL", "INT", "NUMERIC", "FLOAT", "BLOB", "VARCHAR", "", "GUID", "MEMO", "CHAR"};
    int n = 0;
    for (const QString& type : types) {
        const QString table = "Prove" + QString::number(++n);
        archive.exec({"CREATE TABLE " + table + " (Id INTEGER NOT NULL PRIMARY KEY, Testo TEXT(10), Nota " + type + ")",
                      "INSERT INTO " + table + " VALUES (1, 'uno', 'nota uno'), (2, 'due', 'nota due')"});
        const QString all = "SELECT * FROM " + table + " ORDER BY Id";
        const QStringList rows = archive.rows(all);
        t.dialogs.clear();
        db.statements.clear();

        auto r = bound(table);
        ASSERT_EQ(t.dialogs.messages.size(), 1u) << type.toStdString() << ": " << t.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(t.dialogs.last().text, t.ctx.languageText("ArchivioMappeTipoColonna").arg("Nota", table, type));
        EXPECT_TRUE(t.dialogs.last().text.contains("\"" + type + "\"")) << t.dialogs.last().text.toStdString();
        EXPECT_EQ(t.dialogs.last().style, vbCritical);
        EXPECT_TRUE(r->refused());
        EXPECT_TRUE(r->columnNames().isEmpty());

        r->setData("Id", 1);
        EXPECT_FALSE(r->Search());
        r->setData("Testo", "cambiato");
        r->setData("Nota", "cambiata");
        EXPECT_TRUE(isFalse(r->Update()));
        EXPECT_TRUE(isFalse(r->Delete()));
        r->setData("Id", 3);
        EXPECT_TRUE(isFalse(r->Insert()));
        EXPECT_TRUE(db.statements.isEmpty()) << db.statements.join('|').toStdString();
        EXPECT_EQ(archive.rows(all), rows) << type.toStdString();
        EXPECT_EQ(t.dialogs.messages.size(), 1u) << type.toStdString() << ": " << t.dialogs.texts().join('|').toStdString();
    }
}

TEST_F(Record, ADecimalColumnShowsTheNullItCannotConvertAtBinding)
{
    archive.exec({"CREATE TABLE Decimali (Id INTEGER PRIMARY KEY, D DECIMAL(10,2))"});
    auto d = bound("Decimali");
    ASSERT_EQ(t.dialogs.messages.size(), 2u);  // current and stored value
    EXPECT_EQ(t.dialogs.last().text, "Error N° 94" + kCr + "Invalid use of Null" + kCr + kCr + "(CmDataControl.Casting)");
    EXPECT_FALSE(d->refused());
    d->setData("D", "2,5");
    EXPECT_EQ(d->Data("D").number(), 2.5);
}

TEST_F(Record, SearchLoadsAValueThatFailsItsTestAsNull)
{
    archive.exec({"CREATE TABLE Prove (Id INTEGER NOT NULL PRIMARY KEY, N SMALLINT, Testo TEXT(10))",
                  "INSERT INTO Prove VALUES (1, 'abc', 'ok')"});
    auto r = bound("Prove");
    QSignalSpy refused(r.get(), &CmDataControl::DataError);
    r->setData("Id", 1);
    ASSERT_TRUE(r->Search());
    EXPECT_TRUE(r->Data("N").isNull());
    EXPECT_EQ(r->Data("Testo").text(), "ok");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toString(), "N");
}

TEST_F(Record, DataChangedComparesLikeTheRowWasRead)
{
    archive.exec({"CREATE TABLE Prove (Id INTEGER NOT NULL PRIMARY KEY, N SMALLINT, Testo TEXT(10), Memo LONGTEXT)",
                  "INSERT INTO Prove VALUES (1, 'abc', 'ok', 'm')", "INSERT INTO Prove VALUES (2, 3, 'ok', 'm')"});
    auto r = bound("Prove");
    r->setData("Id", 1);
    ASSERT_TRUE(r->Search());
    ASSERT_TRUE(r->Data("N").isNull());
    r->setData("N", 5);  // against a Null: never a difference, so the Null stays
    EXPECT_FALSE(r->DataChanged());
    EXPECT_TRUE(r->Data("N").isNull());

    r->setData("Id", 2);
    ASSERT_TRUE(r->Search());
    EXPECT_FALSE(r->DataChanged());
    r->setData("Testo", "ok   ");  // trailing blanks of a text do not count
    EXPECT_FALSE(r->DataChanged());
    r->setData("N", 3.2);  // converted to a whole number: the same
    EXPECT_FALSE(r->DataChanged());
    r->setData("Memo", "m ");  // a memo's blanks count
    EXPECT_TRUE(r->DataChanged());
    r->setData("Memo", "m");
    EXPECT_FALSE(r->DataChanged());
    r->setData("Testo", "altro");
    EXPECT_TRUE(r->DataChanged());
    EXPECT_EQ(r->Update().number(), -1);
    EXPECT_FALSE(r->DataChanged());
}

TEST_F(Record, ARefusedStatementIsAnsweredWithItsNumberAndText)
{
    archive.exec({"CREATE TRIGGER NoKm BEFORE INSERT ON Tagliandi WHEN NEW.Km < 0 BEGIN SELECT RAISE(ABORT, 'km'); END"});
    auto r = bound("Tagliandi");
    r->setData("Targa", "AB123CD");
    r->setData("Num", 1);
    r->setData("Km", -5);
    EXPECT_EQ(r->Insert().number(), 1811);  // a constraint, raised by a trigger
    EXPECT_EQ(r->ExecuteError(), "km\r\n\r\n");
    EXPECT_TRUE(t.dialogs.messages.empty());  // the record shows nothing of a refused statement
    r->setData("Km", 5);
    EXPECT_EQ(r->Insert().number(), -1);
    EXPECT_EQ(r->ExecuteError(), "");
    EXPECT_EQ(r->Insert().number(), 1555);  // the primary key is taken
    EXPECT_EQ(r->ExecuteError(), "UNIQUE constraint failed: Tagliandi.Targa, Tagliandi.Num\r\n\r\n");
}

TEST_F(Record, BindingTwiceListsEveryColumnTwice)
{
    auto r = bound("Tagliandi");
    r->setDataSource("Tagliandi");
    EXPECT_EQ(r->columnNames(), (QStringList{"Targa", "Num", "Km", "Note", "Targa", "Num", "Km", "Note"}));
    r->setData("Km", 7);
    EXPECT_EQ(r->Data("Km").number(), 7);
    // Each name stands twice among the statement's parameters: the second is never found.
    EXPECT_EQ(r->Insert().number(), 6220);
    EXPECT_EQ(t.dialogs.last().text,
              "Error N° 6220" + kCr + "Parametro non trovato nella query" + kCr + kCr + "(CmDataControl.Insert)");
    EXPECT_EQ(archive.rows("SELECT count(*) FROM Tagliandi"), QStringList{"0"});
}

TEST_F(Record, TwoRecordsShareTheDatabaseObject)
{
    auto first = bound("Mappature");
    auto second = bound("Mappature");
    EXPECT_EQ(first->CMDB(), second->CMDB());
    EXPECT_EQ(first->CMDB(), t.ctx.DBGlobale);
    first->setData("CodMappatura", "M1");
    first->setData("Annotazioni", "da uno");
    EXPECT_EQ(first->Insert().number(), -1);
    second->setData("CodMappatura", "m1");
    ASSERT_TRUE(second->Search());
    EXPECT_EQ(second->Data("Annotazioni").text(), "da uno");
}
