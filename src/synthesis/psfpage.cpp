/*
 * Computes the PSF of one field point for each spectral line and stores the results as numbered
 * work files. An edited or selected beam resets State, and Compute does its work only while State
 * is below 1. For each line it prepares the system at that wavelength, lets Source fill the
 * system's PsfRe and hands that matrix to WritePlane. The beam is kept in the page's unit and
 * divided by the field factor wherever rays or the PSF source need it.
 */
#include "synthesis/psfpage.h"

#include <cstdio>

#include "core/progress.h"
#include "model/system.h"
#include "platform/system/clock.h"
#include "psf/advisor.h"
#include "psf/psf_engine.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/state.h"

namespace {

class EngineSource : public PsfSource {
 public:
  int Compute(TOpticalSystem& system, double beamY, double beamZ, int monochrome) override {
    return ComputePSF(system, beamY, beamZ, monochrome);
  }
};

// The spectral lines' mean wavelength, weighted.
double MeanWavelength(const TOpticalSystemInformation& info) {
  double sum = 0, weights = 0;
  for (int i = 0; i < info.Spectrum.rows * info.Spectrum.cols; ++i) {
    sum += info.Spectrum.data[i].Lambda * info.Spectrum.data[i].Weight;
    weights += info.Spectrum.data[i].Weight;
  }
  return weights != 0 ? sum / weights : info.LambdaW;
}

// The field unit's factor: the page shows minutes where the system keeps
// degrees.
double FieldFactor(const TOpticalSystem& system) { return system.Info.Unit == 1 ? 60 : 1; }

void SizeMatrix(Mem<float>& m, int n) {
  // A matrix that already has the right size keeps its old contents; only a size change allocates
  // a new one.
  if (m.rows != n || m.cols != n) m = Mem<float>(n, n);
}

}  // namespace

PsfSource& EnginePsfSource() {
  // Created on the first call and kept until the program ends, so pages can hold its address
  // without owning it.
  static EngineSource source;
  return source;
}

TTestPSF::TTestPSF(TWindow* parent, TOpticalSystem* system, TImageSynthesis* folder)
    : TTestObject(parent), Folder(folder), System(system), Source(&EnginePsfSource()) {
  Name = "PSF";
}

int TTestPSF::TransferFromControls() {
  // Edits equal to the beam leave State alone, which is what lets Compute reuse finished planes.
  if (EditY != BeamY || EditX != BeamX) {
    BeamY = EditY;
    BeamX = EditX;
    State = 0;
    if (Folder) Folder->State = 0;
  }
  return 1;
}

int TTestPSF::TransferToControls() {
  const TOpticalSystemInformation& info = System->Info;
  BeamList.clear();
  for (int i = 0; i < info.AlfaM.rows * info.AlfaM.cols; ++i) {
    char entry[64];
    // The text must stay readable by the scan in UpdateBeamCoordinates. A field value of 0.5 with
    // Unit 1 becomes "30, 0".
    std::snprintf(entry, sizeof entry, "%g, %g", info.AlfaM.data[i] * (info.Unit == 1 ? 60 : 1), 0.0);
    BeamList.push_back(entry);
  }
  if (Selection < 0) Selection = 0;
  EditY = BeamY;
  EditX = BeamX;
  return 1;
}

void TTestPSF::UpdateBeamCoordinates() {
  if (Selection >= 0 && Selection < int(BeamList.size())) {
    const std::string entry = BeamList[std::size_t(Selection)].substr(0, 50);
    // Numbers that fail to parse leave the previous beam coordinates in place.
    std::sscanf(entry.c_str(), "%lg, %lg", &BeamY, &BeamX);
  }
  // The edits must follow the beam, or the next TransferFromControls would put the old edits back
  // over the selection.
  EditY = BeamY;
  EditX = BeamX;
  State = 0;
  if (Folder && Folder->SettingsPage) Folder->SettingsPage->State = 0;
}

bool TTestPSF::LightSourceObject() const { return Folder && Folder->Page.TypeIndex == 5; }

void TTestPSF::StoreBeamCentre(double fieldY, double fieldZ) {
  TCurrentRay chief = System->SetupRay(fieldY, fieldZ, 0, 0);
  System->TraceRay(chief, 1, nullptr, 0);
  psf::StoreCentre(*System, chief);
}

void TTestPSF::ApplySampling() {
  TOpticalSystemInformation& info = System->Info;
  const double pixel = TheTestImage->PixelSize;
  info.Discrete = pixel;
  double discrete = info.Discrete;
  int difrac = info.Difrac;
  // The recommendation goes into local copies, so the system's own Difrac is still untouched when
  // the choice is made below.
  psf::RecommendDiscrete(*System, &discrete, &difrac, 0);
  // A recommended step finer than the pixel turns diffraction off: 0.005 against a pixel of 0.01
  // gives 0. Otherwise a nonzero recommendation brings back SavedDifrac, not the recommended
  // number itself.
  if (discrete < pixel) difrac = 0;
  info.Difrac = difrac ? TheTestImage->SavedDifrac : 0;
  info.Discrete = pixel;
  char text[256];
  std::snprintf(text, sizeof text,
                "Pixel number: %d, Discrete: %g\tDiffraction on elements: %s\t\tBounds of diffraction order in "
                "HOE's: %d",
                TheTestImage->ImageSize, pixel, info.Difrac ? "Yes" : " No", info.HOEOrderBound);
  SettingsText = text;
}

void TTestPSF::WritePlane(int k, float wavelength, float weight) {
  char name[32];
  std::snprintf(name, sizeof name, "psf%d.img", k);
  TFileData& plane = Planes.data[k];
  plane.FileName = WorkFiles.Path(name);
  plane.Wavelength = wavelength;
  plane.Weight = weight;
  TFileData& spectrum = Spectra.data[k];
  // The spectrum entry shares the plane's wavelength and weight and differs in its file name; only
  // the plane's matrix is written here.
  spectrum = plane;
  std::snprintf(name, sizeof name, "psf%d.spc", k);
  spectrum.FileName = WorkFiles.Path(name);
  plane.WriteMatrix(System->PsfRe);
}

int TTestPSF::Compute() {
  TransferFromControls();
  if (State >= 1) return 1;
  TOpticalSystem& system = *System;
  TOpticalSystemInformation& info = system.Info;
  const int n = TheTestImage->ImageSize;
  SizeMatrix(system.PsfRe, n);
  SizeMatrix(system.PsfIm, n);
  // Nd has to match the matrices just sized, since the PSF is Nd x Nd.
  info.Nd = n;

  const double lambda0 = info.LambdaW;
  const bool mono = info.MonochromeSystem != 0;
  system.Prepare(mono ? lambda0 : MeanWavelength(info), 1, 0);
  const double f = FieldFactor(system);
  // One chief ray at the mean wavelength sets the centre before the loop, so a polychromatic run
  // has a common reference for its planes. A beam of 30 minutes is traced as 0.5 degrees.
  StoreBeamCentre(BeamY / f, BeamX / f);
  const bool light = LightSourceObject();
  if (Folder && !light) ApplySampling();

  const int waves = mono ? 1 : info.Spectrum.rows * info.Spectrum.cols;
  Planes = Mem<TFileData>(waves, 1);
  Spectra = Mem<TFileData>(waves, 1);
  if (ImageGauge) {
    ImageGauge->SetRange(0, double(waves) * n);
    ImageGauge->BeginAbortCheck();
    ImageGauge->SetValueAndCheck(0);
  }
  PsfProgress = 0;
  PsfStartTick = std::uint32_t(GetTickCount());

  int k = 0;
  for (int w = 0; w < waves && State != 1 && State != -1; ++w) {
    TSpectralInfo line;
    line.Lambda = info.LambdaW;
    if (!mono) {
      line = info.Spectrum.data[w];
      // A wavelength that cannot be prepared is skipped without advancing k, so file numbers stay
      // contiguous: if the second of three lines fails, psf0.img and psf1.img remain.
      if (system.Prepare(line.Lambda, 1, 0) < 0) continue;
    }
    int ok = 1;
    if (light) {
      system.PsfRe.Fill(0);
      // A light source needs no ray work: its PSF is a single 1 at the centre. For n = 4 the index
      // is 2 + 2 * 4 = 10, row 2 and column 2.
      system.PsfRe.data[std::size_t(n / 2) + std::size_t(n / 2) * std::size_t(n)] = 1.0f;
    } else {
      ok = Source->Compute(system, BeamY / f, BeamX / f, mono ? 1 : 0);
    }
    if (!ImageGauge) return 0;
    if (ImageGauge->ProcessMessages() && ok) WritePlane(k++, float(line.Lambda), float(line.Weight));
  }
  // The lists keep only the planes written; the system goes back to its
  // wavelength whatever stopped the loop.
  Planes.Resize(unsigned(k), 1);
  Spectra.Resize(unsigned(k), 1);
  info.LambdaW = lambda0;
  system.Prepare(lambda0, 1, 0);
  if (State != -1) State = 1;

  if (!ImageGauge) return 0;
  const int result = ImageGauge->ProcessMessages() ? 1 : 0;
  // A stopped computation left planes missing: the next one starts anew.
  if (!result && State == 1) State = 0;
  ImageGauge->EndAbortCheck(false);
  // With no computation left on the gauge the PSF matrices are not needed.
  if (!ImageGauge->ProcessMessages()) {
    system.PsfRe = Mem<float>();
    system.PsfIm = Mem<float>();
  }
  char name[64];
  std::snprintf(name, sizeof name, "PSF (Y=%g)", BeamY);
  Name = name;
  return result;
}
