/*
 * Keeps a document's surface list, its elements and its configuration rows in step. Elements are
 * derived data: they point at surfaces of the list and are regrouped from scratch by
 * BuildElements, which reads the refractive indices, so these must be current by then. Adding,
 * inserting or deleting a surface only sets LayoutChanged; the caller has to rebuild the elements.
 * DeleteSelected runs the whole sequence, from the old grouping through the deletion to the new
 * grouping and the rewritten rows.
 */
#include "model/document.h"

#include <cmath>
#include <vector>

TSystemImage::TSystemImage() = default;

TSystemImage::~TSystemImage()
{
    if (SurfaceCount() > 0)
        Reset();
}

void TSystemImage::Reset()
{
    // The elements hold plain pointers to the surfaces, so they are dropped before the surfaces
    // are deleted.
    Elements = Mem<TOpticalElement>();
    for (int i = 0; i < SurfaceCount(); ++i)
        Surfaces.data[i]->EditData.reset();
    SelectionActive = 0;
    CurrentElement = CurrentSurface = -1;
    LayoutChanged = 0;
    DeleteSurfaces();
}

int TSystemImage::IndexOfSurface(const void* s) const
{
    for (int i = 0; i < SurfaceCount(); ++i)
        if (Surfaces.data[i] == s)
            return i;
    return -1;
}

int TSystemImage::Prepare()
{
    const int result = TOpticalSystem::Prepare(0, 1, 0);
    // Runs whatever the result was, so that a failed preparation still leaves every surface with a
    // record.
    for (int i = 0; i < SurfaceCount(); ++i)
        if (!Surfaces.data[i]->EditData)
            Surfaces.data[i]->EditData = std::make_unique<TEditSurfaceData>();
    return result;
}

TSurface* TSystemImage::AddSurface(TSurface* s)
{
    TSurface* added = TOpticalSystem::AddSurface(s);
    LayoutChanged = 1;
    return added;
}

int TSystemImage::InsertSurface(TSurface* s, int index)
{
    const int result = TOpticalSystem::InsertSurface(s, index);
    LayoutChanged = 1;
    return result;
}

void TSystemImage::DeleteSurface(int index)
{
    TOpticalSystem::DeleteSurface(index);
    LayoutChanged = 1;
}

// Surfaces are compared by address; the missing ones go to the end of the list.
void TSystemImage::AddElement(const TOpticalElement& e)
{
    Elements.Add(e);
    for (int i = 0; i < e.SurfaceCount(); ++i)
        if (IndexOfSurface(e.Surfaces.data[i]) < 0)
            AddSurface(e.Surfaces.data[i]);
}

// Rebuilding replaces every element, so pointers to elements become invalid, and Selected is set
// again from the surfaces' own flags.
void TSystemImage::BuildElements(int withBounds)
{
    Elements = Mem<TOpticalElement>();
    const int n = SurfaceCount();
    if (n == 0)
        return;
    // The list is sized once: growing it element by element copies every
    // element made so far each time.
    auto endsElement = [&](int i) { return std::fabs(Surfaces.data[i]->General.IndexBehind) == 1.0; };
    int count = 1;
    for (int i = 0; i + 1 < n; ++i)
        count += endsElement(i) ? 1 : 0;
    Elements.Resize(static_cast<unsigned>(count), 1);
    int e = 0;
    for (int i = 0; i < n; ++i) {
        Elements.data[e].AddSurface(*this, Surfaces.data[i]);
        if (i + 1 < n && endsElement(i))
            ++e;
    }
    if (withBounds)
        CalcBounds();
}

void TSystemImage::CalcBounds()
{
    const int n = SurfaceCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        const TGeneralParameters& g = Surfaces.data[i]->General;
        const double centre = g.Vertex.y + g.BoundPosYExt;
        const double low = centre - g.HalfDextY, high = centre + g.HalfDextY;
        if (i == 0) {
            Xmin = Xmax = g.Vertex.x;
            // The half aperture can be negative (TEditSurface sets 0.4 R, so -20 for R = -50),
            // hence low may be the larger value.
            Ymin = std::fmin(low, high);
            Ymax = std::fmax(low, high);
            continue;
        }
        Xmin = std::fmin(Xmin, g.Vertex.x);
        Xmax = std::fmax(Xmax, g.Vertex.x);
        Ymin = std::fmin(Ymin, std::fmin(low, high));
        Ymax = std::fmax(Ymax, std::fmax(low, high));
    }
    // The rim of a tilted end surface reaches beyond its vertex in x: a half aperture of 10 tilted
    // by 30 degrees adds 5. Only the first and last surfaces are considered.
    Xmin -= std::fabs(std::sin(GetSurfaceAngles(0, 0, 1).z)) * Surfaces.data[0]->General.HalfDextY;
    Xmax += std::fabs(std::sin(GetSurfaceAngles(n - 1, 0, 1).z)) * Surfaces.data[n - 1]->General.HalfDextY;
    // A lone plane has no width, so 1.0 stands in and the margins still give a range of 0.2.
    const double dx = Xmax - Xmin != 0 ? Xmax - Xmin : 1.0;
    Xmin -= 0.1 * dx;
    Xmax += 0.1 * dx;
    const double dy = Ymax - Ymin;
    Ymin -= 0.1 * dy;
    Ymax += 0.1 * dy;
}

void TSystemImage::DeleteSelected(DocumentView* view)
{
    if (view)
        view->SetDocument(this);
    BuildElements(0);
    // Each surface's old element, and the offset that element shows in the
    // current configuration, so that the rows of the configurations can
    // follow the elements that remain.
    const int k = CurrentConfiguration >= 0 && CurrentConfiguration < ConfigurationCount() ? CurrentConfiguration : 0;
    // Recorded before the deletion; afterwards the surface pointers serve only for comparison and
    // are not followed.
    std::vector<std::pair<const TSurface*, int>> owner;
    for (int e = 0; e < ElementCount(); ++e)
        for (int j = 0; j < Elements.data[e].SurfaceCount(); ++j)
            owner.emplace_back(Elements.data[e].Surfaces.data[j], e);
    // A row too short for the element, or no old element, counts as no offset.
    const auto row = [&](int c, int e) {
        const Mem<DPOINT3>& d = Configurations.data[c].Displacement;
        return e >= 0 && e < d.rows ? d.data[e] : DPOINT3{};
    };

    for (int i = SurfaceCount() - 1; i >= 0; --i)
        if (IsSurfaceSelected(Surfaces.data[i]))
            DeleteSurface(i);
    BuildElements(1);

    if (ConfigurationCount() > 0) {
        const int m = ElementCount();
        std::vector<int> from(m, -1);
        for (int j = 0; j < m; ++j)
            for (const auto& [s, e] : owner)
                if (s == Elements.data[j].First())
                    from[j] = e;
        // The new rows are built aside because row() still reads the old ones by their old element
        // numbers.
        Mem<TConfigurationParameters> updated = Configurations;
        for (int c = 0; c < ConfigurationCount(); ++c) {
            Mem<DPOINT3>& d = updated.data[c].Displacement;
            d = Mem<DPOINT3>(m, 1);
            for (int j = 0; j < m; ++j)
                d.data[j] = c == 0 ? Elements.data[j].First()->GetPosition() - (k > 0 ? row(k, from[j]) : DPOINT3{})
                                   : row(c, from[j]);
        }
        Configurations = updated;
    }
    Prepare();
    SelectionActive = 0;
    LayoutChanged = 1;
}

int TSystemImage::Recompute(double beamY, double beamZ)
{
    TOpticalSystem::Prepare(0, 0, 0);
    return Update(beamY, beamZ);
}

int TSystemImage::GetDisplacementFlags(int i, int coordMode) const
{
    // Surface 0 has none before it and is measured absolutely in either mode.
    const int ref = coordMode == 1 ? i : (i > 0 ? i - 1 : 0);
    const int mode = i == 0 ? 1 : coordMode;
    const DPOINT3 p = GetSurfacePosition(i, ref, mode);
    const DPOINT3 a = GetSurfaceAngles(i, ref, mode);
    int flags = 0;
    // The x distance is ignored, as spacing along the axis is no decentring.
    if (std::fabs(p.y) > 1e-5 || std::fabs(p.z) > 1e-5)
        flags |= 1;
    if (std::fabs(a.x) > 1e-5 || std::fabs(a.y) > 1e-5 || std::fabs(a.z) > 1e-5)
        flags |= 2;
    return flags;
}
