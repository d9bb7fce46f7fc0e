// The archive's save and delete windows, driven as a user would, on a real archive file.
#include <gtest/gtest.h>

#include "archive/ArchiveFixture.h"
#include "archive/ArchiveForms.h"
#include "archive/OB_Mappature.h"
#include "archive/frmDelMappatura.h"
#include "archive/frmSaveMappatura.h"
#include "core/GeneralFunction.h"
#include "support/LocaleScope.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Each test gets a context and an archive file of its own holding three rows. The codes mix cases
// so that sorting shows: by bytes the order would be CAR, Van, bus, while ignoring case it is bus,
// CAR, Van. Van's notes are NULL, to show how a missing text is displayed.
struct Windows : ::testing::Test {
    TestContext t;
    ArchiveFile archive{mappatureSchema({
                         "INSERT INTO Mappature (CodMappatura, NRigheMoltRpmMap, MP_Molt_rpmmap, NSerie, Annotazioni) "
                         "VALUES ('CAR', 9, '0000016000', 'SN-1', 'prima nota'), ('bus', 7, '0000012000', 'SN-2', 'seconda'), "
                         "('Van', 5, '0000011000', 'SN-3', NULL)"})};
    // Declared after t and archive because its initialiser uses both, and members are initialised
    // in the order they are declared.
    RecordingDB_SQLite& db = openRecordingArchive(t, archive.path());

    // The current set has values that no row of the table holds, so a field filled from the wrong
    // place shows. The boxes are cleared last, so that each test counts from zero.
    void SetUp() override
    {
        t.ctx.state.FileMappaCorrente = "/maps/GPLMaps/Punto.tab";
        t.ctx.state.NSerieCorrente = "SN-0";
        t.ctx.state.AnnotazioniCorrenti = "da salvare";
        t.dialogs.clear();
    }
    // Gives one string for each row found, its columns joined with '|' and a NULL written as
    // "NULL"; an empty list means that there is no such row. The code goes into the statement as
    // it is, so it must not contain an apostrophe.
    QStringList row(const QString& code) const
    {
        return archive.rows(
            "SELECT CodMappatura, NRigheMoltRpmMap, MP_Molt_rpmmap, NSerie, Annotazioni, DataUltimoAggiorn "
            "FROM Mappature WHERE CodMappatura = '" + code + "'");
    }
    // The windows' clock: the last moment of a day, so that a date taken from anywhere
    // but this clock shows.
    static QDateTime now() { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)); }
    // How a save made at now() looks in the table: the same day with its time set to midnight.
    static QString today() { return QStringLiteral("2031-12-31 00:00:00"); }
    const ProgramState& state() const { return t.ctx.state; }
};

// The user picks the n-th code of the list with the keyboard.
void pick(frmDelMappatura& w, int n)
{
    // Real key presses are used, so the signals a combo box sends only for a user's action are
    // sent too. A fresh list stands at -1, so n = 1 takes two presses. It only moves down, and n
    // must be an index in the list: on the last entry Down changes nothing and the loop would not
    // end.
    w.cmbCodici->setFocus();
    while (w.cmbCodici->currentIndex() < n) QTest::keyClick(w.cmbCodici, Qt::Key_Down);
}

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

}  // namespace

// Checks the captions and that the fields start from the program's current state, not from a row
// of the table. Closing the window must also destroy it.
TEST_F(Windows, TheSaveWindowShowsTheCurrentSetInItsLanguage)
{
    // Made with new because this window deletes itself on closing; the QPointer below turns null
    // when that happens.
    auto* w = new frmSaveMappatura(t.ctx);
    QPointer<frmSaveMappatura> open(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Salvataggio mappatura nel database");
    EXPECT_EQ(w->Frame1->title(), "Informazioni da allegare alla mappatura");
    EXPECT_EQ(w->lblCodice->text(), "Codice mappatura:");
    EXPECT_EQ(w->cmdSalva->text(), "&Salva");
    EXPECT_EQ(w->txtCodice->text(), "/maps/GPLMaps/Punto.tab");
    EXPECT_EQ(w->txtNSerie->text(), "SN-0");
    EXPECT_EQ(w->txtNote->toPlainText(), "da salvare");
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());  // fixed
    // 5775 / 15 is 385, the least width in pixels.
    EXPECT_GE(w->width(), 5775 / 15);
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
    QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
    // Delete-on-close only posts a deferred delete, which waits for an event loop. None runs in
    // the test, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}

TEST_F(Windows, AnEmptyCodeIsRefused)
{
    frmSaveMappatura w(t.ctx);
    w.show();
    w.txtCodice->clear();
    // The window is a local variable, so closing it must not delete it. The other tests with a
    // local window switch this off for the same reason.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::mouseClick(w.cmdSalva, Qt::LeftButton);
    // An ASSERT, because last() below needs a message to be there.
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_NOCODE);
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_NOCODE);
    EXPECT_EQ(t.dialogs.last().style, vbExclamation);
    // The refusal leaves the window open so that the user can still type a code.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Windows, SavingAnExistingCodeAsksAndNoChangesNothing)
{
    frmSaveMappatura w(t.ctx);
    // The clock is replaced before any save, because the date is written during the click.
    w.Now = now;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // The stored code is CAR; typing it in lower case must still count as the same code and bring
    // up the question.
    w.txtCodice->setText("car");
    w.txtNSerie->setText("SN-9");
    // The answer has to be queued before the click, since the question is asked and answered while
    // the click is being handled.
    t.dialogs.queueAnswer(vbNo);
    QTest::mouseClick(w.cmdSalva, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_OVERWRITEMAP);
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_OVERWRITEMAP);
    EXPECT_EQ(t.dialogs.last().style, vbQuestion | vbYesNo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtCodice->text(), "car");
    // After a No the program's state still describes the set it had before, although the fields
    // already hold other values.
    EXPECT_EQ(state().FileMappaCorrente, "/maps/GPLMaps/Punto.tab");
    EXPECT_EQ(state().NSerieCorrente, "SN-0");
    // The closing NULL is the date of the last change: not even that was written.
    EXPECT_EQ(row("CAR"), QStringList{"CAR|9|0000016000|SN-1|prima nota|NULL"});

    // A new code after the No: a row of its own, nothing of CAR's copied.
    w.txtCodice->setText("Nuova");
    QTest::mouseClick(w.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(t.dialogs.messages.size(), 1u);  // no question for a new code
    // The 0 and the empty text are the columns that the form does not show. Had the refused save
    // left CAR's row loaded, they would be 9 and 0000016000.
    EXPECT_EQ(row("Nuova"), QStringList{"Nuova|0||SN-9|da salvare|" + today()});
    EXPECT_FALSE(w.isVisible());
    // The state takes over the form's values only now that the row is stored.
    EXPECT_EQ(state().FileMappaCorrente, "Nuova");
    EXPECT_EQ(state().NSerieCorrente, "SN-9");
    EXPECT_EQ(state().AnnotazioniCorrenti, "da salvare");
}

// The other answer to the same question: the row is rewritten from the form, and the columns
// without a field keep their values.
TEST_F(Windows, YesOverwritesTheCodesRowKeepingWhatTheFormDoesNotShow)
{
    frmSaveMappatura w(t.ctx);
    w.Now = now;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.txtCodice->setText("BUS");
    w.txtNSerie->setText("SN-22");
    w.txtNote->setPlainText("riscritta");
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(w.cmdSalva, Qt::LeftButton);
    // Comparing the whole list also proves that no error box followed the question.
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.messages.MESS_OVERWRITEMAP});
    // The row keeps its own spelling "bus" as well as its 7 and 0000012000, while the serial
    // number, notes and date are new. The state below takes the code as it was typed, "BUS".
    EXPECT_EQ(row("bus"), QStringList{"bus|7|0000012000|SN-22|riscritta|" + today()});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state().FileMappaCorrente, "BUS");
    EXPECT_EQ(state().NSerieCorrente, "SN-22");
    EXPECT_EQ(state().AnnotazioniCorrenti, "riscritta");
}

TEST_F(Windows, AFailedStoreKeepsTheGlobalsAndTheWindow)
{
    // The trigger refuses inserts only, so looking up the code still works and the failure comes
    // from the store itself. Its text is what the database reports as the error.
    archive.exec({"CREATE TRIGGER NoIns BEFORE INSERT ON Mappature BEGIN SELECT RAISE(ABORT, 'archivio chiuso'); END"});
    frmSaveMappatura w(t.ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.txtCodice->setText("Nuova");
    QTest::mouseClick(w.cmdSalva, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    // The program's sentence comes first, then the database's own text with the two line ends that
    // the layer adds to it.
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_ERR_DB + "\narchivio chiuso\r\n\r\n");
    EXPECT_EQ(t.dialogs.last().title, "");  // the program's title
    EXPECT_TRUE(w.isVisible());
    // State and window change only after a successful store, so here both are as they were and the
    // user can try again.
    EXPECT_EQ(state().FileMappaCorrente, "/maps/GPLMaps/Punto.tab");
    EXPECT_EQ(state().NSerieCorrente, "SN-0");
    EXPECT_EQ(state().AnnotazioniCorrenti, "da salvare");
    EXPECT_TRUE(row("Nuova").isEmpty());
}

// A date formatted by the user's locale would be stored differently under the two locales. Here
// the text in the column has to be the same for both, and it must read back as the same day.
TEST_F(Windows, TodaysDateIsStoredAsADateInEitherLocale)
{
    for (const QLocale& l : {decimalCommaLocale(), decimalPointLocale()}) {
        // Set before the window is built, so that filling, saving and reading back all run under
        // this locale.
        LocaleScope scope(l);
        // A code for each locale, so that the second save is a new row too and no question is
        // asked.
        const QString code = "Data-" + l.name();
        frmSaveMappatura w(t.ctx);
        w.Now = now;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.txtCodice->setText(code);
        // The handler is called directly, so the window need not be shown.
        w.cmdSalva_Click();
        EXPECT_EQ(archive.rows("SELECT DataUltimoAggiorn FROM Mappature WHERE CodMappatura = '" + code + "'"),
                  QStringList{today()})
            << l.name().toStdString();
        OB_Mappature ob(t.ctx);
        ASSERT_TRUE(ob.SearchFromKey(code));
        // The clock stood at 23:59:59.999. The time is cut off, not rounded, as rounding would
        // give 1 January 2032.
        EXPECT_EQ(ob.DataUltimoAggiorn().date(), QDateTime(QDate(2031, 12, 31), QTime(0, 0))) << l.name().toStdString();
    }
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();
}

// Nothing is selected at the start, so Elimina has no code to work on until the user picks one.
TEST_F(Windows, TheDeleteWindowListsTheCodesWithNoneCurrent)
{
    frmDelMappatura w(t.ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Cancellazione mappatura dal database");
    EXPECT_EQ(w.Frame1->title(), "Ricerca mappatura per codice o numero di serie");
    EXPECT_EQ(w.cmdElimina->text(), "&Elimina");
    EXPECT_EQ(items(*w.cmbCodici), (QStringList{"bus", "CAR", "Van"}));  // by code, case ignored
    EXPECT_EQ(w.cmbCodici->currentIndex(), -1);
    EXPECT_EQ(w.txtNSerie->text(), "");
    // The serial number and the notes only display the picked row; neither can be edited here.
    EXPECT_FALSE(w.txtNSerie->isEnabled());
    EXPECT_TRUE(w.txtNote->isReadOnly());
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(t.dialogs.messages.empty()) << t.dialogs.texts().join('|').toStdString();

    // Elimina before any pick: no code.
    QTest::mouseClick(w.cmdElimina, Qt::LeftButton);
    // The missing code is reported at once, without the delete question before it.
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.messages.MESS_NOCODE});
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_NOCODE);
    EXPECT_EQ(archive.rows("SELECT count(*) FROM Mappature"), QStringList{"3"});
}

TEST_F(Windows, APickShowsSerialAndNotesAndYesDeletes)
{
    auto* w = new frmDelMappatura(t.ctx);
    QPointer<frmDelMappatura> open(w);
    w->show();
    // From -1 this passes over "bus", so the fields must follow each step and end on CAR's values.
    pick(*w, 1);
    EXPECT_EQ(w->cmbCodici->currentText(), "CAR");
    EXPECT_EQ(w->txtNSerie->text(), "SN-1");
    EXPECT_EQ(w->txtNote->toPlainText(), "prima nota");
    pick(*w, 2);
    EXPECT_EQ(w->txtNSerie->text(), "SN-3");
    // Van's NULL notes appear as an empty text and replace the notes of CAR.
    EXPECT_EQ(w->txtNote->toPlainText(), "");

    // Back from Van to CAR with a key of its own, because pick() only moves down.
    QTest::keyClick(w->cmbCodici, Qt::Key_Up);
    t.dialogs.queueAnswer(vbNo);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, t.ctx.messages.MESS_DELETE_MAP);
    // The delete question has its own text but shares its title with the overwrite question of the
    // save window.
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_OVERWRITEMAP);
    EXPECT_EQ(t.dialogs.last().style, vbQuestion | vbYesNo);
    EXPECT_EQ(row("CAR").size(), 1);
    EXPECT_TRUE(w->isVisible());

    // The same window is used again after the No, which must have left CAR selected.
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(w->cmdElimina, Qt::LeftButton);
    EXPECT_TRUE(row("CAR").isEmpty());
    EXPECT_EQ(archive.rows("SELECT CodMappatura FROM Mappature ORDER BY CodMappatura"), (QStringList{"bus", "Van"}));
    // A successful delete closes the window by itself; as above, the deferred delete has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}

TEST_F(Windows, ARowGoneSinceTheListWasMadeIsReported)
{
    frmDelMappatura w(t.ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pick(w, 0);
    EXPECT_EQ(w.txtNSerie->text(), "SN-2");
    // The list was read before this, so it still offers both codes although only Van is left in
    // the table.
    archive.exec({"DELETE FROM Mappature WHERE CodMappatura IN ('bus', 'CAR')"});

    QTest::mouseClick(w.cmdElimina, Qt::LeftButton);  // deleted by another connection after the pick
    // The row is looked for before the question is asked, so the user is told at once and no
    // answer needs to be queued.
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.messages.MESS_NOECU});
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_NOECU);
    EXPECT_EQ(t.dialogs.last().style, vbExclamation);

    pick(w, 1);  // its row cannot be found: the notes go, the serial number stays
    EXPECT_EQ(w.txtNote->toPlainText(), "");
    EXPECT_EQ(w.txtNSerie->text(), "SN-2");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Windows, ALockedDeleteIsReportedAndTheWindowStays)
{
    frmDelMappatura w(t.ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    pick(w, 2);
    TestConnection other(archive.path());
    // Takes the write lock at once but still lets others read. The row can therefore be found and
    // the question asked, and only the delete itself fails.
    other.exec({"BEGIN IMMEDIATE"});
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(w.cmdElimina, Qt::LeftButton);
    other.exec({"ROLLBACK"});
    // The order matters: first the question, answered Yes, then the error.
    EXPECT_EQ(t.dialogs.texts(), (QStringList{t.ctx.messages.MESS_DELETE_MAP, t.ctx.messages.MESS_ERR_DELMAP}));
    EXPECT_EQ(t.dialogs.last().title, t.ctx.messages.INT_ERR_DELMAP);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(row("Van").size(), 1);
}

TEST_F(Windows, AnEmptyListHasNoCodeToDelete)
{
    archive.exec({"DELETE FROM Mappature"});
    frmDelMappatura w(t.ctx);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    EXPECT_EQ(w.cmbCodici->count(), 0);
    // Down has nothing to select in an empty list, so the index stays at -1 and Elimina answers as
    // it does before any pick.
    QTest::keyClick(w.cmbCodici, Qt::Key_Down);
    QTest::mouseClick(w.cmdElimina, Qt::LeftButton);
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.messages.MESS_NOCODE});
}

TEST_F(Windows, ByNameTheDeleteWindowOpensNotModalAndTheSaveWindowIsThere)
{
    // Puts the archive's windows into the context's forms, after which they can be asked for by
    // name.
    registerArchiveForms(t.ctx);
    QWidget* del = t.ctx.forms.show("frmDelMappatura");
    ASSERT_NE(dynamic_cast<frmDelMappatura*>(del), nullptr);
    EXPECT_TRUE(del->isVisible());
    EXPECT_FALSE(del->isModal());
    EXPECT_TRUE(del->isWindow());
    EXPECT_EQ(t.ctx.forms.show("frmDelMappatura"), del);  // brought to the front, not a second one
    // Unlike show(), load() is only used here to get the window, whose type is then checked.
    QWidget* save = t.ctx.forms.load("frmSaveMappatura");
    ASSERT_NE(dynamic_cast<frmSaveMappatura*>(save), nullptr);
    // Neither window was closed, so delete-on-close never ran and the test deletes both itself.
    delete save;
    delete del;
}

TEST_F(Windows, ErrorsRaisedAgainAreShownWithTheirSourceAndTheWindowsStay)
{
    // raiseIn names the layer's method that raises an error. It is set before the window is built
    // and cleared after it is shown, so it covers the reading of the list wherever that happens
    // between the two.
    db.raiseIn = "CreateRecordset";
    frmDelMappatura del(t.ctx);
    del.setAttribute(Qt::WA_DeleteOnClose, false);
    del.show();
    db.raiseIn.clear();
    EXPECT_EQ(del.cmbCodici->count(), 0);
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    // The box gives the number, the description and, in brackets, the operation of the business
    // object in which the error came up.
    EXPECT_EQ(t.dialogs.last().text, "Error N° 3035\rRisorse di sistema esaurite.\r\r(OB_Mappature.CreateList)");
    EXPECT_EQ(t.dialogs.last().style, vbCritical);
    EXPECT_TRUE(del.isVisible());

    t.dialogs.clear();
    // Built after the fault was removed, so this window has a filled list to pick from.
    frmDelMappatura other(t.ctx);
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    other.show();
    pick(other, 1);
    // By the time the commit raises, the DELETE has already run. CAR being there at the end shows
    // that it was rolled back.
    db.raiseIn = "TransactionCommit";
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(other.cmdElimina, Qt::LeftButton);
    db.raiseIn.clear();
    EXPECT_EQ(t.dialogs.texts(), (QStringList{t.ctx.messages.MESS_DELETE_MAP,
                                              "Error N° 3035\rRisorse di sistema esaurite.\r\r(OB_Mappature.Delete)"}));
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(row("CAR").size(), 1);

    t.dialogs.clear();
    frmSaveMappatura save(t.ctx);
    save.setAttribute(Qt::WA_DeleteOnClose, false);
    save.show();
    save.txtCodice->setText("Nuova");
    // The same fault while saving: the INSERT has run, yet no row may remain and the state must
    // not take the new code.
    db.raiseIn = "TransactionCommit";
    QTest::mouseClick(save.cmdSalva, Qt::LeftButton);
    db.raiseIn.clear();
    EXPECT_EQ(t.dialogs.texts(), QStringList{"Error N° 3035\rRisorse di sistema esaurite.\r\r(OB_Mappature.Insert)"});
    EXPECT_TRUE(save.isVisible());
    EXPECT_EQ(state().FileMappaCorrente, "/maps/GPLMaps/Punto.tab");
    EXPECT_TRUE(row("Nuova").isEmpty());
}

// Without a key one row cannot be told from another, so both windows must refuse the table. This
// uses an archive of its own instead of the fixture's.
TEST(WindowsOnATableWithoutAKey, ShowOneBoxAtEachUseAndChangeNothing)
{
    ArchiveWithoutAKey a;
    TestContext& t = a.t;
    const QStringList rows{"A1|SN-1|prima", "B2|SN-2|seconda", "C3|SN-3|terza"};
    ASSERT_EQ(a.rows(), rows);
    // The table's name is put into the placeholder of the translated text.
    const QString noKey = t.ctx.languageText("ArchivioMappeSenzaChiave").arg("Mappature");
    t.ctx.state.FileMappaCorrente = "/maps/GPLMaps/Punto.tab";
    t.dialogs.clear();

    frmDelMappatura del(t.ctx);
    del.setAttribute(Qt::WA_DeleteOnClose, false);
    del.show();
    EXPECT_EQ(del.cmbCodici->count(), 0);
    // One box for the whole opening of the window, and the list stays empty although the table has
    // three rows.
    EXPECT_EQ(t.dialogs.texts(), QStringList{noKey});

    t.dialogs.clear();
    frmSaveMappatura save(t.ctx);
    save.setAttribute(Qt::WA_DeleteOnClose, false);
    save.show();
    // B2 does exist in this table, yet no overwrite question may come: the missing key is reported
    // instead.
    save.txtCodice->setText("B2");
    save.txtNote->setPlainText("sovrascritta");
    QTest::mouseClick(save.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(t.dialogs.texts(), QStringList{noKey});
    QTest::mouseClick(save.cmdSalva, Qt::LeftButton);  // tried again: told again, once
    EXPECT_EQ(t.dialogs.texts(), (QStringList{noKey, noKey}));
    EXPECT_TRUE(save.isVisible());
    EXPECT_EQ(t.ctx.state.FileMappaCorrente, "/maps/GPLMaps/Punto.tab");

    // Not even a SELECT was recorded for the windows, so no row can have been read or changed
    // through them.
    EXPECT_TRUE(a.db.statements.isEmpty()) << a.db.statements.join('|').toStdString();
    EXPECT_EQ(a.rows(), rows);
}
