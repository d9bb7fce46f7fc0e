#pragma once
// One row of one table of the map archive. Bound to a table by name (setDataSource), it
// learns the table's columns (name, type code, size) and the columns of the key index
// from the schema, keeps a current and a stored value per column, converts every value
// it receives to its column's type, and inserts, updates, deletes, finds and tests its
// row by key. Every statement is a template in which each column's value stands as the
// parameter "p" + column name, built by BuilderSQL and run by the database object.
// Errors are caught where they happen and shown in a box; none reaches the caller.
//
// Type codes: 1 Boolean (held as "Y"/"N"), 2 Byte, 3 Integer, 4 Long, 5 Currency,
// 6 Single, 7 Double, 8 Date, 10 Text (size = most characters), 12 Memo, 20 Decimal.
//
// A table the record cannot work on safely is refused when the record binds to it: a
// table without a key (an update or delete would reach every row), a column whose
// declared type has no conversion here (its values could be neither read nor stored), a
// table that is not there or a database that is not open. One box says why (none for a
// database that did not open: its opener has told the user), and from then on the
// record holds no column and every operation is refused without a box: nothing is read
// or stored.

#include "archive/Recordset.h"
#include "platform/LooseValue.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmaro {

struct AppContext;
class DB_Interface;

class CmDataControl : public QObject {
    Q_OBJECT
public:
    explicit CmDataControl(AppContext& ctx, QObject* parent = nullptr);
    // A record on that database object in place of the shared one.
    CmDataControl(AppContext& ctx, std::shared_ptr<DB_Interface> db, QObject* parent = nullptr);
    ~CmDataControl() override;

    void setCMDB(std::shared_ptr<DB_Interface> db) { db_ = std::move(db); }
    std::shared_ptr<DB_Interface> CMDB() const { return db_; }

    // Writes the current values of the non-key columns into the row of the current key:
    // what ExecuteQuery answered (-1 on success), or empty when every column is a key.
    // Update, Insert and Delete answer False on a refused table.
    LooseValue Update();
    // Inserts the current values as a new row: what ExecuteQuery answered.
    LooseValue Insert();
    // Deletes the row of the current key: what ExecuteQuery answered; on success every
    // value becomes its type's empty value.
    LooseValue Delete();
    // The FieldIncrement column's current value becomes the next free number.
    void AutoIncrement();
    // Whether a row with the current key exists.
    bool ExistRecord();
    // Loads the row of the current key, or the first row of a condition, into the current
    // and stored values; false when none was found.
    bool Search(const std::optional<QString>& condition = std::nullopt);

    // The current value of the column of exactly that name (empty when none).
    LooseValue Data(const QString& name) const;
    // Converts the value to the column's type and makes it current when it differs.
    void setData(const QString& name, const LooseValue& value);

    const QString& FieldIncrement() const { return fieldIncrement_; }
    void setFieldIncrement(const QString& v) { fieldIncrement_ = v; }
    const QString& IndexKey() const { return indexKey_; }
    void setIndexKey(const QString& v) { indexKey_ = v; }
    const QString& DataSource() const { return dataSource_; }
    // Binds the record to a table: its columns, in table order, and its key columns; or
    // refuses the table (see above).
    void setDataSource(const QString& table);
    // Whether the record refused its table: it then does nothing.
    bool refused() const { return refused_; }

    // Whether any current value differs from its stored value (texts without trailing blanks).
    bool DataChanged();
    // The database's texts of the last failed Update, Insert or Delete ("" after success).
    const QString& ExecuteError() const { return executeError_; }

    // The columns as bound, in table order (for tests and the business object).
    QStringList columnNames() const;
    std::int16_t columnType(const QString& name) const;
    const QStringList& keyColumns() const { return keys_; }

signals:
    // A value did not pass its column's test: the column's name and "DataError".
    void DataError(const QString& field, const QString& text);

private:
    struct Column {
        LooseValue current;
        LooseValue stored;
        std::int16_t type = 0;
        QString name;
        std::int32_t size = 0;
    };

    LooseValue Casting(const LooseValue& value, std::int16_t type);
    bool isKey(const Column& c) const { return keys_.contains(c.name); }
    // The value of a column as a statement parameter: text columns cut to their size.
    LooseValue parameterValue(const Column& c, bool cut) const;
    // Builds the statement of a template with the parameters of the given columns.
    QString buildStatement(const QString& sqlTemplate, const std::vector<const Column*>& columns, bool cut);
    // " N = pN" for the key columns in table order, joined by " AND ".
    QString keyCondition() const;
    LooseValue runChange(const QString& statement);
    bool openKeyRow(bool cut);
    void resetValues();
    // Drops what was bound: no column, no key, every operation refused.
    void refuse();
    void showError(int number, const QString& description, const QString& label) const;
    // Shows a caught error with the operation's label; gives its number.
    int showError(const std::exception& e, const QString& label) const;

    AppContext& ctx_;
    std::shared_ptr<DB_Interface> db_;
    QString dataSource_, indexKey_, fieldIncrement_;
    std::vector<Column> columns_;
    QStringList keys_;
    RecordsetPtr recordset_;
    QString lastField_;
    QString executeError_;
    bool refused_ = false;
};

}  // namespace velmaro
