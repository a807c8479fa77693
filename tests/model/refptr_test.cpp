/*
 * Checks the counted holder through which surfaces share a mesh. Copies point to one block with
 * the mesh and its count, and the last holder to go destroys the mesh. An empty holder also has a
 * block, with count 1 and no mesh.
 */
#include "core/refptr.h"

#include <gtest/gtest.h>

#include "model/surface.h"
#include "model/trimesh.h"

namespace {

// A mesh that counts how often it is destroyed.
class CountedMesh : public oTriMesh {
public:
    explicit CountedMesh(int& destroyed) : destroyed_(destroyed) {}
    // Must override a virtual destructor, since the holder deletes through oTriMesh.
    ~CountedMesh() override { ++destroyed_; }

private:
    // The counter belongs to the test and is declared before the holders, so it outlives every
    // mesh.
    int& destroyed_;
};

TEST(MeshHolder, NewSurfaceHoldsAnEmptyBlockOfItsOwn)
{
    TSurface s;
    EXPECT_EQ(s.Mesh.RefCount(), 1);
    EXPECT_EQ(s.Mesh.Get(), nullptr);
    TSurface t(1, 2, 3);
    EXPECT_FALSE(s.Mesh.SharesBlockWith(t.Mesh));
}

TEST(MeshHolder, CopiesShareTheBlockAndCountIt)
{
    int destroyed = 0;
    oRefPtr<oTriMesh> a(new CountedMesh(destroyed));
    {
        oRefPtr<oTriMesh> b(a);
        EXPECT_EQ(a.RefCount(), 2);
        EXPECT_EQ(b.Get(), a.Get());
        oRefPtr<oTriMesh> c;
        c = b;
        EXPECT_EQ(a.RefCount(), 3);
    }
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(MeshHolder, AssigningWithinOneBlockChangesNoCount)
{
    int destroyed = 0;
    oRefPtr<oTriMesh> a(new CountedMesh(destroyed));
    oRefPtr<oTriMesh> b(a);
    oRefPtr<oTriMesh>& alias = a;
    a = alias;
    EXPECT_EQ(a.RefCount(), 2);
    // Both already share the block, so the count must end at 2 in either direction.
    b = a;
    a = b;
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(destroyed, 0);
}

TEST(MeshHolder, MeshDiesOnceWithItsLastReference)
{
    int destroyed = 0;
    auto* held = new oRefPtr<oTriMesh>(new CountedMesh(destroyed));
    oRefPtr<oTriMesh> other;
    other = *held;
    delete held;
    EXPECT_EQ(destroyed, 0);
    other = oRefPtr<oTriMesh>();  // drops the last reference
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(other.Get(), nullptr);
    EXPECT_EQ(other.RefCount(), 1);
}

TEST(MeshHolder, SurfaceDestroyedWhileAReferenceIsHeldLeavesTheMesh)
{
    int destroyed = 0;
    oRefPtr<oTriMesh> kept;
    {
        TSurface s;
        s.Mesh = oRefPtr<oTriMesh>(new CountedMesh(destroyed));
        // With this second holder the mesh survives its surface; without one, as below, it dies
        // with it.
        kept = s.Mesh;
        EXPECT_EQ(kept.RefCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kept.RefCount(), 1);
    EXPECT_NE(kept.Get(), nullptr);
    {
        TSurface s;
        s.Mesh = oRefPtr<oTriMesh>(new CountedMesh(destroyed));
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
