// The document's operations in the forms its callers use: this file only
// has to compile (and runs one trivial test so that the suite lists it).

#include <gtest/gtest.h>

#include <type_traits>

#include "model/document.h"
#include "model/system.h"
#include "model/sysutil.h"

// The cast does the checking: it compiles only if the name has a form that fits the given type,
// and for an overloaded name it picks that form. The comparison with 0 is always true, and sizeof
// does not evaluate its operand, so nothing is called. A member inherited from a base class also
// fits a pointer to member of Doc.
#define OPERATION(Type, address) static_assert(sizeof(static_cast<Type>(address)) > 0, #address)

namespace {

using Doc = TSystemImage;
static_assert(std::is_base_of_v<TOpticalSystem, Doc>);
static_assert(std::is_base_of_v<TSurface, TEditSurface>);
static_assert(std::is_base_of_v<Region, EmptyRegion>);
// is_same_v accepts no conversions, so even a type that callers could use in the same way would
// fail here.
static_assert(std::is_same_v<decltype(ElementClipboard), TSystemImage*>);
static_assert(std::is_same_v<decltype(Doc::Configurations), Mem<TConfigurationParameters>>);
static_assert(std::is_same_v<decltype(Doc::Elements), Mem<TOpticalElement>>);
static_assert(std::is_same_v<decltype(Doc::BeamSet), TBeamsPar>);
static_assert(std::is_same_v<decltype(Doc::Options), TOptionsImage>);
static_assert(std::is_same_v<decltype(TOptionsImage::UndoLabels), Mem<STRING>>);
// A unique_ptr cannot be copied, so elements need copying of their own, which gives the target a
// new region. The argument Region is the type, while TOpticalElement::Region is the member of the
// same name.
static_assert(std::is_same_v<decltype(TOpticalElement::Region), std::unique_ptr<Region>>);
static_assert(std::is_same_v<decltype(TOpticalElement::Surfaces), Mem<TSurface*>>);
static_assert(std::is_same_v<decltype(TConfigurationParameters::Displacement), Mem<DPOINT3>>);

OPERATION(void (Doc::*)(), &Doc::Reset);
// The trailing const is part of the type: without it in the class, this cast would not compile.
OPERATION(int (Doc::*)() const, &Doc::GetModified);
// Default arguments are not part of a function's type, so the cast spells out every parameter.
OPERATION(int (Doc::*)(const char*, int, int, int*), &Doc::ReadFile);
OPERATION(int (Doc::*)() const, &Doc::UndoDepth);
OPERATION(int (Doc::*)(const char*), &Doc::WriteFile);
OPERATION(int (Doc::*)(const STRING&), &Doc::SaveUndoStep);
OPERATION(void (Doc::*)(int), &Doc::UndoStep);
OPERATION(int (Doc::*)(const Doc&, int), &Doc::Assign);
// Prepare is checked in two forms, without arguments and with three; dropping either one breaks
// its own line.
OPERATION(int (Doc::*)(), &Doc::Prepare);
OPERATION(int (Doc::*)(double, int, int), &Doc::Prepare);
OPERATION(void (Doc::*)(int), &Doc::BuildElements);
OPERATION(void (Doc::*)(), &Doc::CalcBounds);
OPERATION(int (Doc::*)(const void*) const, &Doc::IndexOfSurface);
OPERATION(TSurface* (Doc::*)(TSurface*), &Doc::AddSurface);
OPERATION(int (Doc::*)(TSurface*, int), &Doc::InsertSurface);
OPERATION(void (Doc::*)(int), &Doc::DeleteSurface);
OPERATION(void (Doc::*)(DocumentView*), &Doc::DeleteSelected);
OPERATION(void (Doc::*)(Doc&), &Doc::CopySelected);
OPERATION(void (Doc::*)(Doc&, DocumentView*), &Doc::CopySelected);
OPERATION(void (Doc::*)(Doc&, DocumentView*), &Doc::CutSelected);
OPERATION(void (Doc::*)(DocumentView*), &Doc::FlipSelected);
OPERATION(int (Doc::*)(), &Doc::TurnSystem);
OPERATION(void (Doc::*)(int), &Doc::StoreConfiguration);
OPERATION(int (Doc::*)(int), &Doc::SelectConfiguration);
OPERATION(void (Doc::*)(int), &Doc::InsertConfiguration);
OPERATION(void (Doc::*)(int), &Doc::DeleteConfiguration);
OPERATION(void (Doc::*)(), &Doc::SelectBaseConfiguration);
OPERATION(void (Doc::*)(), &Doc::SelectNextConfiguration);
OPERATION(void (Doc::*)(), &Doc::SelectPreviousConfiguration);
OPERATION(int (Doc::*)(double, double), &Doc::Recompute);
OPERATION(int (Doc::*)(int, int) const, &Doc::GetDisplacementFlags);
OPERATION(void (Doc::*)(TOpticalSystem*, int, DPOINT3, int), &Doc::InsertComponent);
// The result is a plain pointer that the caller has to delete; the folding test hands it to a
// unique_ptr.
OPERATION(Doc* (Doc::*)(int), &Doc::CopyUpToSurface);
OPERATION(STRING (Doc::*)(), &Doc::ElementInfoText);
// A plain function pointer fits only a static member, which takes its system as an argument. The
// next line asks for the form called on a document under the same name.
OPERATION(int (*)(TOpticalSystem&, double*, int*, int), &Doc::CalcRecommendedDiscrete);
OPERATION(int (Doc::*)(double*, int*, int), &Doc::CalcRecommendedDiscrete);
OPERATION(void (*)(double, double*, double*), &RoundToPreferredValue);
OPERATION(STRING (*)(int), &UndoFileName);

OPERATION(int (*)(TOpticalSystem&, const TOpticalSystem&), &TOpticalSystem::Duplicate);
// A shift can be given as three numbers or as one point, and both overloads have to remain.
OPERATION(void (TOpticalSystem::*)(int, int, double, double, double, int), &TOpticalSystem::ShiftSurfaces);
OPERATION(void (TOpticalSystem::*)(int, int, DPOINT3, int), &TOpticalSystem::ShiftSurfaces);
OPERATION(double (TOpticalSystem::*)() const, &TOpticalSystem::GetLength);
OPERATION(void (TOpticalSystem::*)(double&, double&, int), &TOpticalSystem::GetStrehlRatio);
OPERATION(float (*)(const Mem<float>&), &MaxOfArray);
OPERATION(void (TOpticalElement::*)(double, double, double), &TOpticalElement::MoveTo);
OPERATION(void (TOpticalElement::*)(TSystemImage&, TSurface*), &TOpticalElement::AddSurface);

}  // namespace

TEST(DocumentNames, TheCallersFormsCompile)
{
    Mem<faceInDiscret> faces(2, 1);
    // The second entry is checked, so the initial values must reach beyond the first one of the
    // array.
    EXPECT_EQ(faces.data[1].exact, 0);
    EXPECT_EQ(faces.data[1].faces.rows, 0);
}
