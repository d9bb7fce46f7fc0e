/*
 * Keeps the declared parameters in a list, then walks the template once and copies it out with the
 * names replaced by literals from the database object. Parameters are declared first, their types
 * corrected if needed, and the template is handed over last, because a successful build empties
 * the list. A row-count limit waits in its own fields until a build succeeds.
 */
#include "archive/BuilderSQL.h"

#include "archive/ArchiveDatabase.h"
#include "archive/DB_Interface.h"
#include "platform/VbRound.h"

#include <limits>

namespace velmaro {

namespace {

// Positions and substitution counts of a build are 16-bit.
constexpr qsizetype kMaxPosition = std::numeric_limits<std::int16_t>::max();
constexpr int kMaxSubstitutions = std::numeric_limits<std::int16_t>::max();

bool isDate(const LooseValue& v) { return HaValore(v) && VerificaData(v); }

// The text of a value as a text parameter; Null has none.
QString textOf(const LooseValue& v)
{
    if (v.isNull()) throw BuilderError(QStringLiteral("Build"));
    return ValStr(v);
}

}  // namespace

BuilderSQL::BuilderSQL(AppContext& ctx) : ctx_(ctx), db_(archiveDatabase(ctx)) {}

std::shared_ptr<DB_Interface> BuilderSQL::DB()
{
    if (!db_) db_ = makeArchiveDatabase(ctx_);
    return db_;
}

void BuilderSQL::setParameters(const QString& Name, std::int32_t DataType, const LooseValue& value)
{
    // Entries of equal length are passed, so they keep their order of declaration: pA, pAnno, pB
    // declared in turn are held as pAnno, pA, pB.
    auto at = parameters_.begin();
    while (at != parameters_.end() && at->name.size() >= Name.size()) ++at;
    parameters_.insert(at, Parameter{Name, DataType, value});
}

void BuilderSQL::setTypeParameters(const QString& Parametro, std::int32_t DataType)
{
    for (Parameter& p : parameters_) {
        if (p.name == Parametro) {
            p.type = DataType;
            return;
        }
    }
}

void BuilderSQL::MtClear()
{
    template_.clear();
    parameters_.clear();
}

void BuilderSQL::setStrinput(const QString& sqlTemplate)
{
    template_ = sqlTemplate;
    // Built into a local, so an exception leaves the previous result and the parameters in place.
    QString built = build();
    if (rowcountPending_) {
        DB()->SQLRowcount(rowcount_, built, rowcountReset_);
        rowcountPending_ = false;
    }
    result_ = built;
    MtClear();
}

QString BuilderSQL::build()
{
    // One count for each parameter, used for the upper limit and, after the loop, to find names
    // that were not met.
    std::vector<int> substitutions(parameters_.size(), 0);
    QString out;
    out.reserve(template_.size());
    qsizetype i = 0;
    while (i < template_.size()) {
        bool replaced = false;
        for (size_t k = 0; k < parameters_.size(); ++k) {
            const Parameter& p = parameters_[k];
            // An empty name would match at each place without moving the position on. It is passed
            // over here, keeps a count of zero and is refused after the loop.
            if (p.name.isEmpty()) continue;
            // Near the end of the template the view is shorter than the name and cannot match.
            if (QStringView(template_).mid(i, p.name.size()).compare(p.name, Qt::CaseInsensitive) != 0) continue;
            // A doubled name: the first entry takes every occurrence.
            if (i + 1 > kMaxPosition || ++substitutions[k] > kMaxSubstitutions)
                throw BuilderError(QStringLiteral("Build"));
            out += literal(p);
            i += p.name.size();
            replaced = true;
            break;
        }
        if (!replaced) out += template_[i++];
    }
    // A declared name must occur in the template. A second entry of the same name fails here too,
    // because the first one took its occurrences.
    for (size_t k = 0; k < parameters_.size(); ++k)
        if (substitutions[k] == 0) throw BuilderError(QStringLiteral("Parametro non trovato nella query"));
    return out;
}

QString BuilderSQL::literal(const Parameter& p)
{
    const LooseValue& v = p.value;
    std::int32_t type = p.type;
    // The value's own kind is tested before its content: a text "007" becomes a text literal and
    // is not taken for the number 7.
    if (type == 0) {
        if (v.isBoolean()) type = 4;
        else if (v.isText()) type = 1;
        else if (v.isDate()) type = 3;
        else if (IsNumeric(v)) type = 2;
        else if (isDate(v)) type = 3;
        else type = 1;
    }
    const auto db = DB();
    try {
        switch (type) {
        case 1: return db->FormatString(textOf(v));
        case 2:
            if (!IsNumeric(v)) throw BuilderError(QStringLiteral("Tipo di parametri imposto non coerente"));
            return db->FormatNumber(v);
        case 3:
            if (!isDate(v)) throw BuilderError(QStringLiteral("Tipo di parametri imposto non coerente"));
            return db->FormatDataTime(v);
        case 4: return db->FormatBoolean(v);
        case 5:
            if (!isDate(v)) throw BuilderError(QStringLiteral("Tipo di parametri imposto non coerente"));
            return db->FormatData(v);
        case 6: return db->FormatTime(v);
        case 7: return ValStr(v);
        default: throw BuilderError(QStringLiteral("Tipo non riconosciuto"));
        }
    } catch (const BuilderError&) {
        // Passed on as it is, so the handler below does not replace its more exact description.
        throw;
    } catch (const std::exception&) {
        throw BuilderError(QStringLiteral("Build"));  // a value that does not convert
    }
}

QString BuilderSQL::SQLAlias(const QString& CampoAlias, const QString& CampoSorg)
{
    return DB()->SQLAlias(CampoAlias, CampoSorg);
}

LooseValue BuilderSQL::SQLAsterisco() { return DB()->SQLAsterisco(); }
QString BuilderSQL::SQLConvertStr(const QString& NomeCampo) { return DB()->SQLConvertStr(NomeCampo); }
QString BuilderSQL::SQLConvertInt(const QString& NomeCampo) { return DB()->SQLConvertInt(NomeCampo); }
QString BuilderSQL::SQLDate() { return DB()->SQLDate(); }

QString BuilderSQL::SQLDatediff(const QString& Intervallo, const QString& Data1, const QString& Data2)
{
    return DB()->SQLDatediff(Intervallo, Data1, Data2);
}

void BuilderSQL::SQLRowcount(std::int32_t NumRow, bool reset_finale)
{
    rowcount_ = CInt(NumRow);  // beyond 16 bits: the overflow reaches the caller
    // Reached when the count fits; an overflow leaves an earlier pending limit untouched.
    rowcountReset_ = reset_finale;
    rowcountPending_ = true;
}

}  // namespace velmaro
