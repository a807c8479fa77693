#pragma once
// The component library's work on systems, without a window: a component
// taken from the document's selected elements, the transfer file that
// carries it to and from a library record, and the library page's scaling.

#include <string>

#include "core/str.h"

class TOpticalSystem;
class TSystemImage;
class TItemHandler;

namespace library {

// "tmp.os" in the private working folder: a file of the user's in the
// systems folder is never written over.
std::string TransferFile();

// component becomes the document's selected elements, one spectral line at
// the document's LambdaW, named title, its first vertex moved to the
// origin. 0 when nothing is selected.
int ExtractSelected(const TSystemImage& document, const STRING& title, TSystemImage& component);

// Reads the record's "File" item into component through the transfer file,
// which is deleted; 0 when the item is missing or holds no surfaces.
int LoadComponent(const TItemHandler& record, TSystemImage& component);

// The library page's Scale: Custom Dext / D, 1 for D 0.
double PageScale(double beamDiameter, double customDext);
// The factor that makes the first surface's outer diameter customDext; 1
// when that surface has no outer semi-aperture.
double ComponentFactor(const TOpticalSystem& component, double customDext);
// Scales the component in place: radii, outer semi-apertures and vertices.
void ScaleInPlace(TOpticalSystem& component, double k);

}  // namespace library
