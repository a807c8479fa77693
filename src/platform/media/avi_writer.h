#pragma once
// The movie file behind the AVIFile calls: writes the RIFF AVI 1.0 layout as
// frames arrive, holding only the last frame and the index in memory, into a
// temporary file that takes the movie's name when it is finished.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/avi.h"
#include "platform/media/avi_format.h"

namespace plat::avi {

class Writer {
public:
    // The file size that no frame may take the movie past.
    static constexpr std::uint64_t kSizeLimit = std::uint64_t(1) << 30;

    // AVIERR_FILEOPEN when the temporary file cannot be made beside path.
    static HRESULT Create(const std::string& path, std::unique_ptr<Writer>& writer,
                          std::uint64_t sizeLimit = kSizeLimit);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void SetStreamInfo(const AVISTREAMINFO& info);
    // handler 0, comptypeDIB or 'MJPG'; quality 0 ... 10000, else default.
    HRESULT SetCodec(std::uint32_t handler, std::uint32_t quality);
    HRESULT SetFormat(long position, const void* format, long size);
    HRESULT Write(long start, const void* bits, long size);
    // Completes the movie and gives it its name. False when that failed; the
    // temporary file is then gone and a file of that name is as it was.
    bool Finish();

private:
    Writer(std::string path, std::string temporary, std::FILE* file, std::uint64_t sizeLimit)
        : path_(std::move(path)), temporary_(std::move(temporary)), file_(file),
          sizeLimit_(sizeLimit)
    {
    }
    std::vector<std::uint8_t> Headers(std::uint64_t end, std::uint64_t moviEnd) const;
    // The frame in bits, as stored, into chunk_; false when it could not be encoded.
    bool Encode(const std::uint8_t* bits);
    HRESULT WriteChunk();
    bool Put(const void* data, std::size_t size);

    std::string path_;
    std::string temporary_;
    std::FILE* file_;
    std::uint64_t sizeLimit_;
    bool failed_ = false;  // a write to the file failed: the movie is lost

    AVISTREAMINFO info_{};
    bool jpeg_ = false;
    int quality_ = 75;
    bool formatSet_ = false;
    DibFormat movie_;  // the format of the movie's frames
    DibFormat input_;  // the format of the frames as the caller gives them
    std::vector<std::uint8_t> streamFormat_;  // the 'strf' data

    std::vector<std::uint8_t> chunk_;     // the last frame as stored
    std::vector<std::uint32_t> pixels_;   // its pixels, for the JPEG encoder
    std::uint64_t size_ = 0;              // bytes written so far
    std::uint64_t moviStart_ = 0;         // offset of the 'movi' tag
    std::vector<std::uint8_t> index_;     // the 'idx1' entries
    std::uint32_t largestChunk_ = 0;
    long positions_ = 0;                  // frame positions filled
    long lastStart_ = -1;                 // position of the last frame written
    long step_ = 1;                       // its distance from the one before
};

}  // namespace plat::avi
