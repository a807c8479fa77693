/*
 * Connects the editor to the 3D viewer by storing callbacks in shared service tables, so the
 * editor can open and close views through them; the movie callbacks are added last by their own
 * installer.
 */
#include "viewer3d/install.h"

#include "editor/services.h"
#include "graphics/element_palette.h"
#include "viewer3d/edit2d.h"
#include "viewer3d/movie.h"

void InstallViewer3D()
{
    EditorServices& s = Services();
    s.CreateElementPalette = [] { CreateElementPalette(); };
    s.DeleteElementPalette = [] { DeleteElementPalette(); };
    s.ShowSystem3D = [](TOpticalEditor& editor, TSystemImage& document, TOpticalViewer3D* viewer) {
        return ::ShowSystem3D(editor, document, viewer);
    };
    WindowServices().CloseViewer3D = [](TOpticalViewer3D* viewer) {
        if (!viewer)
            return;
        // The window is destroyed while its object still exists to handle the closing messages;
        // only then is the object freed.
        viewer->Destroy();
        delete viewer;
    };
    InstallMovieServices();
}
