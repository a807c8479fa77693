#pragma once
// The component library's record file (".lct"): a count, then named records
// of named, typed items, all integers 32-bit little-endian. TTumoBase holds
// one open file and its index of names and offsets; TItemHandler is one
// record, TItem one of its items. Records are appended; deleting marks an
// index entry and Pack writes the kept records into a fresh file that
// replaces the old one. The file is checked as it is opened: counts and
// lengths that do not fit the file are refused before anything is read or
// allocated from them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum : int8_t { ItemNone = 0, ItemText = 7, ItemFile = 8 };
inline constexpr int RecordNameSize = 20;
inline constexpr int RecordHeaderSize = 28;
inline constexpr int ItemHeaderSize = 15;

class TItem {
public:
    TItem() = default;
    // data: the caller's buffer for types 1 to 7, a file name for type 8.
    TItem(const char* name, const void* data, int8_t type, int32_t count);
    virtual ~TItem() = default;

    // count x element size; -1 when it does not fit 32 bits or count < 0.
    int64_t DataSize() const;
    // Reads the header and skips the data; false when the item reaches past end.
    bool ReadHeader(std::FILE* file, long end);
    bool Write(std::FILE* file);
    // Types 1 to 7: at most destSize bytes into dest (a text keeps its last
    // byte for a NUL); type 8: the data into the file named dest.
    bool ReadData(std::FILE* file, void* dest, size_t destSize) const;

    char Name[11] = {};
    int8_t Type = ItemNone;
    const void* Data = nullptr;
    int32_t Count = 0;
    long DataPosition = 0;
};

class TItemHandler {
public:
    TItemHandler() = default;
    virtual ~TItemHandler() = default;

    // The first 20 characters of name, filled up with NUL bytes.
    void SetName(const std::string& name);
    std::string GetName() const;
    // Appends an item; for type 8 count becomes the size of the file named
    // by data. 0 (the record unchanged) for a type-8 file that cannot be
    // opened or a null data pointer with data to write.
    int AddItem(const char* itemName, const void* data, int8_t type, int32_t count);
    // The first item of that name and type into dest (see TItem::ReadData);
    // 1, or 0 when there is none or it cannot be read.
    int GetItem(const char* itemName, int8_t type, void* dest, size_t destSize) const;
    // Reads the record at the stream's position, which must end by fileSize:
    // 1 read, 0 a record with an empty name, -1 a record that does not fit.
    int Read(std::FILE* file, long fileSize);
    bool Write(std::FILE* file);

    int32_t Length() const { return Length_; }
    int ItemCount() const { return static_cast<int>(Items.size()); }

    char Name[RecordNameSize] = {};
    std::FILE* File = nullptr;
    long Start = 0;
    std::vector<TItem> Items;

private:
    int32_t Length_ = RecordHeaderSize;
};

class TTumoBase {
public:
    TTumoBase() = default;
    TTumoBase(const TTumoBase&) = delete;
    TTumoBase& operator=(const TTumoBase&) = delete;
    virtual ~TTumoBase() { Close(); }

    // Creates (or empties) the file and keeps it open; null on failure.
    std::FILE* Create(const std::string& fileName);
    // 1 when the file opened and every record fits it; otherwise 0 and no
    // library is open.
    int Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return File != nullptr; }

    // Appends the record; false when it cannot be written.
    bool AddRecord(TItemHandler& record);
    void MarkDeleted(int index);
    // Writes the records not marked into a fresh file that replaces target
    // (the library's own file when empty) and opens it. On failure nothing
    // on disk changes and the library stays open as it was.
    bool Pack(const std::string& target = {});
    int ReadRecord(int index, TItemHandler& record) const;
    int FindRecord(const std::string& name, TItemHandler& record) const;
    // The first record of that name not marked deleted, or -1.
    int IndexOf(const std::string& name) const;

    int Count = 0;
    std::vector<std::string> Names;
    std::vector<long> Offsets{4};
    std::vector<bool> Deleted;
    std::string FileName;

private:
    long FileSize() const;
    std::FILE* File = nullptr;
};
