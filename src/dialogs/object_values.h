#pragma once
// What the " Object " page does to the system, without a window: the field
// values in the unit shown, their conversion when the object goes between
// infinity and a finite distance, and the distance of the first surface.

#include <string>
#include <vector>

class TBeamsPar;
class TOpticalSystem;
class TOpticalSystemInformation;

namespace dialogs {

// The values as shown (minutes of arc for Unit 1) into AlfaM and the y of
// each beam's field point, one beam each; no value counts as one 0.
void StoreFieldValues(TOpticalSystemInformation& info, TBeamsPar& beams, const std::vector<double>& shown);
// AlfaM as shown, joined by ", ".
std::string FieldValuesText(const TOpticalSystemInformation& info);

// The object made finite: angles (degrees) become heights -tan(angle) e,
// with e the entrance pupil's axial place, and Unit mm; a stop on the first
// surface moves to the second.
void FieldsToFiniteObject(TOpticalSystemInformation& info, double e);
// The object put at infinity: heights in mm become angles -atan(h / e),
// one angle 0 when e is 0, and Unit degrees.
void FieldsToInfiniteObject(TOpticalSystemInformation& info, double e);

// The distance from the object (surface 0) to surface 1.
double ObjectDistance(const TOpticalSystem& system);
// Surfaces 1 to the last moved together so that surface 1 lies at distance
// d from surface 0, in the direction it lay before (along x when the two
// vertices coincide).
void SetObjectDistance(TOpticalSystem& system, double d);

}  // namespace dialogs
