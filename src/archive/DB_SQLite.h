#pragma once
// The map archive's database over an SQLite file, through QtSql's SQLite driver on a
// connection of its own. The archive is a plain SQLite file: no password protects it,
// only the file's permissions.
//
// Settings come from the settings file: [DataBase] "DBSourceName" (must name an existing
// file), "UserId", "DBName" (the file opened), "DBConnect", "DBOption", "DBExcl",
// "DBReadOnly"; [Tempo] the date and time literal pictures, separators and delimiters.
// Failures are shown in a box (OK button, no icon, the program's title) and answered with
// SQLite's error number; ExecuteQuery alone shows nothing. Transactions run on the
// connection and do not nest; after a full disk or an I/O error SQLite ends the open
// transaction itself, and the rollback that follows then has nothing to do and shows
// nothing. Another connection's lock is waited for kBusyTimeoutMs.

#include "archive/DB_Interface.h"
#include "archive/SqliteFile.h"

#include <QSqlError>

namespace velmaro {

class Dialogs;

class DB_SQLite : public DB_Interface {
public:
    // programFolder: where the own settings reader looks for a bare file name.
    DB_SQLite(Dialogs& dialogs, const QString& programFolder);
    ~DB_SQLite() override;
    DB_SQLite(const DB_SQLite&) = delete;
    DB_SQLite& operator=(const DB_SQLite&) = delete;

    // How long a statement waits for another connection's lock; taken at OpenDB.
    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }

    // The engine's texts of the last failure ("ElencoErroriDAO"), or "" when the last
    // failure had another number than errorNumber.
    QString ElencoErroriDAO(std::int16_t errorNumber) const;
    // Whether an error number is a lock conflict: busy or locked.
    static bool ErroreConcorrenza(std::int16_t codice_errore);

    void setDB(const QSqlDatabase& db) override { db_ = db; }
    QSqlDatabase DB() const override { return db_; }
    void setDBConnect(const QString& v) override { dbConnect_ = v; }
    QString DBConnect() const override { return dbConnect_; }
    void setDBName(const QString& v) override { dbName_ = v; }
    QString DBName() const override { return dbName_; }
    void CloseDB() override;
    void setDBOption(std::int32_t v) override { dbOption_ = v; }
    std::int32_t DBOption() const override { return dbOption_; }
    void setIniFileName(const QString& v) override;
    QString IniFileName() const override { return iniFileName_; }
    std::shared_ptr<ApplicationINI> IniOb() const override { return iniOb_; }
    void setIniOb(std::shared_ptr<ApplicationINI> myIniObject) override { iniOb_ = std::move(myIniObject); }
    std::int16_t OpenDB() override;
    // OpenDB without its box: NoError, or the engine's error (nothing open then).
    QSqlError openWithoutMessage();
    bool Init() override;
    void setSepOra(const QString& v) override { sepOra_ = v; }
    QString SepOra() const override { return sepOra_; }
    void setSepData(const QString& v) override { sepData_ = v; }
    QString SepData() const override { return sepData_; }
    void setDelimSeg(const QString& v) override { delimSeg_ = v; }
    QString DelimSeg() const override { return delimSeg_; }
    void setDelimPrec(const QString& v) override { delimPrec_ = v; }
    QString DelimPrec() const override { return delimPrec_; }
    void setOraFmt(const QString& v) override { oraFmt_ = v; }
    QString OraFmt() const override { return oraFmt_; }
    void setDataFmt(const QString& v) override { dataFmt_ = v; }
    QString DataFmt() const override { return dataFmt_; }
    void setReadOnly(bool v) override { readOnly_ = v; }
    bool ReadOnly() const override { return readOnly_; }
    void setDBExclusive(bool v) override { exclusive_ = v; }
    bool DBExclusive() const override { return exclusive_; }
    void setDBUserId(const QString&) override {}
    QString UserId() const override { return userId_; }
    void setUserId(const QString& v) override { userId_ = v; }
    void setDBDataSourceName(const QString& v) override { dataSource_ = v; }
    QString DBDataSourceName() const override { return dataSource_; }

    std::int16_t TransactionCommit() override;
    std::int16_t TransactionRollback() override;
    std::int16_t TransactionBegin() override;

    QString FormatData(const LooseValue& sorg) const override;
    QString FormatDataTime(const LooseValue& sorg) const override;
    QString FormatTime(const LooseValue& sorg) const override;
    QString FormatBoolean(const LooseValue& sorg) const override;
    QString FormatNumber(const LooseValue& sorg) const override;
    QString FormatStr(const QString& sorg) const override;
    QString FormatString(const QString& sorg) const override;
    QString DateTimeODBC(const QDateTime& DataSorg) const override;
    QString TimeODBC(const QDateTime& TimeSorg) const override;
    QString DateODBC(const QDateTime& DataSorg) const override;

    QString QryDeleteRec(const QString& TbName, const QString& Condizione) const override;
    QString QryInsertSelect(const QString& TbName, const QString& SQLQuery) const override;
    QString QrySelTable(const QString& TbName, const QString& Order) const override;
    QString QryStoredProc(const QString& ProcName, const QString& ParamList) const override;
    QString QryUpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione) const override;
    QString QryInsertRec(const QString& TbName, const QString& Record) const override;
    QString QryGetRec(const QString& TbName, const QString& Condizione, const QString& Ordine) const override;
    QString QryGetFields(const QString& TbName, const QString& Fields, const QString& Condizione,
                         const QString& Order) const override;
    QString SQLAlias(const QString& CampoAlias, const QString& CampoSorg) const override;
    LooseValue SQLAsterisco() const override;
    QString SQLConvertStr(const QString& NomeCampo) const override;
    QString SQLConvertInt(const QString& NomeCampo) const override;
    QString SQLDate() const override;
    QString SQLDatediff(const QString& Intervallo, const QString& Data1, const QString& Data2) const override;
    void SQLRowcount(std::int32_t NumRow, QString& SQLQuery, bool reset_finale) const override;

    std::int16_t InsertRec(const QString& TbName, const QString& Record) override;
    std::int16_t UpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione) override;
    std::int16_t InsertFields(const QString& TbName, const QString& Fields, const QString& Record) override;
    std::int16_t ExecuteQuery(const QString& SQLQuery, QString& StrError) override;
    std::int16_t ExecStoredProc(const QString& ProcName, const QString& ParamList) override;
    std::int16_t DeleteRec(const QString& TbName, const QString& Condizione) override;
    std::int16_t CreateTable(const QString& Tabella, const QString& Campi, const QString& Indici) override;
    std::int16_t CreateRecordset(RecordsetPtr& Rst, const QString& SQLQuery) override;
    std::int16_t CreateSnapshot(RecordsetPtr& Snap, const QString& SQLQuery) override;
    std::int16_t CreateDynaset(RecordsetPtr& Dyn, const QString& SQLQuery) override;

    bool ErroreUpdate(std::int16_t codice_errore) override;

private:
    // Runs a statement; on failure shows "Error: <number>, list, (method <method>)".
    std::int16_t runShowing(const QString& sql, const char* method);
    std::int16_t openRecordset(RecordsetPtr& rs, const QString& sql, const char* method);
    // Runs a transaction statement; `begun`: a rollback of a transaction this object began,
    // which SQLite may have ended already.
    std::int16_t transaction(const QString& statement, const char* method, bool begun = false);
    // Remembers a failure and gives its number.
    std::int16_t failed(const QSqlError& e);
    // "Error: " number LF list LF " (method X" + closing.
    void showFailure(std::int16_t number, const QString& method, const QString& closing = QStringLiteral(")"));
    QString datePart(const QDateTime& d) const;
    QString timePart(const QDateTime& d) const;

    Dialogs& dialogs_;
    QString connectionName_;
    QSqlDatabase db_;
    std::shared_ptr<ApplicationINI> iniOb_;
    int busyTimeoutMs_ = sqlite_file::kBusyTimeoutMs;
    QSqlError lastError_;
    bool transactionBegun_ = false;  // by TransactionBegin, not yet ended by a commit or rollback

    QString dbName_, dbConnect_, dataSource_, userId_, iniFileName_;
    bool exclusive_ = false, readOnly_ = false;
    QString dataFmt_, oraFmt_, sepData_, sepOra_, delimPrec_, delimSeg_;
    std::int32_t dbOption_ = 0;
};

// A number as VB's Str writes it: a blank reserved for the sign of a positive number.
QString signedNumberText(int n);

}  // namespace velmaro
