// The report movie on the layer's AVI calls: one video stream at 10 frames
// per second, made with the first frame after the compression was chosen.
#include "editor/animation/movie_writer.h"

#include <cerrno>

#include "core/winutil.h"
#include "graphics/dib.h"
#include "platform/media/avi.h"
#include "platform/user/msgbox.h"

namespace {

// The file is opened in the constructor, the stream waits for the first frame because its size and
// colours describe the format, and the destructor closes what was opened. After a failed open or a
// cancelled choice each further WriteFrame returns 0 without another message.
class AviMovieWriter : public MovieWriter {
public:
    explicit AviMovieWriter(const STRING& fileName)
    {
        AVIFileInit();
        if (AVIFileOpen(&file_, fileName.c_str(), OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK) {
            file_ = nullptr;
            MessageBox(nullptr, "AVIFileOpen", "AVI", MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // Completes the movie; one that had frames and could not be completed
    // is reported, unless a failed frame was already (the old file of that
    // name stays).
    ~AviMovieWriter() override
    {
        // Released from the inside out: the compressed stream was made on the raw one, and the raw
        // one in the file, which is closed last.
        if (compressed_)
            AVIStreamRelease(compressed_);
        if (raw_)
            AVIStreamRelease(raw_);
        if (file_ && AVIFileClose(file_) != AVIERR_OK && frames_ > 0 && !writeFailed_) {
            const STRING text = WithSystemReason("AVIFileClose", errno);
            MessageBox(nullptr, text.c_str(), "AVI", MB_OK | MB_ICONEXCLAMATION);
        }
        AVIFileExit();
    }

    int WriteFrame(TODib& frame, int step) override
    {
        if (!file_ || cancelled_ || (!compressed_ && !CreateStream(frame)))
            return 0;
        // With step 3 the first frames land at 0, 3 and 6. Each one is a key frame, so none
        // depends on the one before.
        const HRESULT written = AVIStreamWrite(compressed_, LONG(frames_) * step, 1, frame.GetBits(),
                                               LONG(frame.BitsSize()), AVIIF_KEYFRAME, nullptr, nullptr);
        if (written != AVIERR_OK) {
            writeFailed_ = true;
            MessageBox(nullptr, "AVIStreamWrite", "AVI", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Counted only after a successful write, so a failed frame leaves no gap in the positions.
        ++frames_;
        return 1;
    }

private:
    bool CreateStream(TODib& frame)
    {
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        // Rate divided by scale is the frame rate: 10 / 1 gives 10 per second.
        info.dwScale = 1;
        info.dwRate = 10;
        info.dwSuggestedBufferSize = DWORD(frame.BitsSize());
        info.rcFrame = {0, 0, frame.Width(), frame.Height()};
        if (AVIFileCreateStream(file_, &raw_, &info) != AVIERR_OK) {
            raw_ = nullptr;
            return false;
        }
        AVICOMPRESSOPTIONS options{};
        AVICOMPRESSOPTIONS* choices[1] = {&options};
        if (!AVISaveOptions(nullptr, 0, 1, &raw_, choices)) {
            // Remembered so that the next frame does not open the options dialog again.
            cancelled_ = true;
            MessageBox(nullptr, "User Cancel", "AVI", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        if (AVIMakeCompressedStream(&compressed_, raw_, &options, nullptr) != AVIERR_OK) {
            compressed_ = nullptr;
            return false;
        }
        const BITMAPINFO* format = frame.GetInfo();
        // The format is the header plus 4 bytes for each palette entry: a 40-byte header with 256
        // colours makes 1064 bytes.
        const LONG size = LONG(format->bmiHeader.biSize + 4 * frame.NumColors());
        return AVIStreamSetFormat(compressed_, 0, format, size) == AVIERR_OK;
    }

    PAVIFILE file_ = nullptr;
    PAVISTREAM raw_ = nullptr;
    PAVISTREAM compressed_ = nullptr;
    int frames_ = 0;
    bool cancelled_ = false;
    bool writeFailed_ = false;
};

}  // namespace

std::unique_ptr<MovieWriter> CreateAviMovieWriter(const STRING& fileName)
{
    return std::make_unique<AviMovieWriter>(fileName);
}
