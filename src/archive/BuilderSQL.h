#pragma once
// SQL text from a template with named parameters. The caller declares each parameter
// with its name, a type code and its value, then hands over the template (setStrinput);
// every occurrence of every name, found without regard to letter case, becomes the
// value's SQL literal made by the database object's formatters, and the finished text
// is offered by StrSQL.
//
// The template is read once from left to right: at each place the names are tried
// longest first, and a name found is replaced by its literal and reading goes on after
// it, so inserted literals are never searched again and a name that is the beginning of
// another cannot break it. Values reach the SQL text only as these literals: a text is
// quoted with its apostrophes doubled. Type 7 (raw) puts the text in unchanged and is
// never for a value typed by a user.
//
// Type codes: 0 chosen by the value's kind, 1 text, 2 number, 3 date and time, 4 flag,
// 5 date, 6 time, 7 raw. Every failure raises BuilderError (6220, source "BuilderSQL").

#include "core/GeneralFunction.h"
#include "platform/LooseValue.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmaro {

struct AppContext;
class DB_Interface;

struct BuilderError : VbError {
    static constexpr int kNumber = 6220;
    explicit BuilderError(const QString& description)
        : VbError(kNumber, QStringLiteral("BuilderSQL"), description)
    {
    }
};

class BuilderSQL {
public:
    // The database object is the program's shared one, made when still missing.
    explicit BuilderSQL(AppContext& ctx);

    void setDB(std::shared_ptr<DB_Interface> db) { db_ = std::move(db); }
    // The database object; when none is set a new one is made on the settings and kept.
    std::shared_ptr<DB_Interface> DB();

    // Declares a parameter ("Parameters"): placed before the first shorter name.
    void setParameters(const QString& Name, std::int32_t DataType, const LooseValue& value);
    // Changes the type code of the first parameter of exactly that name.
    void setTypeParameters(const QString& Parametro, std::int32_t DataType);
    // Stores the template and builds; after a successful build applies a pending row
    // count and clears the template and the parameters. A failed build changes nothing.
    void setStrinput(const QString& sqlTemplate);
    // The last built statement; "" before the first build.
    const QString& StrSQL() const { return result_; }
    // Empties the template and the parameter list (the result and a row count stay).
    void MtClear();

    QString SQLAlias(const QString& CampoAlias, const QString& CampoSorg);
    LooseValue SQLAsterisco();
    QString SQLConvertStr(const QString& NomeCampo);
    QString SQLConvertInt(const QString& NomeCampo);
    QString SQLDate();
    QString SQLDatediff(const QString& Intervallo, const QString& Data1, const QString& Data2);
    // A row-count limit for the next successful build; a count beyond 16 bits overflows.
    void SQLRowcount(std::int32_t NumRow, bool reset_finale);

private:
    struct Parameter {
        QString name;
        std::int32_t type;
        LooseValue value;
    };
    QString build();
    QString literal(const Parameter& p);

    AppContext& ctx_;
    std::shared_ptr<DB_Interface> db_;
    QString template_;
    QString result_;
    std::vector<Parameter> parameters_;
    bool rowcountPending_ = false;
    std::int16_t rowcount_ = 0;
    bool rowcountReset_ = false;
};

}  // namespace velmaro
