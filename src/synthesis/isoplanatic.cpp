#include "synthesis/isoplanatic.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/fft.h"
#include "core/parallel.h"
#include "core/progress.h"
#include "platform/user/msgbox.h"
#include "synthesis/detector.h"
#include "synthesis/imagefile.h"
#include "synthesis/imagemath.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

namespace {

void Warn(const char* text) { MessageBox(nullptr, text, "Warning", MB_OK | MB_ICONINFORMATION); }

void EndAbortCheckLevel() {
  if (ImageGauge) ImageGauge->EndAbortCheck(false);
}

// A participant's spectrum rows for the planes of a round, read on the
// calling thread through its own reader, row after row. A participant with
// one spectrum file for every plane gives every plane the same row: it is
// read once. A row of a file that is missing or too short stays as it was
// (zeros at first).
class SpectrumRows {
 public:
  SpectrumRows(TTestObject* source, int first, int count)
      : source_(source), first_(first), rows_(std::size_t(source && source->Spectra.rows > 1 ? count : 1)) {
    for (int j = 0; source_ && j < Files(); ++j) source_->OpenSpectrumFile(first_ + j);
  }
  ~SpectrumRows() {
    for (int j = 0; source_ && j < Files(); ++j) source_->CloseSpectrumFile(first_ + j);
  }
  SpectrumRows(const SpectrumRows&) = delete;
  SpectrumRows& operator=(const SpectrumRows&) = delete;

  // Row r of every file.
  void Read(int r) {
    for (int j = 0; source_ && j < Files(); ++j) source_->ReadSpectrumRow(first_ + j, rows_[std::size_t(j)], r);
  }
  // Plane first + j's row: n real values, then n imaginary.
  const float* Row(int j) const { return rows_[rows_.size() > 1 ? std::size_t(j) : 0].data; }

 private:
  int Files() const { return int(rows_.size()); }

  TTestObject* source_;
  int first_;
  std::vector<Mem<float>> rows_;
};

// The running planes first .. first + count - 1: the product of one
// spectrum row of each participant into row r of each plane's work pair,
// its energy added to the plane's.
class SpectrumProduct {
 public:
  SpectrumProduct(TTestObject& object, TTestObject& psf, TTestObject* detector, int first, int count, int n)
      : object_(&object, first, count), psf_(&psf, first, count), detector_(detector, first, count),
        hasDetector_(detector != nullptr), count_(count), n_(n) {}

  // Row r, after rows 0 .. r - 1.
  void Row(int r, float* const* re, float* const* im, double* energy) {
    const int n = n_;
    object_.Read(r);
    psf_.Read(r);
    if (hasDetector_) detector_.Read(r);
    for (int j = 0; j < count_; ++j) {
      const float *o = object_.Row(j), *p = psf_.Row(j);
      float *pr = re[j] + std::size_t(r) * std::size_t(n), *pi = im[j] + std::size_t(r) * std::size_t(n);
      if (hasDetector_)
        DetectedRow(n, o, p, detector_.Row(j), pr, pi, energy[j]);
      else
        MultiplyRow(n, o, p, pr, pi);
    }
  }

 private:
  // The object row times the PSF row into re, im.
  static void MultiplyRow(int n, const float* o, const float* p, float* re, float* im) {
    const float *ore = o, *oim = o + n, *pre = p, *pim = p + n;
    for (int i = 0; i < n; ++i) {
      re[i] = ore[i] * pre[i] - oim[i] * pim[i];
      im[i] = ore[i] * pim[i] + oim[i] * pre[i];
    }
  }
  // The same times the detector row d, the object row's energy added to
  // energy (which only the detector's scaling reads).
  static void DetectedRow(int n, const float* o, const float* p, const float* d, float* re, float* im,
                          double& energy) {
    const float *ore = o, *oim = o + n, *pre = p, *pim = p + n;
    for (int i = 0; i < n; ++i) {
      energy += double(ore[i]) * ore[i] + double(oim[i]) * oim[i];
      const float sr = ore[i] * pre[i] - oim[i] * pim[i], si = ore[i] * pim[i] + oim[i] * pre[i];
      const float dr = d[i], di = d[n + i];
      re[i] = sr * dr - si * di;
      im[i] = sr * di + si * dr;
    }
  }

 private:
  SpectrumRows object_, psf_, detector_;
  bool hasDetector_;
  int count_, n_;
};

}  // namespace

TImageSynthesis::TImageSynthesis(TWindow* parent, TOpticalSystem* system) : TTestObject(parent), System(system) {
  Name = "Total";
}

TTestObject* TImageSynthesis::CurrentObject() const {
  return Page.TypeIndex >= 0 && Page.TypeIndex < 6 ? Objects[Page.TypeIndex] : nullptr;
}

bool TImageSynthesis::DetectorTakesPart() const { return Detector && Detector->Name != "None"; }

int TImageSynthesis::ApplyObjectPage() {
  if (TheTestImage->Size > 0) return 1;
  Warn("Parameter 'Size' can not be 0!");
  return 0;
}

int TImageSynthesis::TraceFirstSurface() {
  auto* surface = dynamic_cast<T1stSurface*>(CurrentObject());
  if (!surface) return 0;
  const int result = surface->TraceImage();
  Planes = surface->Planes;
  EndAbortCheckLevel();
  if (result) State = 1;
  return result;
}

int TImageSynthesis::Compute() {
  if (!(TheTestImage->Size > 0)) {
    Warn("Parameter 'Size' can not be 0!");
    return 0;
  }
  if (Page.TypeIndex == 4) return TraceFirstSurface();
  if (State == 1 && !DetectorTakesPart()) return 1;
  int result;
  if (TheTestImage->Real == 0) {
    result = ComputeIsoplanaticImage();
  } else {
    if (ImageGauge) ImageGauge->SetValueAndCheck(0);
    result = ComputeNonIsoplanaticImage();
  }
  EndAbortCheckLevel();
  if (result) State = 1;
  return result;
}

int TImageSynthesis::ComputeIsoplanaticImage() {
  if (!ApplyObjectPage()) return 0;
  TTestObject* object = CurrentObject();
  if (!object || !object->ComputeSpectrum()) return 0;
  if (!Psf || !Psf->ComputeSpectrum() || Psf->Planes.rows == 0) {
    // An abandoned PSF computation leaves nothing to convolve with either.
    if (Psf && Psf->Planes.rows == 0) {
      MessageBeep(MB_OK);
      Warn("Not enougn information for PSF!");
    }
    return 0;
  }
  const int planes = Psf->Planes.rows;
  const int n = TheTestImage->ImageSize;
  const double pixel2 = TheTestImage->PixelSize * TheTestImage->PixelSize;
  Planes = Mem<TFileData>(planes, 1);
  const bool tv = TheTestImage->ColorScale == 4;
  const bool custom = object->Name == "Custom object";
  TheTestImage->CustomObject = custom ? 1 : 0;
  TTestObject* detector = DetectorTakesPart() ? Detector : nullptr;
  if (detector && !detector->ComputeSpectrum()) return 0;

  std::vector<double> energy(std::size_t(planes), 0.0);
  const std::size_t cells = std::size_t(n) * std::size_t(n);
  // The planes in rounds of one per worker: the spectra are read, the noise
  // drawn and the results written here, on the calling thread, in plane
  // order; the transforms run in parallel, each plane in a pair of its own.
  const int threads = std::min(ThreadCount(), planes);
  std::vector<Mem<float>> re(static_cast<std::size_t>(threads)), im(static_cast<std::size_t>(threads));
  // Each pair is cleared by a worker: the first touch of fresh pages costs
  // about as much as the product that fills them.
  ParallelFor(0, threads, threads, [&](int j, int) {
    re[std::size_t(j)] = Mem<float>(n, n);
    im[std::size_t(j)] = Mem<float>(n, n);
  });
  std::vector<float> largest(static_cast<std::size_t>(threads));
  int first = 0;
  const auto transform = [&](int j, int) {
    const int k = first + j;
    float* r = re[std::size_t(j)].data;
    FFT2D(n, n, r, im[std::size_t(j)].data, 1);
    double factor = pixel2;
    if (detector) {
      double& e = energy[std::size_t(k)];
      if (!tv) {
        e /= double(n) * n;
        factor = e != 0 ? pixel2 / e : 0;
      }
    } else {
      SwapHalves2D(n, n, r);
    }
    float most = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      const float v = std::max(r[i], 0.0f) * float(factor);
      r[i] = v;
      most = std::max(most, v);
    }
    largest[std::size_t(j)] = most;
  };
  for (first = 0; first < planes; first += threads) {
    const int count = std::min(threads, planes - first);
    std::vector<float*> rowsRe, rowsIm;
    for (int j = 0; j < count; ++j) {
      const int k = first + j;
      char name[32];
      std::snprintf(name, sizeof name, "img%d.img", k);
      TFileData& plane = Planes.data[k];
      plane.FileName = WorkFiles.Path(name);
      plane.Wavelength = Psf->Planes.data[k].Wavelength;
      plane.Weight = Psf->Planes.data[k].Weight;
      rowsRe.push_back(re[std::size_t(j)].data);
      rowsIm.push_back(im[std::size_t(j)].data);
    }
    {
      SpectrumProduct product(*object, *Psf, detector, first, count, n);
      for (int row = 0; row < n; ++row) product.Row(row, rowsRe.data(), rowsIm.data(), &energy[std::size_t(first)]);
    }
    ParallelFor(0, count, threads, transform);
    for (int j = 0; j < count; ++j) {
      Mem<float>& r = re[std::size_t(j)];
      AddWhiteNoise(r, largest[std::size_t(j)]);
      if (Detector)
        Detector->ApplyScanning(r, 0);
      else
        TTestObject::ApplyScanning(r, 0);
      Planes.data[first + j].WriteMatrix(r);
    }
  }

  if (custom && detector) {
    double most = *std::max_element(energy.begin(), energy.end());
    if (most == 0) most = 1.0;
    for (int k = 0; k < planes; ++k) {
      Mem<float>& r = re[0];
      if (!Planes.data[k].ReadMatrix(r)) continue;
      const float scale = float(energy[std::size_t(k)] / most);
      for (std::size_t i = 0; i < cells; ++i) r.data[i] = std::max(r.data[i], 0.0f) * scale;
      Planes.data[k].WriteMatrix(r);
    }
  }
  char name[64];
  std::snprintf(name, sizeof name, "Total (Y=%g)", Psf->BeamY);
  Name = name;
  return 1;
}
