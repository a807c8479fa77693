#pragma once
// TGlassCatalog: the glass catalogs of one folder. One catalog is current;
// every catalog read successfully stays in a cache of 20, so switching back
// reads nothing. Glasses are handed out as new TGlassInfo objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/str.h"
#include "model/glass.h"
#include "model/glassfile.h"

// One cache entry: a catalog file that opened.
struct TCInfo {
    STRING Path;
    std::unique_ptr<TDataFile> File;
    int Kind = 0;
    uint64_t LastUse = 0;  // the entry least recently made current is dropped first
};

// A listing of the glass names of a catalog, over its own copy of the index.
struct TGlassNameCursor {
    std::vector<TGlassIndexEntry> Entries;
    int Count = 0;
    int Position = 0;
};

enum : int { CatalogBinary = 0, CatalogText = 1 };

inline constexpr int GlassCatalogCacheSize = 20;

class TGlassCatalog {
public:
    TGlassCatalog() = default;
    // The folder only; nothing is opened.
    explicit TGlassCatalog(const STRING& folder);
    TGlassCatalog(const STRING& folder, const STRING& firstCatalog);
    TGlassCatalog(const TGlassCatalog&) = delete;
    TGlassCatalog& operator=(const TGlassCatalog&) = delete;

    // Makes the catalog "name" of the folder current: "private" (in any case)
    // is the text catalog, any other name a binary one. A catalog that fails
    // stays current, with nothing found, until another is opened.
    void Open(const STRING& name);
    bool IsOpen() const;
    bool HasGlass(const char* glassName) const;
    // A new glass of the current catalog, or null.
    std::unique_ptr<TGlassInfo> GetGlass(const char* glassName) const;
    int GetGlassCount() const;
    // The name of the equivalent glass in the catalog (the current one when
    // catalogName is empty); empty when there is none.
    STRING GetEquivalentGlass(const STRING& glassName, const STRING& catalogName);
    // A listing cursor at the first glass of the current catalog.
    TGlassNameCursor GetNameCursor() const;

    const STRING& GetFolder() const { return Folder; }
    const STRING& GetCurrentPath() const { return CurrentPath; }
    int GetCurrentKind() const { return CurrentKind; }
    int GetCacheCount() const { return CacheCount; }
    // The reason of the last failed open; a successful open keeps it.
    STRING ErrorText;

private:
    void MakeCurrent(TCInfo& entry);
    void AddToCache(const STRING& path, std::unique_ptr<TDataFile> file, int kind);

    STRING Folder;
    STRING CurrentPath;
    TDataFile* Current = nullptr;
    int CurrentKind = CatalogBinary;
    int CacheCount = 0;
    TCInfo Cache[GlassCatalogCacheSize];
    std::unique_ptr<TDataFile> Failed;  // the current file object when it did not open
    uint64_t UseCounter = 0;
};

// The name at the cursor, which moves on past it and past a second name of
// the same glass; empty at the end.
STRING NextGlassName(TGlassNameCursor& cursor);

// The program's shared catalog set, made by the main window; null means no
// catalog, so every catalog glass is missing.
extern TGlassCatalog* GlassCatalogs;
