#pragma once
// Movie writing with the AVIFile calls: one video stream, written as a RIFF
// AVI 1.0 file with uncompressed or Motion-JPEG frames. Every call returns
// AVIERR_OK (0) on success and a failure code otherwise, except the
// releases (the count of references left) and AVISaveOptions (TRUE for OK).

#include <cstdint>
#include <functional>

#include "platform/media/avi_riff.h"
#include "platform/system/win32types.h"

struct AviFileHandle;
struct AviStreamHandle;
typedef AviFileHandle* PAVIFILE;
typedef AviStreamHandle* PAVISTREAM;
typedef LONG HRESULT;
typedef std::uint32_t ULONG;

constexpr DWORD mmioFOURCC(char a, char b, char c, char d)
{
    return plat::avi::FourCC(a, b, c, d);
}

constexpr DWORD streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
constexpr DWORD comptypeDIB = mmioFOURCC('D', 'I', 'B', ' ');

constexpr HRESULT MAKE_AVIERR(int error)
{
    return HRESULT(0x80040000u | std::uint32_t(0x4000 + error));
}
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MAKE_AVIERR(101);
constexpr HRESULT AVIERR_BADFORMAT = MAKE_AVIERR(102);
constexpr HRESULT AVIERR_MEMORY = MAKE_AVIERR(103);
constexpr HRESULT AVIERR_BADFLAGS = MAKE_AVIERR(105);
constexpr HRESULT AVIERR_BADPARAM = MAKE_AVIERR(106);
constexpr HRESULT AVIERR_BADSIZE = MAKE_AVIERR(107);
constexpr HRESULT AVIERR_BADHANDLE = MAKE_AVIERR(108);
constexpr HRESULT AVIERR_FILEWRITE = MAKE_AVIERR(110);
constexpr HRESULT AVIERR_FILEOPEN = MAKE_AVIERR(111);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MAKE_AVIERR(113);

// Open modes: the movie is always written new.
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

constexpr DWORD AVIIF_KEYFRAME = 0x10;

// The stream's description; the writer uses type, scale, rate, suggested
// buffer size and the frame rectangle.
struct AVISTREAMINFO {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};

// The codec choice: fccHandler 0 or comptypeDIB (uncompressed) or 'MJPG',
// dwQuality 0 ... 10000 (anything above: the codec's default).
struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
// dwFlags: the options hold a choice (the codec dialog starts from it).
constexpr DWORD AVICOMPRESSF_VALID = 0x00000008;

// 1.10: the movie services the program needs.
DWORD VideoForWindowsVersion();

void AVIFileInit();
void AVIFileExit();

// Creates the movie at name (mode OF_CREATE | OF_WRITE; handler ignored).
// The file appears under its name, complete, when the file and its streams
// are released; until then, and for good when no frame was written, an
// existing file of that name stays as it was.
HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR name, UINT mode, const void* handler);
ULONG AVIFileRelease(PAVIFILE file);
// AVIFileRelease after the file's streams were released, telling how the
// movie ended: AVIERR_OK when it took its name complete, AVIERR_FILEWRITE
// when it could not be completed (no frame written, a failed write, flush
// or rename: a file of that name is then as it was and errno tells why),
// AVIERR_BADHANDLE for a handle not open or one whose streams are still
// held (then nothing is released).
HRESULT AVIFileClose(PAVIFILE file);

// The movie's one video stream.
HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info);
// Asks for the codec of the stream (one stream) in the codec dialog, or the
// answerer when there is one: FALSE when cancelled.
BOOL AVISaveOptions(HWND owner, UINT flags, int streams, PAVISTREAM* stream,
                   AVICOMPRESSOPTIONS** options);
// A second handle on the stream that compresses with the chosen codec.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                const AVICOMPRESSOPTIONS* options, const void* handler);
// The frames' bitmap header and colour table (8 or 24 bits, uncompressed).
// At position 0 it fixes the movie's format. At a later position it gives
// the size of the frames written from then on; a frame of another size than
// the movie's is cropped or padded with black at its top left.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size);
// Writes one frame at position start. Positions skipped since the previous
// frame show that frame again; closing adds the same repeat after the last
// frame. The file stays below 1 GiB: a frame that would pass it fails.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer,
                       LONG bufferSize, DWORD flags, LONG* samplesWritten, LONG* bytesWritten);
ULONG AVIStreamRelease(PAVISTREAM stream);

namespace plat::test {
// Answers AVISaveOptions instead of the codec dialog: gets the options to
// fill and returns TRUE (OK) or FALSE (cancel). An empty function removes it.
void SetCodecAnswerer(std::function<BOOL(AVICOMPRESSOPTIONS& options)> answerer);
// The AVIFile call of that name ("AVIFileOpen", "AVIFileCreateStream",
// "AVIMakeCompressedStream", "AVIStreamSetFormat", "AVIStreamWrite") fails
// with AVIERR_FILEWRITE, having changed nothing, until FailAviCall(nullptr).
void FailAviCall(const char* name);
// VideoForWindowsVersion returns version; 0 gives the layer's own back.
void SetVideoForWindowsVersion(DWORD version);
}  // namespace plat::test
