// Graph windows in tests: a parent with a known client area, pictures of
// the image and of the screen DC, a clock that moves when told (timers),
// and message boxes that are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/rubber_band.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "support/golden.h"
#include "support/pump.h"

// A frameless top-level window whose client is exactly its size.
class TPlainParent : public TWindow {
public:
    TPlainParent(int x, int y, int w, int h) : TWindow(nullptr, "parent")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    }
};

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::test::ResetQueue();
        plat::test::SetClock([this] {
            plat::ClockReading r;
            r.sinceBootMicros = micros;
            r.localMicros = micros;
            return r;
        });
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }

    void TearDown() override
    {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            delete *it;
        plat::test::ResetQueue();
        plat::test::SetMessageBoxAnswerer({});
        plat::test::SetClock({});
    }

    // A top-level parent whose client area is w x h at screen (x, y).
    TWindow* Parent(int w = 640, int h = 480, int x = 0, int y = 0)
    {
        auto* p = new TPlainParent(x, y, w, h);
        EXPECT_TRUE(p->Create());
        owned.push_back(p);
        return p;
    }

    // Creates a window the test owns (deleted at the end unless the test
    // deletes it, or it belongs to a parent the test owns).
    template <class W>
    W* Make(W* window)
    {
        EXPECT_TRUE(window->Create());
        if (!window->GetParentO())
            owned.push_back(window);
        return window;
    }

    // Dispatches everything waiting, letting timers come due.
    void Pump()
    {
        for (int round = 0; round < 4; ++round) {
            testpump::Drain();
            micros += 20000;
        }
    }

    static golden::Image ImageOf(const TGraphWindow& g) { return golden::FromDC(*g.GetDCs().image); }
    // What the window's client area shows: the surface its screen DC draws on.
    static golden::Image ScreenOf(const TGraphWindow& g)
    {
        HBITMAP surface = plat::SurfaceOf(*g.GetDCs().screen);
        BITMAP bm{};
        GetObject(surface, sizeof bm, &bm);
        const std::uint32_t* px = plat::BitmapPixels32(surface);
        golden::Image image;
        image.width = bm.bmWidth;
        image.height = bm.bmHeight;
        image.pixels.assign(px, px + std::size_t(bm.bmWidth) * std::size_t(bm.bmHeight));
        return image;
    }

    static std::uint32_t Rgb(COLORREF c)
    {
        return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }

    // Pixels (x, y) where two pictures of one size differ.
    static std::vector<POINT> Differences(const golden::Image& a, const golden::Image& b)
    {
        std::vector<POINT> out;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.At(x, y) != b.At(x, y))
                    out.push_back(POINT{x, y});
        return out;
    }

    // Paints every image pixel with a colour made from its position.
    static COLORREF Pattern(int x, int y) { return RGB(x & 255, y & 255, (x * 7 + y * 3) & 255); }
    static void FillPattern(TGraphWindow& g)
    {
        const TSize s = g.GetImageSize();
        std::vector<std::uint8_t> bits(std::size_t(s.cx) * std::size_t(s.cy) * 4);
        for (int y = 0; y < s.cy; ++y)
            for (int x = 0; x < s.cx; ++x) {
                std::uint8_t* p = &bits[(std::size_t(y) * std::size_t(s.cx) + std::size_t(x)) * 4];
                const COLORREF c = Pattern(x, y);
                p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c), p[3] = 0;
            }
        HBITMAP image = static_cast<HBITMAP>(GetCurrentObject(*g.GetDCs().image, OBJ_BITMAP));
        SetBitmapBits(image, DWORD(bits.size()), bits.data());
    }

    std::int64_t micros = 1'000'000'000;
    std::vector<plat::MessageBoxCall> boxes;
    std::vector<TWindow*> owned;
};

constexpr unsigned kChildStretched = unsigned(WS_CHILD) | gwStretch;
constexpr unsigned kPopup = unsigned(WS_POPUP);
