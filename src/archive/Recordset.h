#pragma once
// The rows a query gave, read whole when it was opened: a field list and every row's
// values, a current row and a bookmark (the row's place) for each. Nothing stays open on
// the database, so a recordset held by a window keeps no lock.

#include "platform/LooseValue.h"

#include <QStringList>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace velmaro {

class Recordset {
public:
    Recordset(QStringList fieldNames, std::vector<std::vector<LooseValue>> rows);

    // Reads every row of an executed query, then finishes it; a failure while reading
    // goes to *error.
    static std::shared_ptr<Recordset> readAll(QSqlQuery& query, QSqlError* error);

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // Before the first row / after the last one (no current row either way).
    bool isBOF() const { return current_ < 0 || rows_.empty(); }
    bool isEOF() const { return current_ >= RecordCount() || rows_.empty(); }

    void MoveFirst() { current_ = 0; }
    void MoveLast() { current_ = RecordCount() - 1; }
    void MoveNext();
    void MovePrevious();

    // The current row's place; setting it makes that row current. A bookmark that names
    // no row raises error 3159 ("Not a valid bookmark.").
    int Bookmark() const;
    void setBookmark(int bookmark);

    // The value of the field of the current row; field names compare without regard to
    // letter case. A name that is not a field raises error 3265, no current row 3021.
    LooseValue Fields(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const QStringList& fieldNames() const { return fields_; }

private:
    int fieldIndex(const QString& name) const;

    QStringList fields_;
    std::vector<std::vector<LooseValue>> rows_;
    int current_ = 0;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// Whether a recordset is set and holds at least one row.
bool RecordsetPieno(const RecordsetPtr& rs);

}  // namespace velmaro
