#include "synthesis/isoplanatic.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/fft.h"
#include "core/parallel.h"
#include "core/progress.h"
#include "platform/user/msgbox.h"
#include "synthesis/detector.h"
#include "synthesis/imagemath.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

namespace {

void Warn(const char* text) { MessageBox(nullptr, text, "Warning", MB_OK | MB_ICONINFORMATION); }

void EndAbortCheckLevel() {
  if (ImageGauge) ImageGauge->EndAbortCheck(false);
}

// The running plane: the product of one spectrum row of each participant
// into row r of the work pair, its energy added to energy.
class SpectrumProduct {
 public:
  SpectrumProduct(TTestObject& object, TTestObject& psf, TTestObject* detector, int plane)
      : object_(object), psf_(psf), detector_(detector), plane_(plane) {
    object_.OpenSpectrumFile(plane_);
    psf_.OpenSpectrumFile(plane_);
    if (detector_) detector_->OpenSpectrumFile(plane_);
  }
  ~SpectrumProduct() {
    object_.CloseSpectrumFile(plane_);
    psf_.CloseSpectrumFile(plane_);
    if (detector_) detector_->CloseSpectrumFile(plane_);
  }
  SpectrumProduct(const SpectrumProduct&) = delete;
  SpectrumProduct& operator=(const SpectrumProduct&) = delete;

  void Row(int r, float* re, float* im, double& energy) {
    object_.ReadSpectrumRow(plane_, o_, r);
    psf_.ReadSpectrumRow(plane_, p_, r);
    if (detector_) detector_->ReadSpectrumRow(plane_, d_, r);
    const int n = o_.rows;
    const float *ore = o_.data, *oim = o_.data + n, *pre = p_.data, *pim = p_.data + n;
    for (int i = 0; i < n; ++i) {
      energy += double(ore[i]) * ore[i] + double(oim[i]) * oim[i];
      float sr = ore[i] * pre[i] - oim[i] * pim[i], si = ore[i] * pim[i] + oim[i] * pre[i];
      if (detector_) {
        const float dr = d_.data[i], di = d_.data[n + i];
        const float tr = sr * dr - si * di;
        si = sr * di + si * dr;
        sr = tr;
      }
      re[i] = sr;
      im[i] = si;
    }
  }

 private:
  TTestObject& object_;
  TTestObject& psf_;
  TTestObject* detector_;
  int plane_;
  Mem<float> o_, p_, d_;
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
    for (int j = 0; j < count; ++j) {
      const int k = first + j;
      char name[32];
      std::snprintf(name, sizeof name, "img%d.img", k);
      TFileData& plane = Planes.data[k];
      plane.FileName = WorkFiles.Path(name);
      plane.Wavelength = Psf->Planes.data[k].Wavelength;
      plane.Weight = Psf->Planes.data[k].Weight;
      Mem<float>& r = re[std::size_t(j)];
      Mem<float>& i = im[std::size_t(j)];
      if (r.rows != n) {
        r = Mem<float>(n, n);
        i = Mem<float>(n, n);
      }
      SpectrumProduct product(*object, *Psf, detector, k);
      for (int row = 0; row < n; ++row)
        product.Row(row, r.data + std::size_t(row) * std::size_t(n), i.data + std::size_t(row) * std::size_t(n),
                    energy[std::size_t(k)]);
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
