#pragma once
// The map archive's database access as the upper layers see it: connection and
// settings, SQL texts that are built without being run (Qry*, SQL*), value formatters
// that turn one value into its SQL literal (Format*, *ODBC), and the statements,
// recordsets and transactions. Statuses are 16-bit: -1 for success, otherwise the
// engine's error number.
//
// Calling order: the settings reader and file (setIniOb, setIniFileName), Init, OpenDB;
// then texts, formatters and statements in any order; CloseDB. Texts and formatters
// never touch the database and work before OpenDB.

#include "archive/Recordset.h"
#include "platform/LooseValue.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <memory>

namespace velmaro {

class ApplicationINI;

class DB_Interface {
public:
    virtual ~DB_Interface() = default;

    // --- connection and settings ---
    virtual void setDB(const QSqlDatabase& db) = 0;
    virtual QSqlDatabase DB() const = 0;  // the open database; invalid before OpenDB
    virtual void setDBConnect(const QString& v) = 0;
    virtual QString DBConnect() const = 0;
    virtual void setDBName(const QString& v) = 0;
    virtual QString DBName() const = 0;
    virtual void CloseDB() = 0;
    virtual void setDBOption(std::int32_t v) = 0;
    virtual std::int32_t DBOption() const = 0;
    virtual void setIniFileName(const QString& v) = 0;  // kept only when the file exists
    virtual QString IniFileName() const = 0;
    virtual std::shared_ptr<ApplicationINI> IniOb() const = 0;
    virtual void setIniOb(std::shared_ptr<ApplicationINI> myIniObject) = 0;
    virtual std::int16_t OpenDB() = 0;
    virtual bool Init() = 0;
    virtual void setSepOra(const QString& v) = 0;
    virtual QString SepOra() const = 0;
    virtual void setSepData(const QString& v) = 0;
    virtual QString SepData() const = 0;
    virtual void setDelimSeg(const QString& v) = 0;
    virtual QString DelimSeg() const = 0;
    virtual void setDelimPrec(const QString& v) = 0;
    virtual QString DelimPrec() const = 0;
    virtual void setOraFmt(const QString& v) = 0;
    virtual QString OraFmt() const = 0;
    virtual void setDataFmt(const QString& v) = 0;
    virtual QString DataFmt() const = 0;
    virtual void setReadOnly(bool v) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void setDBExclusive(bool v) = 0;
    virtual bool DBExclusive() const = 0;
    virtual void setDBUserId(const QString& v) = 0;  // stores nothing
    virtual QString UserId() const = 0;
    virtual void setUserId(const QString& v) = 0;
    virtual void setDBDataSourceName(const QString& v) = 0;
    virtual QString DBDataSourceName() const = 0;

    // --- transactions: each answers its status as well as showing a failure ---
    virtual std::int16_t TransactionCommit() = 0;
    virtual std::int16_t TransactionRollback() = 0;
    virtual std::int16_t TransactionBegin() = 0;

    // --- value formatters (a value that does not convert raises ConversionError) ---
    virtual QString FormatData(const LooseValue& sorg) const = 0;
    virtual QString FormatDataTime(const LooseValue& sorg) const = 0;
    virtual QString FormatTime(const LooseValue& sorg) const = 0;
    virtual QString FormatBoolean(const LooseValue& sorg) const = 0;
    virtual QString FormatNumber(const LooseValue& sorg) const = 0;
    virtual QString FormatStr(const QString& sorg) const = 0;
    virtual QString FormatString(const QString& sorg) const = 0;
    virtual QString DateTimeODBC(const QDateTime& DataSorg) const = 0;
    virtual QString TimeODBC(const QDateTime& TimeSorg) const = 0;
    virtual QString DateODBC(const QDateTime& DataSorg) const = 0;

    // --- SQL texts, not run ---
    virtual QString QryDeleteRec(const QString& TbName, const QString& Condizione) const = 0;
    virtual QString QryInsertSelect(const QString& TbName, const QString& SQLQuery) const = 0;
    virtual QString QrySelTable(const QString& TbName, const QString& Order) const = 0;
    virtual QString QryStoredProc(const QString& ProcName, const QString& ParamList) const = 0;
    virtual QString QryUpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione) const = 0;
    virtual QString QryInsertRec(const QString& TbName, const QString& Record) const = 0;
    virtual QString QryGetRec(const QString& TbName, const QString& Condizione, const QString& Ordine) const = 0;
    virtual QString QryGetFields(const QString& TbName, const QString& Fields, const QString& Condizione,
                                 const QString& Order) const = 0;
    virtual QString SQLAlias(const QString& CampoAlias, const QString& CampoSorg) const = 0;
    virtual LooseValue SQLAsterisco() const = 0;
    virtual QString SQLConvertStr(const QString& NomeCampo) const = 0;
    virtual QString SQLConvertInt(const QString& NomeCampo) const = 0;
    virtual QString SQLDate() const = 0;
    virtual QString SQLDatediff(const QString& Intervallo, const QString& Data1, const QString& Data2) const = 0;
    virtual void SQLRowcount(std::int32_t NumRow, QString& SQLQuery, bool reset_finale) const = 0;

    // --- statements and recordsets ---
    virtual std::int16_t InsertRec(const QString& TbName, const QString& Record) = 0;
    virtual std::int16_t UpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione) = 0;
    virtual std::int16_t InsertFields(const QString& TbName, const QString& Fields, const QString& Record) = 0;
    // Runs a statement without any message; StrError gets "" or the engine's texts.
    virtual std::int16_t ExecuteQuery(const QString& SQLQuery, QString& StrError) = 0;
    virtual std::int16_t ExecStoredProc(const QString& ProcName, const QString& ParamList) = 0;
    virtual std::int16_t DeleteRec(const QString& TbName, const QString& Condizione) = 0;
    virtual std::int16_t CreateTable(const QString& Tabella, const QString& Campi, const QString& Indici) = 0;
    // The rows of a query, standing on the first one; Rst is none after a failure.
    virtual std::int16_t CreateRecordset(RecordsetPtr& Rst, const QString& SQLQuery) = 0;
    virtual std::int16_t CreateSnapshot(RecordsetPtr& Snap, const QString& SQLQuery) = 0;
    virtual std::int16_t CreateDynaset(RecordsetPtr& Dyn, const QString& SQLQuery) = 0;

    // Tells the user about a failed update; true when the user asks to retry a lock conflict.
    virtual bool ErroreUpdate(std::int16_t codice_errore) = 0;
};

}  // namespace velmaro
