/*
 * Copies the result of a query into memory and lets callers walk it with a cursor. readAll
 * converts each value through fromDatabase and hands names and rows to the constructor; from then
 * on the move methods change only current_, while Bookmark, setBookmark and Fields check it
 * against the rows. The cursor may rest one step outside the rows at either end, where reading a
 * value throws.
 */
#include "archive/Recordset.h"

#include "core/GeneralFunction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace velmaro {

namespace {

// A value as the database gave it: null, a number or a text.
LooseValue fromDatabase(const QVariant& v)
{
    // Tested before the type, because a null QVariant can still carry one and would convert to 0
    // or an empty text.
    if (v.isNull()) return LooseValue::Null();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

}  // namespace

Recordset::Recordset(QStringList fieldNames, std::vector<std::vector<LooseValue>> rows)
    : fields_(std::move(fieldNames)), rows_(std::move(rows))
{
}

std::shared_ptr<Recordset> Recordset::readAll(QSqlQuery& query, QSqlError* error)
{
    const QSqlRecord header = query.record();
    QStringList names;
    for (int i = 0; i < header.count(); ++i) names << header.fieldName(i);
    std::vector<std::vector<LooseValue>> rows;
    while (query.next()) {
        std::vector<LooseValue> row;
        row.reserve(static_cast<size_t>(names.size()));
        for (int i = 0; i < names.size(); ++i) row.push_back(fromDatabase(query.value(i)));
        rows.push_back(std::move(row));
    }
    // Taken before finish(), which clears the query's error. Rows read before a failure are still
    // returned, so the caller has to look at the error too.
    if (error) *error = query.lastError();
    query.finish();  // an active query would keep a shared lock on the file
    return std::make_shared<Recordset>(std::move(names), std::move(rows));
}

void Recordset::MoveNext()
{
    // With 3 rows the cursor goes 0, 1, 2, 3 and then stays at 3.
    if (current_ < RecordCount()) ++current_;
}

void Recordset::MovePrevious()
{
    // Stops at -1, one step before the first row.
    if (current_ >= 0) --current_;
}

int Recordset::Bookmark() const
{
    if (isBOF() || isEOF()) throw VbError(3021, QStringLiteral("Recordset"), QStringLiteral("No current record."));
    return current_;
}

void Recordset::setBookmark(int bookmark)
{
    // With 3 rows 0 to 2 are accepted; a refused bookmark leaves the cursor where it was.
    if (bookmark < 0 || bookmark >= RecordCount())
        throw VbError(3159, QStringLiteral("Recordset"), QStringLiteral("Not a valid bookmark."));
    current_ = bookmark;
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

LooseValue Recordset::Fields(const QString& name) const
{
    // The name is checked first, so an unknown field gives 3265 even when there is no current row.
    const int i = fieldIndex(name);
    if (i < 0)
        throw VbError(3265, QStringLiteral("Recordset"), QStringLiteral("Item not found in this collection."));
    if (isBOF() || isEOF()) throw VbError(3021, QStringLiteral("Recordset"), QStringLiteral("No current record."));
    return rows_[static_cast<size_t>(current_)][static_cast<size_t>(i)];
}

bool RecordsetPieno(const RecordsetPtr& rs)
{
    try {
        return rs && rs->RecordCount() != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace velmaro
