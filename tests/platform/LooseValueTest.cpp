// The variant comparison the database record uses to tell a changed value.
#include <gtest/gtest.h>

#include "platform/LooseValue.h"

using namespace velmaro;

TEST(LooseValueDiffer, ComparesAsTheProgramsVariantsDo)
{
    // Dates count in days from 30 December 1899, so midnight on the 31st is day 1 and the row
    // {day1, 1} expects no difference.
    const QDateTime day1(QDate(1899, 12, 31), QTime(0, 0));
    const QDateTime may(QDate(2024, 5, 1), QTime(13, 45));
    struct Case {
        LooseValue a, b;
        bool differ;
    };
    // A Null on either side never differs, even from 1 or "x". An empty value matches 0, "" and
    // false, but not 1. True counts as -1, so it differs from 1. Text keeps its case and trailing
    // blanks, and "1" differs from the number 1.
    const Case cases[] = {
        {LooseValue::Null(), 1, false},       {"x", LooseValue::Null(), false},
        {LooseValue::Null(), LooseValue::Null(), false},
        {LooseValue(), 0, false},             {LooseValue(), "", false},
        {LooseValue(), false, false},         {LooseValue(), LooseValue(), false},
        {LooseValue(), 1, true},              {"a", LooseValue(), true},
        {1, 1.0, false},                      {1, 2, true},
        {true, -1, false},                    {true, 1, true},
        {false, 0, false},                    {"a", "a", false},
        {"a", "A", true},                     {"ok", "ok ", true},
        {"1", 1, true},                       {true, "True", true},
        {may, may, false},                    {may, day1, true},
        {day1, 1, false},                     {may, "2024-05-01 13:45:00", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LooseValue::differ(c.a, c.b), c.differ) << static_cast<int>(c.a.kind()) << " "
                                                          << static_cast<int>(c.b.kind());
        // The answer may not depend on which side holds which value, so each row runs again
        // swapped.
        EXPECT_EQ(LooseValue::differ(c.b, c.a), c.differ) << "reversed";
    }
}
