// The map-set business object on a real archive file: the list, the search by code and
// the three changes in their transactions.
#include <gtest/gtest.h>

#include "archive/ArchiveFixture.h"
#include "archive/CmDataControl.h"
#include "archive/OB_Mappature.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <functional>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Starts from the first record each time, so a list can be read again. No list at all gives no
// codes, just as an empty one does.
QStringList codesOf(const RecordsetPtr& rs)
{
    QStringList codes;
    if (!rs) return codes;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) codes << rs->Fields("CodMappatura").text();
    return codes;
}

// The serial numbers hold the signs that mean something in a LIKE pattern, %, _ and \, beside a
// plain AxB that an unescaped pattern would wrongly find. XAB holds AB, but not at its start. The
// codes mix cases to show sorting and searching without regard to case.
struct BusinessObject : ::testing::Test {
    TestContext t;
    ArchiveFile archive{mappatureSchema({
                         "INSERT INTO Mappature (CodMappatura, NSerie, Annotazioni, MP_Molt_rpmmap) VALUES "
                         "('B2', 'ab2', 'seconda', '0000016000'), ('a1', 'AB1', 'prima', '0000015000'), "
                         "('C3', 'XAB', NULL, NULL), ('D4', 'A%B', NULL, NULL), ('E5', 'AxB', NULL, NULL), "
                         "('F6', 'A_B', NULL, NULL), ('G7', 'A\\B', NULL, NULL), ('CAR', 'Z', 'auto', NULL)"})};
    RecordingDB_SQLite& db = openRecordingArchive(t, archive.path());
    // Comes after db, because the object is made from the context and the archive must already be
    // open in it.
    OB_Mappature ob{t.ctx};

    // Drops what opening the archive and making the object recorded, so the tests see only their
    // own statements and boxes.
    void SetUp() override
    {
        db.statements.clear();
        t.dialogs.clear();
    }
    QStringList row(const QString& code) const
    {
        return archive.rows("SELECT CodMappatura, NSerie, Annotazioni, MP_Molt_rpmmap FROM Mappature WHERE CodMappatura = '" +
                            code + "'");
    }
};

}  // namespace

TEST_F(BusinessObject, ListsByCodeAndSerialNumberPrefix)
{
    struct Case {
        LooseValue code, serial;
        QStringList codes;
        QString statement;
    };
    // Null and empty values set no condition. The serial number is a prefix and LIKE ignores case,
    // so AB finds ab2 and AB1 but not XAB. A_ is escaped to A\_ and finds only F6; unescaped, its
    // _ would stand for any character and AxB would match too.
    const Case cases[] = {
        {"", "", {"a1", "B2", "C3", "CAR", "D4", "E5", "F6", "G7"}, "SELECT * FROM Mappature ORDER BY CodMappatura"},
        {LooseValue::Null(), LooseValue(), {"a1", "B2", "C3", "CAR", "D4", "E5", "F6", "G7"},
         "SELECT * FROM Mappature ORDER BY CodMappatura"},
        {"", "AB", {"a1", "B2"},
         "SELECT * FROM Mappature WHERE  NSerie like 'AB%' ESCAPE '\\'  ORDER BY CodMappatura"},
        {"", "A%", {"D4"}, "SELECT * FROM Mappature WHERE  NSerie like 'A\\%%' ESCAPE '\\'  ORDER BY CodMappatura"},
        {"", "A_", {"F6"}, "SELECT * FROM Mappature WHERE  NSerie like 'A\\_%' ESCAPE '\\'  ORDER BY CodMappatura"},
        {"", "A\\", {"G7"}, "SELECT * FROM Mappature WHERE  NSerie like 'A\\\\%' ESCAPE '\\'  ORDER BY CodMappatura"},
        {"b2", "AB", {"B2"},
         "SELECT * FROM Mappature WHERE  CodMappatura = 'b2'  AND NSerie like 'AB%' ESCAPE '\\'  ORDER BY CodMappatura"},
        {"car", "", {"CAR"}, "SELECT * FROM Mappature WHERE  CodMappatura = 'car'  ORDER BY CodMappatura"},
        {"", "nessuno", {}, "SELECT * FROM Mappature WHERE  NSerie like 'nessuno%' ESCAPE '\\'  ORDER BY CodMappatura"},
    };
    for (const Case& c : cases) {
        db.statements.clear();
        EXPECT_TRUE(ob.CreateList(c.code, c.serial)) << c.statement.toStdString();
        EXPECT_EQ(codesOf(ob.List()), c.codes) << c.statement.toStdString();
        // Exactly one statement for each list, with the conditions in the order code, then serial
        // number.
        EXPECT_EQ(db.statements, QStringList{c.statement});
    }
    EXPECT_EQ(ob.CodMappatura().text(), "");  // the last call's values, converted
    EXPECT_EQ(ob.NSerie().text(), "nessuno");
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();

    // Renaming the table makes the next SELECT fail. The earlier list must then be gone, so that
    // old rows are not taken for the new result.
    archive.exec({"ALTER TABLE Mappature RENAME TO Vecchie"});
    EXPECT_FALSE(ob.CreateList("", ""));
    EXPECT_EQ(ob.List(), nullptr);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_TRUE(t.dialogs.last().text.endsWith("(method CreateRecordset)"));
}

TEST_F(BusinessObject, SearchesACodeWithoutRegardToCase)
{
    EXPECT_FALSE(ob.SearchFromKey(LooseValue::Null()));
    EXPECT_FALSE(ob.SearchFromKey(""));
    // Null and empty codes are answered without asking the database.
    EXPECT_TRUE(db.statements.isEmpty());

    ASSERT_TRUE(ob.SearchFromKey("car"));
    // The object takes the code as the table spells it, not as it was searched for.
    EXPECT_EQ(ob.CodMappatura().text(), "CAR");
    EXPECT_EQ(ob.Annotazioni().text(), "auto");
    // Filling the fields from a row does not count as a change.
    EXPECT_FALSE(ob.DataChanged());
    EXPECT_FALSE(ob.SearchFromKey("nessuna"));
    EXPECT_EQ(ob.Annotazioni().text(), "auto");  // nothing loaded
}

TEST_F(BusinessObject, InsertsOnlyACodeThatIsNotThere)
{
    ob.setCodMappatura("b2");
    ob.setAnnotazioni("doppione");
    // b2 is the same code as B2, so the insert is refused after its lookup: one SELECT and no
    // transaction.
    EXPECT_FALSE(ob.Insert());
    EXPECT_EQ(db.statements, QStringList{"SELECT * FROM Mappature WHERE  CodMappatura = 'b2'"});
    EXPECT_EQ(row("B2"), QStringList{"B2|ab2|seconda|0000016000"});

    db.statements.clear();
    ob.setCodMappatura("H8");
    ob.setNSerie("SN8");
    EXPECT_TRUE(ob.Insert());
    // The lookup that finds nothing, then BEGIN, INSERT and COMMIT.
    ASSERT_EQ(db.statements.size(), 4);
    EXPECT_EQ(db.statements[1], "BEGIN");
    // Fields that were never set are stored as 0 and as empty texts, not as NULL.
    EXPECT_TRUE(db.statements[2].startsWith("INSERT INTO Mappature VALUES ('H8',0,0,0,'','',"));
    EXPECT_EQ(db.statements[3], "COMMIT");
    // The notes were set before the refused insert; the refusal left them in the object, so they
    // are stored with the new code.
    EXPECT_EQ(row("H8"), QStringList{"H8|SN8|doppione|"});

    // A let of a value that does not convert leaves DataWrong false as any let does.
    ob.setNRigheMoltRpmMap("nove");
    EXPECT_FALSE(ob.DataWrong());
    EXPECT_EQ(ob.NRigheMoltRpmMap().number(), 0);
    EXPECT_EQ(ob.PositionList(), 0);
}

TEST_F(BusinessObject, ARefusedStatementCommitsNothing)
{
    // One trigger for each kind of change, so that the statement itself is refused inside an open
    // transaction while lookups still work.
    archive.exec({"CREATE TRIGGER NoUpd BEFORE UPDATE ON Mappature BEGIN SELECT RAISE(ABORT, 'no update'); END",
                  "CREATE TRIGGER NoIns BEFORE INSERT ON Mappature BEGIN SELECT RAISE(ABORT, 'no insert'); END",
                  "CREATE TRIGGER NoDel BEFORE DELETE ON Mappature BEGIN SELECT RAISE(ABORT, 'no delete'); END"});
    ASSERT_TRUE(ob.SearchFromKey("a1"));
    ob.setAnnotazioni("cambiata");
    db.statements.clear();
    EXPECT_FALSE(ob.Update());
    // BEGIN, the refused UPDATE and ROLLBACK; a COMMIT is never tried.
    ASSERT_EQ(db.statements.size(), 3);
    EXPECT_EQ(db.statements.front(), "BEGIN");
    EXPECT_EQ(db.statements.back(), "ROLLBACK");
    EXPECT_EQ(ob.ExecuteError(), "no update\r\n\r\n");

    EXPECT_FALSE(ob.Delete());
    EXPECT_EQ(ob.ExecuteError(), "no delete\r\n\r\n");
    // A code that is not in the table, so that Insert gets past its own lookup and reaches the
    // refused statement.
    ob.setCodMappatura("Z9");
    EXPECT_FALSE(ob.Insert());
    EXPECT_EQ(ob.ExecuteError(), "no insert\r\n\r\n");
    EXPECT_EQ(db.statements.back(), "ROLLBACK");
    EXPECT_EQ(row("a1"), QStringList{"a1|AB1|prima|0000015000"});
    EXPECT_EQ(archive.rows("SELECT count(*) FROM Mappature"), QStringList{"8"});
    // A refused statement is left to the caller in ExecuteError; the object shows no box of its
    // own.
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();

    // Nothing stays open: the next change runs in a transaction of its own.
    archive.exec({"DROP TRIGGER NoUpd"});
    // If one of the failed changes had left its transaction open, this BEGIN would fail, as SQLite
    // does not nest transactions.
    EXPECT_TRUE(ob.Update());
}

TEST_F(BusinessObject, AnotherConnectionsLockMakesEveryChangeFail)
{
    ASSERT_TRUE(ob.SearchFromKey("a1"));
    ob.setAnnotazioni("cambiata");
    TestConnection other(archive.path());
    // The other connection takes the write lock at once. Reading is still possible, so Insert can
    // look up its code, but no change can be made until the lock is released.
    other.exec({"BEGIN IMMEDIATE"});
    EXPECT_FALSE(ob.Update());
    EXPECT_FALSE(ob.Delete());
    ob.setCodMappatura("Z9");
    EXPECT_FALSE(ob.Insert());
    // The text belongs to the last of the three failures, the insert.
    EXPECT_EQ(ob.ExecuteError(), "database is locked\r\n\r\n");
    other.exec({"ROLLBACK"});
    EXPECT_EQ(row("a1"), QStringList{"a1|AB1|prima|0000015000"});
    EXPECT_EQ(archive.rows("SELECT count(*) FROM Mappature"), QStringList{"8"});
}

TEST_F(BusinessObject, AFailedBeginRunsNothingAndAFailedCommitKeepsNothing)
{
    ASSERT_TRUE(ob.SearchFromKey("a1"));
    ob.setAnnotazioni("cambiata");
    // Calls the base class directly, past the recording layer, to leave a transaction open before
    // Update starts its own. -1 means success.
    ASSERT_EQ(db.DB_SQLite::TransactionBegin(), -1);  // one is open already: a second does not begin
    db.statements.clear();
    EXPECT_FALSE(ob.Update());
    // Neither an UPDATE nor a ROLLBACK follows: a transaction that Update did not begin is not its
    // to end.
    EXPECT_EQ(db.statements, QStringList{"BEGIN"});
    ASSERT_EQ(t.dialogs.messages.size(), 1u);  // the layer's own box
    EXPECT_TRUE(t.dialogs.last().text.endsWith("(method TransactionBegin"));
    // Ends the transaction that was opened by hand above.
    ASSERT_EQ(db.DB_SQLite::TransactionRollback(), -1);

    // A reader's lock lets the change run but not be committed.
    TestConnection reader(archive.path());
    // BEGIN alone takes no lock; it is the SELECT that takes the read lock, which is then held
    // until the transaction ends.
    reader.exec({"BEGIN", "SELECT count(*) FROM Mappature"});
    db.statements.clear();
    t.dialogs.clear();
    EXPECT_FALSE(ob.Update());
    ASSERT_EQ(db.statements.size(), 4);
    // The failed COMMIT has to be followed by a ROLLBACK, or the changed row would stay pending
    // and the next BEGIN would fail.
    EXPECT_EQ(db.statements[2], "COMMIT");
    EXPECT_EQ(db.statements[3], "ROLLBACK");
    EXPECT_EQ(t.dialogs.texts().size(), 1);
    EXPECT_TRUE(t.dialogs.last().text.endsWith("(method TransactionCommit"));
    reader.exec({"ROLLBACK"});
    EXPECT_EQ(row("a1"), QStringList{"a1|AB1|prima|0000015000"});
    // The object still holds the changed notes after the failure, so the same call stores them
    // once the reader is gone.
    EXPECT_TRUE(ob.Update());
    EXPECT_EQ(row("a1"), QStringList{"a1|AB1|cambiata|0000015000"});
}

TEST_F(BusinessObject, AutoIncrementFillsNothing)
{
    ASSERT_TRUE(ob.SearchFromKey("B2"));
    // The statement asks for the highest value of a field without a name, which SQLite rejects as
    // a syntax error. The result is empty, and the loaded row stays as it was and unchanged.
    EXPECT_TRUE(ob.AutoIncrement().isEmpty());
    EXPECT_EQ(ob.CodMappatura().text(), "B2");
    EXPECT_FALSE(ob.DataChanged());
    EXPECT_EQ(db.statements.back(), "SELECT MAX (Mappature. ) as Prog  FROM Mappature  WHERE CodMappatura = 'B2'");
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_TRUE(t.dialogs.last().text.startsWith("Error:  1\n"));
    EXPECT_TRUE(t.dialogs.last().text.endsWith("(method CreateRecordset)"));
}

TEST_F(BusinessObject, DeletesItsRow)
{
    ASSERT_TRUE(ob.SearchFromKey("c3"));
    EXPECT_TRUE(ob.Delete());
    // The search for "c3" loaded the stored spelling, and that is what the DELETE uses. mid(1)
    // skips the SELECT of the search.
    EXPECT_EQ(db.statements.mid(1), (QStringList{"BEGIN", "DELETE FROM Mappature WHERE CodMappatura = 'C3'", "COMMIT"}));
    EXPECT_TRUE(row("C3").isEmpty());
    // After the delete the object is empty too, so it no longer names a row that is gone.
    EXPECT_EQ(ob.CodMappatura().text(), "");
}

// An error raised in the layer has to leave the object with its number and description kept and
// its source replaced by the operation. Any open transaction must be rolled back on the way out.
TEST_F(BusinessObject, AnErrorThatEscapesTheLayerIsRaisedAgainWithTheOperation)
{
    struct Case {
        const char* raiseIn;
        const char* source;
        std::function<bool(OB_Mappature&)> call;
        QStringList statements;  // from the first transaction call on
    };
    // TransactionCommit raises after the change has run, so each of the three changes must show a
    // ROLLBACK. CreateList opens no transaction and expects none of these calls.
    const Case cases[] = {
        {"TransactionCommit", "OB_Mappature.Update", [](OB_Mappature& o) { return o.Update(); },
         {"BEGIN", "UPDATE", "COMMIT", "ROLLBACK"}},
        {"TransactionCommit", "OB_Mappature.Delete", [](OB_Mappature& o) { return o.Delete(); },
         {"BEGIN", "DELETE", "COMMIT", "ROLLBACK"}},
        {"TransactionCommit", "OB_Mappature.Insert",
         [](OB_Mappature& o) {
             o.setCodMappatura("Z9");
             return o.Insert();
         },
         {"BEGIN", "INSERT", "COMMIT", "ROLLBACK"}},
        {"CreateRecordset", "OB_Mappature.CreateList", [](OB_Mappature& o) { return o.CreateList("", "AB"); }, {}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so none starts from what an earlier failure left behind.
        OB_Mappature o(t.ctx);
        ASSERT_TRUE(o.SearchFromKey("a1"));
        o.setAnnotazioni("cambiata");
        db.statements.clear();
        db.raiseIn = c.raiseIn;
        try {
            c.call(o);
            // Records the failure but goes on, so that raiseIn is still cleared for the next case.
            ADD_FAILURE() << c.source << ": nothing raised";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, 3035) << c.source;
            EXPECT_EQ(e.source, c.source);
            EXPECT_EQ(e.description, "Risorse di sistema esaurite.") << c.source;
        }
        // Must be cleared before the next turn, whose SearchFromKey would otherwise run into the
        // same fault.
        db.raiseIn.clear();
        QStringList calls;  // each statement by its first word
        for (const QString& s : db.statements) calls << s.section(' ', 0, 0);
        // Insert looks up its code before it begins, so the comparison starts at BEGIN. Without a
        // BEGIN the index is -1, and mid(-1) would not give the empty list that is expected.
        const int first = calls.indexOf("BEGIN");
        EXPECT_EQ(first < 0 ? QStringList{} : calls.mid(first), c.statements) << c.source;
        EXPECT_EQ(row("a1"), QStringList{"a1|AB1|prima|0000015000"}) << c.source;
        EXPECT_EQ(archive.rows("SELECT count(*) FROM Mappature"), QStringList{"8"}) << c.source;
    }
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

// The missing key is found when the object is made and told once. After that each call fails
// quietly, without another box.
TEST(BusinessObjectWithoutAKey, RefusesEveryChangeWithOneBoxAndKeepsEveryRow)
{
    ArchiveWithoutAKey a;
    TestContext& t = a.t;
    const QStringList rows{"A1|SN-1|prima", "B2|SN-2|seconda", "C3|SN-3|terza"};
    ASSERT_EQ(a.rows(), rows);
    t.dialogs.clear();

    OB_Mappature ob(t.ctx);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.languageText("ArchivioMappeSenzaChiave").arg("Mappature"));
    EXPECT_EQ(t.dialogs.last().style, vbCritical);
    EXPECT_FALSE(ob.usable());

    // Picking a code shows nothing of the first row.
    EXPECT_FALSE(ob.SearchFromKey("B2"));
    // ValStr turns the unset value into text, so that it can be compared with the empty string.
    EXPECT_EQ(ValStr(ob.NSerie()), "");
    EXPECT_EQ(ValStr(ob.Annotazioni()), "");
    ob.setCodMappatura("B2");
    ob.setAnnotazioni("sovrascritta");
    EXPECT_FALSE(ob.Update());
    EXPECT_FALSE(ob.Delete());
    // Even a code that is not in the table is refused: the missing key stops an insert as well,
    // not only changes to existing rows.
    ob.setCodMappatura("D4");
    EXPECT_FALSE(ob.Insert());
    EXPECT_FALSE(ob.CreateList("", ""));
    EXPECT_EQ(ob.List(), nullptr);

    EXPECT_TRUE(a.db.statements.isEmpty()) << a.db.statements.join('|').toStdString();  // not even a transaction
    EXPECT_EQ(a.rows(), rows);
    // Still the one box from the making of the object, after all the refused calls.
    EXPECT_EQ(t.dialogs.messages.size(), 1u) << t.dialogs.texts().join('|').toStdString();
}

TEST_F(BusinessObject, AFullDiskIsToldOnceAndKeepsEveryRow)
{
    const QStringList before = archive.rows("SELECT * FROM Mappature ORDER BY CodMappatura");
    // The file's size now, from which the limit below leaves 1024 bytes of room for a text of
    // 200,000 letters.
    const qint64 size = QFileInfo(archive.path()).size();
    ob.setCodMappatura("H8");
    ob.setAnnotazioni(QString(200000, QLatin1Char('n')));  // far more than the room left
    {
        // The limit holds only inside these braces, so the checks and the second insert run
        // without it.
        FileSizeLimit full(static_cast<rlim_t>(size + 1024));
        EXPECT_FALSE(ob.Insert());
    }
    // The commit failed and SQLite rolled the transaction back itself: one box for the
    // commit, none for the rollback that then had nothing to do.
    ASSERT_EQ(t.dialogs.messages.size(), 1u) << t.dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(t.dialogs.last().text.endsWith("(method TransactionCommit")) << t.dialogs.last().text.toStdString();
    QStringList calls;  // each statement by its first word
    for (const QString& s : db.statements) calls << s.section(' ', 0, 0);
    // The INSERT itself passes, since SQLite keeps the changed pages in memory; the lack of room
    // shows at the COMMIT. The ROLLBACK is still called.
    EXPECT_EQ(calls, (QStringList{"SELECT", "BEGIN", "INSERT", "COMMIT", "ROLLBACK"}));
    EXPECT_EQ(archive.rows("SELECT * FROM Mappature ORDER BY CodMappatura"), before);

    // Nothing stays open: with room again the same row is stored.
    t.dialogs.clear();
    // The object kept its fields through the failure, so nothing has to be set again.
    EXPECT_TRUE(ob.Insert());
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(archive.rows("SELECT length(Annotazioni) FROM Mappature WHERE CodMappatura = 'H8'"), QStringList{"200000"});
}
