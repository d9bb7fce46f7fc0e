/*
 * Maps a family (0 for cil4, 1 for cil8), a type and a field number to a settings key and to the
 * struct member holding its value. Loading, listing the keys and looking a constant up by name all
 * walk forEachInOrder and build names with prefixOf, so they agree on order and spelling. Until
 * CaricaCostantiIniettori has run, value and perTipoECU give the zeros of the struct's defaults.
 */
#include "core/CaratteristicheIniettori.h"

#include "core/ApplicationINI.h"
#include "core/SettingValue.h"

namespace velmaro {

namespace {
// The six constants in the order of their names, with their widths.
struct Field {
    const char* name;
    bool isByte;
};
// The index in this table is the field number that get, read and forEachInOrder rely on, so a
// reordering has to be made in each of them.
constexpr Field kFields[] = {{"Ton", true},   {"Toff", true},  {"Tpmax", true},
                             {"Tpmin", true}, {"Pmax", false}, {"Pmin", false}};

int get(const CostantiIniettore& c, int field)
{
    switch (field) {
    case 0: return c.Ton;
    case 1: return c.Toff;
    case 2: return c.Tpmax;
    case 3: return c.Tpmin;
    case 4: return c.Pmax;
    default: return c.Pmin;
    }
}

// settings-keys: Generale/{,CIL8}{BrisenOld,OstvenOld,OstvenNew,BrisenNew,OstvenPlus}{Ton,Toff,Tpmax,Tpmin,Pmax,Pmin}
void read(const ApplicationINI& ini, const QString& prefix, CostantiIniettore& c, int field)
{
    const QString key = prefix + QLatin1String(kFields[field].name);
    if (kFields[field].isByte) {
        // settings-keys: (listed above)
        const std::uint8_t v = readSettingByte(ini, QStringLiteral("Generale"), key);
        (field == 0 ? c.Ton : field == 1 ? c.Toff : field == 2 ? c.Tpmax : c.Tpmin) = v;
    } else {
        // settings-keys: (listed above)
        const std::int16_t v = readSettingInt16(ini, QStringLiteral("Generale"), key);
        (field == 4 ? c.Pmax : c.Pmin) = v;
    }
}

// Visits the 60 constants in reading order: per family, Ton and Toff of each type, then
// Tpmax, Tpmin, Pmax and Pmin of each type.
template <typename F>
void forEachInOrder(F&& f)
{
    for (int family = 0; family < 2; ++family) {
        for (int tipo = 0; tipo < CaratteristicheIniettori::kTipi; ++tipo)
            for (int field : {0, 1}) f(family, tipo, field);
        for (int tipo = 0; tipo < CaratteristicheIniettori::kTipi; ++tipo)
            for (int field : {2, 3, 4, 5}) f(family, tipo, field);
    }
}

QString prefixOf(int family, int tipo)
{
    return (family == 0 ? QString() : QStringLiteral("CIL8")) + CaratteristicheIniettori::tipi()[tipo];
}
}  // namespace

const QStringList& CaratteristicheIniettori::tipi()
{
    // The position here is the type number that also indexes cil4 and cil8, so the order must stay
    // that of TipoIniettore.
    static const QStringList names{"BrisenOld", "OstvenOld", "OstvenNew", "BrisenNew", "OstvenPlus"};
    return names;
}

QStringList CaratteristicheIniettori::keys()
{
    QStringList out;
    forEachInOrder([&](int family, int tipo, int field) {
        out << prefixOf(family, tipo) + QLatin1String(kFields[field].name);
    });
    return out;
}

const CostantiIniettore& CaratteristicheIniettori::perTipoECU(std::int16_t TipoECU, int tipo) const
{
    const auto& set = TipoECU == 40 ? cil4 : cil8;
    // at() throws std::out_of_range for a type outside 0..4; a negative one becomes a huge index
    // and throws too.
    return set.at(static_cast<std::size_t>(tipo));
}

std::optional<int> CaratteristicheIniettori::value(const QString& variableName) const
{
    std::optional<int> found;
    forEachInOrder([&](int family, int tipo, int field) {
        // "CostCIL8OstvenPlusPmin" matches at family 1, type 4, field 5 and gives cil8[4].Pmin.
        // The comparison is case-sensitive.
        if (variableName == QStringLiteral("Cost") + prefixOf(family, tipo) + QLatin1String(kFields[field].name))
            found = get((family == 0 ? cil4 : cil8)[tipo], field);
    });
    return found;
}

void CaratteristicheIniettori::CaricaCostantiIniettori(const ApplicationINI& ini)
{
    // Values are stored as they are read, so a SettingError partway leaves the earlier constants
    // loaded and the later ones untouched.
    forEachInOrder([&](int family, int tipo, int field) {
        read(ini, prefixOf(family, tipo), (family == 0 ? cil4 : cil8)[tipo], field);
    });
}

}  // namespace velmaro
