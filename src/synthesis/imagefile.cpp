/*
 * Stores image planes as a fixed header followed by float rows, and keeps the list of work files
 * to delete later. Readers decode the header into a copy of the descriptor, check it against the
 * real file length, and read the body before committing that copy, so a failure leaves the
 * descriptor's header fields alone. Writers encode the descriptor as it stands and hand header and
 * body over together as one file replacement. Byte order is converted only on hosts that are not
 * little-endian.
 */
#include "synthesis/imagefile.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/folders.h"
#include "core/winutil.h"
#include "platform/system/safefile.h"
#include "platform/user/msgbox.h"

namespace {

// Little-endian fields, byte by byte, whatever the host's order.
void PutU32(unsigned char* p, std::uint32_t v) {
  // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
void PutU64(unsigned char* p, std::uint64_t v) {
  for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
std::uint32_t GetU32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= std::uint32_t(p[k]) << (8 * k);
  return v;
}
std::uint64_t GetU64(const unsigned char* p) {
  std::uint64_t v = 0;
  // The byte is widened before the shift, since shifting a plain int by 32 or more is undefined.
  for (int k = 0; k < 8; ++k) v |= std::uint64_t(p[k]) << (8 * k);
  return v;
}

// Six integers fill bytes 0 to 23, two doubles 24 to 39 and three floats 40 to 51, which makes
// ImageHeaderBytes. DecodeHeader must use the same offsets, so change the two together.
void EncodeHeader(const TFileData& d, unsigned char* h) {
  const int ints[6] = {d.Width, d.Height, d.CenterX, d.CenterY, d.PeakX, d.PeakY};
  for (int k = 0; k < 6; ++k) PutU32(h + 4 * k, std::bit_cast<std::uint32_t>(ints[k]));
  PutU64(h + 24, std::bit_cast<std::uint64_t>(d.FieldX));
  PutU64(h + 32, std::bit_cast<std::uint64_t>(d.FieldY));
  PutU32(h + 40, std::bit_cast<std::uint32_t>(d.Discrete));
  PutU32(h + 44, std::bit_cast<std::uint32_t>(d.Wavelength));
  PutU32(h + 48, std::bit_cast<std::uint32_t>(d.Weight));
}

// FileName and Stream are not in the header and keep the values d already has.
void DecodeHeader(const unsigned char* h, TFileData& d) {
  int* ints[6] = {&d.Width, &d.Height, &d.CenterX, &d.CenterY, &d.PeakX, &d.PeakY};
  for (int k = 0; k < 6; ++k) *ints[k] = std::bit_cast<std::int32_t>(GetU32(h + 4 * k));
  d.FieldX = std::bit_cast<double>(GetU64(h + 24));
  d.FieldY = std::bit_cast<double>(GetU64(h + 32));
  d.Discrete = std::bit_cast<float>(GetU32(h + 40));
  d.Wavelength = std::bit_cast<float>(GetU32(h + 44));
  d.Weight = std::bit_cast<float>(GetU32(h + 48));
}

}  // namespace

bool WriteFloats(std::FILE* f, const float* v, std::size_t n) {
  if (n == 0) return true;
  if constexpr (std::endian::native == std::endian::little)
    return std::fwrite(v, sizeof(float), n, f) == n;
  unsigned char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    PutU32(b, std::bit_cast<std::uint32_t>(v[i]));
    if (std::fwrite(b, 1, 4, f) != 4) return false;
  }
  return true;
}

bool ReadFloats(std::FILE* f, float* v, std::size_t n) {
  if (n == 0) return true;
  // A short read may already have filled part of v, so callers must discard it on failure.
  if (std::fread(v, sizeof(float), n, f) != n) return false;
  if constexpr (std::endian::native != std::endian::little)
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char b[4];
      std::memcpy(b, &v[i], 4);
      v[i] = std::bit_cast<float>(GetU32(b));
    }
  return true;
}

namespace {

// Bytes left in f after its current position, or -1 when unknown.
long long BytesLeft(std::FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  // The position is put back, because the callers go on to read the body from where the header
  // ended.
  if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) return -1;
  return static_cast<long long>(end) - here;
}

// Opens the file and reads its header into a copy of the descriptor; the
// caller checks the body and takes the copy on success. Null on failure.
std::FILE* OpenAndReadHeader(const TFileData& d, TFileData& header) {
  // On success the open file belongs to the caller, who must close it on every path.
  std::FILE* f = std::fopen(d.FileName.c_str(), "rb");
  if (!f) return nullptr;
  unsigned char h[ImageHeaderBytes];
  if (std::fread(h, 1, sizeof h, f) != sizeof h) {
    std::fclose(f);
    return nullptr;
  }
  header = d;
  DecodeHeader(h, header);
  return f;
}

// Whether rows x length values fit an int count and the file's rest.
bool BodyFits(std::FILE* f, int length, int rows) {
  if (length < 0 || rows < 0) return false;
  // Dividing avoids the overflow that the product itself could cause; the zero test guards the
  // division.
  if (length != 0 && rows > INT_MAX / length) return false;
  const long long need = 4LL * length * rows;
  const long long left = BytesLeft(f);
  // A longer file is accepted. An unknown rest of -1 fails even when nothing is needed. A 512 x
  // 512 plane needs 1048576 bytes.
  return left >= need;
}

void ReportOutOfMemory() { MessageBox(nullptr, "Not enough memory", " Memory ", MB_OK | MB_ICONINFORMATION); }

}  // namespace

int TFileData::Write(const float* data, int rowLength, int rowCount) {
  // The rows lie one after the other: on a little-endian machine they go
  // out as they are, after the header, as one replacement of the file.
  unsigned char h[ImageHeaderBytes];
  // Width and Height come from the descriptor, not from rowLength and rowCount, so a direct caller
  // must set them beforehand.
  EncodeHeader(*this, h);
  const std::size_t count =
      rowLength > 0 && rowCount > 0 ? static_cast<std::size_t>(rowLength) * static_cast<std::size_t>(rowCount) : 0;
  // Declared outside the branch because body may point into it until the replacement is done.
  std::vector<unsigned char> swapped;
  const void* body = data;
  if constexpr (std::endian::native != std::endian::little) {
    swapped.resize(4 * count);
    for (std::size_t i = 0; i < count; ++i) PutU32(&swapped[4 * i], std::bit_cast<std::uint32_t>(data[i]));
    body = swapped.data();
  }
  return plat::ReplaceScratchFile(FileName, {std::string_view(reinterpret_cast<const char*>(h), sizeof h),
                                             std::string_view(static_cast<const char*>(body), 4 * count)})
             ? 1
             : 0;
}

int TFileData::WriteMatrix(const Mem<float>& m) {
  // The new shape stays in the descriptor even when the write then fails.
  Width = m.rows;
  Height = m.cols;
  return Write(m.data, Width, Height);
}

int TFileData::ReadMatrix(Mem<float>& m) {
  TFileData header;
  std::FILE* f = OpenAndReadHeader(*this, header);
  if (!f) return 0;
  // Checked before allocating, so a damaged header cannot ask for more memory than the file's own
  // length justifies.
  if (!BodyFits(f, header.Width, header.Height)) {
    std::fclose(f);
    return 0;
  }
  Mem<float> body;
  // A plane with a zero side skips the allocation and still succeeds, leaving m empty.
  if (header.Width != 0 && header.Height != 0) {
    try {
      body.Resize(unsigned(header.Width), unsigned(header.Height));
    } catch (const std::bad_alloc&) {
      std::fclose(f);
      ReportOutOfMemory();
      return 0;
    }
  }
  Stream = f;
  const bool ok = ReadFloats(f, body.data, static_cast<std::size_t>(body.rows) * static_cast<std::size_t>(body.cols));
  std::fclose(f);
  Stream = nullptr;
  if (!ok) return 0;
  // The copy carries the Stream value from before the read; it is cleared so that the assignment
  // cannot bring back an old pointer.
  header.Stream = nullptr;
  *this = header;
  // m receives the new rows only now, after every check has passed.
  m.Swap(body);
  return 1;
}

int TFileData::Read(float* buffer, int rowLength, int rowCount) {
  TFileData header;
  std::FILE* f = OpenAndReadHeader(*this, header);
  if (!f) return 0;
  // The header's shape and the requested one are checked separately. Values are taken
  // consecutively from the start of the body: rowLength 512 and rowCount 10 on a 512-wide plane
  // give its first ten rows, but a rowLength other than Width does not skip to the next row. On a
  // failed read, buffer may be partly overwritten.
  if (!BodyFits(f, header.Width, header.Height) || !BodyFits(f, rowLength, rowCount) ||
      (!buffer && rowLength > 0 && rowCount > 0)) {
    std::fclose(f);
    return 0;
  }
  Stream = f;
  const bool ok = ReadFloats(f, buffer, static_cast<std::size_t>(rowLength) * static_cast<std::size_t>(rowCount));
  std::fclose(f);
  Stream = nullptr;
  if (!ok) return 0;
  header.Stream = nullptr;
  *this = header;
  return 1;
}

int TFileData::AddTo(Mem<float>& sum, float factor) {
  TFileData header;
  std::FILE* f = OpenAndReadHeader(*this, header);
  if (!f) return 0;
  // The shape must match before anything is added, since the loop below indexes sum by its own
  // size alone.
  if (header.Width != sum.rows || header.Height != sum.cols || !BodyFits(f, header.Width, header.Height)) {
    std::fclose(f);
    return 0;
  }
  // A block that stays in the cache while it is added.
  constexpr std::size_t Block = 1 << 14;
  std::vector<float> block(Block);
  const std::size_t n = std::size_t(sum.rows) * std::size_t(sum.cols);
  float* s = sum.data;
  bool ok = true;
  for (std::size_t done = 0; ok && done < n; done += Block) {
    // The last block may be short: 100000 values are six blocks of 16384 and one of 1696.
    const std::size_t count = std::min(Block, n - done);
    ok = ReadFloats(f, block.data(), count);
    if (!ok) break;
    const float* v = block.data();
    float* out = s + done;
    for (std::size_t i = 0; i < count; ++i) out[i] += factor * v[i];
  }
  std::fclose(f);
  if (!ok) return 0;
  header.Stream = nullptr;
  *this = header;
  return 1;
}

void FindPeak(const Mem<float>& m, int* peakX, int* peakY) {
  int bx = m.rows / 2, by = m.cols / 2;
  float best = 0;
  for (int x = 0; x < m.rows; ++x)
    for (int y = 0; y < m.cols; ++y) {
      const float v = m.data[x + static_cast<std::size_t>(y) * m.rows];
      // The strict comparison keeps the first of equal peaks: with x in the outer loop, (3, 9)
      // wins over (5, 1).
      if (v > best) best = v, bx = x, by = y;
    }
  *peakX = bx;
  *peakY = by;
}

TWorkFiles WorkFiles;

STRING TWorkFiles::Path(const STRING& name) {
  // The folder is part of the recorded name, so a later change of WorkingDirectory does not
  // redirect the clean-up.
  STRING path = WorkingDirectory.empty() ? name : STRING(WorkingDirectory + "/" + name);
  Record(path);
  return path;
}

void TWorkFiles::Record(const STRING& path) {
  // Names are compared as exact text, so two spellings of one path are both kept.
  for (const STRING& n : names_)
    if (n == path) return;
  names_.push_back(path);
}

void TWorkFiles::DeleteWorkFiles() {
  // The length test comes first because size() - 4 would wrap around for a shorter name. The match
  // is case-sensitive.
  for (const STRING& n : names_)
    if (n.size() < 4 || n.compare(n.size() - 4, 4, ".imc") != 0) DeleteFileIfExists(n);
  names_.clear();
}
