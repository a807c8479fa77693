// The fields and operations of the model's records, with their types: this
// file only has to compile.

#include <string>
#include <type_traits>

#include "core/read1nf.h"
#include "core/refptr.h"
#include "model/raster.h"
#include "model/rays.h"
#include "model/surface.h"
#include "model/system.h"
#include "model/trimesh.h"

// decltype names the declared type of the member without building an object, and the match is
// exact: an added const, a reference or a bool in place of int makes it fail. The macro puts the
// class and field into the message as they are written here. A type with a comma outside
// parentheses would be split into two macro arguments.
#define FIELD(Class, name, Type) static_assert(std::is_same_v<decltype(Class::name), Type>, #Class "::" #name)
// The cast does not compile unless the operation has exactly this type.
#define OPERATION(Type, address) static_assert(sizeof(static_cast<Type>(address)) > 0, #address)

namespace {

// The optical system.
static_assert(std::is_same_v<decltype(SystemModified), int>);
FIELD(TOpticalSystem, Name, STRING);
// The list holds pointers, so an object of a derived class such as TPipeSurface can stand in it
// without being cut down to a TSurface.
FIELD(TOpticalSystem, Surfaces, Mem<TSurface*>);
FIELD(TOpticalSystem, Info, TOpticalSystemInformation);
FIELD(TOpticalSystem, TraceResult, TEikonalInfo);
FIELD(TOpticalSystem, PsfMatrix, Mem<float>);
FIELD(TOpticalSystem, PsfImaginary, Mem<float>);
// decltype keeps the & of a reference member: such a field has no value of its own and is bound
// once, when the system is constructed.
FIELD(TOpticalSystem, PsfRe, Mem<float>&);
FIELD(TOpticalSystem, PsfIm, Mem<float>&);
FIELD(TOpticalSystem, PsfCentreZ, double&);
FIELD(TOpticalSystem, PsfCentreY, double&);
static_assert(std::is_default_constructible_v<TOpticalSystem>);
// A memberwise copy would share the surface pointers, and assignment could not bind the reference
// members anew, so both kinds of copying have to stay ruled out.
static_assert(!std::is_copy_constructible_v<TOpticalSystem> && !std::is_copy_assignable_v<TOpticalSystem>);
// Constness is part of the type in the cast: a query such as SurfaceCount must stay const, or its
// line fails to compile. The operand of sizeof is not evaluated, so nothing is called.
OPERATION(void (TOpticalSystem::*)(), &TOpticalSystem::DeleteSurfaces);
OPERATION(TSurface* (TOpticalSystem::*)(TSurface*), &TOpticalSystem::AddSurface);
OPERATION(int (TOpticalSystem::*)(TSurface*, int), &TOpticalSystem::InsertSurface);
OPERATION(void (TOpticalSystem::*)(int), &TOpticalSystem::DeleteSurface);
OPERATION(int (TOpticalSystem::*)() const, &TOpticalSystem::HasRasterSurfaces);
OPERATION(int (TOpticalSystem::*)() const, &TOpticalSystem::SurfaceCount);

FIELD(TSpectralInfo, Lambda, double);
FIELD(TSpectralInfo, Weight, double);

using Info = TOpticalSystemInformation;
// Messages of this group read Info::WorkValue1 and so on, since the macro quotes the alias and not
// the class behind it.
FIELD(Info, WorkValue1, double);
FIELD(Info, AlfaM, Mem<double>);
FIELD(Info, Unit, int);
FIELD(Info, Temperature, double);
FIELD(Info, GeometryTemperature, double);
FIELD(Info, Pressure, double);
FIELD(Info, Spectrum, Mem<TSpectralInfo>);
FIELD(Info, LambdaW, double);
FIELD(Info, MonochromeSystem, int);
FIELD(Info, ObjectFinite, int);
FIELD(Info, ImageFinite, int);
FIELD(Info, TurnSystem, int);
FIELD(Info, AutoSetPupilParameters, int);
FIELD(Info, Nray, int);
FIELD(Info, WorkFlag, int);
FIELD(Info, EnablePipe, int);
FIELD(Info, DrawAllRays, int);
FIELD(Info, WorkInt, int);
FIELD(Info, FirstOrderByRealRays, int);
FIELD(Info, Nd, int);
FIELD(Info, NdPower, int);
FIELD(Info, Difrac, int);
FIELD(Info, Discrete, double);
FIELD(Info, PupilStep, double);
FIELD(Info, HOEOrderBound, int);
FIELD(Info, ShowRecommendation, int);
FIELD(Info, IdealPupil, int);
FIELD(Info, Coord, int);
FIELD(Info, N1, double);
FIELD(Info, WorkValue2, double);
FIELD(Info, FocalLength, double);
FIELD(Info, BackFocalDistance, double);
FIELD(Info, PupilArea, double);
// The array bound is part of the type, so a pointer, a Mem<double> or a third element would fail
// here.
FIELD(Info, PsfCentre, double[2]);
FIELD(Info, Magnification, double);
FIELD(Info, EntrancePupilDiameter, double);
FIELD(Info, EntrancePupil, DPOINT3);
FIELD(Info, EntrancePupilFlag, int);
FIELD(Info, ExitPupilDiameter, double);
FIELD(Info, ExitPupil, DPOINT3);
FIELD(Info, ExitPupilFlag, int);
FIELD(Info, Dentr, double);
FIELD(Info, StopSurface, int);
FIELD(Info, Naper, int);

// Surfaces.
FIELD(TSurface, EditData, std::unique_ptr<TEditSurfaceData>);
FIELD(TSurface, General, TGeneralParameters);
// Parts held by unique_ptr may be absent, so a reader has to test them for null first; General is
// held by value and is there in each surface.
FIELD(TSurface, HOE, std::unique_ptr<THOEParameters>);
FIELD(TSurface, Hologram, std::unique_ptr<THologramParameters>);
FIELD(TSurface, Grating, std::unique_ptr<TGratingParameters>);
FIELD(TSurface, RasterZones, Mem<TRasterZone>);
FIELD(TSurface, Mesh, oRefPtr<oTriMesh>);
// TPipeSurface derives from TSurface and so is still incomplete inside it. The destructor of
// TSurface therefore has to be defined after TPipeSurface, where the unique_ptr can delete its
// object.
FIELD(TSurface, Pipe, std::unique_ptr<TPipeSurface>);
FIELD(TSurface, Rotated, int);
FIELD(TSurface, Rotation, Mem<double>);
FIELD(TSurface, Special, int);
FIELD(TSurface, AsCoef, Mem<double>);
static_assert(std::is_default_constructible_v<TSurface>);
static_assert(std::is_constructible_v<TSurface, double, double, double>);
// Needed to delete a derived surface through a TSurface pointer, the type that Surfaces holds.
static_assert(std::has_virtual_destructor_v<TSurface>);
static_assert(std::is_base_of_v<TSurface, TPipeSurface>);
// The unique_ptr members rule out a generated copy assignment, so this one has to be written by
// hand, and a new owning member has to be dealt with in it.
OPERATION(TSurface& (TSurface::*)(const TSurface&), &TSurface::operator=);
OPERATION(void (TSurface::*)(double), &TSurface::SetRadius);
OPERATION(double (TSurface::*)() const, &TSurface::GetCurvature);
OPERATION(int (TSurface::*)(THOEParameters*) const, &TSurface::GetHOEParameters);
OPERATION(void (TSurface::*)(const THOEParameters&, int), &TSurface::SetHOEParameters);
OPERATION(void (TSurface::*)(double, double, double), &TSurface::SetPosition);
OPERATION(DPOINT3 (TSurface::*)() const, &TSurface::GetPosition);
OPERATION(void (TSurface::*)(const TGeneralParameters*), &TSurface::SetGeneralParameters);
// Returns a copy, so changes to it do not reach the surface until they are handed back through
// SetGeneralParameters.
OPERATION(TGeneralParameters (TSurface::*)() const, &TSurface::GetGeneralParameters);
OPERATION(void (TSurface::*)(double, double, double), &TSurface::SetAngles);
OPERATION(DPOINT3 (TSurface::*)() const, &TSurface::GetAngles);
OPERATION(DPOINT3 (TSurface::*)(const DPOINT3&, int) const, &TSurface::Rotate);
// Rotate and RotateVector have the same type, so these checks would not notice if the two were
// exchanged.
OPERATION(DPOINT3 (TSurface::*)(const DPOINT3&, int) const, &TSurface::RotateVector);

FIELD(TGeneralParameters, Type, int);
FIELD(TGeneralParameters, Reflect, int);
// R and Curvature are stored apart, so writing one field directly leaves the other with its old
// value.
FIELD(TGeneralParameters, R, double);
FIELD(TGeneralParameters, Curvature, double);
FIELD(TGeneralParameters, Ex, double);
FIELD(TGeneralParameters, BoundTypeExt, int);
FIELD(TGeneralParameters, HalfDextX, double);
FIELD(TGeneralParameters, HalfDextY, double);
FIELD(TGeneralParameters, BoundPosXExt, double);
FIELD(TGeneralParameters, BoundPosYExt, double);
FIELD(TGeneralParameters, BoundTypeInt, int);
FIELD(TGeneralParameters, HalfDintX, double);
FIELD(TGeneralParameters, HalfDintY, double);
FIELD(TGeneralParameters, BoundPosXInt, double);
FIELD(TGeneralParameters, BoundPosYInt, double);
FIELD(TGeneralParameters, Glass, STRING);
FIELD(TGeneralParameters, IndexBehind, double);
FIELD(TGeneralParameters, IndexInFront, double);
FIELD(TGeneralParameters, Tau, double);
FIELD(TGeneralParameters, FrenelHeight, double);
FIELD(TGeneralParameters, Vertex, DPOINT3);
FIELD(TGeneralParameters, Tilt, DPOINT3);

FIELD(THOEParameters, Mhxy, double);
FIELD(THOEParameters, Wlh, double);
FIELD(THOEParameters, LambdaRatio, double);
FIELD(THOEParameters, Vh, Mem<double>);
FIELD(THOEParameters, pD, int);
FIELD(THOEParameters, Quantum, int);
FIELD(THOEParameters, Extra, int);
OPERATION(double (THOEParameters::*)(double) const, &THOEParameters::PhaseAt);
// The plain function pointer type holds for a static member; without static the cast would fail.
OPERATION(int (*)(const TSurface&, THOEParameters*), &THOEParameters::AssignFrom);

FIELD(THologramParameters, Object, DPOINT3);
FIELD(THologramParameters, Reference, DPOINT3);
FIELD(THologramParameters, LambdaConstr, double);
FIELD(THologramParameters, nOrder, int);
FIELD(THologramParameters, OIndex, double);
FIELD(THologramParameters, RIndex, double);
FIELD(THologramParameters, LambdaRatio, double);
FIELD(THologramParameters, ObjectInvDistance, double);
FIELD(THologramParameters, ObjectDirection, DPOINT3);
FIELD(THologramParameters, ReferenceInvDistance, double);
FIELD(THologramParameters, ReferenceDirection, DPOINT3);

// Where std::int32_t is another name for int, the check accepts a field declared either way.
FIELD(TGratingParameters, Spacing, std::int32_t);
FIELD(TGratingParameters, nOrder, std::int32_t);
FIELD(TGratingParameters, Lambda, double);

FIELD(TEditSurfaceData, HitRegion, std::unique_ptr<Region>);
FIELD(TEditSurfaceData, Selected, int);
FIELD(TEditSurfaceData, Enabled, int);
// HitRegion deletes its object through Region, which needs the virtual destructor; as Region is
// abstract, the object is always of a derived class.
static_assert(std::has_virtual_destructor_v<Region> && std::is_abstract_v<Region>);
OPERATION(bool (Region::*)(const POINT&) const, &Region::Contains);
OPERATION(bool (Region::*)(const RECT&) const, &Region::Meets);
OPERATION(RECT (Region::*)() const, &Region::BoundingBox);

// The mesh holder.
static_assert(std::has_virtual_destructor_v<oTriMesh>);
FIELD(oShared, Count, std::int32_t);
static_assert(std::is_base_of_v<oShared, oRefPtrPrivate<oTriMesh>>);
FIELD(oRefPtrPrivate<oTriMesh>, Object, oTriMesh*);
static_assert(std::is_default_constructible_v<oRefPtr<oTriMesh>>);
static_assert(std::is_constructible_v<oRefPtr<oTriMesh>, oTriMesh*>);
static_assert(std::is_copy_constructible_v<oRefPtr<oTriMesh>> && std::is_copy_assignable_v<oRefPtr<oTriMesh>>);
// Get is const yet yields a pointer to a mesh that may be changed, so a const handle does not
// protect the mesh.
OPERATION(oTriMesh* (oRefPtr<oTriMesh>::*)() const, &oRefPtr<oTriMesh>::Get);

// Raster zones.
FIELD(TRasterZone, HMikroLens, double);
FIELD(TRasterZone, Packing, int);
FIELD(TRasterZone, PackCoef, Mem<double>);
FIELD(TRasterZone, MicroType, int);
FIELD(TRasterZone, MicroCoef, Mem<double>);
FIELD(TRasterZone, SCType, int);
FIELD(TRasterZone, Origin, Mem<double>);
FIELD(TRasterZone, Angle, Mem<double>);
FIELD(TRasterZone, LimitType, int);
FIELD(TRasterZone, LimitUpper, Mem<double>);
FIELD(TRasterZone, LimitLower, Mem<double>);
static_assert(std::is_default_constructible_v<TRasterZone> && std::is_copy_assignable_v<TRasterZone>);
OPERATION(void (TRasterZone::*)(), &TRasterZone::SetDefaults);
OPERATION(int (TRasterZone::*)(TRead1NF&, const std::string&), &TRasterZone::ReadKeys);
OPERATION(void (TRasterZone::*)(), &TRasterZone::TrimMicroCoef);
// WriteKeys is const but takes the TRead1NF by plain reference, as ReadKeys does: the constness
// covers the zone and not the object it is given.
OPERATION(int (TRasterZone::*)(TRead1NF&, const std::string&) const, &TRasterZone::WriteKeys);
OPERATION(int (TRasterZone::*)(double, double, double) const, &TRasterZone::Contains);

// Rays and beams.
FIELD(TCurrentRay, IgnoreApertures, int);
FIELD(TCurrentRay, Stopped, int);
FIELD(TCurrentRay, Status, int);
FIELD(TCurrentRay, FailedSurface, int);
FIELD(TCurrentRay, Direction, DPOINT3);
FIELD(TCurrentRay, Point, DPOINT3);
FIELD(TCurrentRay, SegmentLength, double);
static_assert(std::is_default_constructible_v<TCurrentRay>);
static_assert(std::is_constructible_v<TCurrentRay, double, double, double>);
// Set is overloaded, so its bare address names no single function; the cast chooses, and each of
// the two lines guards its own overload.
OPERATION(void (TCurrentRay::*)(double, double, double, double, double, double, int), &TCurrentRay::Set);
OPERATION(void (TCurrentRay::*)(const DPOINT3&, const DPOINT3&, int), &TCurrentRay::Set);

FIELD(TRaysPar, Start, DPOINT3);
FIELD(TRaysPar, Rays, Mem<TCurrentRay>);

FIELD(TBeamsPar, Mode, int);
FIELD(TBeamsPar, ObjectMode, int);
// The lists nest: each TRaysPar has a Rays list, so a ray is reached as
// Beams.data[i].Rays.data[j].
FIELD(TBeamsPar, Beams, Mem<TRaysPar>);
FIELD(TBeamsPar, BeamCount, int);
FIELD(TBeamsPar, RaysPerBeam, int);
static_assert(std::is_constructible_v<TBeamsPar, int>);
OPERATION(void (TBeamsPar::*)(int), &TBeamsPar::SetMode);
OPERATION(int (TBeamsPar::*)() const, &TBeamsPar::GetMode);
OPERATION(void (TBeamsPar::*)(), &TBeamsPar::Clear);
OPERATION(STRING (TBeamsPar::*)(int, int), &TBeamsPar::Init);

FIELD(TEikonalInfo, TraceKind, int);
FIELD(TEikonalInfo, ReferenceSet, int);
FIELD(TEikonalInfo, RefPathLength, double);
FIELD(TEikonalInfo, RefEndY, double);
FIELD(TEikonalInfo, RefEndZ, double);
FIELD(TEikonalInfo, RefEndX, double);
FIELD(TEikonalInfo, RefDirection, DPOINT3);
FIELD(TEikonalInfo, PathDifference, double);
FIELD(TEikonalInfo, Transmission, double);
FIELD(TEikonalInfo, RefSegments, Mem<double>);
static_assert(std::is_default_constructible_v<TEikonalInfo>);
OPERATION(void (TEikonalInfo::*)(int), &TEikonalInfo::Reset);
// TOpticalSystem holds a TEikonalInfo by value, so TEikonalInfo has to be defined first and can
// name the system there only through a forward declaration.
OPERATION(void (TEikonalInfo::*)(const TOpticalSystem&, int), &TEikonalInfo::Setup);

}  // namespace
