#pragma once
// What the " Position " page does to the surfaces, without a window: the
// vertex and tilt of a surface shown in system coordinates (mode 1,
// "Absolute") or in the frame of the surface before (mode 0, "Sequence"),
// and a change of them applied, in Sequence mode to the following surfaces
// as well. The first surface is always in system coordinates.

#include "core/dpoint.h"

class TOpticalSystem;

namespace dialogs {

// Degrees to radians and back, at the precision the page has always used.
constexpr double kDegreeToRadian = 0.01745329251994;
constexpr double kRadianToDegree = 57.29577951309314;

// The vertex of surface i (mm) as the page shows it; components below
// 1e-5 in magnitude show as 0.
DPOINT3 ShownPosition(const TOpticalSystem& system, int i, int mode);
// The tilt of surface i in degrees.
DPOINT3 ShownTilt(const TOpticalSystem& system, int i, int mode);

// Surface i gets the tilt (degrees) as shown; in Sequence mode every later
// surface turns with it by the same change, about i's vertex.
void ApplySurfaceAngles(TOpticalSystem& system, int i, int mode, DPOINT3 tilt);
// Surface i gets the vertex (mm) as shown; in Sequence mode every later
// surface moves by the same change, each in its predecessor's frame.
void ApplySurfaceOffsets(TOpticalSystem& system, int i, int mode, DPOINT3 position);

}  // namespace dialogs
