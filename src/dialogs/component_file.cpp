/*
 * Reads and writes a file of named records, each a list of named, typed items. The file starts
 * with a record count, and the records follow end to end, each opening with its own length.
 * Reading a record loads only item headers and the position of their data, so GetItem goes back to
 * the stream, which must still be open. TTumoBase keeps the start of each record in Offsets, plus
 * one more entry for the end of the last record, where AddRecord appends. Deleting only sets a
 * flag; Pack writes out the remaining records.
 */
#include "dialogs/component_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/system/safefile.h"

namespace {

constexpr size_t BlockSize = 1024;

// Builds the number from its bytes, lowest first, so the result does not depend on the processor's
// byte order: 1, 2, 0, 0 gives 513.
bool ReadInt(std::FILE* file, int32_t* value)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    *value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool WriteInt(std::FILE* file, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return std::fwrite(b, 1, 4, file) == 4;
}

int ElementSize(int8_t type)
{
    switch (type) {
    case 1: case 7: case 8: return 1;
    case 2: return 2;
    case 3: case 4: case 5: return 4;
    case 6: return 8;
    default: return 0;
    }
}

// Copies size bytes from one stream to another in blocks.
bool CopyBytes(std::FILE* from, std::FILE* to, int64_t size)
{
    char block[BlockSize];
    while (size > 0) {
        const size_t n = size < int64_t(BlockSize) ? size_t(size) : BlockSize;
        if (std::fread(block, 1, n, from) != n || std::fwrite(block, 1, n, to) != n)
            return false;
        size -= int64_t(n);
    }
    return true;
}

long SizeOf(std::FILE* file)
{
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

TItem::TItem(const char* name, const void* data, int8_t type, int32_t count) : Type(type), Data(data), Count(count)
{
    // Takes at most nine characters and adds no terminator, so the rest of Name must already be
    // zero.
    std::memcpy(Name, name, strnlen(name, 9));
}

int64_t TItem::DataSize() const
{
    if (Count < 0)
        return -1;
    // The product is formed in 64 bits: 300000000 elements of 8 bytes make 2400000000, which is
    // beyond INT32_MAX and gives -1 instead of wrapping round.
    const int64_t size = int64_t(Count) * ElementSize(Type);
    return size > INT32_MAX ? -1 : size;
}

bool TItem::ReadHeader(std::FILE* file, long end)
{
    char name[10];
    if (std::fread(name, 1, 10, file) != 10 || std::fread(&Type, 1, 1, file) != 1 || !ReadInt(file, &Count))
        return false;
    std::memcpy(Name, name, 10);
    Name[10] = 0;
    DataPosition = std::ftell(file);
    const int64_t size = DataSize();
    // An item may not reach past the end of its record; the seek skips the data and leaves the
    // stream at the next header.
    return size >= 0 && DataPosition + size <= end && std::fseek(file, long(size), SEEK_CUR) == 0;
}

bool TItem::Write(std::FILE* file)
{
    char name[10] = {};
    std::memcpy(name, Name, strnlen(Name, 9));
    if (std::fwrite(name, 1, 10, file) != 10 || std::fwrite(&Type, 1, 1, file) != 1 || !WriteInt(file, Count))
        return false;
    DataPosition = std::ftell(file);
    const int64_t size = DataSize();
    if (Type != ItemFile)
        return size == 0 || std::fwrite(Data, 1, size_t(size), file) == size_t(size);
    // The file's bytes as they were measured: a file that shrank since is
    // filled up with zeros, so the record keeps the length it announced.
    std::FILE* source = std::fopen(static_cast<const char*>(Data), "rb");
    if (!source)
        return false;
    char block[BlockSize];
    int64_t left = size;
    while (left > 0) {
        const size_t want = left < int64_t(BlockSize) ? size_t(left) : BlockSize;
        const size_t got = std::fread(block, 1, want, source);
        std::memset(block + got, 0, want - got);
        if (std::fwrite(block, 1, want, file) != want)
            break;
        left -= int64_t(want);
    }
    std::fclose(source);
    return left == 0;
}

bool TItem::ReadData(std::FILE* file, void* dest, size_t destSize) const
{
    if (!file || std::fseek(file, DataPosition, SEEK_SET) != 0)
        return false;
    const auto size = size_t(DataSize());
    if (Type != ItemFile) {
        // A text too long for dest is cut to leave room for its terminator: 25 bytes into 10 give
        // nine characters and a zero. A shorter text gets no terminator beyond what it was stored
        // with.
        if (Type == ItemText && destSize > 0 && size >= destSize) {
            static_cast<char*>(dest)[destSize - 1] = 0;
            return std::fread(dest, 1, destSize - 1, file) == destSize - 1;
        }
        const size_t n = size < destSize ? size : destSize;
        return std::fread(dest, 1, n, file) == n;
    }
    // For a file item dest is the path of the file to create, and destSize plays no part.
    std::FILE* target = std::fopen(static_cast<const char*>(dest), "w+b");
    if (!target)
        return false;
    const bool copied = CopyBytes(file, target, int64_t(size));
    return std::fclose(target) == 0 && copied;
}

void TItemHandler::SetName(const std::string& name)
{
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, name.data(), name.size() < sizeof Name ? name.size() : sizeof Name);
}

std::string TItemHandler::GetName() const { return FieldText(Name, sizeof Name); }

int TItemHandler::AddItem(const char* itemName, const void* data, int8_t type, int32_t count)
{
    // The item keeps the pointer, not a copy, so data must stay valid until the record is written.
    // For a file item data is a path, and the count given is replaced by the file's size.
    TItem item(itemName, data, type, count);
    if (type == ItemFile) {
        std::FILE* file = data ? std::fopen(static_cast<const char*>(data), "rb") : nullptr;
        const long size = file ? SizeOf(file) : -1;
        if (file)
            std::fclose(file);
        if (size < 0 || size > INT32_MAX - Length_)
            return 0;
        item.Count = int32_t(size);
    }
    const int64_t size = item.DataSize();
    // The length is checked before anything changes, so a refused item leaves the record as it
    // was.
    if (size < 0 || (size > 0 && !data) || Length_ + ItemHeaderSize + size > INT32_MAX)
        return 0;
    Items.push_back(item);
    Length_ += ItemHeaderSize + int32_t(size);
    return 1;
}

int TItemHandler::GetItem(const char* itemName, int8_t type, void* dest, size_t destSize) const
{
    for (const TItem& item : Items)
        if (item.Type == type && std::strcmp(item.Name, itemName) == 0)
            return item.ReadData(File, dest, destSize) ? 1 : 0;
    return 0;
}

int TItemHandler::Read(std::FILE* file, long fileSize)
{
    Start = std::ftell(file);
    int32_t length = 0, count = 0;
    char name[RecordNameSize];
    // These limits are tested before the items are allocated, so a damaged count cannot ask for
    // more items than the record has room for.
    if (!ReadInt(file, &length) || length < RecordHeaderSize || Start + int64_t(length) > fileSize ||
        std::fread(name, 1, sizeof name, file) != sizeof name || !ReadInt(file, &count) || count < 0 ||
        count > (length - RecordHeaderSize) / ItemHeaderSize)
        return -1;
    std::vector<TItem> items(static_cast<size_t>(count));
    for (TItem& item : items)
        if (!item.ReadHeader(file, Start + length))
            return -1;
    // Reached only when the item headers are all valid; a failed read leaves the earlier name,
    // items and length in place.
    std::memcpy(Name, name, sizeof Name);
    Items = std::move(items);
    Length_ = length;
    File = file;
    // An unnamed record gives 0, which Open accepts and ReadRecord treats as a failure.
    return name[0] ? 1 : 0;
}

bool TItemHandler::Write(std::FILE* file)
{
    if (!WriteInt(file, Length_) || std::fwrite(Name, 1, sizeof Name, file) != sizeof Name ||
        !WriteInt(file, int32_t(Items.size())))
        return false;
    for (TItem& item : Items)
        if (!item.Write(file))
            return false;
    return true;
}

std::FILE* TTumoBase::Create(const std::string& fileName)
{
    Close();
    File = std::fopen(fileName.c_str(), "w+b");
    if (File)
        FileName = fileName;
    return File;
}

long TTumoBase::FileSize() const { return File ? SizeOf(File) : -1; }

int TTumoBase::Open(const std::string& fileName)
{
    Close();
    File = std::fopen(fileName.c_str(), "r+b");
    if (!File)
        return 0;
    const long size = FileSize();
    int32_t count = 0;
    // A file shorter than four bytes counts as having no records, which lets one just made by
    // Create be opened.
    if (size >= 4 && !ReadInt(File, &count))
        count = -1;
    // Every record takes at least its header: a count beyond that is refused
    // before anything is allocated for it.
    if (size < 0 || count < 0 || count > (size - 4) / RecordHeaderSize) {
        Close();
        return 0;
    }
    std::vector<std::string> names;
    // The first record starts behind the four-byte count, and each length leads to the next. The
    // lists stay local until the last record has passed.
    std::vector<long> offsets{4};
    for (int i = 0; i < count; ++i) {
        TItemHandler record;
        if (std::fseek(File, offsets.back(), SEEK_SET) != 0 || record.Read(File, size) < 0) {
            Close();
            return 0;
        }
        names.push_back(record.GetName());
        offsets.push_back(offsets.back() + record.Length());
    }
    FileName = fileName;
    Count = count;
    Names = std::move(names);
    Offsets = std::move(offsets);
    Deleted.assign(size_t(count), false);
    return 1;
}

void TTumoBase::Close()
{
    if (File)
        std::fclose(File);
    File = nullptr;
    Count = 0;
    Names.clear();
    Offsets.assign(1, 4);
    Deleted.clear();
}

bool TTumoBase::AddRecord(TItemHandler& record)
{
    if (!File)
        return false;
    // An unnamed record is named after its index, so the third one becomes "2".
    if (!record.Name[0])
        record.SetName(std::to_string(Count));
    // The flush brings out write errors while the old count can still be restored.
    const bool written = std::fseek(File, 0, SEEK_SET) == 0 && WriteInt(File, Count + 1) &&
                         std::fseek(File, Offsets.back(), SEEK_SET) == 0 && record.Write(File) &&
                         std::fflush(File) == 0;
    if (!written) {
        // The old count goes back, so the file still reads as before.
        std::fseek(File, 0, SEEK_SET);
        WriteInt(File, Count);
        std::fflush(File);
        return false;
    }
    Names.push_back(record.GetName());
    Offsets.push_back(Offsets.back() + record.Length());
    Deleted.push_back(false);
    ++Count;
    return true;
}

void TTumoBase::MarkDeleted(int index)
{
    if (index >= 0 && index < Count)
        Deleted[size_t(index)] = true;
}

bool TTumoBase::Pack(const std::string& target)
{
    if (!File)
        return false;
    const std::string destination = plat::ResolveLinks(target.empty() ? FileName : target);
    mode_t mode = 0;
    if (!plat::ReplacementMode(destination, &mode))
        return false;
    std::string temporary = plat::SiblingTemporaryPattern(destination);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The stream gets a duplicate, so fclose can flush and close it while fd stays open for
    // FinishReplacement.
    std::FILE* out = ::fdopen(::dup(fd), "wb");
    int32_t kept = 0;
    bool ok = out && WriteInt(out, 0);
    for (int i = 0; ok && i < Count; ++i) {
        if (Deleted[size_t(i)])
            continue;
        ++kept;
        // The next offset marks the end: with offsets 4, 104 and 304, record 1 is copied as 200
        // bytes.
        ok = std::fseek(File, Offsets[size_t(i)], SEEK_SET) == 0 &&
             CopyBytes(File, out, Offsets[size_t(i) + 1] - Offsets[size_t(i)]);
    }
    ok = ok && std::fseek(out, 0, SEEK_SET) == 0 && WriteInt(out, kept);
    if (out && std::fclose(out) != 0)
        ok = false;
    ok = ok && plat::FinishReplacement(fd, temporary, destination, mode);
    ::close(fd);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Reopening renumbers the records: of three with the middle one deleted, the last moves from
    // index 2 to 1. The object then works on destination, even if that is another file.
    return Open(destination) == 1;
}

int TTumoBase::ReadRecord(int index, TItemHandler& record) const
{
    if (!File || index < 0 || index >= Count || std::fseek(File, Offsets[size_t(index)], SEEK_SET) != 0)
        return -1;
    return record.Read(File, FileSize()) == 1 ? index : -1;
}

int TTumoBase::FindRecord(const std::string& name, TItemHandler& record) const
{
    // Searches the file itself and does not skip records marked as deleted; one that cannot be
    // read ends the search. The caller's record changes only on success.
    for (int i = 0; i < Count; ++i) {
        TItemHandler work;
        if (ReadRecord(i, work) < 0)
            return -1;
        if (work.GetName() == name) {
            record = work;
            return i;
        }
    }
    return -1;
}

int TTumoBase::IndexOf(const std::string& name) const
{
    // Answers from the lists in memory and skips marked records, unlike FindRecord.
    for (int i = 0; i < Count; ++i)
        if (!Deleted[size_t(i)] && Names[size_t(i)] == name)
            return i;
    return -1;
}
