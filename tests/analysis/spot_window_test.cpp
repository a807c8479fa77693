// The spot-diagram window: its picture, scale commands, settings dialog
// and the settings it keeps.

#include "analysis/spot_diagram.h"

#include "analysis/aberr_compute.h"
#include "graphics/element_palette.h"
#include "analysis/window_fixture.h"
#include "editor/services.h"
#include "editor/text_report.h"
#include "model/document.h"
#include "platform/user/menu.h"

using namespace analysistest;

namespace {

// Counts the pixels that show the palette's colour for one value. SetRange and GetColor go through
// separate calls to ElementPalette(), so the lookup relies on both reaching the same palette, and
// the range stays set after the call.
int CountColour(const golden::Image& image, double value)
{
    ElementPalette().SetRange(9, 13);
    const COLORREF c = ElementPalette().GetColor(value);
    // A COLORREF keeps red in its low byte while the image keeps red in bits 16 to 23, so the
    // channels are put together again: pure red is 0x0000FF in the one and 0xFF0000 in the other.
    // The count below masks off the top byte of each pixel.
    const std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    int count = 0;
    for (std::uint32_t p : image.pixels)
        count += (p & 0xFFFFFF) == want;
    return count;
}

class SpotWindow : public WindowTest {
protected:
    // The window is handed pointers to doc and par, so a test that wants other starting settings
    // fills par before it calls Open.
    TSpotDiagram* Open(const std::string& fixture)
    {
        EXPECT_EQ(doc.ReadFile(Fixture(fixture).c_str(), 0), 1);
        window = new TSpotDiagram(nullptr, &doc, &par);
        EXPECT_TRUE(window->Create());
        return window;
    }
    // The window goes before the base class takes its platform down, and before doc and par, to
    // which it was given pointers, die with the fixture. It is still null if Open was not reached.
    void TearDown() override
    {
        if (window) {
            window->Destroy();
            delete window;
        }
        WindowTest::TearDown();
    }
    TSystemImage doc;
    TSpotDiagramPar par;
    TSpotDiagram* window = nullptr;
};

TEST_F(SpotWindow, PictureOfThreeBeams)
{
    Open("singlet-fields.os");
    TCGraph& picture = *window->GetPicture();
    // Each beam takes a field of 150 and a gap of 10, so three take 480, and the fixed 27 makes
    // 507.
    EXPECT_EQ(picture.GetImageSize().cx, (150 + 10) * 3 + 27);
    EXPECT_EQ(picture.GetImageSize().cy, 180);
    // Set up on the picture's image before DrawSpots and handed to the comparison afterwards, so
    // the redraw happens within its lifetime.
    golden::TextBoxes text(*picture.GetDCs().image);
    window->DrawSpots();
    const golden::Image image = ImageOf(picture);
    EXPECT_GOLDEN(image, "spots-singlet-fields", text);
    // The lines of an undispersed glass fall together: the last one (palette
    // value 1) is drawn over the others.
    EXPECT_GT(CountColour(image, 1.0), 100);
    EXPECT_EQ(image.At(1, 1), 0xFFFFFFu);
}

TEST_F(SpotWindow, WhiteBackgroundDrawsBlackInk)
{
    par.Red = par.Green = par.Blue = 255;
    Open("sphere-mirror.os");
    const golden::Image image = ImageOf(*window->GetPicture());
    EXPECT_EQ(image.At(1, 1), 0x000000u);
    // The point (1, 1) lies on ink and (5, 5) on bare background, so the two together tell swapped
    // ink from a picture that is white or black all over.
    EXPECT_EQ(image.At(5, 5), 0xFFFFFFu);
    EXPECT_GT(CountColour(image, 0.83), 100);  // monochrome
}

TEST_F(SpotWindow, ScaleCommandsKeepTheirCheckMark)
{
    Open("sphere-mirror.os");
    HMENU menu = GetMenu(window->GetHandle());
    EXPECT_EQ(GetMenuState(menu, CmScaleAuto, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    window->SendMessage(WM_COMMAND, CmScaleFixed, 0);
    EXPECT_EQ(window->GetScaleCommand(), CmScaleFixed);
    EXPECT_EQ(GetMenuState(menu, CmScaleFixed, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, CmScaleAuto, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The mode is looked for in par only after CanClose, the call after which the window's
    // settings are expected there.
    EXPECT_TRUE(window->CanClose());
    EXPECT_EQ(par.ScaleMode, 2);
}

TEST_F(SpotWindow, SettingsAreBoundedAndKeptOnScreen)
{
    struct Case {
        int field, rays, wantField, wantRays;
    };
    // Zero is replaced by 60 and 100 and not by the lower bound; negative values rise to 1, and
    // values above the range fall to 2000 and 1000000.
    for (const Case& c : {Case{0, 0, 60, 100}, Case{-5, -7, 1, 1}, Case{5000, 20000000, 2000, 1000000}}) {
        TSpotDiagramPar p;
        p.FieldSize = c.field, p.RayNumber = c.rays;
        ClampSpotSettings(p);
        EXPECT_EQ(p.FieldSize, c.wantField);
        EXPECT_EQ(p.RayNumber, c.wantRays);
    }
    // A place off the left edge and far below the screen: the window is expected flush with the
    // left and bottom edges, and closing writes that corrected place back to par.
    par.X = -40, par.Y = 100000;
    Open("sphere-mirror.os");
    const TRect r = window->GetWindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    window->CanClose();
    EXPECT_EQ(par.X, 0);
    EXPECT_EQ(par.Y, r.top);
}

TEST_F(SpotWindow, BackgroundFromThePictureRedraws)
{
    Open("sphere-mirror.os");
    // The colour is exchanged in the picture first and the window is told by message second, the
    // picture being what the window is expected to redraw.
    window->GetPicture()->ExchangeBackgroundColor(TColor(255, 255, 255));
    window->SendMessage(WM_GRAPHBACKGROUND, 0, LPARAM(RGB(255, 255, 255)));
    EXPECT_EQ(ImageOf(*window->GetPicture()).At(1, 1), 0x000000u);
    window->CanClose();
    EXPECT_EQ(par.Red, 255);
}

TEST_F(SpotWindow, SettingsDialogAppliesAndRefuses)
{
    Open("sphere-mirror.os");
    auto setText = [](TSpotSettings& dlg, int id, const char* text) { ::SetWindowText(dlg.GetDlgItem(id), text); };
    {
        TSpotSettings dialog(window, &par);
        ASSERT_TRUE(dialog.Create());
        char text[32];
        ::GetWindowText(dialog.GetDlgItem(12122), text, sizeof text);
        EXPECT_STREQ(text, "150");
        setText(dialog, 12122, "200");
        setText(dialog, 12001, "16");
        dialog.SendMessage(WM_COMMAND, 10205, 0);  // Apply resizes at once
        EXPECT_EQ(par.FieldSize, 200);
        EXPECT_EQ(par.RayNumber, 16);
        // The applied field of 200 and its gap of 10 make 210 for the one beam of this system.
        EXPECT_EQ(window->GetPicture()->GetImageSize().cx, 210 + 27);
        setText(dialog, 12122, "300");
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);  // Cancel keeps the Apply
        EXPECT_EQ(par.FieldSize, 200);
        dialog.Destroy();
    }
    // The values just outside 1 to 2000. Where ClampSpotSettings mends a bad value, the dialog
    // refuses it: par still holds the 200 applied above, and the focus is on the refused field.
    for (const char* bad : {"0", "2001"}) {
        TSpotSettings dialog(window, &par);
        ASSERT_TRUE(dialog.Create());
        setText(dialog, 12122, bad);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Size of field must be 1 to 2000 and ray number 1 to 1000000");
        EXPECT_EQ(boxes.back().caption, "Warning");
        EXPECT_EQ(par.FieldSize, 200) << bad;
        EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(12122));
        dialog.Destroy();
    }
}

}  // namespace
