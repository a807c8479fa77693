/*
 * Tests the library file through TTumoBase, which manages the records, and TItemHandler, which
 * holds the named items of one record. A file is a 32-bit count followed by the records. They go
 * in through AddRecord and come back through ReadRecord or FindRecord, while marked ones leave the
 * file at Pack. Le, Record and Item build the same layout by hand, so that files with wrong sizes
 * can be given to Open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "dialogs/component_file.h"
#include "model/glassfixture.h"

namespace {

using glasstest::ReadBytes;
using glasstest::WriteBytes;

std::string Le(int32_t v)
{
    // The unsigned copy keeps the shifts well defined for negative values: Le(-1) is four FF
    // bytes.
    const auto u = static_cast<uint32_t>(v);
    return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// A record as the file holds it: L, the 20-byte name, M, then the items
// given as their raw bytes.
std::string Record(const std::string& name, int32_t m, const std::string& items, int32_t length = -1)
{
    std::string field(20, '\0');
    field.replace(0, std::min<size_t>(name.size(), 20), name.substr(0, 20));
    // 28 is the header: 4 bytes of length, 20 of name and 4 of item count. A length of 0 or more
    // is written as given, which lets a row misstate the record's size.
    return Le(length < 0 ? int32_t(28 + items.size()) : length) + field + Le(m) + items;
}

// An item is a 15-byte header, made of a 10-byte name, a type byte and a 32-bit count, then its
// data. A name over 10 characters would widen the field and shift what follows.
std::string Item(const std::string& name, int8_t type, int32_t count, const std::string& data)
{
    std::string field(10, '\0');
    field.replace(0, name.size(), name);
    return field + char(type) + Le(count) + data;
}

struct ComponentFile : testing::Test {
    glasstest::TempDir dir;
    std::string lct = dir.File("lib.lct");

    // Adds a component as the library window writes it.
    void AddComponent(TTumoBase& base, const std::string& title, const char* comment, const std::string& file)
    {
        TItemHandler record;
        record.SetName(title);
        // The count of a text includes its NUL. The 1 given for a file is not its size: a
        // 1500-byte file reads back with a count of 1500.
        ASSERT_EQ(record.AddItem("Comment", comment, ItemText, int32_t(std::strlen(comment) + 1)), 1);
        ASSERT_EQ(record.AddItem("File", file.c_str(), ItemFile, 1), 1);
        ASSERT_TRUE(base.AddRecord(record));
        ASSERT_TRUE(base.Pack());
    }
    // Leaves two files in the folder, the library and c.os, which FailedPackKeepsTheLibrary
    // counts.
    void MakeLibrary(int records)
    {
        TTumoBase base;
        ASSERT_TRUE(base.Create(lct));
        WriteBytes(dir.File("c.os"), "[Common]\n");
        for (int i = 0; i < records; ++i)
            AddComponent(base, "rec" + std::to_string(i), "c", dir.File("c.os"));
    }
};

TEST_F(ComponentFile, CreateWritesNothingAndOpensEmpty)
{
    TTumoBase base;
    ASSERT_NE(base.Create(lct), nullptr);
    base.Close();
    EXPECT_EQ(ReadBytes(lct).size(), 0u);
    ASSERT_EQ(base.Open(lct), 1);
    EXPECT_EQ(base.Count, 0);
}

TEST_F(ComponentFile, ComponentRecordLayoutAndExtraction)
{
    const std::string os(1500, 'x'), big(2048, 'y');
    WriteBytes(dir.File("a.os"), os);
    WriteBytes(dir.File("b.os"), big);
    TTumoBase base;
    ASSERT_TRUE(base.Create(lct));
    AddComponent(base, "abc-title", "abc", dir.File("a.os"));
    AddComponent(base, "big", "", dir.File("b.os"));
    ASSERT_EQ(base.Count, 2);
    EXPECT_EQ(base.Offsets[0], 4);
    // The header's 28, the comment's 15 + 4 with its NUL and the file's 15 + 1500 make 1562.
    EXPECT_EQ(base.Offsets[1], 4 + 1562);
    const std::string bytes = ReadBytes(lct);
    EXPECT_EQ(bytes.substr(0, 4), Le(2));
    EXPECT_EQ(bytes.substr(4, 4), Le(1562));

    TItemHandler record;
    // ReadRecord and FindRecord return the record's index, so 0 is a hit here, while from AddItem
    // and GetItem 0 means failure.
    ASSERT_EQ(base.ReadRecord(0, record), 0);
    ASSERT_EQ(record.ItemCount(), 2);
    EXPECT_EQ(record.Items[0].Count, 4);
    EXPECT_EQ(record.Items[1].Count, 1500);
    char comment[255] = "unchanged";
    ASSERT_EQ(record.GetItem("Comment", ItemText, comment, sizeof comment), 1);
    EXPECT_STREQ(comment, "abc");
    // For a file item the buffer argument is the path to write to, and the size does not limit the
    // output.
    ASSERT_EQ(record.GetItem("File", ItemFile, const_cast<char*>(dir.File("out.os").c_str()), 0), 1);
    EXPECT_EQ(ReadBytes(dir.File("out.os")), os);
    EXPECT_EQ(record.GetItem("File", ItemText, comment, sizeof comment), 0) << "the type must match too";

    ASSERT_EQ(base.FindRecord("big", record), 1);
    ASSERT_EQ(record.GetItem("File", ItemFile, const_cast<char*>(dir.File("out2.os").c_str()), 0), 1);
    EXPECT_EQ(ReadBytes(dir.File("out2.os")), big);
}

TEST_F(ComponentFile, NamesAreCutToTwentyAndEmptyOnesNumbered)
{
    TTumoBase base;
    ASSERT_TRUE(base.Create(lct));
    for (const char* title : {"", "abcdefghijklmnopqrstuvwxy", ""}) {
        TItemHandler record;
        record.SetName(title);
        ASSERT_TRUE(base.AddRecord(record));
    }
    ASSERT_EQ(base.Open(lct), 1);
    ASSERT_EQ(base.Count, 3);
    // An empty title is replaced by the record's position, so the first and third become 0 and 2.
    EXPECT_EQ(base.Names[0], "0");
    EXPECT_EQ(base.Names[1], "abcdefghijklmnopqrst");
    EXPECT_EQ(base.Names[2], "2");
    // Skips the count, the first record's 28 bytes and the second record's length.
    EXPECT_EQ(ReadBytes(lct).substr(4 + 28 + 4, 20), "abcdefghijklmnopqrst") << "no terminator in the field";
}

TEST_F(ComponentFile, PackDropsMarkedRecordsInOrder)
{
    MakeLibrary(5);
    TTumoBase base;
    ASSERT_EQ(base.Open(lct), 1);
    base.MarkDeleted(2);
    // The mark hides the record from lookup at once; Count and the file change only with a
    // successful Pack.
    EXPECT_EQ(base.IndexOf("rec2"), -1);
    ASSERT_TRUE(base.Pack());
    ASSERT_EQ(base.Count, 4);
    EXPECT_EQ(base.Names, (std::vector<std::string>{"rec0", "rec1", "rec3", "rec4"}));
    TTumoBase again;
    ASSERT_EQ(again.Open(lct), 1);
    EXPECT_EQ(again.Names, base.Names);
}

TEST_F(ComponentFile, DuplicatesGiveTheFirst)
{
    TTumoBase base;
    ASSERT_TRUE(base.Create(lct));
    for (const char* comment : {"one", "two"}) {
        TItemHandler record;
        record.SetName("same");
        record.AddItem("Comment", comment, ItemText, 4);
        ASSERT_TRUE(base.AddRecord(record));
    }
    TItemHandler found;
    EXPECT_EQ(base.FindRecord("same", found), 0);
    EXPECT_EQ(base.IndexOf("same"), 0);
    char text[8] = {};
    ASSERT_EQ(found.GetItem("Comment", ItemText, text, sizeof text), 1);
    EXPECT_STREQ(text, "one");
}

TEST_F(ComponentFile, HostileFilesAreRefused)
{
    // Claims 2 bytes of data but carries 1. Where the record is cut to 28 + 15 bytes, the added x
    // completes the data in the file, so only the record's own length shows the overrun.
    const std::string item = Item("Comment", ItemText, 2, "a");
    // In the row on data size, 0x20000000 elements of 8 bytes would be 2^32 bytes, which wraps to
    // 0 in 32 bits and would seem to fit an item without data.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"negative count", Le(-1)},
        {"more records than bytes", Le(1000)},
        {"record shorter than its header", Le(1) + Record("a", 0, "", 27) + std::string(4, '\0')},
        {"record past the end", Le(1) + Record("a", 0, "", 400)},
        {"negative item count", Le(1) + Record("a", -1, "")},
        {"item past its record", Le(1) + Record("a", 1, item, 28 + 15) + "x"},
        {"item count beyond the record", Le(1) + Record("a", 3, item)},
        {"data size beyond 32 bits", Le(1) + Record("a", 1, Item("n", 6, 0x20000000, ""))},
        {"negative data count", Le(1) + Record("a", 1, Item("n", 1, -5, ""))},
    };
    for (const auto& row : rows) {
        WriteBytes(lct, row.bytes);
        TTumoBase base;
        EXPECT_EQ(base.Open(lct), 0) << row.what;
        EXPECT_FALSE(base.IsOpen()) << row.what;
        EXPECT_EQ(base.Count, 0) << row.what;
        EXPECT_EQ(ReadBytes(lct), row.bytes) << row.what;
    }
}

TEST_F(ComponentFile, OddButSoundFilesOpen)
{
    // Empty, a three-byte file, and a 20-character name without a NUL.
    for (const std::string& bytes : {std::string(), std::string("ab\0", 3), Le(1) + Record(std::string(20, 'n'), 0, "")}) {
        WriteBytes(lct, bytes);
        TTumoBase base;
        ASSERT_EQ(base.Open(lct), 1);
        // The first two files are too short for the 4-byte count and open as empty libraries.
        EXPECT_EQ(base.Count, bytes.size() > 4 ? 1 : 0);
        if (base.Count) {
            EXPECT_EQ(base.Names[0], std::string(20, 'n'));
        }
    }
}

// The packed file cannot be made beside its target: in a read-only folder,
// or (where a read-only folder does not stop the user) in a missing one.
TEST_F(ComponentFile, FailedPackKeepsTheLibrary)
{
    MakeLibrary(2);
    const std::string before = ReadBytes(lct);
    TTumoBase base;
    ASSERT_EQ(base.Open(lct), 1);
    base.MarkDeleted(0);
    const bool root = geteuid() == 0;
    if (!root) {
        ASSERT_EQ(::chmod(dir.Str().c_str(), 0500), 0);
    }
    EXPECT_FALSE(base.Pack(root ? dir.File("missing/lib.lct") : std::string()));
    ::chmod(dir.Str().c_str(), 0700);
    EXPECT_EQ(ReadBytes(lct), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2) << "no temporary left";
    TItemHandler record;
    // After the failed pack the base is still open with its old numbering, so the second record
    // remains index 1.
    EXPECT_EQ(base.ReadRecord(1, record), 1);
    EXPECT_EQ(base.Count, 2);
}

TEST_F(ComponentFile, ItemsWithoutDataOrFileAreRefused)
{
    TItemHandler record;
    EXPECT_EQ(record.AddItem("Comment", nullptr, ItemText, 5), 0);
    EXPECT_EQ(record.AddItem("File", dir.File("missing.os").c_str(), ItemFile, 1), 0);
    EXPECT_EQ(record.ItemCount(), 0);
    // 28 is the bare header: the refused items left nothing behind.
    EXPECT_EQ(record.Length(), 28);
    EXPECT_EQ(record.AddItem("Empty", nullptr, ItemNone, 0), 1);
}

TEST_F(ComponentFile, LongTextIsCutToTheBuffer)
{
    const std::string comment(599, 'c');
    TTumoBase base;
    ASSERT_TRUE(base.Create(lct));
    TItemHandler record;
    record.SetName("long");
    record.AddItem("Comment", comment.c_str(), ItemText, 600);
    ASSERT_TRUE(base.AddRecord(record));
    TItemHandler back;
    ASSERT_EQ(base.ReadRecord(0, back), 0);
    // One byte longer than the size given to GetItem, so text[255] is a guard: 254 characters and
    // the NUL at text[254] use up the 255 allowed.
    char text[256];
    std::memset(text, 'z', sizeof text);
    ASSERT_EQ(back.GetItem("Comment", ItemText, text, 255), 1);
    EXPECT_EQ(std::string(text), std::string(254, 'c'));
    EXPECT_EQ(text[255], 'z') << "nothing written past the buffer";
}

TEST_F(ComponentFile, TitleOfTheOldDeletionMarkSurvives)
{
    MakeLibrary(0);
    TTumoBase base;
    ASSERT_EQ(base.Open(lct), 1);
    // Each AddComponent packs, so this one-byte title has to come through two packs without being
    // taken for a deleted record.
    AddComponent(base, "\xF5", "mark", dir.File("c.os"));
    AddComponent(base, "next", "n", dir.File("c.os"));
    ASSERT_EQ(base.Count, 2);
    EXPECT_EQ(base.IndexOf("\xF5"), 0);
    TItemHandler record;
    ASSERT_EQ(base.FindRecord("\xF5", record), 0);
    char text[8] = {};
    ASSERT_EQ(record.GetItem("Comment", ItemText, text, sizeof text), 1);
    EXPECT_STREQ(text, "mark");
}

}  // namespace
