#pragma once
// Switches the user's regional settings (the default QLocale) for one test and restores
// them afterwards. Tests that parse or show numbers run under both a decimal point and a
// decimal comma: INSTANTIATE over velmaro::test::bothDecimalLocales().

#include <QLocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmaro::test {

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : saved_(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale saved_;
};

inline QLocale decimalPointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale decimalCommaLocale() { return QLocale(QLocale::Italian, QLocale::Italy); }
inline std::vector<QLocale> bothDecimalLocales() { return {decimalPointLocale(), decimalCommaLocale()}; }

// The name of a test instantiated over bothDecimalLocales(): "DecimalPoint" or "DecimalComma".
inline std::string decimalLocaleName(const ::testing::TestParamInfo<QLocale>& info)
{
    return info.param.decimalPoint() == QLatin1String(",") ? "DecimalComma" : "DecimalPoint";
}

// "1.5" written with the current locale's decimal separator ("1,5" under a comma).
inline QString localNumber(QString text)
{
    return text.replace('.', QLocale().decimalPoint());
}

}  // namespace velmaro::test
