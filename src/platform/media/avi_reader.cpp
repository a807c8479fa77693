/*
 * Opens a movie from a file or from memory, checks its structure and then gives out single frames
 * by number. Open runs ParseFile, which walks the chunks, has ParseHeaders and ParseStream take
 * the rate and picture format, and lets ParseIndex test each video entry against the chunk it
 * names. A reader is returned only when all these steps succeed, and the frame calls rely on what
 * they checked. Bytes come through a Source, whose Read delivers the full amount or returns false.
 */
#include "platform/media/avi_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/media/avi_jpeg.h"
#include "platform/media/avi_riff.h"

namespace plat {
namespace {

using namespace avi;

// Keeps the pointer and copies nothing, so the memory must stay valid as long as the reader.
class MemorySource : public AviReader::Source {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size)
    {
    }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, std::size_t size, void* out) const override
    {
        // The size is compared with what is left after offset, because offset + size could wrap
        // around.
        if (offset > size_ || size > size_ - offset)
            return false;
        // memcpy must not be given a null pointer even for 0 bytes, hence the test.
        if (size > 0)
            std::memcpy(out, data_ + offset, size);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Owns the descriptor from construction on and closes it. The size is the one taken at opening and
// is not refreshed.
class FileSource : public AviReader::Source {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { close(fd_); }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, std::size_t size, void* out) const override
    {
        if (offset > size_ || size > size_ - offset)
            return false;
        auto* p = static_cast<std::uint8_t*>(out);
        // pread may deliver fewer bytes than asked or be interrupted by a signal, so it is
        // repeated until the request is filled.
        while (size > 0) {
            const ssize_t got = pread(fd_, p, size, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            // 0 means the end of the file came before the size noted at opening, as when the file
            // was shortened since.
            if (got <= 0)
                return false;
            p += got;
            offset += std::uint64_t(got);
            size -= std::size_t(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// Calls visit(id, data offset, size) for each chunk lying in [begin, end).
// False when a chunk reaches past end or visit refuses it.
template <class Visit>
bool ForEachChunk(const AviReader::Source& source, std::uint64_t begin, std::uint64_t end,
                  Visit visit)
{
    std::uint64_t pos = begin;
    // Up to 7 bytes left at the end are too few for a header and are ignored. The first test
    // guards the subtraction, since the padding below can put pos one past end.
    while (pos <= end && end - pos >= 8) {
        std::uint8_t header[8];
        if (!source.Read(pos, 8, header))
            return false;
        const std::uint32_t id = Get32(header);
        const std::uint32_t size = Get32(header + 4);
        const std::uint64_t data = pos + 8;
        if (size > end - data || !visit(id, data, size))
            return false;
        // Chunks start at even distances: data at 20 with size 5 ends at 25, and the next header
        // is at 26. If end is 25, the walk stops there without an error.
        pos = data + size + (size & 1);
    }
    return true;
}

// The list type of a LIST chunk; 0 for any other chunk.
std::uint32_t ListType(const AviReader::Source& source, std::uint32_t id, std::uint64_t data,
                       std::uint32_t size)
{
    std::uint8_t type[4];
    // A list whose type cannot be read also gives 0 and is then treated as an unknown chunk.
    if (id != kList || size < 4 || !source.Read(data, 4, type))
        return 0;
    return Get32(type);
}

// Also the size of the buffer ParseStream keeps on the stack. A 40-byte header with 256 colours
// needs 40 + 1024 = 1064 bytes.
constexpr std::uint32_t kMaxFormatSize = 4096;

}  // namespace

std::unique_ptr<AviReader> AviReader::OpenFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st{};
    // The size from fstat and reads at arbitrary offsets need a regular file; a pipe offers
    // neither.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // No FileSource owns the descriptor yet, so it is closed by hand.
        close(fd);
        return nullptr;
    }
    return Open(std::make_unique<FileSource>(fd, std::uint64_t(st.st_size)));
}

std::unique_ptr<AviReader> AviReader::OpenMemory(const void* data, std::size_t size)
{
    return Open(std::make_unique<MemorySource>(data, size));
}

std::unique_ptr<AviReader> AviReader::Open(std::unique_ptr<Source> source)
{
    std::unique_ptr<AviReader> reader(new AviReader(std::move(source)));
    if (!reader->ParseFile())
        return nullptr;
    return reader;
}

bool AviReader::ParseFile()
{
    std::uint8_t riff[12];
    if (!source_->Read(0, 12, riff) || Get32(riff) != kRiff || Get32(riff + 8) != kAvi)
        return false;
    // The RIFF size counts from byte 8: a size of 100 puts the end at 108. A source that stops
    // before that is refused, bytes after it are ignored, and an end below 12 would not even cover
    // the type tag.
    const std::uint64_t end = 8 + std::uint64_t(Get32(riff + 4));
    if (end > source_->Size() || end < 12)
        return false;

    bool headers = false;
    // 0 serves as not found for movi and index. The first chunk's header is at 12, so real data
    // starts at 20 or later.
    std::uint64_t movi = 0;
    std::uint64_t moviEnd = 0;
    std::uint64_t index = 0;
    std::uint32_t indexSize = 0;
    const bool parsed = ForEachChunk(*source_, 12, end, [&](std::uint32_t id, std::uint64_t data,
                                                           std::uint32_t size) {
        // Returning false ends the walk and refuses the movie, as a second header list, frame list
        // or index does. Chunks of other kinds are passed over.
        switch (ListType(*source_, id, data, size)) {
        case kHdrl:
            if (headers)
                return false;
            headers = true;
            // The 4 bytes skipped are the list type; the inner chunks follow it.
            return ParseHeaders(data + 4, data + size);
        case kMovi:
            if (movi)
                return false;
            movi = data;
            moviEnd = data + size;
            return true;
        default:
            if (id == kIdx1) {
                if (index)
                    return false;
                index = data;
                indexSize = size;
            }
            return true;
        }
    });
    // The index comes last because checking it needs the picture format and the bounds of the
    // frame list. The chunks themselves may therefore stand in any order.
    return parsed && headers && movi && index && ParseIndex(index, indexSize, movi, moviEnd);
}

bool AviReader::ParseHeaders(std::uint64_t begin, std::uint64_t end)
{
    bool mainHeader = false;
    int streams = 0;
    return ForEachChunk(*source_, begin, end,
                        [&](std::uint32_t id, std::uint64_t data, std::uint32_t size) {
                            if (id == kAvih) {
                                // Only the size of the main header is checked; its fields are not
                                // used.
                                mainHeader = size >= kAvihSize;
                                return mainHeader;
                            }
                            if (ListType(*source_, id, data, size) != kStrl)
                                return true;
                            // Exactly one stream is accepted, so a movie with a sound track beside
                            // the pictures is refused.
                            return ++streams == 1 && ParseStream(data + 4, data + size);
                        }) &&
           mainHeader && streams == 1;
}

bool AviReader::ParseStream(std::uint64_t begin, std::uint64_t end)
{
    bool header = false;
    bool format = false;
    return ForEachChunk(*source_, begin, end,
                        [&](std::uint32_t id, std::uint64_t data, std::uint32_t size) {
                            std::uint8_t bytes[kMaxFormatSize];
                            if (id == kStrh) {
                                // The first 48 bytes hold the fields used here: the type at 0, the
                                // scale at 20 and the rate at 24.
                                if (header || size < 48 || !source_->Read(data, 48, bytes))
                                    return false;
                                scale_ = Get32(bytes + 20);
                                rate_ = Get32(bytes + 24);
                                // Rate divided by scale is the number of frames per second, 30000
                                // / 1001 being about 29.97, so neither may be 0.
                                header = Get32(bytes) == kVids && scale_ != 0 && rate_ != 0;
                                return header;
                            }
                            if (id == kStrf) {
                                // Of a longer chunk the first 4096 bytes are read, and the header
                                // and colour table must fit in them. A second format chunk makes
                                // the next line false and refuses the stream.
                                const std::uint32_t n = std::min(size, kMaxFormatSize);
                                format = !format && source_->Read(data, n, bytes) &&
                                         ParseDibFormat(bytes, n, true, format_);
                                return format;
                            }
                            return true;
                        }) &&
           header && format;
}

bool AviReader::ParseIndex(std::uint64_t begin, std::uint32_t size, std::uint64_t movi,
                           std::uint64_t moviEnd)
{
    // An incomplete last entry is dropped: with entries of 16 bytes, 40 bytes count as 32. The
    // walk has already shown that size lies within the file, which bounds this allocation.
    std::vector<std::uint8_t> entries(size / kIndexEntrySize * kIndexEntrySize);
    if (!source_->Read(begin, entries.size(), entries.data()))
        return false;
    // Offsets count from the 'movi' tag or, in some files, from the file's start.
    std::uint64_t base = 0;
    bool baseKnown = false;
    // True when the whole chunk lies inside the frame list and its own header repeats the entry's
    // id and length. The order of the tests matters: 8 bytes must be known to remain before they
    // are subtracted.
    const auto chunkMatches = [&](std::uint64_t chunk, std::uint32_t id, std::uint32_t length) {
        std::uint8_t header[8];
        return chunk >= movi + 4 && chunk <= moviEnd && moviEnd - chunk >= 8 &&
               length <= moviEnd - chunk - 8 && source_->Read(chunk, 8, header) &&
               Get32(header) == id && Get32(header + 4) == length;
    };
    for (std::size_t i = 0; i < entries.size(); i += kIndexEntrySize) {
        const std::uint8_t* entry = entries.data() + i;
        const std::uint32_t id = Get32(entry);
        // Entries for other kinds of chunk are skipped and get no frame number.
        if (id != kUncompressedChunk && id != kCompressedChunk)
            continue;
        const std::uint32_t offset = Get32(entry + 8);
        const std::uint32_t length = Get32(entry + 12);
        // The first video entry decides for the whole index. With the tag at 220 and the first
        // chunk at 224, an offset of 4 matches as 220 + 4 and base becomes 220; an offset of 224
        // does not match there, so base becomes 0.
        if (!baseKnown) {
            baseKnown = true;
            base = chunkMatches(movi + offset, id, length) ? movi : 0;
        }
        // Tested again under the chosen base, so an index that fits neither way of counting is
        // refused, as is an empty frame.
        if (!chunkMatches(base + offset, id, length) || length == 0)
            return false;
        // Lets ReadFramePixels read each row without checking the length again. Longer data is
        // accepted and the surplus ignored.
        if (format_.compression == 0 && length < format_.ImageSize())
            return false;
        // The 8 bytes skipped are the chunk's header, so a frame covers its data alone.
        frames_.push_back({base + offset + 8, length});
    }
    return !frames_.empty();
}

bool AviReader::ReadFrameData(int k, std::vector<std::uint8_t>& data) const
{
    if (k < 0 || k >= FrameCount())
        return false;
    const Frame& frame = frames_[std::size_t(k)];
    data.resize(frame.size);
    // When this fails, data already has the frame's size but its contents must not be used.
    return source_->Read(frame.offset, frame.size, data.data());
}

bool AviReader::ReadFramePixels(int k, std::vector<std::uint32_t>& pixels) const
{
    std::vector<std::uint8_t> data;
    if (!ReadFrameData(k, data))
        return false;
    // DecodeJpeg compares the picture with the movie's size, so a frame of other dimensions fails
    // here and not at opening.
    if (format_.compression == kMjpg)
        return DecodeJpeg(data.data(), data.size(), format_.width, format_.height, pixels);
    pixels.resize(std::size_t(format_.width) * std::size_t(format_.height));
    const auto width = std::size_t(format_.width);
    // RowToRgb counts rows from the top however they are stored, so pixels comes out top row
    // first, as it does from DecodeJpeg.
    for (int y = 0; y < format_.height; ++y)
        RowToRgb(format_, data.data(), y, pixels.data() + std::size_t(y) * width, format_.width);
    return true;
}

}  // namespace plat
