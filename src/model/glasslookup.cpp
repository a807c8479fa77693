/*
 * Resolves a glass reference through the shared catalogs, or through a snapshot when the
 * thread-local pointer is set. A Use sets that pointer and restores the earlier one, so Uses on
 * one thread must end in reverse order and the snapshot must outlive them.
 */
#include "model/glasslookup.h"

#include "core/codepage.h"
#include "model/glasscatalog.h"
#include "model/glassref.h"
#include "model/system.h"
#include "platform/user/msgbox.h"

namespace {

// The snapshot in force on this thread and the warnings counted for it.
thread_local const TGlassSnapshot* ActiveSnapshot = nullptr;
thread_local int SnapshotWarnings = 0;

std::unique_ptr<TGlassInfo> FindInCatalogs(const STRING& reference)
{
    const STRING catalog = CatalogNameOf(reference);
    if (catalog.empty() || !GlassCatalogs)
        return nullptr;
    GlassCatalogs->Open(catalog);
    STRING name = GlassNameOf(reference);
    // Converted inside a local copy, so the caller's reference keeps its code page.
    core::CharToOemA(name.c_str(), name.data());
    return GlassCatalogs->GetGlass(name.c_str());
}

}  // namespace

std::unique_ptr<TGlassInfo> FindCatalogGlass(const STRING& reference)
{
    return ActiveSnapshot ? ActiveSnapshot->Find(reference) : FindInCatalogs(reference);
}

void WarnGlassIndex()
{
    if (ActiveSnapshot)
        ++SnapshotWarnings;
    else
        MessageBeep(MB_SIMPLEBEEP);
}

TGlassSnapshot::TGlassSnapshot(const TOpticalSystem& system)
{
    for (int i = 0; i < system.SurfaceCount(); ++i) {
        const STRING& reference = system.Surfaces.data[i]->General.Glass;
        // A null result is stored too, so a missing glass is looked up once however many surfaces
        // name it.
        if (!glasses_.count(reference))
            glasses_[reference] = FindCatalogGlass(reference);
    }
}

std::unique_ptr<TGlassInfo> TGlassSnapshot::Find(const STRING& reference) const
{
    const auto found = glasses_.find(reference);
    // An unlisted reference gives null, with no fallback to the shared catalogs.
    return found != glasses_.end() && found->second ? found->second->Clone() : nullptr;
}

TGlassSnapshot::Use::Use(const TGlassSnapshot& snapshot)
    : keptSnapshot_(ActiveSnapshot), keptWarnings_(SnapshotWarnings)
{
    ActiveSnapshot = &snapshot;
    SnapshotWarnings = 0;
}

TGlassSnapshot::Use::~Use()
{
    // The count goes back as well, so Warnings must be read before the Use ends.
    ActiveSnapshot = keptSnapshot_;
    SnapshotWarnings = keptWarnings_;
}

int TGlassSnapshot::Use::Warnings() const { return SnapshotWarnings; }
