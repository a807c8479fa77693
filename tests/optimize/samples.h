#pragma once
// Shared helpers of the optimizer tests: the sample systems, a run queue,
// and a plain trace of their own (Snell's law at spheres, the y-nu paraxial
// trace) to check the evaluation against.

#include "core/folders.h"
#include "core/msgqueue.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "optimize/evaluate.h"
#include "optimize/parameters.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace samples {

inline std::string Path(const std::string& name)
{
    const auto here = std::filesystem::path(__FILE__).parent_path();
    const auto own = here / "data" / name;
    return (std::filesystem::exists(own) ? own : here / ".." / ".." / "data" / "os" / name).string();
}

// 1 when read and prepared. The glass catalogs lie beside the test program.
inline int Load(TSystemImage& doc, const std::string& name)
{
    if (ProgramDirectory.empty())
        InitProgramFolders();
    static TGlassCatalog catalogs(ProgramDirectory + "/cglass");
    GlassCatalogs = &catalogs;
    return doc.ReadFile(Path(name).c_str(), 0);
}

// A parameter's description: its type, surface, configuration and bounds.
inline TParameterDescription Parameter(const char* type, int surf, int config = 0, double left = -1.0,
                                       double right = 1.0)
{
    TParameterDescription d;
    d.Type = type;
    d.Surf = surf;
    d.Config = config;
    d.Left = left;
    d.Right = right;
    return d;
}

// An active run queue for the evaluations of one test.
class RunQueue {
public:
    RunQueue()
    {
        queue.Begin();
        ActiveRunQueue = &queue;
    }
    ~RunQueue() { ActiveRunQueue = nullptr; }
    RunQueue(const RunQueue&) = delete;
    RunQueue& operator=(const RunQueue&) = delete;

    TMessageQueue queue;
};

// A meridional surface of revolution for the plain trace: vertex on the
// axis, radius (0 plane), index behind it.
struct Sphere {
    double x, R, n;
};

struct Ray2 {
    double x, y, dx, dy;
};

// Carries the ray to the sphere and refracts it by the vector form of
// Snell's law; false when it misses or is reflected totally.
inline bool Refract(Ray2& r, const Sphere& s, double nBefore)
{
    double t, nx, ny;
    if (s.R == 0) {
        t = (s.x - r.x) / r.dx;
        nx = -1, ny = 0;
    } else {
        const double cx = s.x + s.R;  // centre
        const double px = r.x - cx, py = r.y;
        const double b = px * r.dx + py * r.dy, c = px * px + py * py - s.R * s.R;
        const double disc = b * b - c;
        if (disc < 0)
            return false;
        // The hit nearer the vertex: on the side of the centre facing the vertex.
        t = s.R > 0 ? -b - std::sqrt(disc) : -b + std::sqrt(disc);
        nx = (r.x + t * r.dx - cx) / s.R;
        ny = (r.y + t * r.dy) / s.R;
        if (nx * r.dx + ny * r.dy > 0)  // facing the incoming ray
            nx = -nx, ny = -ny;
    }
    r.x += t * r.dx;
    r.y += t * r.dy;
    const double mu = nBefore / s.n, cosi = -(nx * r.dx + ny * r.dy);
    const double sin2 = mu * mu * (1 - cosi * cosi);
    if (sin2 > 1)
        return false;
    const double k = mu * cosi - std::sqrt(1 - sin2);
    r.dx = mu * r.dx + k * nx;
    r.dy = mu * r.dy + k * ny;
    return true;
}

// A ray parallel to the axis at height h through the spheres, then to the
// plane x = image.
inline bool TraceParallel(double h, const std::vector<Sphere>& spheres, double image, Ray2& r)
{
    r = {spheres.front().x - 1, h, 1, 0};
    double n = 1;
    for (const Sphere& s : spheres) {
        if (!Refract(r, s, n))
            return false;
        n = s.n;
    }
    const double t = (image - r.x) / r.dx;
    r.x += t * r.dx;
    r.y += t * r.dy;
    return true;
}

// Paraxial focal length (y-nu) of spheres in air, object at infinity.
inline double ParaxialFocalLength(const std::vector<Sphere>& spheres)
{
    double y = 1, nu = 0, n = 1;
    for (std::size_t k = 0; k < spheres.size(); ++k) {
        const Sphere& s = spheres[k];
        const double c = s.R == 0 ? 0 : 1 / s.R;
        nu -= y * c * (s.n - n);
        n = s.n;
        if (k + 1 < spheres.size())
            y += (spheres[k + 1].x - s.x) * nu / n;
    }
    return -1 / nu;
}

// The lens surfaces of a document (all but the object and image planes).
inline std::vector<Sphere> LensOf(const TSystemImage& doc)
{
    std::vector<Sphere> spheres;
    for (int i = 1; i + 1 < doc.SurfaceCount(); ++i) {
        const TGeneralParameters& g = doc.Surfaces.data[i]->General;
        spheres.push_back({g.Vertex.x, g.R, std::fabs(g.IndexBehind)});
    }
    return spheres;
}

}  // namespace samples
