/*
 * Binds one row of a table to named, typed columns. The table's schema supplies columns and keys;
 * callers then edit current values, which are turned into statements through BuilderSQL with
 * placeholders made of "p" and the column name. Each column also holds a stored value: a
 * successful search, insert, update or delete brings both into step, and DataChanged compares
 * them. The index name must be set before the data source, and the field to increment before
 * AutoIncrement. A table that cannot be bound sets refused_, which stops the row operations.
 */
#include "archive/CmDataControl.h"

#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveError.h"
#include "archive/BuilderSQL.h"
#include "archive/DB_Interface.h"
#include "archive/SqliteFile.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "platform/VbRound.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <map>

namespace velmaro {

namespace {

const QString kCr = QStringLiteral("\r");

// The numeric type code drives Casting; the size matters for sized text, which is cut to it.
struct DaoType {
    std::int16_t code;
    std::int32_t size;
};

// The type code and size of a column's declared type; code 0 for a type without a
// conversion here.
DaoType daoType(const QString& declared)
{
    // Group 1 is the type word and group 2 the optional length: VARCHAR(50) gives VARCHAR and 50,
    // DECIMAL(10,2) gives DECIMAL and 10. Two words, as in DOUBLE PRECISION, do not match and end
    // as code 0.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    if (!m.hasMatch()) return {0, 0};
    const QString name = m.captured(1).toUpper();
    const bool sized = m.capturedLength(2) > 0;
    static const std::map<QString, DaoType> fixed{
        {QStringLiteral("BOOLEAN"), {1, 1}},  {QStringLiteral("BYTE"), {2, 1}},   {QStringLiteral("SMALLINT"), {3, 2}},
        {QStringLiteral("INTEGER"), {4, 4}},  {QStringLiteral("CURRENCY"), {5, 8}}, {QStringLiteral("SINGLE"), {6, 4}},
        {QStringLiteral("DOUBLE"), {7, 8}},   {QStringLiteral("DATETIME"), {8, 8}}, {QStringLiteral("DECIMAL"), {20, 16}},
    };
    // These types keep their fixed size whatever length is declared: INTEGER(11) is still code 4,
    // size 4.
    if (const auto it = fixed.find(name); it != fixed.end()) return it->second;
    // TEXT(40) is sized text, code 10 with size 40, while plain TEXT is code 12 without a limit.
    // VARCHAR or CHAR without a length falls through to code 0.
    if (sized && (name == QLatin1String("TEXT") || name == QLatin1String("VARCHAR") || name == QLatin1String("CHAR")))
        return {10, m.captured(2).toInt()};
    if (!sized && (name == QLatin1String("TEXT") || name == QLatin1String("LONGTEXT"))) return {12, 0};
    return {0, 0};
}

QString quotedName(QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// A failed schema query as an error of the record.
VbError schemaError(const QSqlError& e)
{
    return VbError(sqlite_file::errorNumber(e), QStringLiteral("CmDataControl"),
                   e.databaseText().isEmpty() ? e.driverText() : e.databaseText());
}

// Copies the rows out and finishes the query, so no open cursor remains while they are used. A
// failure is thrown to setDataSource, which shows it and refuses the table.
std::vector<QVariantList> schemaRows(const QSqlDatabase& db, const QString& pragma)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(pragma)) throw schemaError(q.lastError());
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
        rows.push_back(row);
    }
    q.finish();
    return rows;
}

// Cuts spaces alone; tabs and line breaks stay, which QString::trimmed would remove as well.
QString withoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

// Spaces alone here too. DataChanged uses it so that padding at the end of a sized text does not
// count as an edit.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

// A status of ExecuteQuery as the record answers it.
LooseValue statusValue(std::int16_t status) { return LooseValue(static_cast<int>(status)); }

}  // namespace

// The shared object may come back unopened; setDataSource checks for that and refuses the table.
CmDataControl::CmDataControl(AppContext& ctx, QObject* parent) : CmDataControl(ctx, archiveDatabase(ctx), parent) {}

CmDataControl::CmDataControl(AppContext& ctx, std::shared_ptr<DB_Interface> db, QObject* parent)
    : QObject(parent), ctx_(ctx), db_(std::move(db))
{
}

CmDataControl::~CmDataControl() = default;

void CmDataControl::showError(int number, const QString& description, const QString& label) const
{
    showArchiveError(ctx_.dialogs, number, description, label, vbOKOnly);
}

// Converts the exception, shows it and returns its number, which Insert, Update and Delete hand to
// their caller as the result.
int CmDataControl::showError(const std::exception& e, const QString& label) const
{
    const VbError error = asVbError(e, label);
    showError(error.number, error.description, label);
    return error.number;
}

QStringList CmDataControl::columnNames() const
{
    QStringList names;
    for (const Column& c : columns_) names << c.name;
    return names;
}

// An unknown name gives -1. Code 0 cannot appear, because setDataSource refuses a table with such
// a column.
std::int16_t CmDataControl::columnType(const QString& name) const
{
    for (const Column& c : columns_)
        if (c.name == name) return c.type;
    return -1;
}

// Checks the value against the type code, then converts it. A value that fails the check emits
// DataError with lastField_ and becomes Null; a conversion that throws is shown in a box and gives
// an empty value, so no standard exception leaves here. Callers set lastField_ beforehand when the
// signal has to name the right column.
LooseValue CmDataControl::Casting(const LooseValue& v, std::int16_t type)
{
    try {
        auto refused = [&] {
            emit DataError(lastField_, QStringLiteral("DataError"));
            return LooseValue::Null();
        };
        switch (type) {
        case 1: return VerificaBooleano(v) ? LooseValue(CBoolExt(v)) : refused();
        // Codes 2 to 7 are all held as double; the conversion to the narrower type comes first.
        case 2: return VerificaNumero(v) ? LooseValue(static_cast<double>(CByteExt(v))) : refused();
        case 3: return VerificaNumero(v) ? LooseValue(static_cast<double>(CIntExt(v))) : refused();
        case 4: return VerificaNumero(v) ? LooseValue(static_cast<double>(CLngExt(v))) : refused();
        case 5: return VerificaNumero(v) ? LooseValue(CCurExt(v).toDouble()) : refused();
        case 6: return VerificaNumero(v) ? LooseValue(static_cast<double>(CSngExt(v))) : refused();
        case 7: return VerificaNumero(v) ? LooseValue(CDblExt(v)) : refused();
        case 8: return VerificaData(v) ? LooseValue(CDateExt(v)) : refused();
        case 10:
        case 12: return CStrExt(v);
        case 20: {
            if (!VerificaNumero(v)) return refused();
            // This throw and the next land in the method's own handler, so the caller sees an
            // empty value and not an exception.
            if (v.isNull()) throw VbError(94, QStringLiteral("CDec"), QStringLiteral("Invalid use of Null"));
            const auto n = numericValue(v);
            if (!n) throw VbError(13, QStringLiteral("CDec"), QStringLiteral("Type mismatch"));
            return *n;
        }
        default: return LooseValue();  // no column of another type is bound
        }
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.Casting)"));
        return LooseValue();
    }
}

// Leaves no column or key behind, so Data finds nothing and DataChanged answers false, while
// refused_ stops the row operations. A new call of setDataSource lifts the refusal.
void CmDataControl::refuse()
{
    refused_ = true;
    columns_.clear();
    keys_.clear();
    recordset_.reset();
}

// Reads the columns first, then the key from the index named in indexKey_, then the primary key as
// a fallback. A step that fails ends in refuse(), so a table is not left half bound.
void CmDataControl::setDataSource(const QString& table)
{
    dataSource_ = table;
    refused_ = false;
    // A database that did not open: its opener has told the user why.
    if (!db_ || !db_->DB().isOpen()) return refuse();
    try {
        const QSqlDatabase db = db_->DB();
        // A table_info row holds the column's place, name, declared type, not-null flag, default
        // and place in the primary key, hence the values 1, 2 and 5 read below.
        const auto fields = schemaRows(db, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
        // A missing table has no fields (the query itself does not fail).
        if (fields.empty())
            throw VbError(3265, QStringLiteral("CmDataControl"), QStringLiteral("Item not found in this collection."));
        std::vector<std::pair<int, QString>> primary;  // (place in the primary key, column)
        for (const QVariantList& f : fields) {
            const QString declared = f.value(2).toString();
            const DaoType t = daoType(declared);
            Column c;
            c.type = t.code;
            c.name = f.value(1).toString();
            c.size = t.size;
            // One column without a conversion refuses the whole table, since Insert and Update
            // send a value for each column.
            if (c.type == 0) {
                ctx_.dialogs.MsgBox(ctx_.languageText(QStringLiteral("ArchivioMappeTipoColonna")).arg(c.name, table, declared),
                                    vbCritical | vbOKOnly);
                return refuse();
            }
            // Both values start from the same conversion of Null, so a newly bound record counts
            // as unchanged.
            c.current = Casting(LooseValue::Null(), c.type);
            c.stored = Casting(LooseValue::Null(), c.type);
            columns_.push_back(c);
            // Zero marks a column outside the primary key; the others count from 1 in key order. A
            // key (B, A) on columns A, B gives (2, A) and (1, B), sorted later to B, A.
            if (f.value(5).toInt() > 0) primary.emplace_back(f.value(5).toInt(), c.name);
        }
        bool indexFound = false;
        for (const QVariantList& index : schemaRows(db, QStringLiteral("PRAGMA index_list(%1)").arg(quotedName(table)))) {
            const QString name = index.value(1).toString();
            // The comparison is exact, letter case included.
            if (name != indexKey_) continue;
            indexFound = true;
            // An index_info row holds the place in the index, the place in the table and the
            // column name. Sorting by the first puts the key columns in the index's own order.
            auto columns = schemaRows(db, QStringLiteral("PRAGMA index_info(%1)").arg(quotedName(name)));
            std::sort(columns.begin(), columns.end(),
                      [](const QVariantList& a, const QVariantList& b) { return a.value(0).toInt() < b.value(0).toInt(); });
            for (const QVariantList& c : columns) keys_ << c.value(2).toString();
        }
        // The key constraint of the table stands for an index of that name.
        if (!indexFound && indexKey_ == QLatin1String("PrimaryKey")) {
            // SQLite lists no index for an INTEGER PRIMARY KEY and names the automatic ones
            // itself, so a search for "PrimaryKey" among the indexes normally finds nothing.
            std::sort(primary.begin(), primary.end());
            for (const auto& p : primary) keys_ << p.second;
        }
        // Without a key an update or a delete would reach every row.
        if (keys_.isEmpty()) {
            ctx_.dialogs.MsgBox(ctx_.languageText(QStringLiteral("ArchivioMappeSenzaChiave")).arg(table),
                                vbCritical | vbOKOnly);
            return refuse();
        }
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.DataSource Let)"));
        refuse();
    }
}

// Cuts a sized text to its declared length: with size 5, "Milano" is sent as "Milan". SQLite does
// not enforce declared lengths, so the limit is applied here. The column's current value keeps the
// full text.
LooseValue CmDataControl::parameterValue(const Column& c, bool cut) const
{
    if (cut && c.type == 10 && c.current.isText() && c.size > 0 && c.current.text().size() > c.size)
        return c.current.text().left(c.size);
    return c.current;
}

// Type code 0 lets the builder choose the literal by the value's kind. The builder refuses a
// declared name that the template lacks, so callers pass just the columns their template mentions.
QString CmDataControl::buildStatement(const QString& sqlTemplate, const std::vector<const Column*>& columns, bool cut)
{
    BuilderSQL builder(ctx_);
    // The builder starts with the shared database object; this replaces it, so the literals come
    // from the same object that runs the statement.
    builder.setDB(db_);
    for (const Column* c : columns) builder.setParameters(QStringLiteral("p") + c->name, 0, parameterValue(*c, cut));
    builder.setStrinput(sqlTemplate);
    return builder.StrSQL();
}

// Walks columns_ and not keys_, so the conditions follow the table's order. Keys ID and Anno give
// " ID = pID AND Anno = pAnno", with a leading blank.
QString CmDataControl::keyCondition() const
{
    QString condition;
    for (const Column& c : columns_) {
        if (!isKey(c)) continue;
        condition += (condition.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AND ")) + c.name +
                     QStringLiteral(" = p") + c.name;
    }
    return condition;
}

LooseValue CmDataControl::runChange(const QString& statement)
{
    // Status -1 means success, and the current values then become the stored ones. With another
    // status they stay apart, so DataChanged still reports the edit.
    const std::int16_t status = db_->ExecuteQuery(statement, executeError_);
    if (status == -1)
        for (Column& c : columns_) c.stored = c.current;
    return statusValue(status);
}

// Answers false for a refused table, the status of the statement, or the number of an error
// already shown. The condition uses the current key values, so an edited key addresses another row
// and does not rename this one.
LooseValue CmDataControl::Update()
{
    if (refused_) return false;
    try {
        // With key ID and columns Nome and Note, set becomes "Nome = pNome,Note = pNote" and
        // condition "ID = pID".
        QStringList set, condition;
        std::vector<const Column*> all;
        for (const Column& c : columns_) {
            all.push_back(&c);
            (isKey(c) ? condition : set) << c.name + QStringLiteral(" = p") + c.name;
        }
        // A table made of key columns alone has nothing to set; the caller gets an empty value and
        // no statement runs.
        if (set.isEmpty()) return LooseValue();
        return runChange(buildStatement(
            db_->QryUpdateRec(dataSource_, set.join(QLatin1Char(',')), condition.join(QStringLiteral(" AND "))), all,
            true));
    } catch (const std::exception& e) {
        return showError(e, QStringLiteral("(CmDataControl.Update)"));  // the error's number
    }
}

LooseValue CmDataControl::Insert()
{
    if (refused_) return false;
    try {
        // The list holds placeholders without column names, in the order table_info gave, so that
        // order must stay as it was read.
        QStringList values;
        std::vector<const Column*> all;
        for (const Column& c : columns_) {
            all.push_back(&c);
            values << QStringLiteral("p") + c.name;
        }
        return runChange(buildStatement(db_->QryInsertRec(dataSource_, values.join(QLatin1Char(','))), all, true));
    } catch (const std::exception& e) {
        return showError(e, QStringLiteral("(CmDataControl.Insert)"));  // the error's number
    }
}

// Both values take the same conversion of Null, so the emptied record counts as unchanged.
void CmDataControl::resetValues()
{
    for (Column& c : columns_) {
        c.current = Casting(LooseValue::Null(), c.type);
        c.stored = Casting(LooseValue::Null(), c.type);
    }
}

LooseValue CmDataControl::Delete()
{
    if (refused_) return false;
    try {
        QStringList condition;
        std::vector<const Column*> keyColumns;
        // The condition follows keys_ and the parameters follow columns_; the orders may differ
        // because the builder finds parameters by name.
        for (const QString& k : keys_) condition << k + QStringLiteral(" = p") + k;
        for (const Column& c : columns_)
            if (isKey(c)) keyColumns.push_back(&c);
        const std::int16_t status = db_->ExecuteQuery(
            buildStatement(db_->QryDeleteRec(dataSource_, condition.join(QStringLiteral(" AND "))), keyColumns, true),
            executeError_);
        // The record is emptied after a successful delete; otherwise its values stay for another
        // try.
        if (status == -1) resetValues();
        return statusValue(status);
    } catch (const std::exception& e) {
        return showError(e, QStringLiteral("(CmDataControl.Delete)"));  // the error's number
    }
}

// A failed query and a missing row both give false. On success recordset_ stays on the found row,
// from which Search reads the fields.
bool CmDataControl::openKeyRow(bool cut)
{
    std::vector<const Column*> keyColumns;
    for (const Column& c : columns_)
        if (isKey(c)) keyColumns.push_back(&c);
    const QString statement = buildStatement(db_->QryGetRec(dataSource_, keyCondition(), QString()), keyColumns, cut);
    return db_->CreateRecordset(recordset_, statement) == -1 && RecordsetPieno(recordset_);
}

// Looks for the row of the current key values. It replaces recordset_ but leaves the columns'
// values alone, so an edit in progress is kept.
bool CmDataControl::ExistRecord()
{
    if (refused_) return false;
    try {
        // Text keys are cut to their column's size as Insert and Search cut them.
        return openKeyRow(true);
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.ExistRecord)"));
        return false;
    }
}

// A given condition goes into the query as it stands, so its caller must have formed the literals
// in it; without one the current key values are used. When no row is found the columns keep their
// values.
bool CmDataControl::Search(const std::optional<QString>& condition)
{
    if (refused_) return false;
    try {
        if (condition) {
            if (db_->CreateRecordset(recordset_, db_->QryGetRec(dataSource_, *condition, QString())) != -1 ||
                !RecordsetPieno(recordset_))
                return false;
        } else if (!openKeyRow(true)) {
            return false;
        }
        for (Column& c : columns_) {
            // Set before the conversion, so that a DataError signal names this column.
            lastField_ = c.name;
            c.current = Casting(recordset_->Fields(c.name), c.type);
            if (c.type == 10 && c.current.isText()) c.current = withoutLeadingBlanks(c.current.text());
        }
        // Taken after the leading blanks are gone, so a row just read does not count as changed.
        for (Column& c : columns_) c.stored = c.current;
        return true;
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.ExistRecord)"));
        return false;
    }
}

// Proposes the next number for fieldIncrement_ among the rows that share the other key values.
// With key Anno, Prog and rows 1, 2 and 5 for the current Anno it gives 6. Nothing is written or
// reserved here; the number reaches the table with Insert.
void CmDataControl::AutoIncrement()
{
    if (refused_) return;
    try {
        QString condition;
        std::vector<const Column*> keyColumns;
        for (const Column& c : columns_) {
            // The counted field stays out of the condition, or the maximum would be sought in its
            // own row alone. When it is the sole key column there is no condition and the whole
            // table is searched.
            if (!isKey(c) || c.name == fieldIncrement_) continue;
            condition += (condition.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + c.name +
                         QStringLiteral(" = p") + c.name;
            keyColumns.push_back(&c);
        }
        const QString statement =
            buildStatement(QStringLiteral("SELECT MAX (") + dataSource_ + QStringLiteral(".") + fieldIncrement_ +
                               QStringLiteral(" ) as Prog  FROM ") + dataSource_ + QStringLiteral(" ") + condition,
                           keyColumns, false);
        // Stays 1 when the query gives no row, or when MAX over no rows gives Null.
        double next = 1;
        if (db_->CreateRecordset(recordset_, statement) == -1 && RecordsetPieno(recordset_)) {
            const LooseValue last = recordset_->Fields(QStringLiteral("PROG"));
            if (!last.isNull()) {
                const auto n = numericValue(last);
                if (!n) throw VbError(13, QStringLiteral("CmDataControl"), QStringLiteral("Type mismatch"));
                next = *n + 1;
            }
        }
        for (Column& c : columns_) {
            if (c.name != fieldIncrement_) continue;
            lastField_ = c.name;
            // Only the current value changes, so DataChanged can report the new number as an edit.
            c.current = Casting(next, c.type);
            break;
        }
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.AutoIncrement)"));
    }
}

// An unknown name quietly gives an empty value, whereas setData shows a box for it.
LooseValue CmDataControl::Data(const QString& name) const
{
    for (const Column& c : columns_)
        if (c.name == name) return c.current;
    return LooseValue();
}

// Stores a converted value in the record, not in the table. A value that fails the type check
// comes back from Casting as Null and replaces the old one, after the DataError signal. Names are
// compared exactly, letter case included.
void CmDataControl::setData(const QString& name, const LooseValue& value)
{
    if (refused_) return;  // the table's box has said why
    lastField_ = name;
    try {
        for (Column& c : columns_) {
            if (c.name != name) continue;
            const LooseValue converted = Casting(value, c.type);
            if (LooseValue::differ(converted, c.current)) c.current = converted;
            return;
        }
        ctx_.dialogs.MsgBox(QStringLiteral("Error Fieldname Not Valid") + kCr + name + kCr + kCr +
                                QStringLiteral("(CmDataControl.Data Let)"),
                            vbOKOnly);
    } catch (const std::exception& e) {
        showError(e, QStringLiteral("(CmDataControl.Data Let)"));
    }
}

bool CmDataControl::DataChanged()
{
    for (const Column& c : columns_) {
        LooseValue current = c.current, stored = c.stored;
        // Sized text is compared without its trailing blanks: "abc  " equals "abc". Leading blanks
        // still count, and text of code 12 is compared as it is.
        if (c.type == 10) {
            if (current.isText()) current = withoutTrailingBlanks(current.text());
            if (stored.isText()) stored = withoutTrailingBlanks(stored.text());
        }
        if (LooseValue::differ(current, stored)) return true;
    }
    return false;
}

}  // namespace velmaro
