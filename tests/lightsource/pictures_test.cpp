// The light-source windows as they look: the test-object page with a
// source chosen, the setup folder on a source of zones, and the 3D views of
// a zone cloud and of a two-object solid.
#include "core/vecmat.h"
#include "fixture.h"
#include "graphics/paint3d.h"
#include "lightsource/choose_dialog.h"
#include "lightsource/setup_folder.h"
#include "support/golden.h"
#include "window_fixture.h"

namespace {

using namespace lstest;

// Each test builds its window or view from a source made in code and compares it with a stored
// picture by name, so a change to Source() or to the solid's tables changes what the pictures
// show.
class Pictures : public WindowTest {
protected:
    // The path shown is part of the pictures: the source is named relative
    // to the working folder, made the current one.
    void SetUp() override
    {
        WindowTest::SetUp();
        // The current directory belongs to the whole process, so the old one is kept here for
        // TearDown to restore.
        cwd_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override
    {
        // Leave the folder before the base tear-down, since Windows refuses to delete a directory
        // that is some process's current one.
        fs::current_path(cwd_);
        WindowTest::TearDown();
    }
    static std::string PutShown(const TLightSource& source)
    {
        // The bare name resolves against folder_, so no path that varies between runs gets into a
        // picture.
        EXPECT_TRUE(source.Write("zones.srl"));
        return "zones.srl";
    }
    TLightSource Source()
    {
        // Along the axis the zones span 0 to 10, 2 to 8 and 3 to 6, each within the one before.
        TLightSource source = Zones({Zone(0, 10, 6, 1), Zone(2, 6, 3, 2), Zone(3, 3, 1.5, 4)});
        source.Comment = "three zones";
        source.WaveLengths.Add(TSpectralInfo{0.5, 1});
        return source;
    }

    fs::path cwd_;
};

TEST_F(Pictures, TheTestObjectPageWithASourceChosen)
{
    auto* object = new TLightSourceChooseDlg(page, &system);
    ASSERT_TRUE(object->Create());
    object->SourceFileName = PutShown(Source());
    object->ReloadSource();
    object->ShowWindow(SW_SHOW);
    // Pending messages, painting among them, are handled before the screen is copied.
    testpump::Drain();
    EXPECT_GOLDEN(golden::FromScreen(object->GetWindowRect()), "choose-page");
}

TEST_F(Pictures, TheSetupFolderOnASourceOfZones)
{
    auto* object = new TLightSourceChooseDlg(page, &system);
    ASSERT_TRUE(object->Create());
    object->SourceFileName = PutShown(Source());
    TLightSourceSetupFolder folder(host, &system, object);
    ASSERT_TRUE(folder.Create());
    folder.ShowWindow(SW_SHOW);
    testpump::Drain();
    EXPECT_GOLDEN(golden::FromScreen(folder.GetWindowRect()), "setup-folder");
}

TEST_F(Pictures, TheViewsOfZonesAndOfASolid)
{
    TLightSource zones = Source();
    // The cloud depends on the random sequence, which must start from the same state in each run.
    ResetRandomForTest();
    TPaint3D* cloud = zones.Show3D(nullptr);
    ASSERT_NE(cloud, nullptr);
    EXPECT_GOLDEN(golden::FromDib(*cloud->Image()), "view-zones");
    delete cloud;

    TLightSource solid;
    solid.Type = 1;
    for (float t : {300.0f, 2000.0f}) {
        solid.ObjectNames.Add("part");
        solid.Temperatures.Add(t);
    }
    const double corners[][3] = {{0, 0, 0}, {0, 10, 0}, {0, 0, 10}, {5, 0, 0}};
    // The first three numbers index corners, the fourth is the object: faces 0 and 3 belong to
    // object 0, the others to object 1.
    const int faces[][4] = {{0, 1, 2, 0}, {0, 3, 1, 1}, {0, 2, 3, 1}, {1, 3, 2, 0}};
    for (const auto& f : faces) {
        TTriangle t;
        t.VertexA = V(corners[f[0]][0], corners[f[0]][1], corners[f[0]][2]);
        t.VertexB = V(corners[f[1]][0], corners[f[1]][1], corners[f[1]][2]);
        t.VertexC = V(corners[f[2]][0], corners[f[2]][1], corners[f[2]][2]);
        t.ObjectIndex = f[3];
        solid.Triangles.Add(t);
    }
    TPaint3D* body = solid.Show3D(nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_GOLDEN(golden::FromDib(*body->Image()), "view-solid");
    delete body;
}

}  // namespace
