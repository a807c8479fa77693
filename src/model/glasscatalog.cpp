/*
 * Opens glass catalogs by name, keeps the successfully opened ones in memory and answers lookups
 * from the one that is current. Open tries the current path, then the cache, then the folder.
 * Current points to a file owned either by a cache entry or by Failed, and it must change together
 * with CurrentKind and CurrentPath, because the lookups choose the file's type by the kind.
 * Glasses and name cursors are copies, so they outlive a change of catalog.
 */
#include "model/glasscatalog.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/files.h"
#include "model/glasstext.h"

TGlassCatalog* GlassCatalogs = nullptr;

namespace {

bool SameTextNoCase(const std::string& a, const std::string& b)
{
    return core::LowerCp1251(a) == core::LowerCp1251(b);
}

// The catalog part of a glass reference comes from documents: only a plain
// file name may be opened, never a path that leaves the folder.
bool IsPlainCatalogName(const STRING& name)
{
    // The explicit length 4 brings the zero character into the forbidden set; without it the
    // string would end before that character.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\:\0", 4)) == STRING::npos;
}

STRING StripTrailingSeparators(STRING folder)
{
    // Stops at one character, so that the root folder "/" survives.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

TGlassCatalog::TGlassCatalog(const STRING& folder) : Folder(StripTrailingSeparators(folder)) {}

TGlassCatalog::TGlassCatalog(const STRING& folder, const STRING& firstCatalog) : TGlassCatalog(folder)
{
    Open(firstCatalog);
}

void TGlassCatalog::Open(const STRING& name)
{
    // "Private" leads to the extension .tgc and the text reader, a name such as "abc" to abc.dgc
    // and the binary reader.
    const int kind = SameTextNoCase(name, "private") ? CatalogText : CatalogBinary;
    const STRING fileName = name + (kind == CatalogText ? ".tgc" : ".dgc");
    const STRING path = Folder + "/" + fileName;
    // This also holds for a catalog that failed: it is not tried again until another one has been
    // current.
    if (SameTextNoCase(path, CurrentPath))
        return;
    for (int i = 0; i < CacheCount; ++i)
        if (SameTextNoCase(Cache[i].Path, path)) {
            MakeCurrent(Cache[i]);
            return;
        }

    // Current may point to the object released here, so both outcomes below must set it anew.
    Failed.reset();
    CurrentPath = path;
    CurrentKind = kind;
    std::unique_ptr<TDataFile> file;
    // A refused name gets an empty file object, and the folder is not searched for it.
    if (!IsPlainCatalogName(name))
        file = std::make_unique<TDataFile>();
    else if (kind == CatalogText)
        file = std::make_unique<TPrivateDataFile>(FindFileNoCase(Folder, fileName).c_str());
    else
        file = std::make_unique<TBaseDataFile>(FindFileNoCase(Folder, fileName).c_str());

    if (file->IsOpen()) {
        AddToCache(path, std::move(file), kind);
        return;
    }
    ErrorText = file->GetErrorText().empty() ? STRING("GCatalog: Catalog '" + path + "' bad or not found...")
                                             : file->GetErrorText();
    // The failed object stays current, so lookups find nothing until
    // another catalog is opened.
    Current = file.get();
    // Moving the pointer leaves the object where it is, so Current stays valid.
    Failed = std::move(file);
}

void TGlassCatalog::MakeCurrent(TCInfo& entry)
{
    // The entry must be an element of Cache, since Current keeps pointing to the file it owns.
    Failed.reset();
    Current = entry.File.get();
    CurrentKind = entry.Kind;
    CurrentPath = entry.Path;
    entry.LastUse = ++UseCounter;
}

void TGlassCatalog::AddToCache(const STRING& path, std::unique_ptr<TDataFile> file, int kind)
{
    // With a full cache this address is one past the end and is replaced by the entry with the
    // smallest LastUse. Assigning File then destroys the old catalog.
    TCInfo* slot = &Cache[CacheCount];
    if (CacheCount == GlassCatalogCacheSize)
        slot = std::min_element(Cache, Cache + CacheCount,
                                [](const TCInfo& a, const TCInfo& b) { return a.LastUse < b.LastUse; });
    else
        ++CacheCount;
    slot->Path = path;
    slot->File = std::move(file);
    slot->Kind = kind;
    MakeCurrent(*slot);
}

bool TGlassCatalog::IsOpen() const
{
    return Current && Current->IsOpen();
}

bool TGlassCatalog::HasGlass(const char* glassName) const
{
    return IsOpen() && Current->FindIndex(glassName) >= 0;
}

std::unique_ptr<TGlassInfo> TGlassCatalog::GetGlass(const char* glassName) const
{
    // This check must come before the casts: after a refused name Current is a plain TDataFile,
    // whatever CurrentKind says.
    if (!IsOpen())
        return nullptr;
    // A glass whose data cannot give an index counts as missing.
    if (CurrentKind == CatalogText) {
        const auto record = static_cast<const TPrivateDataFile*>(Current)->GetRecord(glassName);
        if (!record || record->IndexCount <= 0)
            return nullptr;
        return std::make_unique<TPrivateGlassInfo>(*record);
    }
    const TGlassRecord* record = static_cast<const TBaseDataFile*>(Current)->FindRecord(glassName);
    // The same kinds that TBaseGlassInfo can evaluate, so a glass with an unknown formula is never
    // handed out.
    if (!record || record->FormulaKind < 0 || record->FormulaKind > 2)
        return nullptr;
    return std::make_unique<TBaseGlassInfo>(*record);
}

int TGlassCatalog::GetGlassCount() const
{
    return IsOpen() ? Current->GetGlassCount() : 0;
}

STRING TGlassCatalog::GetEquivalentGlass(const STRING& glassName, const STRING& catalogName)
{
    // A named catalog remains current after the call.
    if (!catalogName.empty())
        Open(catalogName);
    if (!IsOpen())
        return STRING();
    const int i = Current->FindIndex(glassName.c_str());
    if (i < 0)
        return STRING();
    const std::vector<TGlassIndexEntry>& index = Current->GetIndexEntries();
    const int link = index[i].Link;
    // A link of -2 marks a second name of the entry just before it: entry 7 with -2 yields the
    // name of entry 6. A link from 0 up is the position of the equivalent glass, checked against
    // the entry count before use.
    if (link == -2)
        return i > 0 ? STRING(index[i - 1].Name) : STRING();
    if (link >= 0 && link < Current->GetEntryCount())
        return STRING(index[link].Name);
    return STRING();
}

TGlassNameCursor TGlassCatalog::GetNameCursor() const
{
    TGlassNameCursor cursor;
    if (IsOpen()) {
        cursor.Entries = Current->GetIndexEntries();
        cursor.Count = Current->GetEntryCount();
    }
    return cursor;
}

STRING NextGlassName(TGlassNameCursor& cursor)
{
    const int count = std::min<int>(cursor.Count, static_cast<int>(cursor.Entries.size()));
    if (cursor.Position < 0 || cursor.Position >= count)
        return STRING();
    STRING name(cursor.Entries[cursor.Position].Name);
    ++cursor.Position;
    // Entries A, B with link -2, and C are listed as A, then C, then an empty name. One such entry
    // is skipped per call.
    if (cursor.Position < count && cursor.Entries[cursor.Position].Link == -2)
        ++cursor.Position;
    return name;
}
