/*
 * Pins down the behaviour of the Mem array: shape changes, blank new cells, deep copies, moves,
 * and what remains after a failure. Cells lie column by column, so row r of column c is at r + c *
 * rows, and an array without cells has null data. Make and Elements turn vectors into arrays and
 * back for the comparisons. Counted and Fragile are element types with static records, which
 * expose how often cells are built and destroyed and what happens when building or assigning one
 * throws.
 */
#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace {

// Copies the values in storage order, that is column by column. There must be no more values than
// rows * cols, since nothing checks it; with fewer, the rest keeps the constructor's blanks.
Mem<double> Make(int rows, int cols, std::vector<double> values)
{
    Mem<double> m(rows, cols);
    for (std::size_t k = 0; k < values.size(); ++k)
        m.data[k] = values[k];
    return m;
}

// For an empty array both ends of the range are null, which gives an empty vector.
std::vector<double> Elements(const Mem<double>& m)
{
    return std::vector<double>(m.data, m.data + m.rows * m.cols);
}

// One row of the table below: the array to start from, the operation, and the expected return
// value, shape and cells. An operation with nothing to return gives 0.
struct ShapeCase {
    const char* what;
    int rows, cols;
    std::vector<double> before;  // column by column
    std::function<int(Mem<double>&)> op;
    int result;
    int newRows, newCols;
    std::vector<double> after;
};

// The return values differ by operation. Resize gives the number of cells (6 for 2 x 3), the row
// operations the new number of rows, the column operations the new number of columns, and the
// deletions -1 on an empty array. AddRow on an empty array returns 1 although the shape stays 0 x
// 0, so callers cannot take the result as proof that a row exists.
TEST(Mem, ShapeChanges)
{
    // Resize keeps the cells whose row and column exist in both shapes. From 3 x 2 to 2 x 3, the
    // columns {1,2,3} and {4,5,6} lose their third row and a blank column follows: {1,2,4,5,0,0}.
    // Add on a 2 x 2 array makes a list of it first, which keeps column one: {1,2,0,0}, then 5. An
    // index past the end appends on insertion and takes the last row on deletion. Where the value
    // is an element of the array itself, it must be read before the old block goes or is
    // overwritten.
    const ShapeCase cases[] = {
        {"Resize 0 x n of a filled array", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.Resize(0, 3); }, 0, 0, 0, {}},
        {"Resize n x 0 of a filled array", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.Resize(3, 0); }, 0, 0, 0, {}},
        {"Resize 0 x n of an empty array", 0, 0, {}, [](auto& m) { return m.Resize(0, 3); }, 0, 0, 0, {}},
        {"Resize 3 x 2 to 2 x 3", 3, 2, {1, 2, 3, 4, 5, 6}, [](auto& m) { return m.Resize(2, 3); }, 6, 2, 3,
         {1, 2, 4, 5, 0, 0}},
        {"Resize a list from 3 to 10", 3, 1, {1, 2, 3}, [](auto& m) { return m.Resize(10, 1); }, 10, 10, 1,
         {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"Resize to the same shape", 2, 1, {1, 2}, [](auto& m) { return m.Resize(2, 1); }, 2, 2, 1, {1, 2}},
        {"Add to an empty array", 0, 0, {}, [](auto& m) { return m.Add(7); }, 1, 1, 1, {7}},
        {"AddRow to an empty array", 0, 0, {}, [](auto& m) { return m.AddRow(7); }, 1, 0, 0, {}},
        {"InsertRow into an empty array", 0, 0, {}, [](auto& m) { return m.InsertRow(0, 7); }, 1, 0, 0, {}},
        {"AddCol to an empty array", 0, 0, {}, [](auto& m) { return m.AddCol(7); }, 1, 0, 0, {}},
        {"InsertCol into an empty array", 0, 0, {}, [](auto& m) { return m.InsertCol(0, 7); }, 1, 0, 0, {}},
        {"DeleteRow of a 1 x n array", 1, 3, {1, 2, 3}, [](auto& m) { return m.DeleteRow(0); }, 0, 0, 0, {}},
        {"DeleteRow of an empty array", 0, 0, {}, [](auto& m) { return m.DeleteRow(0); }, -1, 0, 0, {}},
        {"DeleteCol of an empty array", 0, 0, {}, [](auto& m) { return m.DeleteCol(0); }, -1, 0, 0, {}},
        {"Delete of an empty array", 0, 0, {}, [](auto& m) { return m.Delete(0); }, -1, 0, 0, {}},
        {"DeleteRow in the middle", 3, 2, {1, 2, 3, 4, 5, 6}, [](auto& m) { return m.DeleteRow(1); }, 2, 2, 2,
         {1, 3, 4, 6}},
        {"DeleteRow past the last row", 3, 2, {1, 2, 3, 4, 5, 6}, [](auto& m) { return m.DeleteRow(5); }, 2, 2, 2,
         {1, 2, 4, 5}},
        {"DeleteCol", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.DeleteCol(0); }, 1, 2, 1, {3, 4}},
        {"InsertRow in the middle", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.InsertRow(1, 9); }, 3, 3, 2,
         {1, 9, 2, 3, 9, 4}},
        {"InsertRow past the end", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.InsertRow(8, 9); }, 3, 3, 2,
         {1, 2, 9, 3, 4, 9}},
        {"InsertCol first", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.InsertCol(0, 9); }, 3, 2, 3,
         {9, 9, 1, 2, 3, 4}},
        {"AddCol", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.AddCol(9); }, 3, 2, 3, {1, 2, 3, 4, 9, 9}},
        {"AddRow of an own element", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.AddRow(m.data[3]); }, 3, 3, 2,
         {1, 2, 4, 3, 4, 4}},
        {"Insert in a list", 3, 1, {1, 2, 3}, [](auto& m) { return m.Insert(1, 9); }, 4, 4, 1, {1, 9, 2, 3}},
        {"Insert past the end", 3, 1, {1, 2, 3}, [](auto& m) { return m.Insert(7, 9); }, 4, 4, 1, {1, 2, 3, 9}},
        {"Insert of an own element", 3, 1, {1, 2, 3}, [](auto& m) { return m.Insert(0, m.data[2]); }, 4, 4, 1,
         {3, 1, 2, 3}},
        {"Delete in a list", 3, 1, {1, 2, 3}, [](auto& m) { return m.Delete(1); }, 2, 2, 1, {1, 3}},
        {"Delete past the end", 3, 1, {1, 2, 3}, [](auto& m) { return m.Delete(3); }, 2, 2, 1, {1, 2}},
        {"Add to a 2 x 2 array", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.Add(5); }, 5, 5, 1, {1, 2, 0, 0, 5}},
        {"Delete from a 2 x 2 array", 2, 2, {1, 2, 3, 4}, [](auto& m) { return m.Delete(0); }, 3, 3, 1, {2, 3, 0}},
        {"Fill with an own element", 2, 2, {1, 2, 3, 4}, [](auto& m) { m.Fill(m.data[1]); return 0; }, 0, 2, 2,
         {2, 2, 2, 2}},
        {"Assign from an empty array", 2, 2, {1, 2, 3, 4}, [](auto& m) { m = Mem<double>(); return 0; }, 0, 0, 0, {}},
        {"Assign from a 3 x 2 array", 1, 1, {1},
         [](auto& m) { m = Make(3, 2, {1, 2, 3, 4, 5, 6}); return 0; }, 0, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mem<double> m = Make(c.rows, c.cols, c.before);
        EXPECT_EQ(c.op(m), c.result);
        EXPECT_EQ(m.rows, c.newRows);
        EXPECT_EQ(m.cols, c.newCols);
        // Null data and an array without cells go together, in both directions.
        EXPECT_EQ(m.data == nullptr, c.after.empty());
        EXPECT_EQ(Elements(m), c.after);
        // The owner flag stays 1 through every change, assignment included.
        EXPECT_EQ(m.owner, 1);
    }
}

TEST(Mem, SizedArraysHoldBlanks)
{
    const Mem<double> d(2, 3);
    EXPECT_EQ(Elements(d), std::vector<double>(6, 0.0));

    Mem<DPOINT3> p(2, 1);
    p.data[0] = {1, 2, 3};
    p.Resize(3, 2);
    EXPECT_EQ(p.data[0].z, 3);
    // Index 0 alone was filled. The other five cells, both the old blank one and those gained by
    // going from 2 x 1 to 3 x 2, must be zero.
    for (int k = 1; k < 6; ++k)
        EXPECT_TRUE(p.data[k].x == 0 && p.data[k].y == 0 && p.data[k].z == 0) << k;

    // The same for a class type: the text must survive the move to a larger block, and new cells
    // must be constructed empty strings.
    Mem<STRING> s(1, 1);
    s.data[0] = "kept";
    s.Resize(2, 2);
    EXPECT_EQ(s.data[0], "kept");
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(s.data[k].empty());
}

TEST(Mem, CopiesAreDeep)
{
    Mem<double> a = Make(2, 1, {1, 2});
    Mem<double> b(a);
    b.data[0] = 9;
    EXPECT_EQ(a.data[0], 1);

    // With arrays as elements, a copy has to go through the assignment of each inner array.
    // Copying the bytes would share the inner block, and the 7 would show up in outer.
    Mem<Mem<float>> outer(2, 1);
    outer.data[0].Resize(3, 1);
    outer.data[0].Fill(1.5f);
    Mem<Mem<float>> copy;
    copy = outer;
    copy.data[0].data[2] = 7;
    EXPECT_EQ(outer.data[0].data[2], 1.5f);
    EXPECT_NE(copy.data[0].data, outer.data[0].data);
}

TEST(Mem, MovesHandTheBlockOverAndLeaveTheSourceEmpty)
{
    Mem<double> a = Make(2, 1, {1, 2});
    // Remembering the address proves that the move passes on the allocation itself and does not
    // copy the cells.
    const double* block = a.data;
    Mem<double> b(std::move(a));
    EXPECT_EQ(b.data, block);
    EXPECT_EQ(Elements(b), (std::vector<double>{1, 2}));
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.rows * a.cols, 0);

    Mem<double> c = Make(1, 3, {7, 8, 9});
    c = std::move(b);
    EXPECT_EQ(c.data, block);
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(b.data, nullptr);
    // A self-move must keep the cells; releasing the old block before taking over the source would
    // lose them.
    Mem<double>& same = c;
    c = std::move(same);
    EXPECT_EQ(Elements(c), (std::vector<double>{1, 2}));
}

TEST(Mem, SelfAssignmentKeepsTheArray)
{
    Mem<double> a = Make(3, 2, {1, 2, 3, 4, 5, 6});
    // Assigning through a reference reaches the same object, so the old block must not be freed
    // before its cells have been copied.
    const Mem<double>& alias = a;
    a = alias;
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.cols, 2);
    EXPECT_EQ(Elements(a), (std::vector<double>{1, 2, 3, 4, 5, 6}));

    Mem<Mem<float>> m(2, 1);
    m.data[0].Resize(2, 2);
    m.data[0].Fill(3.0f);
    m.data[1].Resize(1, 1);
    m.data[1].data[0] = 4.0f;
    const Mem<Mem<float>>& same = m;
    m = same;
    // Both sides are the same inner array, so self-assignment is tested at the element level too.
    m.data[0] = same.data[0];
    ASSERT_EQ(m.rows, 2);
    ASSERT_EQ(m.data[0].rows * m.data[0].cols, 4);
    EXPECT_EQ(m.data[0].data[3], 3.0f);
    ASSERT_EQ(m.data[1].rows, 1);
    EXPECT_EQ(m.data[1].data[0], 4.0f);
}

TEST(Mem, InsertAtAndRemoveOnLists)
{
    // The list grows as b; a b; a b d, since 10 is past the end and appends; a b c d; and last 0 a
    // b c d, since a negative index inserts in front.
    Mem<STRING> list;
    Mem<STRING>::InsertAt(list, 0, "b");
    Mem<STRING>::InsertAt(list, 0, "a");
    Mem<STRING>::InsertAt(list, 10, "d");
    Mem<STRING>::InsertAt(list, 2, "c");
    Mem<STRING>::InsertAt(list, -3, "0");
    ASSERT_EQ(list.rows, 5);
    EXPECT_EQ(list.cols, 1);
    const char* expected[] = {"0", "a", "b", "c", "d"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(list.data[k], expected[k]);

    // Remove ignores an index outside the list and returns the unchanged count, here 5 for both 5
    // and -1. Delete differs: past the end it takes the last row.
    EXPECT_EQ(Mem<STRING>::Remove(list, 5), 5);
    EXPECT_EQ(Mem<STRING>::Remove(list, -1), 5);
    EXPECT_EQ(Mem<STRING>::Remove(list, 0), 4);
    EXPECT_EQ(Mem<STRING>::Remove(list, 3), 3);
    ASSERT_EQ(list.rows, 3);
    EXPECT_EQ(list.data[0], "a");
    EXPECT_EQ(list.data[2], "c");

    Mem<STRING> empty;
    EXPECT_EQ(Mem<STRING>::Remove(empty, 0), 0);
    EXPECT_EQ(empty.data, nullptr);
}

// An element type that records every object alive, so a cell built twice or
// destroyed twice (or never) shows.
struct Counted {
    static inline std::set<const Counted*> alive;
    // Counts constructions only; assigning to an existing cell changes neither this nor alive.
    static inline int built = 0;
    int value = 0;

    Counted() { Enter(); }
    Counted(const Counted& other) : value(other.value) { Enter(); }
    Counted& operator=(const Counted& other) = default;
    ~Counted() { EXPECT_EQ(alive.erase(this), 1u); }

    void Enter()
    {
        // The insertion fails if an object is already recorded at this address, which means a cell
        // was built over a live one.
        EXPECT_TRUE(alive.insert(this).second);
        ++built;
    }
};

TEST(Mem, ClassCellsAreBuiltAndDestroyedOnce)
{
    Counted::built = 0;
    {
        Mem<Counted> a(3, 2);
        EXPECT_EQ(Counted::alive.size(), 6u);
        // Index 4 of a 3 x 2 array is row 1, column 1 (1 + 1 * 3). With four rows the same cell is
        // at 1 + 1 * 4 = 5, so the value has to move.
        a.data[4].value = 42;
        a.Resize(4, 4);
        // The count is 16 and not 22: the six old cells are destroyed once the new block has taken
        // their values.
        EXPECT_EQ(Counted::alive.size(), 16u);
        EXPECT_EQ(a.data[1 + 1 * 4].value, 42);
        Mem<Counted> b;
        b = a;
        EXPECT_EQ(Counted::alive.size(), 32u);
        const Mem<Counted>& alias = b;
        b = alias;
        EXPECT_EQ(Counted::alive.size(), 32u);
        b.Resize(0, 0);
        EXPECT_EQ(Counted::alive.size(), 16u);
    }
    EXPECT_TRUE(Counted::alive.empty());
    // The total fixes the cost: 6 cells for the first array and three blocks of 16 over all the
    // later steps, none of them for the shrink to nothing.
    EXPECT_EQ(Counted::built, 6 + 16 + 16 + 16);
}

// An element type whose construction and assignment fail once a countdown
// runs out, as an exhausted allocation would.
struct Fragile {
    static inline int countdown = -1;  // negative: never fails
    static inline int alive = 0;
    int value = 0;

    // With countdown 2, two steps pass and the third throws. The counter then stays at 0, so later
    // steps keep failing until it is reset.
    static void Step()
    {
        if (countdown == 0)
            throw std::bad_alloc();
        if (countdown > 0)
            --countdown;
    }
    Fragile()
    {
        // The step comes before the count goes up, because no destructor runs for an object whose
        // constructor throws.
        Step();
        ++alive;
    }
    Fragile(const Fragile& other) : value(other.value)
    {
        Step();
        ++alive;
    }
    Fragile& operator=(const Fragile& other)
    {
        // Throwing before the value is written leaves the target of a failed assignment unchanged.
        Step();
        value = other.value;
        return *this;
    }
    ~Fragile() { --alive; }
};

TEST(Mem, FailedChangesLeaveTheArrayAsItWas)
{
    // Both are built while the countdown is off, so the failures counted below come from the
    // operation alone.
    const Fragile value;
    const Mem<Fragile> source(1, 3);
    const std::function<void(Mem<Fragile>&)> ops[] = {
        [](auto& m) { m.Resize(3, 3); },
        [&](auto& m) { m.Add(value); },
        [&](auto& m) { m.Insert(0, value); },
        [&](auto& m) { m.InsertRow(1, value); },
        [&](auto& m) { m.AddCol(value); },
        [](auto& m) { m.Delete(1); },
        [](auto& m) { m.DeleteRow(0); },
        [](auto& m) { m.SetListRows(3); },
        [&](auto& m) { m = source; },
    };
    for (std::size_t op = 0; op < std::size(ops); ++op) {
        // Has no end condition: failAt rises until the operation gets through. One that needs n
        // steps fails for 0 to n - 1 and leaves the loop at n, so each point of failure is tried
        // on a new 2 x 2 array.
        for (int failAt = 0;; ++failAt) {
            SCOPED_TRACE(testing::Message() << "operation " << op << ", failing step " << failAt);
            Fragile::countdown = -1;
            Mem<Fragile> m(2, 2);
            for (int k = 0; k < 4; ++k)
                m.data[k].value = k + 1;
            const Fragile* block = m.data;
            const int aliveBefore = Fragile::alive;

            Fragile::countdown = failAt;
            bool failed = false;
            try {
                ops[op](m);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            // Switched off in both outcomes, as a successful operation can leave steps on the
            // counter that would make later objects fail.
            Fragile::countdown = -1;
            if (!failed)
                break;
            // An equal count means that the cells built before the throw were destroyed again. The
            // same block, shape and values then show that the array was not touched.
            EXPECT_EQ(Fragile::alive, aliveBefore);
            ASSERT_EQ(m.data, block);
            EXPECT_EQ(m.rows, 2);
            EXPECT_EQ(m.cols, 2);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(m.data[k].value, k + 1);
        }
    }
}

// A list cut short and grown again keeps its block up to the longest
// length it had; what comes back into view is blank, as after Resize.
TEST(Mem, ListRowsReuseTheBlockUpToItsLongestLength)
{
    Mem<double> list = Make(4, 1, {1, 2, 3, 4});
    const double* block = list.data;
    EXPECT_EQ(list.SetListRows(2), 2);
    EXPECT_EQ(list.data, block);
    EXPECT_EQ(Elements(list), (std::vector<double>{1, 2}));
    // The old 3 and 4 were in this block, yet the rows come back as 0, so they must be blanked on
    // the way out or in.
    EXPECT_EQ(list.SetListRows(4), 4);
    EXPECT_EQ(list.data, block);
    EXPECT_EQ(Elements(list), (std::vector<double>{1, 2, 0, 0}));

    // Past the block: a new one, the list kept in front.
    EXPECT_EQ(list.SetListRows(6), 6);
    EXPECT_EQ(Elements(list), (std::vector<double>{1, 2, 0, 0, 0, 0}));

    // A copy's block is as long as its list.
    list.SetListRows(1);
    // The copy has one row and a block to match, so growing it to 2 needs a new block, although
    // the original has room for 6.
    Mem<double> copy = list;
    const double* copied = copy.data;
    copy.SetListRows(2);
    EXPECT_NE(copy.data, copied);
    EXPECT_EQ(Elements(copy), (std::vector<double>{1, 0}));

    // Several columns: the first one becomes the list, as with Resize.
    Mem<double> table = Make(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(table.SetListRows(3), 3);
    EXPECT_EQ(table.cols, 1);
    EXPECT_EQ(Elements(table), (std::vector<double>{1, 2, 0}));

    // Zero and negative lengths both empty the list, and both give 0 as the count.
    for (int empty : {0, -1}) {
        Mem<double> m = Make(2, 1, {1, 2});
        EXPECT_EQ(m.SetListRows(empty), 0);
        EXPECT_EQ(m.data, nullptr);
        EXPECT_EQ(m.rows, 0);
        EXPECT_EQ(m.SetListRows(1), 1);  // an emptied list holds no block
        EXPECT_EQ(Elements(m), (std::vector<double>{0}));
    }
}

TEST(Mem, ImpossibleSizesRaiseOutOfMemory)
{
    Mem<double> m = Make(1, 1, {5});
    // 0x80000000 is one more than an int can hold. 65536 * 65536 is 2^32, which wraps to 0 in 32
    // bits and would look like an empty array. Both must throw before the existing cell is given
    // up.
    EXPECT_THROW(m.Resize(0x80000000u, 1), std::bad_alloc);
    EXPECT_THROW(m.Resize(65536, 65536), std::bad_alloc);
    EXPECT_EQ(m.rows, 1);
    EXPECT_EQ(m.data[0], 5);
}

}  // namespace
