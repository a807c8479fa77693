/*
 * Checks the lower-casing of Windows-1251 text, first on whole strings and then on the 256-entry
 * byte table, where each capital must map to its partner and every other byte to itself.
 */
#include "core/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251Lower, FoldsCyrillicWordsInCp1251Bytes)
{
    // "[КОНФИГ]" and "[конфиг]" in Windows-1251.
    EXPECT_EQ(core::LowerCp1251("[\xCA\xCE\xCD\xD4\xC8\xC3]"), "[\xEA\xEE\xED\xF4\xE8\xE3]");
    EXPECT_EQ(core::LowerCp1251("Nray=21; DrawAllRays"), "nray=21; drawallrays");
}

TEST(Cp1251Lower, MapsEveryCapitalAndOnlyCapitals)
{
    const auto& table = core::Cp1251Lower();
    for (int c = 0xC0; c <= 0xDF; ++c) EXPECT_EQ(table[c], c + 0x20) << c;
    // These capitals have no common distance to their lower-case bytes, 0x10 for the first pair
    // but 2 for the second, so each pair is listed.
    const int extra[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                            {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
                            {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& pair : extra) EXPECT_EQ(table[pair[0]], pair[1]) << pair[0];

    int changed = 0;
    for (int c = 0; c < 256; ++c) {
        if (table[c] != c) ++changed;
        EXPECT_EQ(table[table[c]], table[c]) << "a lower-case byte must stay: " << c;
    }
    // 26 Latin letters, the 32 bytes from 0xC0 to 0xDF and the 15 pairs above make 73; one more
    // changed byte would break the sum.
    EXPECT_EQ(changed, 26 + 32 + 15);
}

}  // namespace
