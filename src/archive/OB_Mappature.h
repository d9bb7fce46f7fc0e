#pragma once
// The map-set table "Mappature" as one row: a property per column, the list of rows
// chosen by code and serial-number prefix, the search of a row by its code, and insert,
// update and delete of the row, each in a transaction of its own. The row is held by a
// table-bound record bound to "Mappature" with its key index "PrimaryKey".
//
// Update, Insert and Delete answer false, with nothing kept, when the transaction does
// not begin, the statement is refused (rolled back) or the commit fails (rolled back).
// When the record refused the table (no key, a column of a type it does not convert, an
// archive that did not open: one box has said why), the object is not usable: every
// operation answers false and touches nothing, without a box.
// Errors that escape the layers below are raised again as VbError with the source
// "OB_Mappature." and the operation's name, after a rollback for the three changes.

#include "archive/Recordset.h"
#include "platform/LooseValue.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace velmaro {

struct AppContext;
class CmDataControl;
class DB_Interface;

// The table's columns, in table order.
#define VELMARO_MAPPATURE_COLUMNS(X)                                                                   \
    X(CodMappatura) X(NRigheMoltRpmMap) X(NColMoltRpmMap) X(NelemVT) X(MP_Molt_rpmmap) X(MoltPerInj)   \
    X(VT_Intervalli_RPM) X(VT_Intervalli_MAP) X(VT_Prail_RPM) X(VT_Molt_Trail) X(VT_Molt_Prail)       \
    X(VT_Molt_Portata) X(NelemParametri) X(Parametri) X(NelemDiagnosi) X(Diagnostica) X(NSerie)      \
    X(DataUltimoAggiorn) X(Annotazioni)

class OB_Mappature {
public:
    explicit OB_Mappature(AppContext& ctx);
    ~OB_Mappature();
    OB_Mappature(const OB_Mappature&) = delete;
    OB_Mappature& operator=(const OB_Mappature&) = delete;

    // One get and one set per column; a set converts the value to the column's type.
#define VELMARO_MAPPATURE_PROPERTY(name)                                          \
    LooseValue name() const { return column(QStringLiteral(#name)); }            \
    void set##name(const LooseValue& v) { setColumn(QStringLiteral(#name), v); }
    VELMARO_MAPPATURE_COLUMNS(VELMARO_MAPPATURE_PROPERTY)
#undef VELMARO_MAPPATURE_PROPERTY

    // Lists the rows, ordered by code, of that code and of serial numbers that begin with
    // that serial number (an empty value chooses all); false when the list could not be read.
    bool CreateList(const LooseValue& code, const LooseValue& serial);
    // Loads the row of that code; false for an empty code (no query) or no such row.
    bool SearchFromKey(const LooseValue& code);
    bool Update();
    // False, and no transaction, when a row of the code exists already.
    bool Insert();
    bool Delete();
    // Always empty: the record fills no column.
    LooseValue AutoIncrement();

    const RecordsetPtr& List() const { return list_; }
    std::int32_t PositionList() const { return positionList_; }
    bool DataChanged();
    bool DataWrong() const { return dataWrong_; }
    // The database's texts of the last failed statement of Update, Insert or Delete.
    QString ExecuteError() const;

    // False when the table was refused: nothing can be read or stored.
    bool usable() const;

    CmDataControl& record() { return *record_; }

private:
    LooseValue column(const QString& name) const;
    void setColumn(const QString& name, const LooseValue& v);
    // Runs a change of the record in a transaction of its own.
    template <typename Change>
    bool inTransaction(const char* operation, Change change);

    AppContext& ctx_;
    std::shared_ptr<DB_Interface> db_;
    std::unique_ptr<CmDataControl> record_;
    RecordsetPtr list_;
    std::int32_t positionList_ = 0;
    bool dataWrong_ = false;
};

}  // namespace velmaro
