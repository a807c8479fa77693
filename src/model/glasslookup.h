#pragma once
// The catalog glass of a glass reference, looked up in the shared catalog
// set. Every lookup of a reference goes through here, so that a name in the
// program's code page is found the same way everywhere: the catalogs hold
// their names in code page 866.

#include <map>
#include <memory>

#include "core/str.h"
#include "model/glass.h"

class TOpticalSystem;

// Null when the reference has no catalog part, there is no catalog set, or
// the catalog or the glass is not found. A thread with a snapshot in force
// finds the snapshot's glasses instead.
std::unique_ptr<TGlassInfo> FindCatalogGlass(const STRING& reference);

// The warning of an index that is only a warned value: a beep, or on a
// thread with a snapshot in force one more warning counted by its Use.
void WarnGlassIndex();

// The catalog glasses of a system's references, looked up once on the
// calling thread, for worker threads that must not touch the shared
// catalogs (they open files and keep the open one). A Use puts the
// snapshot in force on its thread until it ends and counts the warnings
// there, for the calling thread to give.
class TGlassSnapshot {
public:
    explicit TGlassSnapshot(const TOpticalSystem& system);

    std::unique_ptr<TGlassInfo> Find(const STRING& reference) const;

    class Use {
    public:
        explicit Use(const TGlassSnapshot& snapshot);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        // The warnings on this thread since the Use began.
        int Warnings() const;

    private:
        const TGlassSnapshot* keptSnapshot_;
        int keptWarnings_;
    };

private:
    std::map<STRING, std::unique_ptr<TGlassInfo>> glasses_;  // null: not found
};
