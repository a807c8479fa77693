// The data side of every participant of image synthesis (test objects, the
// PSF page, detectors, the folder itself): its image planes on disk, their
// spectra, and the operations every participant shares.
#pragma once

#include <vector>

#include "core/mem.h"
#include "core/str.h"
#include "synthesis/imagefile.h"

class TWindow;

// The detector and scanner settings that scanning reads; the detector pages
// own the instances.
struct TDetectorParameters {
  int DetectorType = 0;
  int NoiseType = 0;
  float NoiseRatio = 0;
};

// The scanner: its page's values, the chief ray's track over one sweep
// (real movement) and whether scanning is applied. The track window of the
// page is the page's own.
struct TScannerParameters {
  float Frequence = 0;  // Hz; 0 is read as 1
  float Field = 0;      // scan range, mm (shown only)
  float Tau = 0;        // the sensor's relaxation time, s
  double Period = 1.0;  // time of one scan, s
  double TimeStep = 0;  // time between two track points, s
  int Yscanning = 1;    // 1: the scan runs along the track's first coordinate
  Mem<double> TrackY, TrackZ;
  int RealMovement = 0;
  int Enabled = 0;  // scanning is applied once a simulation prepared it
};

extern TDetectorParameters* TheDetectorParameters;
extern TScannerParameters* TheScannerParameters;

// The image integrated over wavelength: the planes sorted by ascending
// wavelength (in place), then the trapezoidal integral of weight x plane
// divided by the integral of the weights. Where every plane lies at one
// wavelength, the weighted mean (the plain mean when the weights sum to 0).
// Empty when a plane cannot be read or has another size than the first.
Mem<float> IntegrateOverWavelength(Mem<TFileData>& planes);

class TTestObject {
 public:
  explicit TTestObject(TWindow* parent);
  virtual ~TTestObject() = default;

  // The scanning sensor's first-order lag over image, line by line: across
  // the image (linear movement) or along the scanner's track, clamped to
  // the image; nothing with skip set, without detector or scanner records,
  // or with the scanner off.
  virtual void ApplyScanning(Mem<float>& image, int skip);
  // The same on the lines listed (ascending) only; the others are not kept.
  void ScanLines(Mem<float>& image, const std::vector<int>& lines);
  virtual int TransferFromControls() { return 1; }
  virtual int TransferToControls() { return 1; }
  virtual double Brightness(int, double, double) { return 0.0; }
  virtual int Compute() {
    State = 1;
    return 1;
  }
  // The planes' spectra, computing the planes first when needed. 1 when
  // they are on disk; 0 when the planes cannot be computed or read, or a
  // spectrum cannot be written.
  virtual int ComputeSpectrum();
  // One plane's spectrum file: for each row, N real then N imaginary
  // float32 values (N the shared image size). With a single spectrum file
  // every plane uses it. 0 when the matrices are not N x N or the file
  // cannot be written or read.
  virtual int WriteSpectrum(int plane, const Mem<float>& re, const Mem<float>& im);
  virtual int ReadSpectrum(int plane, Mem<float>& re, Mem<float>& im);
  // The colour map of the planes: the shared colour image filled and
  // coloured in the shared colour scale; a picture beside the shared
  // state's Owner window shows it.
  virtual void ShowColorMap();
  // The wavelength-integrated planes into the shared Result, shown as a
  // surface plot beside the Owner window.
  virtual void Show3DPlot();
  // The sum of all planes (N x N).
  virtual void SumPlanes(Mem<float>& sum);

  // Row access to a plane's spectrum while its file is open.
  void OpenSpectrumFile(int plane);
  // Row r into column 0 (real) and 1 (imaginary) of row, which becomes
  // N x 2 when it has not N rows; untouched while the file is not open.
  void ReadSpectrumRow(int plane, Mem<float>& row, int r);
  void CloseSpectrumFile(int plane);

  TWindow* Parent;
  int State = 0;  // 0 not computed, 1 planes on disk, 2 spectra on disk
  STRING Name;
  Mem<TFileData> Planes;
  Mem<TFileData> Spectra;
  int SizeX = 256, SizeY = 256;
  int CenterX = 128, CenterY = 128;
  Mem<float> Work;

 protected:
  // The cascade place beside the Owner window; false without one.
  bool NextPlace(int& x, int& y) const;

 private:
  // The spectrum entry of a plane: the only one when there is one.
  TFileData* SpectrumOf(int plane);
  // Warns that there are no planes; true when there are some.
  bool HasPlanes();
};
