#pragma once
// Helpers of the viewer tests: a viewer frame on a lens, answered message
// boxes, and a drawing target that records the calls of the scene painting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/user/msgbox.h"
#include "support/pump.h"
#include "viewer3d/frame.h"
#include "viewer3d/scene.h"

namespace viewer3dtest {

// A viewer frame on a lens and three rays, for the tests of its commands.
class LensViewer {
protected:
    TOpticalViewer3D& Open(TSize image = TSize(550, 410))
    {
        viewer = std::make_unique<TOpticalViewer3D>(nullptr, "Viewer", image, TPoint(10, 10), image);
        viewer->Create();
        viewer->AddRoundElement(50, 20, 0, 0, 0, 0, -50, 20, 0, 0, 0, 0, 4, 0, 0);
        viewer->AddRays({{-10, 0, 0}, {0, 0, 0}, {10, 5, 0}}, 12);
        testpump::Drain();
        return *viewer;
    }
    void Command(UINT id)
    {
        viewer->SendMessage(WM_COMMAND, id, 0);
        testpump::Drain();
    }
    // Destroys the viewer still open, and runs what that posts.
    void DestroyViewer()
    {
        if (viewer && viewer->GetHandle())
            viewer->Destroy();
        viewer.reset();
        testpump::Drain();
    }

    std::unique_ptr<TOpticalViewer3D> viewer;
};

// Collects the message boxes shown while it lives, answering OK.
class BoxLog {
public:
    BoxLog()
    {
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call.caption + "|" + call.text);
            return int(IDOK);
        });
    }
    ~BoxLog() { plat::test::SetMessageBoxAnswerer({}); }
    std::vector<std::string> boxes;
};

// Each call of the scene painting as one line of text.
class RecordingView : public TSceneView {
public:
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    static std::string N(double v) { return std::to_string(v); }

    void BeginDraw() override { Add("Begin"); }
    void EndDraw(int show) override { Add("End " + std::to_string(show)); }
    void ShowImage() override { Add("Show"); }
    void InvalidateView() override { Add("Invalidate"); }
    void PaintOverlay() override { Add("Overlay"); }
    void SetModelTransform(DANGLE3 a, DSHIFT3 s) override
    {
        Add("Model " + N(a.x) + " " + N(a.y) + " " + N(a.z) + " " + N(s.x) + " " + N(s.y) + " " + N(s.z));
    }
    void SetViewMatrix(DANGLE3 a, DSHIFT3) override { Add("View " + N(a.z)); }
    void SetInterlace(int mode) override { Add("Interlace " + std::to_string(mode)); }
    void SetSectionAngles(double fi1, double fi2) override { Add("Section " + N(fi1) + " " + N(fi2)); }
    void DrawRoundElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1, double R2,
                          double e2, double D2, double d2, double c2, double c2in, int q2, double T, int n) override
    {
        Add("Round " + N(R1) + " " + N(e1) + " " + N(D1) + " " + N(d1) + " " + N(c1) + " " + N(c1in) + " " +
            N(q1) + " " + N(R2) + " " + N(e2) + " " + N(D2) + " " + N(d2) + " " + N(c2) + " " + N(c2in) + " " +
            N(q2) + " " + N(T) + " " + N(n));
    }
    void DrawRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2, double T,
                         int n) override
    {
        Add("Rect " + N(R1) + " " + N(Wx) + " " + N(Wy) + " " + N(wx) + " " + N(wy) + " " + N(q1) + " " + N(R2) +
            " " + N(q2) + " " + N(T) + " " + N(n));
    }
    void DrawPrism(double a, double b, double L, double gamma) override
    {
        Add("Prism " + N(a) + " " + N(b) + " " + N(L) + " " + N(gamma));
    }
    void SetElementColor(int n) override { Add("Colour " + std::to_string(n)); }
    void MoveTo(double x, double y, double z) override { Add("MoveTo " + N(x) + " " + N(y) + " " + N(z)); }
    void LineTo(double x, double y, double z) override { Add("LineTo " + N(x) + " " + N(y) + " " + N(z)); }
};

// The calls that start with prefix, in order.
inline std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

}  // namespace viewer3dtest
