// The editor's resources compile and load; the start-up picture is the one
// the build draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/user/cursor.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace {

// Checks that the resources built into the program can be found by the names and ids the editor
// uses, and that the start-up picture file is byte for byte the expected one. The fixture
// registers the program's resources before its test, since the loading calls pass a null module
// and look them up there. The picture test needs no registration and reads pic.1 from the program
// folder.
class EditorResources : public ::testing::Test {
protected:
    void SetUp() override { plat::RegisterResources(resources::ProgramResources()); }
};

TEST_F(EditorResources, MenuStringsCursorsGlyphsIconAndAboutBoxLoad)
{
    HMENU menu = LoadMenu(nullptr, "EditorMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 10);
    EXPECT_EQ(plat::GetMenuText(menu, 10015, MF_BYCOMMAND), "&Decenter  surfaces");
    EXPECT_EQ(plat::GetMenuText(menu, 10143, MF_BYCOMMAND), "&Narcissus analysys");
    // The state is a set of flags, so the grayed bit is masked out before comparing.
    EXPECT_EQ(GetMenuState(menu, 10035, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 10025, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(plat::GetMenuText(menu, 8, MF_BYPOSITION), "&Settings");
    // Positions count from zero, so this is the ninth entry. It has an id of its own, which a
    // popup would not.
    EXPECT_EQ(GetMenuItemID(menu, 8), 10100u);
    DestroyMenu(menu);

    char text[128];
    const std::pair<UINT, const char*> strings[] = {
        {10045, "Create new optical system"}, {24310, "Quit the application, prompting to save documents"},
        {10172, "Set temperature and pressure in optical system"}, {10515, "Quick  decenter table"},
        {14388, "Custom zoom"}, {10604, "Previous configuration"}, {608, "Delete current configuration"}};
    for (const auto& [id, expected] : strings) {
        // LoadString returns the number of characters copied, and 0 for an id without a string, as
        // with 10140 below.
        ASSERT_GT(LoadString(nullptr, id, text, sizeof text), 0) << id;
        EXPECT_STREQ(text, expected);
    }
    EXPECT_EQ(LoadString(nullptr, 10140, text, sizeof text), 0);

    for (const char* name : {"MoveField_Cur", "SelectSurface_Cur", "SelectLens_Cur", "ZoomSelect_Cur",
                             "SingleSurface_Cur", "SingleLens_Cur", "DoubleLens_Cur"})
        EXPECT_NE(LoadCursor(nullptr, name), nullptr) << name;
    EXPECT_NE(LoadIcon(nullptr, "OpticalEditor"), nullptr);
    for (int id : {10030, 10020, 10035, 10005, 10015, 10010, 10090, 10120, 10115, 10175, 10155, 10135, 10017,
                   11002, 10016, 10145, 10150, 10130, 13888, 10185, 10190, 10160, 10210, 10200, 106, 108}) {
        TDib glyph(nullptr, id);
        EXPECT_EQ(glyph.Size(), TSize(20, 20)) << id;
    }
}

TEST(SplashPicture, IsTheBuildsPicture)
{
    std::ifstream in(std::string(KALMO_PROGRAM_DIR) + "/pic.1", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A 54-byte header, then 200 rows of 360 * 3 = 1080 bytes. 1080 divides by 4, so the rows have
    // no padding.
    ASSERT_EQ(bytes.size(), 54u + 360u * 3 * 200);
    TDib dib((std::string(KALMO_PROGRAM_DIR) + "/pic.1").c_str());
    EXPECT_EQ(dib.Size(), TSize(360, 200));
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
    // The sum wraps at 32 bits by unsigned arithmetic and depends on byte order as well as values.
    std::uint32_t sum = 0;
    for (unsigned char b : bytes)
        sum = sum * 31 + b;
    EXPECT_EQ(sum, 1876834831u);
}

}  // namespace
