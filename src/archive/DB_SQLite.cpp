/*
 * Implements the archive's database access on SQLite through Qt's SQL classes. Init copies the
 * settings from the ini file into members, OpenDB opens the database they name, and the statement
 * methods then run their SQL on that one connection. A failure passes through failed, which keeps
 * the engine's error in lastError_ and turns it into the 16-bit status; showFailure and
 * ElencoErroriDAO take their texts from that member, so it must be set before they run. The text
 * builders and formatters use only their arguments and the settings. A flag remembers whether a
 * transaction was begun, because a rollback is judged differently then.
 */
#include "archive/DB_SQLite.h"

#include "archive/DatePicture.h"
#include "core/ApplicationINI.h"
#include "core/GeneralFunction.h"
#include "core/MousePointer.h"
#include "platform/Dialogs.h"
#include "platform/VbRound.h"

#include <QSqlQuery>
#include <cmath>
#include <utility>

namespace velmaro {

namespace {

const QString kLf = QStringLiteral("\n");

// The date-time a formatter's value converts to; Null and a blank text do not convert.
QDateTime toDateTime(const LooseValue& v, const char* formatter)
{
    // An Empty value stands for the number 0, which on the Visual Basic date scale is midnight of
    // 30 December 1899; Null and blank texts raise an error instead.
    if (v.isEmpty()) return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    if (v.isNull() || (v.isText() && v.text().trimmed().isEmpty()))
        throw ConversionError(QString::fromLatin1(formatter));
    // The conversion's own error is replaced by one that names the formatter, so the caller learns
    // which call received the bad value.
    try {
        return CDateExt(v);
    } catch (const ConversionError&) {
        throw ConversionError(QString::fromLatin1(formatter));
    }
}

// Every character that is neither a digit nor the separator becomes the separator; with
// an empty separator such characters are removed.
QString withSeparator(QString text, const QString& separator)
{
    // The original length bounds the number of steps, so the loop ends even if a separator longer
    // than one character makes the text grow. With ":" the text "12.30" becomes "12:30"; with an
    // empty separator "12/03" becomes "1203", the index staying at 2 after the slash is removed so
    // that the "0" is still examined.
    const qsizetype n = text.size();
    qsizetype visited = 0;
    qsizetype i = 0;
    while (visited < n && i < text.size()) {
        const QChar c = text[i];
        if (c.isDigit() || QString(c) == separator) {
            ++i;
        } else {
            text = text.left(i) + separator + text.mid(i + 1);
            if (!separator.isEmpty()) ++i;  // else the next character moved into this place
        }
        ++visited;
    }
    return text;
}

}  // namespace

// Zero and positive numbers get a blank where a minus sign would stand: 5 gives " 5", -5 gives
// "-5".
QString signedNumberText(int n) { return n >= 0 ? QStringLiteral(" ") + QString::number(n) : QString::number(n); }

// Qt keeps connections in a registry by name. The object's address in hexadecimal makes the name
// distinct among live objects, so that two of them do not replace each other's connection.
DB_SQLite::DB_SQLite(Dialogs& dialogs, const QString& programFolder)
    : dialogs_(dialogs),
      connectionName_(QStringLiteral("velmaro-archive-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      iniOb_(std::make_shared<ApplicationINI>(dialogs, programFolder))
{
}

DB_SQLite::~DB_SQLite() { sqlite_file::closeAndRemove(db_, connectionName_); }

// Must run before showFailure, which reads the texts from the error kept here.
std::int16_t DB_SQLite::failed(const QSqlError& e)
{
    lastError_ = e;
    return sqlite_file::errorNumber(e);
}

// The number comes from the caller but the texts come from lastError_, so both must belong to the
// same failure.
void DB_SQLite::showFailure(std::int16_t number, const QString& method, const QString& closing)
{
    dialogs_.MsgBox(QStringLiteral("Error: ") + signedNumberText(number) + kLf + sqlite_file::errorList(lastError_) +
                        kLf + QStringLiteral(" (method ") + method + closing,
                    vbOKOnly);
}

// Texts are given only while the number still matches the last recorded error. The number of an
// earlier failure gets an empty text rather than the description of a different error.
QString DB_SQLite::ElencoErroriDAO(std::int16_t errorNumber) const
{
    if (lastError_.type() == QSqlError::NoError || sqlite_file::errorNumber(lastError_) != errorNumber) return {};
    return sqlite_file::errorList(lastError_);
}

bool DB_SQLite::ErroreConcorrenza(std::int16_t codice_errore)
{
    // For example 517 is 0x205: the mask leaves 5, SQLite's code for a busy database, so the
    // extended code counts as a lock conflict too.
    const int primary = codice_errore & 0xFF;  // extended codes keep the primary one in the low byte
    return primary == sqlite_file::kBusy || primary == sqlite_file::kLocked;
}

// --- connection and settings ---

void DB_SQLite::setIniFileName(const QString& v)
{
    // A rejected name leaves the earlier one in place, and Init then works with that.
    if (FileEsiste(v)) iniFileName_ = v;
}

// Each setting is stored as soon as it is read, so after a false answer the members may hold new
// values beside old ones.
bool DB_SQLite::Init()
{
    if (iniFileName_.isEmpty() || !iniOb_) return false;
    if (!iniOb_->setIniFileName(iniFileName_)) return false;
    const ApplicationINI& ini = *iniOb_;
    // The file whose existence is checked here is DBSourceName; the one OpenDB opens is DBName,
    // read further down.
    dataSource_ = ini.IniRead(QStringLiteral("DataBase"), QStringLiteral("DBSourceName"));
    if (!FileEsiste(dataSource_)) return false;
    userId_ = ini.IniRead(QStringLiteral("DataBase"), QStringLiteral("UserId"));
    dbName_ = ini.IniRead(QStringLiteral("DataBase"), QStringLiteral("DBName"));
    dbConnect_ = ini.IniRead(QStringLiteral("DataBase"), QStringLiteral("DBConnect"));
    // A value that is not a whole number in range leaves the settings half read: not ready.
    const auto option = parseNumber(ini.IniRead(QStringLiteral("DataBase"), QStringLiteral("DBOption")));
    if (!option) return false;
    // A number too large for 32 bits, such as 3000000000, makes CLng throw; it ends in the same
    // false as a text that is no number.
    try {
        dbOption_ = CLng(*option);
    } catch (const VbOverflow&) {
        return false;
    }
    // Any number other than 0 turns the flag on, so 1 and -1 mean the same.
    exclusive_ = ini.IniReadInt(QStringLiteral("DataBase"), QStringLiteral("DBExcl"), 0) != 0;
    readOnly_ = ini.IniReadInt(QStringLiteral("DataBase"), QStringLiteral("DBReadOnly"), 0) != 0;
    // These six settings shape every date literal: the pictures lay out date and time, the
    // separators replace whatever is not a digit, and the two delimiters enclose the result.
    dataFmt_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("DataFmt"));
    oraFmt_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("OraFmt"));
    delimPrec_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("DelimPrec"));
    delimSeg_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("DelimSeg"));
    sepData_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("SepData"));
    sepOra_ = ini.IniRead(QStringLiteral("Tempo"), QStringLiteral("SepOra"));
    return true;
}

// The old connection goes first because the new one is registered under the same name, and a
// transaction begun on it is gone with it. Showing the error is left to the caller.
QSqlError DB_SQLite::openWithoutMessage()
{
    sqlite_file::closeAndRemove(db_, connectionName_);
    transactionBegun_ = false;
    const QSqlError e = sqlite_file::openExisting(connectionName_, dbName_, busyTimeoutMs_);
    // The second argument tells Qt to hand over the connection without trying to open it, as
    // openExisting has already done that.
    if (e.type() == QSqlError::NoError) db_ = QSqlDatabase::database(connectionName_, false);
    return e;
}

std::int16_t DB_SQLite::OpenDB()
{
    const QSqlError e = openWithoutMessage();
    if (e.type() == QSqlError::NoError) return -1;
    const std::int16_t n = failed(e);
    // Built here rather than by showFailure because the number stands on a line of its own in this
    // message.
    dialogs_.MsgBox(QStringLiteral("Error: ") + kLf + signedNumberText(n) + kLf + sqlite_file::errorList(e) + kLf +
                        QStringLiteral(" (method OpenDB)"),
                    vbOKOnly);
    return n;
}

// The connection stays registered until the next opening or the destructor. The flag is cleared
// because closing the database ends an open transaction.
void DB_SQLite::CloseDB()
{
    db_.close();
    transactionBegun_ = false;
}

// --- transactions ---

std::int16_t DB_SQLite::transaction(const QString& statement, const char* method, bool begun)
{
    // Only TransactionRollback passes its own value for begun; for BEGIN and COMMIT a plain error
    // remains a failure and is shown.
    const QSqlError e = sqlite_file::run(db_, statement);
    if (e.type() == QSqlError::NoError) return -1;
    // A plain error ending a transaction that was begun is "no transaction is active":
    // SQLite has already rolled it back itself (a full disk, an I/O error).
    if (begun && sqlite_file::errorNumber(e) == sqlite_file::kError) return -1;
    const std::int16_t n = failed(e);
    showFailure(n, QString::fromLatin1(method), QString());  // these messages end without ")"
    return n;
}

std::int16_t DB_SQLite::TransactionBegin()
{
    // SQLite refuses a BEGIN inside an open transaction. The flag then keeps its value, since the
    // outer transaction is still running.
    const std::int16_t status = transaction(QStringLiteral("BEGIN"), "TransactionBegin");
    if (status == -1) transactionBegun_ = true;
    return status;
}

std::int16_t DB_SQLite::TransactionCommit()
{
    // The flag falls only on success: a COMMIT refused because the database is busy leaves the
    // transaction open, to be committed again or rolled back.
    const std::int16_t status = transaction(QStringLiteral("COMMIT"), "TransactionCommit");
    if (status == -1) transactionBegun_ = false;
    return status;
}

std::int16_t DB_SQLite::TransactionRollback()
{
    // The flag is read and cleared in one step, whatever the outcome. After one BEGIN, a first
    // rollback passes true and accepts that SQLite had already ended the transaction; a second one
    // passes false, so its error is shown.
    return transaction(QStringLiteral("ROLLBACK"), "TransactionRollBack", std::exchange(transactionBegun_, false));
}

// --- formatters ---

QString DB_SQLite::FormatData(const LooseValue& sorg) const { return DateODBC(toDateTime(sorg, "FormatData")); }

QString DB_SQLite::FormatDataTime(const LooseValue& sorg) const
{
    return DateTimeODBC(toDateTime(sorg, "FormatDataTime"));
}

QString DB_SQLite::FormatTime(const LooseValue& sorg) const { return TimeODBC(toDateTime(sorg, "FormatTime")); }

// Null and Empty count as False. A text may be either word in any case with blanks around it, or a
// number: " true " and "-1" give True, "0" gives False, and "abc" raises ConversionError.
QString DB_SQLite::FormatBoolean(const LooseValue& sorg) const
{
    static const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
    if (sorg.isNull() || sorg.isEmpty()) return no;
    if (sorg.isBoolean()) return sorg.boolean() ? yes : no;
    if (sorg.isText()) {
        if (sorg.text().trimmed().compare(yes, Qt::CaseInsensitive) == 0) return yes;
        if (sorg.text().trimmed().compare(no, Qt::CaseInsensitive) == 0) return no;
        const auto n = parseNumber(sorg.text());
        if (!n) throw ConversionError(QStringLiteral("FormatBoolean"));
        return *n != 0 ? yes : no;
    }
    return CDblExt(sorg) != 0 ? yes : no;
}

QString DB_SQLite::FormatNumber(const LooseValue& sorg) const
{
    // Null and blank texts are refused here so that a missing number does not slip into a
    // statement as some value.
    if (sorg.isNull() || (sorg.isText() && sorg.text().trimmed().isEmpty()))
        throw ConversionError(QStringLiteral("FormatNumber"));
    double x = 0;
    try {
        x = CDblExt(sorg);
    } catch (const ConversionError&) {
        throw ConversionError(QStringLiteral("FormatNumber"));
    }
    // "nan" or "inf" would read as names in SQL text.
    if (!std::isfinite(x)) throw ConversionError(QStringLiteral("FormatNumber"));
    if (x == 0) x = 0;  // no "-0"
    // QString::number writes a decimal point whatever the user's locale, as SQL needs. Fifteen
    // significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". Large values take an
    // exponent, 1e20 becoming "1E+20".
    return QString::number(x, 'G', 15);
}

QString DB_SQLite::FormatStr(const QString& sorg) const
{
    if (sorg.count(QLatin1Char(' ')) == sorg.size()) return sorg;  // empty or blanks only
    QString out = sorg;
    // Doubling keeps an apostrophe from ending the literal: O'Neil becomes O''Neil. The enclosing
    // quotes are added only by FormatString, so a caller of FormatStr must supply them.
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString DB_SQLite::FormatString(const QString& sorg) const
{
    return QStringLiteral("'") + FormatStr(sorg) + QStringLiteral("'");
}

// The separator is applied after the picture, so "12/03/2024" with "-" becomes "12-03-2024". The
// picture must produce digits only: each letter of a spelled-out month would also turn into a
// separator.
QString DB_SQLite::datePart(const QDateTime& d) const
{
    return withSeparator(formatDatePicture(d, dataFmt_), sepData_);
}

QString DB_SQLite::timePart(const QDateTime& d) const
{
    return withSeparator(formatDatePicture(d, oraFmt_), sepOra_);
}

QString DB_SQLite::DateODBC(const QDateTime& DataSorg) const { return delimPrec_ + datePart(DataSorg) + delimSeg_; }

QString DB_SQLite::TimeODBC(const QDateTime& TimeSorg) const { return delimPrec_ + timePart(TimeSorg) + delimSeg_; }

// One pair of delimiters encloses both parts, so the result is a single literal and not a date
// literal followed by a time literal.
QString DB_SQLite::DateTimeODBC(const QDateTime& DataSorg) const
{
    return delimPrec_ + datePart(DataSorg) + QStringLiteral(" ") + timePart(DataSorg) + delimSeg_;
}

// --- SQL texts ---

QString DB_SQLite::QrySelTable(const QString& TbName, const QString& Order) const
{
    QString s = QStringLiteral("SELECT * FROM ") + TbName;
    if (!Order.isEmpty()) s += QStringLiteral(" ORDER BY ") + Order;
    return s;
}

// All parts are pasted in as given, so values inside the condition must already be literals from
// the formatters. An empty condition drops the WHERE and selects every row.
QString DB_SQLite::QryGetRec(const QString& TbName, const QString& Condizione, const QString& Ordine) const
{
    QString s = QStringLiteral("SELECT * FROM ") + TbName;
    if (!Condizione.isEmpty()) s += QStringLiteral(" WHERE ") + Condizione;
    if (!Ordine.isEmpty()) s += QStringLiteral(" ORDER BY ") + Ordine;
    return s;
}

// DISTINCT merges rows that are equal in the chosen fields, so the result can have fewer rows than
// the table. An empty table name omits FROM, which leaves a query of plain expressions.
QString DB_SQLite::QryGetFields(const QString& TbName, const QString& Fields, const QString& Condizione,
                                const QString& Order) const
{
    QString s = QStringLiteral("SELECT DISTINCT ") + Fields + kLf;
    if (!TbName.isEmpty()) s += QStringLiteral("FROM ") + TbName;
    if (!Condizione.isEmpty()) s += kLf + QStringLiteral("WHERE ") + Condizione;
    if (!Order.isEmpty()) s += kLf + QStringLiteral(" ORDER BY ") + Order;
    return s;
}

// No columns are named, so Record must hold one value per column in the table's own order;
// InsertFields is the way to fill only some of them.
QString DB_SQLite::QryInsertRec(const QString& TbName, const QString& Record) const
{
    return QStringLiteral("INSERT INTO ") + TbName + QStringLiteral(" VALUES (") + Record + QStringLiteral(")");
}

QString DB_SQLite::QryInsertSelect(const QString& TbName, const QString& SQLQuery) const
{
    return QStringLiteral("INSERT INTO ") + TbName + kLf + SQLQuery;
}

// An empty condition gives a statement that changes every row of the table.
QString DB_SQLite::QryUpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione) const
{
    QString s = QStringLiteral("UPDATE ") + TbName + kLf + QStringLiteral("SET ") + Valori + QStringLiteral(" ");
    if (!Condizione.isEmpty()) s += kLf + QStringLiteral("WHERE ") + Condizione + QStringLiteral(" ");
    return s;
}

QString DB_SQLite::QryDeleteRec(const QString& TbName, const QString& Condizione) const
{
    QString s = QStringLiteral("DELETE FROM ") + TbName;
    if (!Condizione.isEmpty()) s += QStringLiteral(" WHERE ") + Condizione;
    return s;
}

QString DB_SQLite::QryStoredProc(const QString& ProcName, const QString& ParamList) const
{
    return ProcName + QStringLiteral(" ") + ParamList;
}

QString DB_SQLite::SQLAlias(const QString& CampoAlias, const QString& CampoSorg) const
{
    return CampoSorg + QStringLiteral(" AS ") + CampoAlias;
}

// The wildcard of LIKE that matches any run of characters.
LooseValue DB_SQLite::SQLAsterisco() const { return QStringLiteral("%"); }

QString DB_SQLite::SQLConvertInt(const QString& NomeCampo) const
{
    return QStringLiteral("CONVERT(int, ") + NomeCampo + QStringLiteral(")");
}

QString DB_SQLite::SQLConvertStr(const QString& NomeCampo) const
{
    return QStringLiteral("CONVERT(varchar, ") + NomeCampo + QStringLiteral(")");
}

QString DB_SQLite::SQLDate() const { return QStringLiteral("GetDate()"); }

// The unit is the first letter of the interval written twice: "yyyy" gives "yy" and "d" gives
// "dd". An empty interval has no letter to double and raises an error.
QString DB_SQLite::SQLDatediff(const QString& Intervallo, const QString& Data1, const QString& Data2) const
{
    if (Intervallo.isEmpty()) throw ConversionError(QStringLiteral("SQLDatediff"));
    const QString unit = Intervallo.left(1);
    return QStringLiteral("DATEDIFF(") + unit + unit + QStringLiteral(", ") + Data1 + QStringLiteral(", ") + Data2 +
           QStringLiteral(")");
}

void DB_SQLite::SQLRowcount(std::int32_t NumRow, QString& SQLQuery, bool reset_finale) const
{
    // A negative count leaves the query untouched, while 0 still puts its line in front.
    if (NumRow < 0) return;
    SQLQuery = QStringLiteral("SET Rowcount ") + QString::number(NumRow) + kLf + SQLQuery;
    if (reset_finale) SQLQuery += kLf + QStringLiteral("SET Rowcount 0");
}

// --- statements ---

std::int16_t DB_SQLite::runShowing(const QString& sql, const char* method)
{
    // Shared by the insert, update and delete methods, which pass their own name so that the box
    // tells where the statement failed.
    const QSqlError e = sqlite_file::run(db_, sql);
    if (e.type() == QSqlError::NoError) return -1;
    const std::int16_t n = failed(e);
    showFailure(n, QString::fromLatin1(method));
    return n;
}

// Although nothing is shown, a failure is still recorded, so a caller can hand the status to
// ErroreUpdate afterwards and get the texts there. A success clears StrError but not the recorded
// error.
std::int16_t DB_SQLite::ExecuteQuery(const QString& SQLQuery, QString& StrError)
{
    const QSqlError e = sqlite_file::run(db_, SQLQuery);
    if (e.type() == QSqlError::NoError) {
        StrError.clear();
        return -1;
    }
    StrError = sqlite_file::errorList(e);
    return failed(e);
}

std::int16_t DB_SQLite::UpdateRec(const QString& TbName, const QString& Valori, const QString& Condizione)
{
    return runShowing(QryUpdateRec(TbName, Valori, Condizione), "UpdateRec");
}

std::int16_t DB_SQLite::InsertRec(const QString& TbName, const QString& Record)
{
    return runShowing(QryInsertRec(TbName, Record), "InsertRec");
}

std::int16_t DB_SQLite::InsertFields(const QString& TbName, const QString& Fields, const QString& Record)
{
    return runShowing(QStringLiteral("INSERT INTO ") + TbName + QStringLiteral("(") + Fields + QStringLiteral(")") +
                          QStringLiteral(" VALUES (") + Record + QStringLiteral(")"),
                      "InsertFields");
}

std::int16_t DB_SQLite::DeleteRec(const QString& TbName, const QString& Condizione)
{
    // An empty condition deletes every row.
    QString s = QStringLiteral("DELETE FROM ") + TbName;
    if (!Condizione.isEmpty()) s += kLf + QStringLiteral(" WHERE ") + Condizione;
    return runShowing(s, "DeleteRec");
}

std::int16_t DB_SQLite::ExecStoredProc(const QString& ProcName, const QString& ParamList)
{
    // The answer has its own meaning here: the number of affected rows after success, and -1 after
    // a failure, which has then already been shown.
    QSqlQuery q(db_);
    if (q.exec(ProcName + QStringLiteral("  ") + ParamList)) {
        const int affected = q.numRowsAffected();
        q.finish();
        // Qt reports -1 when the number of rows cannot be determined; raising it to 0 keeps a
        // success from looking like the failure answer.
        return static_cast<std::int16_t>(std::max(affected, 0));
    }
    const std::int16_t n = failed(q.lastError());
    q.finish();
    dialogs_.MsgBox(QStringLiteral("Error: ") + signedNumberText(n) + kLf + sqlite_file::errorList(lastError_) + kLf +
                        QStringLiteral("(method ExecStoredProc)"),
                    vbOKOnly);
    return -1;
}

std::int16_t DB_SQLite::CreateTable(const QString& Tabella, const QString& Campi, const QString& Indici)
{
    // No comma is put between the two parts, so Campi must end with one when a table constraint
    // follows. Indici starts with the constraint's name, as in "PK PRIMARY KEY (Id)", because the
    // word CONSTRAINT is added here.
    QString s = QStringLiteral("CREATE TABLE ") + Tabella;
    if (!Campi.isEmpty() || !Indici.isEmpty()) {
        s += kLf + QStringLiteral("(") + kLf;
        if (!Campi.isEmpty()) s += Campi + kLf;
        if (!Indici.isEmpty()) s += QStringLiteral(" CONSTRAINT ") + Indici + kLf;
        s += QStringLiteral(")");
    }
    QString strError;
    const std::int16_t status = ExecuteQuery(s, strError);
    if (status == -1) return -1;
    dialogs_.MsgBox(QStringLiteral("Error ") + QString::number(status) + kLf + strError + kLf +
                        QStringLiteral(" (method DB_ExecuteQuery)"),
                    vbOKOnly);
    // The engine's number appears only in the box; the caller gets 0 for every kind of failure.
    return 0;
}

std::int16_t DB_SQLite::openRecordset(RecordsetPtr& rs, const QString& sql, const char* method)
{
    QSqlError e;
    {
        // The query lives only inside this block, so its statement is released before the error
        // box below waits for the user.
        QSqlQuery q(db_);
        // The rows are read once from start to end into the Recordset, so Qt need not keep a
        // second copy for moving backwards.
        q.setForwardOnly(true);
        if (q.exec(sql)) {
            // An error can still arise while rows are being fetched, after exec succeeded. The
            // caller's recordset is therefore replaced only once reading has ended without one.
            RecordsetPtr read = Recordset::readAll(q, &e);
            if (e.type() == QSqlError::NoError) {
                rs = std::move(read);
                rs->MoveFirst();
                return -1;
            }
        } else {
            e = q.lastError();
            q.finish();
        }
    }
    // Drops whatever the caller's variable held, so rows of an earlier query cannot be taken for
    // the result of the failed one.
    rs.reset();
    const std::int16_t n = failed(e);
    showFailure(n, QString::fromLatin1(method));
    return n;
}

// This and the next two methods open their rows in the same way and differ only in the name shown
// in the error box.
std::int16_t DB_SQLite::CreateRecordset(RecordsetPtr& Rst, const QString& SQLQuery)
{
    return openRecordset(Rst, SQLQuery, "CreateRecordset");
}

std::int16_t DB_SQLite::CreateSnapshot(RecordsetPtr& Snap, const QString& SQLQuery)
{
    return openRecordset(Snap, SQLQuery, "CreateSnapshot");
}

std::int16_t DB_SQLite::CreateDynaset(RecordsetPtr& Dyn, const QString& SQLQuery)
{
    return openRecordset(Dyn, SQLQuery, "CreateDynaset");
}

bool DB_SQLite::ErroreUpdate(std::int16_t codice_errore)
{
    // The hourglass is taken off while the box waits for an answer, and its former state is put
    // back afterwards.
    const bool busy = screenHourglass();
    setScreenHourglass(false);
    bool retry = false;
    if (ErroreConcorrenza(codice_errore)) {
        retry = dialogs_.MsgBox(QStringLiteral("Errore di concorrenza!\n\nRiprovare?"), vbYesNo) == vbYes;
    } else {
        // The engine's texts appear only if this number is that of the last recorded failure, so
        // call this before another statement fails.
        dialogs_.MsgBox(QStringLiteral("Errore n°") + QString::number(codice_errore) + kLf +
                            ElencoErroriDAO(codice_errore) + kLf + QStringLiteral(" (proc. DB_ExecuteQuery)"),
                        vbOKOnly);
    }
    setScreenHourglass(busy);
    return retry;
}

}  // namespace velmaro
