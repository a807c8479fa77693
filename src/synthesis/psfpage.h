// The PSF page's computing half: the beam (field point) whose PSF is
// computed, the beam list of the system's field values, and one PSF plane
// "psf%d.img" per spectral line.
#pragma once

#include <string>
#include <vector>

#include "synthesis/testobject.h"

class TImageSynthesis;
class TOpticalSystem;

// Where the page's PSFs come from: the PSF of one beam (field values as for
// SetupRay) at the system's LambdaW into its PsfRe (Nd x Nd); monochrome 1
// also takes the PSF centre from the beam's chief ray. 0 on failure.
class PsfSource {
 public:
  virtual ~PsfSource() = default;
  virtual int Compute(TOpticalSystem& system, double beamY, double beamZ, int monochrome) = 0;
};

// The PSF engine (ComputePSF).
PsfSource& EnginePsfSource();

// 1 while a page computes for its colour map, else 0.
inline int PsfColorMapRequest = 0;

class TTestPSF : public TTestObject {
 public:
  // folder: null when the page does not belong to an image-synthesis folder.
  TTestPSF(TWindow* parent, TOpticalSystem* system, TImageSynthesis* folder);

  // Takes the custom values EditY, EditX as the beam; a change marks the
  // page and the folder not computed.
  int TransferFromControls() override;
  // The beam list, one entry "%g, %g" per field value (x 60 in minutes),
  // and the custom values shown.
  int TransferToControls() override;
  // One PSF plane per spectral line at the beam; 1 when computed (also
  // when already), 0 on failure, without a gauge or when stopped.
  int Compute() override;
  // The beam from the selected entry of the list ("%lg, %lg"); marks the
  // page and the settings page not computed.
  void UpdateBeamCoordinates();

  TImageSynthesis* Folder;
  TOpticalSystem* System;
  PsfSource* Source;
  double BeamY = 0, BeamX = 0;
  double EditY = 0, EditX = 0;  // the custom coordinate edits
  std::vector<std::string> BeamList;
  int Selection = 0;
  std::string SettingsText;  // the " PSF settings " line

 private:
  // The PSF centre from the beam's chief ray at the mean wavelength.
  void StoreBeamCentre(double fieldY, double fieldZ);
  // The sampling of the synthesis and the text that shows it.
  void ApplySampling();
  // Plane k, the system's PsfRe, at the line's wavelength and weight.
  void WritePlane(int k, float wavelength, float weight);
  bool LightSourceObject() const;
};
