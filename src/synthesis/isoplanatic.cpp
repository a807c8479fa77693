#include "synthesis/isoplanatic.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/fft.h"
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
  Mem<float> re(n, n), im(n, n);
  const std::size_t cells = std::size_t(n) * std::size_t(n);
  double factor = pixel2;
  for (int k = 0; k < planes; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "img%d.img", k);
    TFileData& plane = Planes.data[k];
    plane.FileName = WorkFiles.Path(name);
    plane.Wavelength = Psf->Planes.data[k].Wavelength;
    plane.Weight = Psf->Planes.data[k].Weight;
    double& e = energy[std::size_t(k)];
    {
      SpectrumProduct product(*object, *Psf, detector, k);
      for (int r = 0; r < n; ++r)
        product.Row(r, re.data + std::size_t(r) * std::size_t(n), im.data + std::size_t(r) * std::size_t(n), e);
    }
    FFT2D(n, n, re.data, im.data, 1);
    if (detector) {
      if (!tv) {
        e /= double(n) * n;
        factor = e != 0 ? pixel2 / e : 0;
      }
    } else {
      SwapHalves2D(n, n, re.data);
    }
    float largest = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      const float v = std::max(re.data[i], 0.0f) * float(factor);
      re.data[i] = v;
      largest = std::max(largest, v);
    }
    AddWhiteNoise(re, largest);
    if (Detector)
      Detector->ApplyScanning(re, 0);
    else
      TTestObject::ApplyScanning(re, 0);
    plane.WriteMatrix(re);
  }

  if (custom && detector) {
    double most = *std::max_element(energy.begin(), energy.end());
    if (most == 0) most = 1.0;
    for (int k = 0; k < planes; ++k) {
      if (!Planes.data[k].ReadMatrix(re)) continue;
      const float scale = float(energy[std::size_t(k)] / most);
      for (std::size_t i = 0; i < cells; ++i) re.data[i] = std::max(re.data[i], 0.0f) * scale;
      Planes.data[k].WriteMatrix(re);
    }
  }
  char name[64];
  std::snprintf(name, sizeof name, "Total (Y=%g)", Psf->BeamY);
  Name = name;
  return 1;
}
