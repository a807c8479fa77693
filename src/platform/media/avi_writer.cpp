/*
 * Stores frames one after another as an AVI file and gathers what the closing index and headers
 * need. Calls go in the order Create, SetCodec if wanted, SetFormat, Write for the frames, Finish.
 * Write has Encode put a frame's stored form into chunk_, and WriteChunk appends chunk_ once for
 * every position the frame fills. The headers go out first with provisional sizes, and Finish
 * overwrites them in place once the totals are known. Destroying a writer that has not finished
 * drops its temporary file.
 */
#include "platform/media/avi_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/media/avi_jpeg.h"
#include "platform/media/avi_riff.h"
#include "platform/system/safefile.h"

namespace plat::avi {
namespace {

// Offsets in the file of the fixed headers, which the writer lays out as
// RIFF('AVI ' LIST('hdrl' avih LIST('strl' strh strf)) LIST('movi' ...) idx1).
constexpr std::size_t kAvihData = 32;
// The avih data ends at 32 + 56 = 88; LIST, its size and 'strl' take 12 bytes, the strh tag and
// size 8 more.
constexpr std::size_t kStrhData = 108;
constexpr std::size_t kStrfData = 172;

constexpr std::uint32_t kDefaultQuality = 75;

// The palette entry nearest to black, the lowest on ties.
std::uint8_t BlackIndex(const std::vector<std::uint32_t>& palette)
{
    std::size_t best = 0;
    // One more than the distance of white, so that the first entry is taken whatever its colour;
    // an empty palette gives index 0.
    int bestDistance = 3 * 255 * 255 + 1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int r = int(palette[i] >> 16 & 0xFF);
        const int g = int(palette[i] >> 8 & 0xFF);
        const int b = int(palette[i] & 0xFF);
        const int distance = r * r + g * g + b * b;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return std::uint8_t(best);
}

std::int16_t Clamp16(std::int32_t v)
{
    return std::int16_t(std::clamp<std::int32_t>(v, -32768, 32767));
}

}  // namespace

// Picks a name beside path so that the later rename stays within one directory. The process id and
// a growing serial give each attempt a new name, and O_EXCL refuses one that exists, so no other
// file is overwritten; just that refusal leads to another attempt.
HRESULT Writer::Create(const std::string& path, std::unique_ptr<Writer>& writer,
                       std::uint64_t sizeLimit)
{
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary =
            path + "." + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return AVIERR_FILEOPEN;
        std::FILE* file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            unlink(temporary.c_str());
            return AVIERR_FILEOPEN;
        }
        writer.reset(new Writer(path, temporary, file, sizeLimit));
        return AVIERR_OK;
    }
    return AVIERR_FILEOPEN;
}

Writer::~Writer()
{
    if (file_) {
        std::fclose(file_);
        unlink(temporary_.c_str());
    }
}

void Writer::SetStreamInfo(const AVISTREAMINFO& info)
{
    info_ = info;
}

HRESULT Writer::SetCodec(std::uint32_t handler, std::uint32_t quality)
{
    if (formatSet_)
        return AVIERR_UNSUPPORTED;
    const bool jpeg = handler == kMjpg || handler == FourCC('m', 'j', 'p', 'g');
    if (handler != 0 && handler != kDib && !jpeg)
        return AVIERR_NOCOMPRESSOR;
    jpeg_ = jpeg;
    // The caller's 0 to 10000 becomes the encoder's 0 to 100: 8250 gives 82, while 10001 or more
    // gives 75.
    quality_ = int(quality <= 10000 ? quality / 100 : kDefaultQuality);
    return AVIERR_OK;
}

// The format given for position 0 before any frame becomes the movie's own; a later one only
// describes the frames that follow, which Encode fits into the movie's size. Such a change may not
// begin at a position already filled.
HRESULT Writer::SetFormat(long position, const void* format, long size)
{
    DibFormat given;
    if (position < 0 || size < 0)
        return AVIERR_BADPARAM;
    if (!ParseDibFormat(static_cast<const std::uint8_t*>(format), std::size_t(size), false, given))
        return AVIERR_BADFORMAT;
    if (positions_ == 0 && position == 0) {
        movie_ = given;
        movie_.topDown = false;
        if (jpeg_) {
            movie_.bitCount = 24;
            movie_.compression = kMjpg;
            movie_.palette.clear();
        }
        streamFormat_ = DibFormatBytes(movie_);
        formatSet_ = true;
    } else if (!formatSet_ || position < positions_) {
        return AVIERR_BADPARAM;
    } else if (!jpeg_ && given.bitCount != movie_.bitCount) {
        // Uncompressed rows are copied byte for byte, so the pixel size cannot change; JPEG input
        // is converted and may differ.
        return AVIERR_BADFORMAT;
    }
    input_ = std::move(given);
    return AVIERR_OK;
}

// Stores the frame for position start and fills a gap before it. After a frame at 0, one at 5
// first repeats the old chunk at 1 to 4, then writes the new one, leaving positions_ at 6 and
// step_ at 5. If the first frame comes at 3, it is encoded before the loop and also fills 0 to 2.
HRESULT Writer::Write(long start, const void* bits, long size)
{
    if (failed_)
        return AVIERR_FILEWRITE;
    if (!formatSet_)
        return AVIERR_BADFORMAT;
    if (!bits || start < positions_)
        return AVIERR_BADPARAM;
    if (size < 0 || std::size_t(size) < input_.ImageSize())
        return AVIERR_BADSIZE;
    if (size_ == 0) {
        const std::vector<std::uint8_t> headers = Headers(0, 0);
        // The headers end with the 'movi' tag, and index offsets count from it, so the first chunk
        // has offset 4.
        moviStart_ = headers.size() - 4;
        if (!Put(headers.data(), headers.size())) {
            failed_ = true;
            return AVIERR_FILEWRITE;
        }
    }

    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    const bool first = lastStart_ < 0;
    if (first && !Encode(pixels))
        return AVIERR_MEMORY;
    // The skipped positions repeat the previous frame (the first frame, before it).
    while (positions_ < start)
        if (const HRESULT result = WriteChunk(); result != AVIERR_OK)
            return result;
    if (!first && !Encode(pixels))
        return AVIERR_MEMORY;
    if (const HRESULT result = WriteChunk(); result != AVIERR_OK)
        return result;
    step_ = first ? 1 : start - lastStart_;
    lastStart_ = start;
    return AVIERR_OK;
}

bool Writer::Encode(const std::uint8_t* bits)
{
    const int rows = std::min(movie_.height, input_.height);
    const int columns = std::min(movie_.width, input_.width);
    if (jpeg_) {
        pixels_.assign(std::size_t(movie_.width) * std::size_t(movie_.height), 0);
        for (int y = 0; y < rows; ++y)
            RowToRgb(input_, bits, y, pixels_.data() + std::size_t(y) * std::size_t(movie_.width),
                     columns);
        std::vector<std::uint8_t> jpeg =
            EncodeJpeg(pixels_.data(), movie_.width, movie_.height, quality_);
        if (jpeg.empty())
            return false;  // the previous frame stays for the repeats
        chunk_ = std::move(jpeg);
        return true;
    }
    // Pixels the picture does not cover are black; the rows' padding stays 0.
    const std::uint8_t black = movie_.bitCount == 8 ? BlackIndex(movie_.palette) : 0;
    // The copy works in whole bytes: 100 input columns in a 160-pixel, 24-bit movie copy 300 of
    // 480 bytes and blacken 180.
    const std::size_t pixelBytes = std::size_t(movie_.bitCount / 8);
    const std::size_t rowBytes = std::size_t(movie_.width) * pixelBytes;
    const std::size_t copied = std::size_t(columns) * pixelBytes;
    chunk_.assign(movie_.ImageSize(), 0);
    for (int y = 0; y < movie_.height; ++y) {
        std::uint8_t* row = movie_.Row(chunk_.data(), y);
        const std::size_t from = y < rows ? copied : 0;
        if (from > 0)
            std::memcpy(row, input_.Row(bits, y), from);
        std::memset(row + from, black, rowBytes - from);
    }
    return true;
}

// Appends chunk_ and its index entry. Without room it refuses before touching the file and leaves
// failed_ false, so the movie so far can still be finished.
HRESULT Writer::WriteChunk()
{
    const auto length = std::uint32_t(chunk_.size());
    // Chunks start at even offsets: 101 bytes take 8 + 101 + 1 = 110, though the length field says
    // 101.
    const std::uint64_t stored = 8 + std::uint64_t(length) + (length & 1);
    // Room for this chunk, its index entry and the index's own header.
    if (size_ + stored + index_.size() + kIndexEntrySize + 8 > sizeLimit_)
        return AVIERR_FILEWRITE;
    const std::uint32_t id = jpeg_ ? kCompressedChunk : kUncompressedChunk;
    std::uint8_t header[8];
    Put32(header, id);
    Put32(header + 4, length);
    std::uint8_t entry[kIndexEntrySize];
    Put32(entry, id);
    Put32(entry + 4, kKeyFrame);
    Put32(entry + 8, std::uint32_t(size_ - moviStart_));
    Put32(entry + 12, length);
    const std::uint8_t pad = 0;
    if (!Put(header, 8) || !Put(chunk_.data(), length) || ((length & 1) && !Put(&pad, 1))) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    index_.insert(index_.end(), entry, entry + kIndexEntrySize);
    largestChunk_ = std::max(largestChunk_, length);
    ++positions_;
    return AVIERR_OK;
}

bool Writer::Put(const void* data, std::size_t size)
{
    if (size > 0 && std::fwrite(data, 1, size, file_) != size)
        return false;
    size_ += size;
    return true;
}

// The headers up to and with the 'movi' tag, for a movie whose file ends at
// end and whose frames end at moviEnd.
std::vector<std::uint8_t> Writer::Headers(std::uint64_t end, std::uint64_t moviEnd) const
{
    const auto formatSize = std::uint32_t(streamFormat_.size());
    // With a 40-byte format the list starts at 212 and the headers take 224 bytes. The length
    // depends on streamFormat_ alone, which lets Finish overwrite the first version.
    const std::size_t moviList = kStrfData + formatSize;
    std::vector<std::uint8_t> h(moviList + 12, 0);
    std::uint8_t* p = h.data();
    const std::uint32_t scale = info_.dwScale ? info_.dwScale : 1;
    const std::uint32_t rate = info_.dwRate ? info_.dwRate : 10;
    const std::uint32_t buffer = std::max(info_.dwSuggestedBufferSize, largestChunk_);
    const std::uint64_t bytesPerSecond = std::uint64_t(largestChunk_) * rate / scale;

    Put32(p, kRiff);
    // Sizes leave out the tag and the size field themselves. An end of 0, before any frame, counts
    // as the end of the headers.
    Put32(p + 4, std::uint32_t(std::max<std::uint64_t>(end, h.size()) - 8));
    Put32(p + 8, kAvi);
    Put32(p + 12, kList);
    Put32(p + 16, std::uint32_t(moviList - 20));
    Put32(p + 20, kHdrl);
    Put32(p + 24, kAvih);
    Put32(p + 28, kAvihSize);
    std::uint8_t* avih = p + kAvihData;
    Put32(avih, std::uint32_t(std::uint64_t(1'000'000) * scale / rate));
    Put32(avih + 4, std::uint32_t(std::min<std::uint64_t>(bytesPerSecond, 0xFFFFFFFF)));
    Put32(avih + 12, kHasIndex);
    Put32(avih + 16, std::uint32_t(positions_));
    Put32(avih + 24, 1);
    Put32(avih + 28, buffer);
    Put32(avih + 32, std::uint32_t(movie_.width));
    Put32(avih + 36, std::uint32_t(movie_.height));
    Put32(p + 88, kList);
    Put32(p + 92, std::uint32_t(moviList - 96));
    Put32(p + 96, kStrl);
    Put32(p + 100, kStrh);
    Put32(p + 104, kStrhSize);
    std::uint8_t* strh = p + kStrhData;
    Put32(strh, kVids);
    Put32(strh + 4, jpeg_ ? kMjpg : kDib);
    Put32(strh + 20, scale);
    Put32(strh + 24, rate);
    Put32(strh + 32, std::uint32_t(positions_));
    Put32(strh + 36, buffer);
    Put32(strh + 40, jpeg_ ? std::uint32_t(quality_) * 100 : 0xFFFFFFFF);
    const auto& frame = info_.rcFrame;
    const bool given = frame.right > frame.left && frame.bottom > frame.top;
    Put16(strh + 48, std::uint16_t(Clamp16(given ? frame.left : 0)));
    Put16(strh + 50, std::uint16_t(Clamp16(given ? frame.top : 0)));
    Put16(strh + 52, std::uint16_t(Clamp16(given ? frame.right : movie_.width)));
    Put16(strh + 54, std::uint16_t(Clamp16(given ? frame.bottom : movie_.height)));
    Put32(p + 164, kStrf);
    Put32(p + 168, formatSize);
    std::memcpy(p + kStrfData, streamFormat_.data(), formatSize);
    Put32(p + moviList, kList);
    const std::uint64_t frames = std::max<std::uint64_t>(moviEnd, h.size()) - moviList - 8;
    Put32(p + moviList + 4, std::uint32_t(frames));
    Put32(p + moviList + 8, kMovi);
    return h;
}

// Call it once: it closes the file whatever happens. After frames at 0 and 5, step_ is 5 and the
// last frame is repeated at 6 to 9, which makes 10 positions. A movie without a frame fails.
bool Writer::Finish()
{
    bool ok = !failed_ && positions_ > 0;
    // The last picture lasts as long as each one before it (short of the
    // size limit; a failed write loses the movie).
    for (long i = 1; ok && i < step_ && WriteChunk() == AVIERR_OK; ++i) {
    }
    ok = ok && !failed_;
    if (ok) {
        const std::uint64_t moviEnd = size_;
        std::uint8_t header[8];
        Put32(header, kIdx1);
        Put32(header + 4, std::uint32_t(index_.size()));
        ok = Put(header, 8) && Put(index_.data(), index_.size());
        const std::vector<std::uint8_t> headers = Headers(size_, moviEnd);
        ok = ok && std::fseek(file_, 0, SEEK_SET) == 0 &&
             std::fwrite(headers.data(), 1, headers.size(), file_) == headers.size();
    }
    // stdio's buffer must reach the descriptor before the sync, and the sync comes before the
    // rename so that the movie's name does not point to unwritten data.
    ok = ok && std::fflush(file_) == 0 && plat::SyncToDisk(fileno(file_));
    // fclose and unlink may change errno, so the earlier value is kept for the caller.
    int error = errno;
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), path_.c_str()) == 0)
        return true;
    if (ok)
        error = errno;
    unlink(temporary_.c_str());
    errno = error;
    return false;
}

}  // namespace plat::avi
