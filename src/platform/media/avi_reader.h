#pragma once
// Reads RIFF AVI 1.0 movies with one video stream of uncompressed ('DIB ')
// or Motion-JPEG ('MJPG') frames and an index. The file comes from outside:
// any other or damaged file is refused, and nothing is read outside it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/avi_format.h"

namespace plat {

class AviReader {
public:
    // Byte access to the movie: a file or a block of memory.
    class Source {
    public:
        virtual ~Source() = default;
        virtual std::uint64_t Size() const = 0;
        // False unless all size bytes at offset exist and were read.
        virtual bool Read(std::uint64_t offset, std::size_t size, void* out) const = 0;
    };

    // Nothing when the file cannot be opened or holds no movie this reader
    // accepts.
    static std::unique_ptr<AviReader> OpenFile(const std::string& path);
    // The same over memory; the bytes must outlive the reader.
    static std::unique_ptr<AviReader> OpenMemory(const void* data, std::size_t size);

    // The frames' format: size, bits, codec, colour table.
    const avi::DibFormat& Format() const { return format_; }
    int FrameCount() const { return int(frames_.size()); }
    // Frame time as the stream header gives it: scale / rate seconds.
    std::uint32_t Scale() const { return scale_; }
    std::uint32_t Rate() const { return rate_; }

    // The bytes stored for frame k: the DIB's bits or the JPEG data.
    bool ReadFrameData(int k, std::vector<std::uint8_t>& data) const;
    // Frame k as width x height pixels 0x00RRGGBB, top row first.
    bool ReadFramePixels(int k, std::vector<std::uint32_t>& pixels) const;

private:
    struct Frame {
        std::uint64_t offset;  // of the frame's data
        std::uint32_t size;
    };
    explicit AviReader(std::unique_ptr<Source> source) : source_(std::move(source)) {}
    static std::unique_ptr<AviReader> Open(std::unique_ptr<Source> source);
    bool ParseFile();
    bool ParseHeaders(std::uint64_t begin, std::uint64_t end);
    bool ParseStream(std::uint64_t begin, std::uint64_t end);
    bool ParseIndex(std::uint64_t begin, std::uint32_t size, std::uint64_t movi,
                    std::uint64_t moviEnd);

    std::unique_ptr<Source> source_;
    avi::DibFormat format_;
    std::uint32_t scale_ = 0;
    std::uint32_t rate_ = 0;
    std::vector<Frame> frames_;
};

}  // namespace plat
