// The core's Windows-1251 folding and the platform's case rule (by which
// sorted list and combo boxes order their items) are one rule: the tables
// agree byte for byte, and the boxes' comparison orders texts as their
// folded bytes compare.
#include <gtest/gtest.h>

#include <string>

#include "core/codepage.h"
#include "platform/gdi/textcase.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Cp1251CaseRule, PlatformTableIsTheCoresTable)
{
    const auto& core = core::Cp1251Lower();
    const auto& platform = plat::Cp1251LowerTable();
    for (int b = 0; b < 256; ++b) EXPECT_EQ(platform[b], core[b]) << "byte " << b;
}

TEST(Cp1251CaseRule, BoxComparisonOrdersAsTheFoldedBytes)
{
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            std::string x(1, char(a)), y(1, char(b));
            int folded = int(core::Cp1251Lower()[a]) - int(core::Cp1251Lower()[b]);
            ASSERT_EQ(Sign(plat::CompareNoCase(x, y)), Sign(folded)) << a << " " << b;
        }
    // "ёж" and "ЁЖ" are one text without case; "Ёлка" follows them and the
    // prefix test ignores case too.
    EXPECT_EQ(plat::CompareNoCase("\xB8\xE6", "\xA8\xC6"), 0);
    EXPECT_LT(plat::CompareNoCase("\xA8\xC6", "\xA8\xEB\xEA\xE0"), 0);
    EXPECT_TRUE(plat::StartsWithNoCase("\xA8\xEB\xEA\xE0", "\xB8\xCB"));
    EXPECT_FALSE(plat::StartsWithNoCase("\xB8", "\xB8\xE6"));
}

}  // namespace
