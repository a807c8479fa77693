// The movie and printing services: writing uncompressed and Motion-JPEG
// frames through the AVIFile calls, the memory the writer holds, reading a
// frame through the index wherever it lies in the movie, and a PDF page
// holding a large picture.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording.h"
#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/media/avi_riff.h"
#include "platform/print/printer.h"

namespace {

using plat::avi::Put16;
using plat::avi::Put32;

// A folder of its own for the benchmark's files, removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    if (!mkdtemp(path_.data())) std::abort();
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_ = "/tmp/kalmo-bench-XXXXXX";
};

const std::string& Folder() {
  static const BenchFolder folder;
  return folder.Path();
}

// A frame as the program hands it over: bitmap header and colour table, then
// bottom-up rows of smooth ramps with some detail, so JPEG has real work.
struct Frame {
  std::vector<std::uint8_t> format;
  std::vector<std::uint8_t> bits;

  Frame(int width, int height, int bitCount) {
    const int colours = bitCount == 8 ? 256 : 0;
    const std::size_t stride = std::size_t((width * bitCount / 8 + 3) & ~3);
    format.resize(40 + 4 * std::size_t(colours));
    Put32(format.data(), 40);
    Put32(format.data() + 4, std::uint32_t(width));
    Put32(format.data() + 8, std::uint32_t(height));
    Put16(format.data() + 12, 1);
    Put16(format.data() + 14, std::uint32_t(bitCount));
    Put32(format.data() + 20, std::uint32_t(stride * std::size_t(height)));
    Put32(format.data() + 32, std::uint32_t(colours));
    for (int i = 0; i < colours; ++i)
      Put32(format.data() + 40 + 4 * i, std::uint32_t(i << 16 | (255 - i) << 8 | (i * 7 & 255)));
    bits.resize(stride * std::size_t(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width * bitCount / 8; ++x)
        bits[stride * std::size_t(y) + std::size_t(x)] =
            std::uint8_t(x / 3 + y / 2 + ((x ^ y) & 15));
  }
};

// One movie written as the program writes it: file, stream at 10 frames per
// second, codec, compressed stream, format, frames one position apart.
class Movie {
 public:
  Movie(const std::string& path, const Frame& first, DWORD codec, DWORD quality = 7500) {
    AVIFileInit();
    AVIFileOpen(&file_, path.c_str(), OF_CREATE | OF_WRITE, nullptr);
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    info.dwSuggestedBufferSize = DWORD(first.bits.size());
    AVIFileCreateStream(file_, &raw_, &info);
    AVICOMPRESSOPTIONS options{};
    options.fccHandler = codec;
    options.dwQuality = quality;
    AVIMakeCompressedStream(&stream_, raw_, &options, nullptr);
    AVIStreamSetFormat(stream_, 0, first.format.data(), LONG(first.format.size()));
  }
  ~Movie() {
    AVIStreamRelease(stream_);
    AVIStreamRelease(raw_);
    AVIFileRelease(file_);
    AVIFileExit();
  }
  void Write(const Frame& frame) {
    if (AVIStreamWrite(stream_, frames_++, 1, frame.bits.data(), LONG(frame.bits.size()),
                       AVIIF_KEYFRAME, nullptr, nullptr) != AVIERR_OK)
      std::abort();
  }

 private:
  PAVIFILE file_ = nullptr;
  PAVISTREAM raw_ = nullptr;
  PAVISTREAM stream_ = nullptr;
  LONG frames_ = 0;
};

std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Aim: under 0.5 s for 100 uncompressed 640 x 480 8-bit frames. The
// counters show what the writer holds with 100 frames written and the file
// still open (the movie is 30 MB) and its allocations per frame.
void WriteUncompressed640x480(benchmark::State& state) {
  const Frame frame(640, 480, 8);
  const std::string path = Folder() + "/dib.avi";
  double held = 0, perFrame = 0;
  for (auto _ : state) {
    const std::size_t heapBefore = HeapInUse();
    const long allocationsBefore = Allocations;
    {
      Movie movie(path, frame, 0);
      for (int k = 0; k < 100; ++k) movie.Write(frame);
      held = double(HeapInUse()) - double(heapBefore);
      perFrame = double(Allocations - allocationsBefore) / 100;
    }
  }
  state.counters["held_MB"] = held / 1e6;
  state.counters["frame_MB"] = double(frame.bits.size()) / 1e6;
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate);
}
BENCHMARK(WriteUncompressed640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same 100 frames written with fwrite, no AVI around them.
void WriteBytesReference(benchmark::State& state) {
  const Frame frame(640, 480, 8);
  const std::string path = Folder() + "/bytes.bin";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int k = 0; k < 100; ++k) std::fwrite(frame.bits.data(), 1, frame.bits.size(), f);
    std::fclose(f);
  }
}
BENCHMARK(WriteBytesReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Aim: at least 30 frames per second at 640 x 480.
void WriteMotionJpeg640x480(benchmark::State& state) {
  const Frame frame(640, 480, 24);
  const std::string path = Folder() + "/mjpg.avi";
  Movie movie(path, frame, mmioFOURCC('M', 'J', 'P', 'G'));
  for (auto _ : state) movie.Write(frame);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WriteMotionJpeg640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading frame k of a 10,000-frame movie: the same time for every k, since
// the index gives each frame's place.
void ReadFrameK(benchmark::State& state) {
  static const std::string path = [] {
    const std::string p = Folder() + "/long.avi";
    const Frame frame(64, 48, 8);
    Movie movie(p, frame, 0);
    for (int k = 0; k < 10'000; ++k) movie.Write(frame);
    return p;
  }();
  const std::unique_ptr<plat::AviReader> reader = plat::AviReader::OpenFile(path);
  if (!reader || reader->FrameCount() != 10'000) std::abort();
  std::vector<std::uint8_t> data;
  const int k = int(state.range(0));
  for (auto _ : state) {
    if (!reader->ReadFrameData(k, data)) std::abort();
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(ReadFrameK)->Arg(0)->Arg(100)->Arg(5'000)->Arg(9'999);

// Aim: under 1 s for a page holding a 1200 x 1200 true-colour picture,
// printed the way the picture windows print it (strips of 500, 500 and 200
// rows stretched over the page width), recorded and written as a PDF file.
void PdfPageWithPicture(benchmark::State& state) {
  const Frame picture(1200, 1200, 24);
  BITMAPINFO info{};
  std::memcpy(&info.bmiHeader, picture.format.data(), sizeof info.bmiHeader);
  const std::size_t stride = picture.bits.size() / 1200;
  const std::string path = Folder() + "/page.pdf";
  for (auto _ : state) {
    HDC dc = plat::CreateRecordingDC(plat::PdfPrinterCaps());
    const int pageWidth = GetDeviceCaps(dc, HORZRES);
    int top = 0;
    for (const int rows : {500, 500, 200}) {
      // Bottom-up rows: the strip from row top (counted from the top) down.
      BITMAPINFO strip = info;
      strip.bmiHeader.biHeight = rows;
      const std::uint8_t* bits = picture.bits.data() + stride * std::size_t(1200 - top - rows);
      StretchDIBits(dc, 0, top * pageWidth / 1200, pageWidth, rows * pageWidth / 1200, 0, 0,
                    1200, rows, bits, &strip, DIB_RGB_COLORS, SRCCOPY);
      top += rows;
    }
    const plat::Recording page = plat::TakeRecording(dc);
    DeleteDC(dc);
    if (!plat::WritePdf({&page}, path)) std::abort();
  }
  state.counters["PDF_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(PdfPageWithPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The PDF writer starts Qt; without a display it draws offscreen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
