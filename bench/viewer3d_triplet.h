#pragma once
// The Cooke triplet with three beams in the 3D viewer's drawing, headless at
// 550 x 410 on the built catalogs and fitted as the viewer fits it; Paint
// draws a frame as the viewer redraws it: the background, the bodies, then
// the rays.
#include <string>

#include "core/folders.h"
#include "graphics/element_palette.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "viewer3d/edit2d.h"
#include "viewer3d/view.h"

struct ViewerTriplet {
    static constexpr double kPi = 3.14159265358979323846;
    TDrv3D drv{550, 410};
    TViewDrawing view{&drv};
    TViewerScene scene;
    ViewerTriplet()
    {
        ProgramDirectory = KALMO_PROGRAM_DIR;
        GlassCatalogs = new TGlassCatalog(ProgramDirectory + "/cglass", "misc");
        TSystemImage doc;
        const std::string path = std::string(KALMO_SOURCE_DIR) + "/data/os/cooke-triplet.os";
        doc.ReadFile(path.c_str(), 0);
        doc.BuildElements(0);
        doc.Options.ShowCourseBeam = 1;
        doc.BeamSet.SetMode(1);
        doc.Info.AlfaM.Resize(3, 1);
        for (int b = 0; b < 3; ++b)
            doc.Info.AlfaM.data[b] = 5.0 * b;
        BuildSystemScene(doc, scene);
        drv.palette = &ElementPalette();
        view.SetSceneTransform(DANGLE3(), DSHIFT3());
        view.SetScale(5);
        view.SetViewMatrix(DANGLE3(-kPi / 2, 0, kPi), DSHIFT3());
        for (int i = 0; i < 3; ++i)
            FitSceneToView(scene, view, 550, 410, 1, 0);
    }
    void Paint(int quality)
    {
        view.ClearToBackground();
        scene.PaintElements(view, quality, 0, {});
        scene.PaintRays(view, 0, {});
    }
};
