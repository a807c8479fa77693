// The light source's 3D view: the solid as flat-shaded triangles coloured by
// object temperature, the zones as a cloud of emission points coloured by
// zone, both with three white axis lines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/vecmat.h"
#include "graphics/element_palette.h"
#include "graphics/paint3d.h"
#include "lightsource/light_source.h"
#include "lightsource/view3d.h"
#include "platform/user/cursor.h"
#include "platform/user/msgbox.h"

namespace {

constexpr int ViewSize = 300;
constexpr COLORREF Background = RGB(0, 0, 0);
constexpr COLORREF AxisColor = RGB(255, 255, 255);

constexpr COLORREF ZoneColors[] = {
    RGB(255, 0, 0),   RGB(255, 63, 0),  RGB(255, 127, 0), RGB(255, 191, 0), RGB(255, 255, 0), RGB(191, 255, 0),
    RGB(127, 255, 0), RGB(0, 255, 127), RGB(0, 255, 191), RGB(0, 255, 255), RGB(0, 191, 255), RGB(0, 127, 255),
    RGB(0, 63, 255),  RGB(0, 0, 255),   RGB(63, 0, 255),  RGB(127, 0, 255), RGB(191, 0, 255), RGB(255, 0, 255),
    RGB(255, 0, 191), RGB(255, 0, 127), RGB(255, 0, 63),  RGB(255, 255, 255)};
// Twenty-two entries; the last, index 21, is white and serves the zones beyond the table too.
constexpr int ZoneColorCount = int(sizeof ZoneColors / sizeof ZoneColors[0]);

int ClientWidth(TPaint3D& window)
{
    RECT r;
    ::GetClientRect(window.GetHandle(), &r);
    return r.right - r.left;
}

// The axes run from the origin to half the client width. They are in image units and take no
// scale, so their length does not depend on the size of the source.
void DrawAxes(TDrv3D& image, int width)
{
    const double l = width / 2.0;
    const DPOINT3 origin{0, 0, 0};
    image.DrawLine3D(origin, DPOINT3{l, 0, 0}, AxisColor);
    image.DrawLine3D(origin, DPOINT3{0, l, 0}, AxisColor);
    image.DrawLine3D(origin, DPOINT3{0, 0, l}, AxisColor);
}

// Shifts the centre to the origin first and scales afterwards, so the centre itself lands on the
// origin at any scale.
DPOINT3 Scaled(const Vector& v, const DPOINT3& centre, double scale)
{
    return DPOINT3{(v.data[0] - centre.x) * scale, (v.data[1] - centre.y) * scale, (v.data[2] - centre.z) * scale};
}

}  // namespace

// Clamped at the upper end: zone 25 takes index 21. The zone must not be negative, which
// Show3DZones checks before the call.
COLORREF ZoneColor(int zone)
{
    return ZoneColors[std::min(zone, ZoneColorCount - 1)];
}

// Temperatures 3000, 2800, 3000 give 0, 1, 0: the third object shares the band of the first.
Mem<int> ObjectColorIndices(const Mem<float>& temperatures)
{
    const int n = ListCount(temperatures);
    Mem<int> index(n, 1);
    for (int i = 0; i < n; ++i) {
        int first = i;
        // The search ends at the first match, because first then differs from i.
        for (int j = 0; j < i && first == i; ++j)
            if (temperatures.data[j] == temperatures.data[i])
                first = j;
        index.data[i] = first;
    }
    return index;
}

// Returns null when the window cannot be created. The drawing opened by BeginDraw here is closed
// by EndDraw in Show3DZones or Show3DSolid, so each way out of those two has to call it.
TPaint3D* TLightSource::Show3D(TWindow* beside)
{
    RECT r{0, 0, 0, 0};
    if (beside && beside->GetHandle())
        ::GetWindowRect(beside->GetHandle(), &r);
    // Opens at the right edge and top of the window beside; without one the rectangle is zero and
    // the view starts at 0, 0.
    auto* window = new TPaint3D(beside, "Light Source", r.right, r.top, ViewSize, ViewSize, ViewSize, ViewSize,
                                WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, Background, &ElementPalette());
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    TDrv3D* image = window->BeginDraw();
    image->Clear(Background);
    image->SetViewAngles(35 * std::numbers::pi / 180, 70 * std::numbers::pi / 180);
    image->SetViewport(ViewSize / 2, ViewSize / 2);
    image->ResetScene(DANGLE3(0, std::numbers::pi / 2, std::numbers::pi / 2), DSHIFT3{0, 0, 0});
    ElementPalette().SetRange(0, 0);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (Type == 0)
        Show3DZones(*window, *image);
    else
        Show3DSolid(*window, *image);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return window;
}

void TLightSource::Show3DSolid(TPaint3D& window, TDrv3D& image)
{
    DPOINT3 low, high;
    GetBoundsBox(low, high);
    const DPOINT3 centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    // Per axis this is twice the largest distance of the box from the origin: from 10 to 30 it
    // gives 2 * 20 + 20 = 60. It is at least the box's own size, so the centred solid spans at
    // most two thirds of the width.
    const double l = std::max({2 * std::fabs(centre.x) + high.x - low.x, 2 * std::fabs(centre.y) + high.y - low.y,
                               2 * std::fabs(centre.z) + high.z - low.z});
    const int width = ClientWidth(window);
    // A solid without extent at the origin gives 0; it is skipped to avoid the division, and the
    // axes are still drawn.
    if (l > 0) {
        const double scale = width * (2.0 / 3.0) / l;
        const Mem<int> colour = ObjectColorIndices(Temperatures);
        for (int i = 0; i < ListCount(Triangles); ++i) {
            const TTriangle& t = Triangles.data[i];
            const int object = t.ObjectIndex;
            // A triangle whose object has no temperature falls back to band 0.
            const int band = object >= 0 && object < ListCount(colour) ? colour.data[object] : 0;
            // Set anew before each fill, narrowing the palette to the one band of this object.
            ElementPalette().SetRange(band, band);
            image.FillTriangle3D(Scaled(t.VertexA, centre, scale), Scaled(t.VertexB, centre, scale),
                                 Scaled(t.VertexC, centre, scale), 0);
        }
    }
    DrawAxes(image, width);
    window.EndDraw(true);
}

void TLightSource::Show3DZones(TPaint3D& window, TDrv3D& image)
{
    if (ListCount(Zones) == 0) {
        MessageBox(window.GetHandle(), "Quantity zones equal zerro!!", " ", MB_OK);
        window.EndDraw(true);
        return;
    }
    // Has to come before CanSample, which judges the prepared source.
    Prepare();
    const int width = ClientWidth(window);
    const double az = Zones.data[0].Az;
    if (az != 0 && CanSample()) {
        // The Az of the first zone maps to the full client width: with Az 10 and width 300 the
        // scale is 30, and a point 5 from the origin reaches the end of an axis.
        const double scale = width / az;
        Vector p(3);
        for (int i = 0; i < ZoneViewPoints; ++i) {
            int zone = -1;
            // When the sampler gives up, one message is shown and the points drawn so far remain.
            if (!SampleZonesPoint(p, zone)) {
                MessageBox(window.GetHandle(), "Incorrect limitations!!", " ", MB_OK);
                break;
            }
            // A sample without a zone uses up its turn, so the cloud may hold fewer than
            // ZoneViewPoints points.
            if (zone >= 0)
                image.DrawPoint3D(DPOINT3{p.data[0] * scale, p.data[1] * scale, p.data[2] * scale},
                                  ZoneColor(zone));
        }
    }
    DrawAxes(image, width);
    window.EndDraw(true);
}
