// The archive stores dates as ISO text ('2024-05-01 13:45:00'): the date conversions read
// it back whatever the user's regional settings are.
#include <gtest/gtest.h>

#include "core/GeneralFunction.h"
#include "support/LocaleScope.h"

using namespace velmaro;
using namespace velmaro::test;

// Month and day are both at most 12 in these dates, so a conversion that swapped them would still
// find a valid date, only the wrong one: 2024-12-09 would come back as 12 September. That is why
// whole values are compared, not just whether the text was accepted.
TEST(IsoDateText, ReadsInEveryLocale)
{
    const QLocale locales[] = {
        QLocale(QLocale::Italian, QLocale::Italy),       QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),       QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::Polish, QLocale::Poland),       QLocale(QLocale::Portuguese, QLocale::Portugal),
        QLocale(QLocale::Portuguese, QLocale::Brazil),   QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Swedish, QLocale::Sweden),      QLocale(QLocale::Dutch, QLocale::Netherlands),
        QLocale(QLocale::Czech, QLocale::CzechRepublic), QLocale(QLocale::Russian, QLocale::Russia),
        QLocale(QLocale::Chinese, QLocale::China),       QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Korean, QLocale::SouthKorea),   QLocale(QLocale::Finnish, QLocale::Finland),
        QLocale(QLocale::Turkish, QLocale::Turkey),      QLocale::c(),
    };
    for (const QLocale& l : locales) {
        // A new scope in each round puts one locale in force until the round ends, so the
        // conversions below run under it and the next round starts clean of it.
        LocaleScope scope(l);
        const std::string name = l.name().toStdString();
        EXPECT_EQ(CDateExt("2024-05-01 13:45:00"), QDateTime(QDate(2024, 5, 1), QTime(13, 45, 0))) << name;
        EXPECT_EQ(CDateExt("2024-12-09 08:05:07"), QDateTime(QDate(2024, 12, 9), QTime(8, 5, 7))) << name;
        // Text without a time reads as midnight.
        EXPECT_EQ(CDateExt("2024-05-01"), QDateTime(QDate(2024, 5, 1), QTime(0, 0))) << name;
        EXPECT_TRUE(VerificaData("2024-05-01 13:45:00")) << name;
        // The user's own short date still reads, and back to the same day.
        const QDateTime today(QDate(2024, 11, 3), QTime(0, 0));
        // ValStr and CDateExt must agree on the order of day and month; 3 November would otherwise
        // return as 11 March.
        EXPECT_EQ(CDateExt(ValStr(today)), today) << name << " " << ValStr(today).toStdString();
    }
}
