/*
 * Reads and changes rows of one table through a bound record that shares its database object with
 * the list query. Column setters, a list request and a search all write into that same record, so
 * a later change works on what the record holds by then. The three changes run through one
 * template that begins, executes, checks and then commits or rolls back. Success from the database
 * layer is the number -1, which the methods here turn into true.
 */
#include "archive/OB_Mappature.h"

#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveError.h"
#include "archive/BuilderSQL.h"
#include "archive/CmDataControl.h"
#include "archive/DB_Interface.h"
#include "core/GeneralFunction.h"

namespace velmaro {

namespace {

const QString kTable = QStringLiteral("Mappature");

// The error raised again with the operation as its source.
VbError raisedAgain(const std::exception& e, const char* operation)
{
    return asVbError(e, QStringLiteral("OB_Mappature.") + QString::fromLatin1(operation));
}

// A LIKE pattern that matches the text itself at the start: "\", "%" and "_" escaped with "\".
QString likePrefix(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // The backslash is escaped as well, since it is the escape character: "A_5%" becomes
        // "A\_5\%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

// Members are built in the order of their declaration, so db_ must stay declared before record_,
// which receives it here.
OB_Mappature::OB_Mappature(AppContext& ctx)
    : ctx_(ctx), db_(archiveDatabase(ctx)), record_(std::make_unique<CmDataControl>(ctx, db_))
{
    record_->setIndexKey(QStringLiteral("PrimaryKey"));
    record_->setDataSource(kTable);
    record_->setFieldIncrement(QString());
}

// Defined here because the header only declares CmDataControl, and unique_ptr needs the complete
// type to delete it.
OB_Mappature::~OB_Mappature() = default;

LooseValue OB_Mappature::column(const QString& name) const { return record_->Data(name); }

void OB_Mappature::setColumn(const QString& name, const LooseValue& v)
{
    record_->setData(name, v);
    dataWrong_ = false;
}

bool OB_Mappature::CreateList(const LooseValue& code, const LooseValue& serial)
{
    if (!usable()) {
        // Drops the rows of an earlier call, so List() does not offer them as the answer to this
        // one.
        list_.reset();
        return false;
    }
    try {
        // The criteria pass through the record to take the types of their columns and are read
        // back below; this overwrites the code and serial number the record held.
        setCodMappatura(code);
        setNSerie(serial);
        QString condition;
        BuilderSQL builder(ctx_);
        builder.setDB(db_);
        if (HaValore(code)) {
            // The name given to the builder must match the one written in the condition. With
            // neither criterion the condition stays empty and the query is not restricted.
            builder.setParameters(QStringLiteral("pCodMappatura"), 0, CodMappatura());
            condition += condition.isEmpty() ? QStringLiteral(" CodMappatura = pCodMappatura ")
                                             : QStringLiteral(" AND CodMappatura = pCodMappatura ");
        }
        if (HaValore(serial)) {
            // The serial number is a prefix: its own wildcard characters match only themselves.
            builder.setParameters(QStringLiteral("pNSerie"), 0,
                                  likePrefix(ValStr(NSerie())) + ValStr(db_->SQLAsterisco()));
            // The wildcard is appended after the escaping so that it keeps its meaning, and the
            // ESCAPE clause must name the same character that likePrefix writes.
            condition += condition.isEmpty() ? QStringLiteral(" NSerie like pNSerie ESCAPE '\\' ")
                                             : QStringLiteral(" AND NSerie like pNSerie ESCAPE '\\' ");
        }
        builder.setStrinput(db_->QryGetRec(kTable, condition, QStringLiteral("CodMappatura")));
        return db_->CreateRecordset(list_, builder.StrSQL()) == -1;
    } catch (const std::exception& e) {
        throw raisedAgain(e, "CreateList");
    }
}

bool OB_Mappature::SearchFromKey(const LooseValue& code)
{
    try {
        if (!HaValore(code)) return false;
        record_->setData(QStringLiteral("CodMappatura"), code);  // not a column set: DataWrong stays
        return record_->Search();
    } catch (const std::exception& e) {
        throw raisedAgain(e, "SearchFromKey");
    }
}

template <typename Change>
bool OB_Mappature::inTransaction(const char* operation, Change change)
{
    if (!usable()) return false;
    // Stays false until the begin has succeeded, so an exception thrown by the begin itself causes
    // no rollback.
    bool begun = false;
    try {
        if (db_->TransactionBegin() != -1) return false;  // the layer has told the user
        begun = true;
        const LooseValue result = change();
        // The order of the tests matters: the commit is tried only after the change answered -1.
        // An empty, non-numeric or other result skips it and goes straight to the rollback, as
        // does a commit that fails.
        if (!result.isNumber() || result.number() != -1 || db_->TransactionCommit() != -1) {
            db_->TransactionRollback();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (begun) db_->TransactionRollback();
        throw raisedAgain(e, operation);
    }
}

bool OB_Mappature::Update()
{
    return inTransaction("Update", [this] { return record_->Update(); });
}

bool OB_Mappature::Insert()
{
    try {
        // The check comes before the transaction, so a duplicate code leaves without one to undo;
        // its errors need their own catch because inTransaction is not yet running.
        if (record_->ExistRecord()) return false;
    } catch (const std::exception& e) {
        throw raisedAgain(e, "Insert");
    }
    return inTransaction("Insert", [this] { return record_->Insert(); });
}

bool OB_Mappature::Delete()
{
    return inTransaction("Delete", [this] { return record_->Delete(); });
}

LooseValue OB_Mappature::AutoIncrement()
{
    record_->AutoIncrement();
    return LooseValue();
}

bool OB_Mappature::usable() const { return !record_->refused(); }

bool OB_Mappature::DataChanged() { return record_->DataChanged(); }

QString OB_Mappature::ExecuteError() const { return record_->ExecuteError(); }

}  // namespace velmaro
