#pragma once
// The scene of the edited system: one solid body per editor element (a
// lens body per pair of its surfaces, a plate for a single surface, a mirror
// on its substrate, a prism), the optical axis and, with real beams shown,
// a ring of traced rays per beam. TOpticalViewer3DForEdit2D is the viewer of
// the editor's document; it tells the main window when it goes.

#include "viewer3d/frame.h"

class TOpticalEditor;
class TSystemImage;

class TOpticalViewer3DForEdit2D : public TOpticalViewer3D {
public:
    using TOpticalViewer3D::TOpticalViewer3D;

protected:
    void EvDestroy();
    DECLARE_RESPONSE_TABLE(TOpticalViewer3DForEdit2D);
};

// The eccentricity of the bodies' focal form for a surface's conic value
// (Ex = e squared; an oblate ellipsoid, Ex < 0, as the vertex sphere).
double ConicEccentricity(double Ex);

// The bodies, the axis (colour 7) and, when the document shows real beams,
// the beam rays of the document appended to the scene. The document's beam
// set is working storage: it comes out empty, its rays per beam unchanged.
void BuildSystemScene(TSystemImage& document, TViewerScene& scene);

// Builds the document's scene into the viewer (a new one when none is
// given, at client point (2, 2) of the editor), redraws it and returns it.
TOpticalViewer3D* ShowSystem3D(TOpticalEditor& editor, TSystemImage& document, TOpticalViewer3D* viewer);
