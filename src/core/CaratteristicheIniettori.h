#pragma once
// The timing constants of the injector types, one set for the 4-cylinder ECU family and
// one for the 8-cylinder family, loaded from [Generale] of the settings file at start-up
// and unchanged afterwards. The parameter page sends the chosen type's constants to the ECU.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace velmaro {

class ApplicationINI;

// Injector types by their type number (the ECU's injector-type parameter).
enum TipoIniettore : int { BrisenOld = 0, OstvenOld = 1, OstvenNew = 2, BrisenNew = 3, OstvenPlus = 4 };

struct CostantiIniettore {
    std::uint8_t Ton = 0;
    std::uint8_t Toff = 0;
    std::uint8_t Tpmax = 0;
    std::uint8_t Tpmin = 0;
    std::int16_t Pmax = 0;
    std::int16_t Pmin = 0;
};

struct CaratteristicheIniettori {
    static constexpr int kTipi = 5;
    std::array<CostantiIniettore, kTipi> cil4{};  // keys "BrisenOldTon" ...
    std::array<CostantiIniettore, kTipi> cil8{};  // keys "CIL8BrisenOldTon" ...

    // The set in use: the 4-cylinder one while TipoECU is 40, the 8-cylinder one otherwise.
    const CostantiIniettore& perTipoECU(std::int16_t TipoECU, int tipo) const;

    // A constant by the name of its variable: "Cost" + key ("CostBrisenOldTon",
    // "CostCIL8OstvenPlusPmin"); nullopt for any other name.
    std::optional<int> value(const QString& variableName) const;

    // The type names in type-number order ("BrisenOld" ...).
    static const QStringList& tipi();
    // The 60 settings keys in the order they are read.
    static QStringList keys();

    // Reads all 60 constants from [Generale] ("CaricaCostantiIniettori"); a key that is
    // missing, empty, not a number or out of its range throws SettingError.
    void CaricaCostantiIniettori(const ApplicationINI& ini);
};

}  // namespace velmaro
