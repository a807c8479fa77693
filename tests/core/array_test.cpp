// Array<T>: growth, value-initialised slots, and the reference counts of
// oRefPtr elements through growth and overwriting.

#include <gtest/gtest.h>

#include "core/array.h"
#include "core/refptr.h"
#include "model/trimesh.h"

namespace {

// An edge that counts the living instances.
class CountedEdge : public oEdge {
public:
    // Shared by all instances, so a test sets it to zero before it counts.
    static int alive;
    CountedEdge() { ++alive; }
    // Overrides a virtual destructor, so the count also falls when the edge is deleted through a
    // reference to oEdge.
    ~CountedEdge() override { --alive; }
};
int CountedEdge::alive = 0;

TEST(Array, AtGrowsByDoublingAndSkippedSlotsReadZero)
{
    Array<std::int32_t> a(2);
    a.Append(7);
    // Index 5 needs six slots: the capacity doubles from 2 to 4 to 8, and the count becomes 6,
    // taking in the skipped slots 1 to 4.
    a.At(5) = 9;
    EXPECT_EQ(a.Capacity(), 8);
    EXPECT_EQ(a.Count(), 6);
    EXPECT_EQ(a[0], 7);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(a[i], 0) << i;
    EXPECT_EQ(a[5], 9);
    a.At(2) = 3;  // inside the count: the count stays
    EXPECT_EQ(a.Count(), 6);

    // Doubling a capacity of zero would stay at zero, so the first growth has to give one slot.
    Array<std::int32_t> empty(0);
    empty.Append(1);
    EXPECT_EQ(empty.Capacity(), 1);
    EXPECT_EQ(empty.Count(), 1);

    empty.Reset(3);
    EXPECT_EQ(empty.Capacity(), 3);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(Array, AppendingAnElementOfItselfWhileGrowing)
{
    Array<std::int32_t> a(1);
    a.Append(5);
    // The array is full, so Append must grow while its argument may still refer to a slot of the
    // old storage.
    a.Append(a[0]);
    EXPECT_EQ(a[1], 5);
}

TEST(Array, GrowKeepsEveryReferenceCount)
{
    oRefPtr<oEdge> first(new oEdge()), second(new oEdge());
    Array<oRefPtr<oEdge>> list(2);
    list.Append(first);
    list.Append(second);
    // One reference is the local one and one is the list's copy. Growing from 2 to 4 to 8 moves
    // the elements twice and must leave this at 2.
    EXPECT_EQ(first.RefCount(), 2);
    list.Grow();
    list.Grow();
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(first.RefCount(), 2);
    EXPECT_EQ(second.RefCount(), 2);
    EXPECT_TRUE(list[0].SharesBlockWith(first));
    // The slots past the count hold empty references of their own.
    EXPECT_EQ(list.At(5).Get(), nullptr);
    EXPECT_EQ(list[5].RefCount(), 1);
}

TEST(Array, AnEdgeLivesInItsSlotUntilOverwrittenOrTheListDies)
{
    CountedEdge::alive = 0;
    {
        Array<oRefPtr<oEdge>> list(1);
        {
            oRefPtr<oEdge> edge(new CountedEdge());
            list.Append(edge);
        }
        EXPECT_EQ(CountedEdge::alive, 1);
        // The local reference has gone, so the list holds the last one, and overwriting the slot
        // below destroys the edge at once.
        EXPECT_EQ(list[0].RefCount(), 1);
        list.At(0) = oRefPtr<oEdge>();
        EXPECT_EQ(CountedEdge::alive, 0);

        list.Append(oRefPtr<oEdge>(new CountedEdge()));
        EXPECT_EQ(CountedEdge::alive, 1);
    }
    EXPECT_EQ(CountedEdge::alive, 0);
}

TEST(Array, SelfAndSameBlockAssignmentChangeNoCount)
{
    oRefPtr<oEdge> a(new oEdge());
    oRefPtr<oEdge> b(a);
    oRefPtr<oEdge>& alias = a;
    // alias is a itself and b shares its block, so both assignments give up and take a reference
    // to the same block: the count is 2 before and after.
    a = alias;
    EXPECT_EQ(a.RefCount(), 2);
    a = b;
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_NE(a.Get(), nullptr);
}

}  // namespace
