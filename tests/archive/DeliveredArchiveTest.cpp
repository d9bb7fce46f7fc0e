// The delivered map archive: the empty Velmaro.mdb that the build makes in the program
// folder from the schema file, the windows working on it, and a build that never
// replaces an archive that is there.
#include <gtest/gtest.h>

#include "archive/ArchiveFixture.h"
#include "archive/OB_Mappature.h"
#include "archive/frmDelMappatura.h"
#include "archive/frmSaveMappatura.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

const QString kDelivered = QStringLiteral(VELMARO_PROGRAM_DIR "/Velmaro.mdb");

// The columns of a table as SQLite keeps them: name, declared type, not null, place in the key.
QStringList columnsOf(const QString& path, const QString& table = "Mappature")
{
    return TestConnection(path).rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('" + table + "')");
}

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What the build runs for the program folder, here for another archive path.
int runBuildStep(const QString& archive, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(VELMARO_NEW_ARCHIVE_TOOL), {mappatureSchemaFile(), archive});
    EXPECT_TRUE(p.waitForFinished(60000));
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const QStringList kColumns{
    "CodMappatura|TEXT(255)|1|1", "NRigheMoltRpmMap|SMALLINT|0|0", "NColMoltRpmMap|SMALLINT|0|0",
    "NelemVT|SMALLINT|0|0",       "MP_Molt_rpmmap|LONGTEXT|0|0",   "MoltPerInj|LONGTEXT|0|0",
    "VT_Intervalli_RPM|LONGTEXT|0|0", "VT_Intervalli_MAP|LONGTEXT|0|0", "VT_Prail_RPM|LONGTEXT|0|0",
    "VT_Molt_Trail|LONGTEXT|0|0", "VT_Molt_Prail|LONGTEXT|0|0",    "VT_Molt_Portata|LONGTEXT|0|0",
    "NelemParametri|SMALLINT|0|0", "Parametri|LONGTEXT|0|0",       "NelemDiagnosi|SMALLINT|0|0",
    "Diagnostica|LONGTEXT|0|0",   "NSerie|TEXT(50)|0|0",           "DataUltimoAggiorn|DATETIME|0|0",
    "Annotazioni|LONGTEXT|0|0",
};

}  // namespace

TEST(DeliveredArchive, TheProgramFolderHoldsTheArchiveOfTheSchemaFile)
{
    ASSERT_TRUE(QFileInfo::exists(kDelivered)) << kDelivered.toStdString();
    EXPECT_EQ(TestConnection(kDelivered).rows("SELECT name FROM sqlite_master WHERE type = 'table'"),
              QStringList{"Mappature"});
    EXPECT_EQ(columnsOf(kDelivered), kColumns);

    // The build step makes it empty, readable and writable by its owner only.
    QTemporaryDir dir;
    const QString made = dir.filePath("Velmaro.mdb");
    QString output;
    ASSERT_EQ(runBuildStep(made, &output), 0) << output.toStdString();
    EXPECT_EQ(columnsOf(made), kColumns);
    EXPECT_EQ(TestConnection(made).rows("SELECT count(*) FROM Mappature"), QStringList{"0"});
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(made) & everyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Velmaro.mdb"});  // nothing left beside it
}

TEST(DeliveredArchive, TheSaveAndDeleteWindowsWorkOnIt)
{
    // A copy of the delivered file in a program folder of its own, named as start-up names it.
    TestContext t;
    const QString path = t.folder.file("Velmaro.mdb");
    ASSERT_TRUE(QFile::copy(kDelivered, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    t.setSetting("Database", "DBSourceName", path);
    t.setSetting("Database", "DBName", path);
    const QString code = "Consegnato-1";
    ASSERT_EQ(TestConnection(path).rows("SELECT count(*) FROM Mappature WHERE CodMappatura = '" + code + "'"),
              QStringList{"0"});
    t.ctx.state.FileMappaCorrente = "/maps/GPLMaps/Punto.tab";

    frmSaveMappatura save(t.ctx);
    save.setAttribute(Qt::WA_DeleteOnClose, false);
    save.Now = [] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)); };
    save.show();
    save.txtCodice->setText(code);
    save.txtNSerie->setText("SN-1");
    save.txtNote->setPlainText("prima nota");
    QTest::mouseClick(save.cmdSalva, Qt::LeftButton);
    EXPECT_FALSE(save.isVisible());
    EXPECT_EQ(TestConnection(path).rows("SELECT NSerie, Annotazioni, DataUltimoAggiorn FROM Mappature WHERE CodMappatura = '" +
                                        code + "'"),
              QStringList{"SN-1|prima nota|2031-12-31 00:00:00"});
    EXPECT_EQ(t.ctx.state.FileMappaCorrente, code);

    frmDelMappatura del(t.ctx);
    del.setAttribute(Qt::WA_DeleteOnClose, false);
    del.show();
    // The one set of the archive, picked with the keyboard.
    ASSERT_EQ(del.cmbCodici->count(), 1);
    del.cmbCodici->setFocus();
    QTest::keyClick(del.cmbCodici, Qt::Key_Down);
    ASSERT_EQ(del.cmbCodici->currentText(), code);
    EXPECT_EQ(del.txtNSerie->text(), "SN-1");
    EXPECT_EQ(del.txtNote->toPlainText(), "prima nota");
    t.dialogs.queueAnswer(vbYes);
    QTest::mouseClick(del.cmdElimina, Qt::LeftButton);
    EXPECT_FALSE(del.isVisible());
    EXPECT_EQ(TestConnection(path).rows("SELECT count(*) FROM Mappature WHERE CodMappatura = '" + code + "'"),
              QStringList{"0"});
    EXPECT_EQ(t.dialogs.texts(), QStringList{t.ctx.messages.MESS_DELETE_MAP});  // the question, nothing else
}

TEST(DeliveredArchive, ABuildKeepsAnArchiveThatIsThereWithItsRows)
{
    // An archive in use: a row stored through the program.
    TestContext t;
    const QString path = t.folder.file("Velmaro.mdb");
    ASSERT_EQ(runBuildStep(path), 0);
    t.setSetting("Database", "DBSourceName", path);
    t.setSetting("Database", "DBName", path);
    {
        OB_Mappature ob(t.ctx);
        ob.setCodMappatura("Tecnico");
        ob.setAnnotazioni("la mappatura del cliente");
        ASSERT_TRUE(ob.Insert());
    }
    const QByteArray before = digestOf(path);

    // The build passes again (./run builds at every start): the archive is left as it is.
    QString output;
    EXPECT_EQ(runBuildStep(path, &output), 0) << output.toStdString();
    EXPECT_EQ(output, "");
    EXPECT_EQ(digestOf(path), before);
    EXPECT_EQ(TestConnection(path).rows("SELECT CodMappatura, Annotazioni FROM Mappature"),
              QStringList{"Tecnico|la mappatura del cliente"});

    // Even a file that is not an archive is left for its owner to look at.
    const QString other = t.folder.file("Altro.mdb");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an archive");
    }
    EXPECT_EQ(runBuildStep(other), 0);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not an archive");
}
