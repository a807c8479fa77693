/*
 * Checks TOpticalSystem as the owner of its surfaces: what a new system contains, and how adding,
 * inserting and deleting surfaces change the list, the refractive indices and the global
 * SystemModified flag. Surfaces are allocated by the test and handed over; the system destroys
 * them, which CountedSurface makes visible. The flag is shared by the whole program, so a test
 * that checks it clears it just before the call in question.
 */
#include "model/system.h"

#include <gtest/gtest.h>

namespace {

// A surface that counts its destructions.
class CountedSurface : public TSurface {
public:
    // Keeps a reference to the caller's counter, so the counter must be declared before the system
    // and outlive it. The system deletes through TSurface pointers, and the virtual destructor
    // makes the count work.
    explicit CountedSurface(int& destroyed, double x = 0) : TSurface(x, 0, 0), destroyed_(destroyed) {}
    ~CountedSurface() override { ++destroyed_; }

private:
    int& destroyed_;
};

double VertexX(const TOpticalSystem& system, int i) { return system.Surfaces.data[i]->GetPosition().x; }

TEST(SystemRecord, NewSystemDefaults)
{
    // Cleared first, to show that constructing a system raises it.
    SystemModified = 0;
    TOpticalSystem system;
    const TOpticalSystemInformation& info = system.Info;
    EXPECT_EQ(SystemModified, 1);
    EXPECT_EQ(system.SurfaceCount(), 0);
    EXPECT_TRUE(system.Name.empty());
    // -1 means that no stop surface is chosen, since 0 is a valid index.
    EXPECT_EQ(info.StopSurface, -1);
    ASSERT_EQ(info.Spectrum.rows * info.Spectrum.cols, 1);
    EXPECT_EQ(info.Spectrum.data[0].Lambda, 0.54);
    EXPECT_EQ(info.Spectrum.data[0].Weight, 1.0);
    EXPECT_EQ(info.LambdaW, 1.0);
    EXPECT_EQ(info.Nd, 64);
    EXPECT_EQ(info.Nray, 21);
    EXPECT_EQ(info.Temperature, 20);
    EXPECT_EQ(info.GeometryTemperature, 20);
    EXPECT_EQ(info.Pressure, 760);
    EXPECT_EQ(info.N1, 1.0);
    EXPECT_EQ(info.Coord, 0);
    EXPECT_EQ(info.Unit, 0);
    EXPECT_EQ(info.MonochromeSystem, 1);
    EXPECT_EQ(info.FirstOrderByRealRays, 1);
    EXPECT_EQ(info.ShowRecommendation, 1);
    EXPECT_EQ(info.Difrac, 1);
    EXPECT_EQ(info.ImageFinite, 1);
    EXPECT_EQ(info.ObjectFinite, 0);
    ASSERT_EQ(info.AlfaM.rows, 1);
    ASSERT_EQ(info.AlfaM.cols, 1);
    EXPECT_EQ(info.AlfaM.data[0], 0.0);
    EXPECT_EQ(info.EntrancePupilFlag, 1);
    EXPECT_EQ(info.ExitPupilFlag, 1);
    EXPECT_EQ(info.WorkValue1 + info.WorkValue2, 0);
    EXPECT_EQ(info.WorkFlag + info.WorkInt, 0);
    EXPECT_EQ(info.Naper, 0);
    EXPECT_EQ(info.Dentr, 0);
    EXPECT_EQ(system.PsfMatrix.data, nullptr);
    EXPECT_EQ(system.PsfImaginary.data, nullptr);
    EXPECT_EQ(system.TraceResult.Transmission, 1.0);
}

TEST(SystemRecord, InformationBlockOnItsOwn)
{
    // The block has defaults of its own, and the system constructor replaces some of them: Unit
    // and Coord go from 1 to 0, LambdaW from 0.54 to 1, ImageFinite from 0 to 1 and Nray from 0 to
    // 21.
    const TOpticalSystemInformation info;
    EXPECT_EQ(info.Unit, 1);
    EXPECT_EQ(info.Coord, 1);
    EXPECT_EQ(info.LambdaW, 0.54);
    EXPECT_EQ(info.ImageFinite, 0);
    EXPECT_EQ(info.Nray, 0);
}

TEST(SystemRecord, AddSurfaceTakesTheIndexInFrontOfTheLastSurface)
{
    TOpticalSystem system;
    auto* first = new TSurface;
    first->General.IndexBehind = 1.7;
    first->General.IndexInFront = 1.5;
    SystemModified = 0;
    // The first surface has no predecessor, so both of its indices stay as they were set. The call
    // returns the pointer it was given.
    EXPECT_EQ(system.AddSurface(first), first);
    EXPECT_EQ(SystemModified, 1);
    EXPECT_EQ(first->General.IndexBehind, 1.7);
    EXPECT_EQ(first->General.IndexInFront, 1.5);

    auto* second = new TSurface;
    // This 2.0 is overwritten: the medium behind a surface is the one in front of its predecessor,
    // here 1.5. IndexInFront takes the same 1.5, so the new surface starts without a change of
    // medium.
    second->General.IndexBehind = 2.0;
    system.AddSurface(second);
    EXPECT_EQ(system.SurfaceCount(), 2);
    EXPECT_EQ(system.Surfaces.cols, 1);
    EXPECT_EQ(system.Surfaces.data[1], second);
    EXPECT_EQ(second->General.IndexBehind, 1.5);
    EXPECT_EQ(second->General.IndexInFront, 1.5);
}

TEST(SystemRecord, InsertSurface)
{
    TOpticalSystem system;
    // The x positions 0, 1, 2 serve as labels, by which the order is checked after each insertion.
    for (int i = 0; i < 3; ++i)
        system.AddSurface(new TSurface(i, 0, 0));
    auto* inserted = new TSurface(9, 0, 0);
    inserted->General.IndexBehind = 3;
    SystemModified = 0;
    // Everything moves up by one, so the labels read 9, 0, 1, 2 and surface i carries i - 1.
    EXPECT_EQ(system.InsertSurface(inserted, 0), 1);
    EXPECT_EQ(SystemModified, 1);
    ASSERT_EQ(system.SurfaceCount(), 4);
    EXPECT_EQ(system.Surfaces.data[0], inserted);
    EXPECT_EQ(inserted->General.IndexBehind, 3);  // indices are not touched
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(VertexX(system, i), i - 1);

    // Out of range: below 0 inserts first, past the end appends.
    system.InsertSurface(new TSurface(-1, 0, 0), -5);
    // Five surfaces are present at this point, so position 40 is brought down to the end and the
    // new one gets index 5.
    system.InsertSurface(new TSurface(99, 0, 0), 40);
    ASSERT_EQ(system.SurfaceCount(), 6);
    EXPECT_EQ(VertexX(system, 0), -1);
    EXPECT_EQ(VertexX(system, 5), 99);
    // A position equal to the count is the regular way to append.
    system.InsertSurface(new TSurface(50, 0, 0), 6);
    EXPECT_EQ(VertexX(system, 6), 50);
}

TEST(SystemRecord, DeleteSurface)
{
    int destroyed = 0;
    TOpticalSystem system;
    for (int i = 0; i < 3; ++i)
        system.AddSurface(new CountedSurface(destroyed, i));

    SystemModified = 0;
    // Three indices outside 0 to 2, among them 3, which is one past the last. Each must leave the
    // list, the surfaces and the modified flag alone.
    system.DeleteSurface(7);
    system.DeleteSurface(-1);
    system.DeleteSurface(3);
    EXPECT_EQ(SystemModified, 0);
    EXPECT_EQ(system.SurfaceCount(), 3);
    EXPECT_EQ(destroyed, 0);

    // The surface is destroyed and the gap closed: labels 0 and 2 remain, at indices 0 and 1.
    system.DeleteSurface(1);
    EXPECT_EQ(SystemModified, 1);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(system.SurfaceCount(), 2);
    EXPECT_EQ(VertexX(system, 0), 0);
    EXPECT_EQ(VertexX(system, 1), 2);
}

TEST(SystemRecord, DeleteSurfacesResetsTheApertureAndObjectSettings)
{
    int destroyed = 0;
    {
        TOpticalSystem system;
        for (int i = 0; i < 3; ++i)
            system.AddSurface(new CountedSurface(destroyed));
        // These values differ from those of a new system, so the checks below show that each one
        // was reset.
        system.Info.ObjectFinite = 1;
        system.Info.ImageFinite = 0;
        system.Info.Naper = 2;
        system.Info.Dentr = 12.5;
        system.Info.StopSurface = 1;
        SystemModified = 0;
        system.DeleteSurfaces();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(system.SurfaceCount(), 0);
        EXPECT_EQ(system.Info.ObjectFinite, 0);
        EXPECT_EQ(system.Info.ImageFinite, 1);
        EXPECT_EQ(system.Info.Naper, 0);
        EXPECT_EQ(system.Info.Dentr, 0);
        EXPECT_EQ(system.Info.StopSurface, -1);
        // Unlike DeleteSurface, emptying the whole list does not raise the flag.
        EXPECT_EQ(SystemModified, 0);

        // Shows that an emptied system can be filled again, and leaves one surface for the
        // destructor: 3 + 1 = 4.
        system.AddSurface(new CountedSurface(destroyed));
    }
    EXPECT_EQ(destroyed, 4);  // the destructor deletes what is left
}

TEST(SystemRecord, HasRasterSurfaces)
{
    TOpticalSystem system;
    EXPECT_EQ(system.HasRasterSurfaces(), 0);
    system.AddSurface(new TSurface);
    system.AddSurface(new TSurface);
    EXPECT_EQ(system.HasRasterSurfaces(), 0);
    // Zones on the last surface alone are enough, so the search has to go past the first one.
    system.Surfaces.data[1]->RasterZones.Resize(2, 3);
    EXPECT_EQ(system.HasRasterSurfaces(), 1);
}

TEST(SystemRecord, PsfSpellingsNameTheSameStorage)
{
    TOpticalSystem system;
    // Equal addresses mean one object under two names: resizing through either spelling is seen
    // through the other.
    EXPECT_EQ(&system.PsfRe, &system.PsfMatrix);
    EXPECT_EQ(&system.PsfIm, &system.PsfImaginary);
    system.PsfRe.Resize(4, 4);
    EXPECT_EQ(system.PsfMatrix.rows, 4);
    // Z is element 0 of the centre and Y is element 1.
    system.PsfCentreZ = 1.5;
    system.PsfCentreY = -2.5;
    EXPECT_EQ(system.Info.PsfCentre[0], 1.5);
    EXPECT_EQ(system.Info.PsfCentre[1], -2.5);
}

}  // namespace
