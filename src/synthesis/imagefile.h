// Image planes on disk. Every picture of image synthesis is one ".img" file
// per plane: a 52-byte little-endian header and Height rows of Width
// float32 values. TFileData names a plane (also while its file is closed)
// and reads and writes it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/mem.h"
#include "core/str.h"

struct TFileData {
  std::FILE* Stream = nullptr;  // the open file during a read or a write
  STRING FileName;
  float Wavelength = 0;  // micrometres; 0 for a plane without wavelength
  float Weight = 1.0f;   // spectral weight
  int Width = 0;         // values per row
  int Height = 0;        // rows
  int CenterX = 0, CenterY = 0;  // centre of the full frame (PSF planes)
  int PeakX = 0, PeakY = 0;      // the largest value (PSF planes)
  double FieldX = 0, FieldY = 0;  // chief-ray image coordinates (PSF planes)
  float Discrete = 0;             // PSF sampling step, mm

  // Writes the header, then rowCount rows of rowLength values, row i from
  // data + i * rowLength, as one safe replacement of the file (not flushed
  // to disk: the planes are work files). 1 on success; 0, with the old
  // file as it was, when any write fails.
  int Write(const float* data, int rowLength, int rowCount);
  // Width = m's rows, Height = m's columns, then Write.
  int WriteMatrix(const Mem<float>& m);
  // Reads the header into the descriptor and the rows into m (Width x
  // Height). 0, with the descriptor and m unchanged, when the file cannot be
  // opened, its header is damaged or it is shorter than its header says.
  int ReadMatrix(Mem<float>& m);
  // The header into the descriptor, then rowCount rows of rowLength values
  // into buffer; 0 as ReadMatrix, and when the file holds fewer values.
  int Read(float* buffer, int rowLength, int rowCount);
  // Adds factor times the plane to sum, reading the file in blocks of a
  // fixed size, and takes the header into the descriptor. 0, with the
  // descriptor unchanged, as ReadMatrix and when the plane's shape is not
  // sum's; sum is then untouched unless the file broke off mid-way.
  int AddTo(Mem<float>& sum, float factor);
};

// Bytes of the header that starts every image file.
constexpr int ImageHeaderBytes = 52;

// The largest positive value of m (first met scanning picture column by
// column, each from its first row), or the middle when no value is positive.
void FindPeak(const Mem<float>& m, int* peakX, int* peakY);

// n float32 values in little-endian order; false on a short write or read.
bool WriteFloats(std::FILE* f, const float* values, std::size_t n);
bool ReadFloats(std::FILE* f, float* values, std::size_t n);

// The files that image synthesis writes into the working folder, each
// recorded by its exact name, so that clean-up deletes those and nothing
// else. Resampled PSFs (".imc") are kept for later runs.
class TWorkFiles {
 public:
  // name inside the working folder, recorded.
  STRING Path(const STRING& name);
  void Record(const STRING& path);
  // Deletes every recorded file but the ".imc" ones, and forgets them all.
  void DeleteWorkFiles();
  const std::vector<STRING>& Names() const { return names_; }

 private:
  std::vector<STRING> names_;
};

extern TWorkFiles WorkFiles;
