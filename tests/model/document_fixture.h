#pragma once
// Helpers of the document tests: a fresh working folder, documents built
// from surfaces, and the notices the platform showed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/folders.h"
#include "glassfixture.h"
#include "model/document.h"
#include "osfile_fixture.h"
#include "platform/user/msgbox.h"

namespace doctest {

namespace fs = std::filesystem;

// A fresh folder that serves as the working directory while it lives.
class WorkFolder {
public:
    WorkFolder() : Path(dir_.Path), kept_(WorkingDirectory) { WorkingDirectory = Path.string(); }
    ~WorkFolder() { WorkingDirectory = kept_; }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    std::string File(const std::string& name) const { return dir_.File(name); }
    // The names of the files in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    glasstest::TempDir dir_;

public:
    const fs::path Path;

private:
    STRING kept_;
};

using ostest::ReadText;
using ostest::WriteText;

// The section of the file text that begins with header, up to the next
// header or the end; empty when absent.
inline std::string SectionOf(const std::string& text, const std::string& header)
{
    const std::size_t begin = text.find(header + "\n");
    if (begin == std::string::npos)
        return std::string();
    const std::size_t end = text.find("\n[", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// One surface: vertex x, y, radius, glass behind, half aperture.
struct SurfaceSpec {
    double x = 0;
    double y = 0;
    double R = 0;
    const char* glass = "1";
    double half = 5;
};

inline TSurface* MakeSurface(const SurfaceSpec& spec)
{
    auto* s = new TSurface(spec.x, spec.y, 0);
    s->General.Type = spec.R == 0 ? 0 : 1;
    s->SetRadius(spec.R);
    s->General.Glass = spec.glass;
    s->General.Reflect = s->General.Glass == "refl";
    s->General.HalfDextX = s->General.HalfDextY = spec.half;
    return s;
}

// Fills the system with the surfaces (object at infinity, one field 0,
// aperture diameter 4 on the first surface) and prepares it.
inline void Fill(TOpticalSystem& system, const std::vector<SurfaceSpec>& specs)
{
    for (const SurfaceSpec& spec : specs)
        system.AddSurface(MakeSurface(spec));
    system.Info.Unit = 0;
    system.Info.AlfaM = Mem<double>(1, 1);
    system.Info.Dentr = 4;
    system.Info.Naper = 1;
    system.Info.Coord = 1;
    system.Info.ImageFinite = 1;
    system.Info.LambdaW = system.Info.Spectrum.data[0].Lambda;
}

inline void Fill(TSystemImage& doc, const std::vector<SurfaceSpec>& specs)
{
    Fill(static_cast<TOpticalSystem&>(doc), specs);
    doc.Prepare();
    doc.BuildElements(0);
}

// A lens of two surfaces and a plane behind it: elements {0, 1}, {2}, {3}.
inline std::vector<SurfaceSpec> ThreeElements()
{
    return {{0, 0, 50, "1.5168"}, {5, 0, -50, "1"}, {30, 0, 0, "1"}, {60, 0, 0, "1"}};
}

// A paraboloid mirror (focal length 100) with its focal plane, the
// aperture its own: free of aberration on axis.
inline void Paraboloid(TOpticalSystem& system, double aperture)
{
    const double half = std::max(aperture, 5.0);
    Fill(system, {{0, 0, 0, "1", half}, {50, 0, -200, "refl", half}, {-50, 0, 0, "1", half}});
    system.Surfaces.data[1]->General.Type = 2;
    system.Surfaces.data[1]->General.Ex = 1;
    system.Info.Dentr = aperture;
    system.Info.Naper = 2;
    ASSERT_GE(system.Prepare(0, 1, 0), 0);
}

inline void Select(TSurface* s, int on = 1)
{
    if (!s->EditData)
        s->EditData = std::make_unique<TEditSurfaceData>();
    s->EditData->Selected = on;
}

inline DPOINT3 Vertex(const TOpticalSystem& system, int i) { return system.Surfaces.data[i]->GetPosition(); }

// Records the beeps and answers every box with answer while it lives.
class Notices {
public:
    explicit Notices(int answer = IDOK) : beeps_(plat::BeepLog().size())
    {
        plat::test::SetMessageBoxAnswerer([this, answer](const plat::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    ~Notices() { plat::test::SetMessageBoxAnswerer(nullptr); }
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    int Beeps() const { return static_cast<int>(plat::BeepLog().size() - beeps_); }
    std::vector<plat::MessageBoxCall> boxes;

private:
    std::size_t beeps_;
};

}  // namespace doctest
