// The injector-type constants: 60 settings, their ranges and the set chosen by ECU family.
#include <gtest/gtest.h>

#include "core/CaratteristicheIniettori.h"
#include "core/SettingValue.h"
#include "support/TestContext.h"

using namespace velmaro;
using velmaro::test::TestContext;

// The pinned positions fix the layout of the list: the plain keys come first and the CIL8 keys
// follow in the same order, 30 places on, as entry 0 against entry 30 and entry 29 against the
// last one show.
TEST(InjectorConstants, LoadsTheSixtyDeliveredKeysInOrder)
{
    TestContext t;
    const QStringList keys = CaratteristicheIniettori::keys();
    ASSERT_EQ(keys.size(), 60);
    EXPECT_EQ(keys.mid(0, 3), (QStringList{"BrisenOldTon", "BrisenOldToff", "OstvenOldTon"}));
    EXPECT_EQ(keys[10], "BrisenOldTpmax");
    EXPECT_EQ(keys[29], "OstvenPlusPmin");
    EXPECT_EQ(keys[30], "CIL8BrisenOldTon");
    EXPECT_EQ(keys.back(), "CIL8OstvenPlusPmin");

    // The plain key and its CIL8 twin get different values, so a lookup that reads the wrong half
    // fails: ECU type 40 must give 11 and type 80 must give 22.
    t.setSetting("Generale", "OstvenNewTon", "11");
    t.setSetting("Generale", "CIL8OstvenNewTon", "22");
    t.setSetting("Generale", "CIL8OstvenNewPmin", "-1");
    CaratteristicheIniettori c;
    c.CaricaCostantiIniettori(t.ctx.ini);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(c.perTipoECU(40, OstvenNew).Ton, 11);
    EXPECT_EQ(c.perTipoECU(80, OstvenNew).Ton, 22);
    EXPECT_EQ(c.perTipoECU(80, OstvenNew).Pmin, -1);
    EXPECT_EQ(c.value("CostOstvenNewTon"), 11);
    EXPECT_EQ(c.value("CostCIL8OstvenNewTon"), 22);
    EXPECT_EQ(c.value("CostCIL8OstvenNewPmin"), -1);
    // Constant names are the setting key with "Cost" in front. An unknown name gives nullopt, not
    // 0, because 0 is a value that a constant may hold.
    EXPECT_EQ(c.value("CostNothing"), std::nullopt);
}

// Two widths are in play. The Ton and Tpmin keys take a byte, so 255 loads while 256 and -1 do
// not; Pmax and Pmin take a signed 16-bit number, so -1 and -32768 load and 40000, above 32767,
// does not.
TEST(InjectorConstants, EachConstantMustFitItsWidth)
{
    struct Case { const char* key; const char* value; bool loads; };
    for (const Case& k : std::vector<Case>{{"BrisenOldTon", "255", true},
                                           {"BrisenOldTon", "256", false},
                                           {"BrisenOldTon", "-1", false},
                                           {"BrisenOldTon", "", false},
                                           {"BrisenOldTon", "abc", false},
                                           {"CIL8BrisenNewTpmin", "0", true},
                                           {"BrisenOldPmax", "40000", false},
                                           {"BrisenOldPmax", "-1", true},
                                           {"BrisenOldPmax", "-32768", true},
                                           {"OstvenPlusPmin", "32767", true}}) {
        TestContext t;
        t.setSetting("Generale", k.key, k.value);
        CaratteristicheIniettori c;
        if (k.loads) {
            EXPECT_NO_THROW(c.CaricaCostantiIniettori(t.ctx.ini)) << k.key << "=" << k.value;
            EXPECT_EQ(c.value(QStringLiteral("Cost") + k.key), QString(k.value).toInt());
        } else {
            // A refused value must arrive as a SettingError that names section, key and the text
            // as it was written, so that a caller can report exactly which entry is wrong.
            try {
                c.CaricaCostantiIniettori(t.ctx.ini);
                ADD_FAILURE() << k.key << "=" << k.value << " loaded";
            } catch (const SettingError& e) {
                EXPECT_EQ(e.key, k.key);
                EXPECT_EQ(e.value, k.value);
                EXPECT_EQ(e.section, "Generale");
            }
        }
    }
}

// The range check comes after rounding: "255,4" becomes 255 and fits a byte, "255,5" becomes 256
// and does not. A tie goes to the even neighbour, so 2,5 gives 2, and the blanks around it are
// ignored. 1e40 is beyond the largest float, about 3.4e38, and gives nullopt instead of infinity.
TEST(SettingValue, ConvertsInTheUsersLocaleHalfToEven)
{
    EXPECT_EQ(toInt16("12"), 12);
    EXPECT_EQ(toInt16(" 2,5 "), 2);  // decimal comma in the tests' default locale
    EXPECT_EQ(toInt16("32767"), 32767);
    EXPECT_EQ(toInt16("32768"), std::nullopt);
    EXPECT_EQ(toInt16(""), std::nullopt);
    EXPECT_EQ(toByte("255,4"), 255);
    EXPECT_EQ(toByte("255,5"), std::nullopt);
    EXPECT_EQ(toSingle("0,25"), 0.25f);
    EXPECT_EQ(toSingle("1e40"), std::nullopt);
}
