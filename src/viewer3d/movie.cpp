// The movie writer on the layer's AVIFile calls, the viewers' one open
// recording and its frames in the element palette's colours.
#include "viewer3d/movie.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/winutil.h"
#include "graphics/dib.h"
#include "graphics/element_palette.h"
#include "platform/user/cursor.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "ui/file_chooser.h"

namespace {

// The first version with the movie services the writer needs (1.10).
constexpr DWORD kLastTooOldVersion = 0x109FFFF;
constexpr UINT kCreateWrite = OF_CREATE | OF_WRITE;  // 4097

LONG ImageSize(const BITMAPINFOHEADER& header)
{
    if (header.biSizeImage)
        return LONG(header.biSizeImage);
    // Rows are padded to whole groups of 4 bytes: 101 pixels of 24 bits are 2424 bits, which (2424
    // + 31) / 32 * 4 turns into 304 bytes. The height may be negative for a top-down picture,
    // hence the absolute value below.
    const LONG stride = (LONG(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    return stride * std::abs(LONG(header.biHeight));
}

LONG ColoursInUse(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount > 8)
        return 0;
    // A count of 0 in the header means the full table, so 8 bits give 256 colours.
    return header.biClrUsed ? LONG(header.biClrUsed) : LONG(1) << header.biBitCount;
}

void ShowCallName(const char* call)
{
    MessageBox(nullptr, call, "", MB_OK);
}

// The palette's entries in order as the picture's colour table; the rest of
// the table black.
void SetColourTable(TDib& picture, const TPalette& palette)
{
    const int entries = palette.GetNumEntries();
    // A count below zero would become a huge size once unsigned, so it is cut to an empty list,
    // which leaves the whole table black.
    std::vector<PALETTEENTRY> colours(std::size_t(entries > 0 ? entries : 0));
    if (!colours.empty())
        palette.GetPaletteEntries(0, WORD(colours.size()), colours.data());
    RGBQUAD* table = picture.GetColors();
    for (int i = 0; i < picture.NumColors(); ++i) {
        const PALETTEENTRY e = std::size_t(i) < colours.size() ? colours[std::size_t(i)] : PALETTEENTRY{};
        // A palette entry starts with red and a table entry with blue, so the fields are set in
        // swapped order.
        table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
}

// Sole owner of the shared recording; resetting or replacing the pointer runs the destructor,
// which completes the movie.
std::unique_ptr<TOAviStream>& Recording()
{
    static std::unique_ptr<TOAviStream> recording;
    return recording;
}

}  // namespace

TOAviStream::TOAviStream(const char* fileName)
{
    if (VideoForWindowsVersion() <= kLastTooOldVersion) {
        MessageBeep(MB_ICONHAND);
        MessageBox(nullptr, "Version To Old", "Aplication error", MB_OK | MB_ICONERROR);
        return;
    }
    AVIFileInit();
    result = AVIFileOpen(&file, fileName, kCreateWrite, nullptr);
    if (result != AVIERR_OK) {
        // A null file marks the object as unusable: WriteFrame returns 0 and the destructor leaves
        // at once. That is why AVIFileExit must be called here, to balance AVIFileInit.
        file = nullptr;
        AVIFileExit();
        ShowCallName("AVIFileOpen");
    }
}

TOAviStream::~TOAviStream()
{
    if (!file)
        return;
    // The streams belong to the file and are let go before it is closed.
    ReleaseStreams();
    // A movie whose frames were all written but that could not take its
    // name is lost: say so (a failed write was reported already).
    if (AVIFileClose(file) != AVIERR_OK && frameCount > 0 && !writeFailed) {
        const STRING text = WithSystemReason("AVIFileClose", errno);
        ShowCallName(text.c_str());
    }
    AVIFileExit();
}

void TOAviStream::ReleaseStreams()
{
    // The compressed stream was made on top of the raw one and goes first. Either may be null when
    // the codec choice was cancelled or no frame was written.
    if (compressedStream)
        AVIStreamRelease(compressedStream);
    if (rawStream)
        AVIStreamRelease(rawStream);
    compressedStream = rawStream = nullptr;
}

// Returns 0 so that a caller can report and leave in one statement.
int TOAviStream::Failed(const char* call, HRESULT code)
{
    result = code;
    ShowCallName(call);
    return 0;
}

int TOAviStream::CreateVideoStream(const BITMAPINFOHEADER& header)
{
    streamInfo = AVISTREAMINFO{};
    streamInfo.fccType = streamtypeVIDEO;
    // Rate over scale gives the frames per second, 10 / 1.
    streamInfo.dwScale = 1;
    streamInfo.dwRate = 10;
    streamInfo.dwSuggestedBufferSize = DWORD(ImageSize(header));
    streamInfo.rcFrame = {0, 0, LONG(header.biWidth), std::abs(LONG(header.biHeight))};
    // A stream made by an earlier try whose codec was cancelled is asked
    // again: the file holds one stream.
    if (!rawStream) {
        if (const HRESULT made = AVIFileCreateStream(file, &rawStream, &streamInfo); made != AVIERR_OK) {
            rawStream = nullptr;
            return Failed("AVIFileCreateStream", made);
        }
    }
    AVICOMPRESSOPTIONS options{};
    AVICOMPRESSOPTIONS* choices[1] = {&options};
    // Shows the codec dialog. After a cancel, rawStream stays open and compressedStream null, so
    // the next WriteFrame comes back here and asks again.
    if (!AVISaveOptions(nullptr, 0, 1, &rawStream, choices)) {
        MessageBox(nullptr, "User Cancel", "AVI", MB_OK);
        return 0;
    }
    if (const HRESULT made = AVIMakeCompressedStream(&compressedStream, rawStream, &options, nullptr);
        made != AVIERR_OK) {
        compressedStream = nullptr;
        return Failed("AVIMakeCompressedStream", made);
    }
    // The format is the header plus 4 bytes for each colour: 40 + 4 * 256 = 1064 for a full 8-bit
    // table, and the header alone above 8 bits. The table must directly follow the header in
    // memory, as this many bytes are read from its address.
    const LONG formatSize = LONG(header.biSize) + 4 * ColoursInUse(header);
    if (const HRESULT set = AVIStreamSetFormat(compressedStream, 0, &header, formatSize); set != AVIERR_OK) {
        AVIStreamRelease(compressedStream);
        // Cleared because WriteFrame takes a non-null compressedStream as ready for frames.
        compressedStream = nullptr;
        return Failed("AVIStreamSetFormat", set);
    }
    result = AVIERR_OK;
    return 1;
}

int TOAviStream::WriteFrame(TDib& picture, int step)
{
    const BITMAPINFOHEADER* header = picture.GetInfoHeader();
    if (!file || !header)
        return 0;
    if (!compressedStream && !CreateVideoStream(*header))
        return 0;
    // With step 3 the frames go to positions 0, 3, 6, so each picture stays for three frame times.
    // The product is formed in 64 bits so that one too large for LONG is refused instead of
    // wrapping.
    const long long position = static_cast<long long>(step) * frameCount;
    result = position < 0 || position > std::numeric_limits<LONG>::max()
                 ? AVIERR_BADPARAM
                 : AVIStreamWrite(compressedStream, LONG(position), 1, picture.GetBits(), ImageSize(*header),
                                  AVIIF_KEYFRAME, nullptr, nullptr);
    if (result != AVIERR_OK) {
        // Keeps the destructor from reporting the same lost movie a second time.
        writeFailed = true;
        return Failed("AVIStreamWrite", result);
    }
    // Counted only after a successful write, so a failed frame leaves no gap in the positions.
    ++frameCount;
    return 1;
}

std::unique_ptr<TODib> ConvertToPaletteDib(const TDib& picture, const TPalette& palette)
{
    const int bytesPerPixel = picture.BitsPixel() / 8;
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return nullptr;
    const int width = picture.Width(), height = picture.Height();
    auto copy = std::make_unique<TODib>(width, height, 256);
    SetColourTable(*copy, palette);
    // Pictures hold few colours: each one is searched once.
    std::unordered_map<COLORREF, BYTE> nearest;
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = picture.ScanLine(picture.IsTopDown() ? y : height - 1 - y);
        unsigned char* to = copy->ScanLine(height - 1 - y);
        for (int x = 0; x < width; ++x, from += bytesPerPixel) {
            // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
            const COLORREF colour = RGB(from[2], from[1], from[0]);
            // Inserts a placeholder 0 only for a colour not met before; the palette search then
            // replaces it, and later pixels of that colour reuse the index.
            auto [entry, isNew] = nearest.try_emplace(colour, 0);
            if (isNew)
                entry->second = BYTE(palette.GetNearestPaletteIndex(colour));
            to[x] = entry->second;
        }
    }
    return copy;
}

TOAviStream* OpenRecording()
{
    return Recording().get();
}

void StartRecording(const char* path)
{
    // Must come first: otherwise the new object would be constructed while the old movie was still
    // open, which matters when both use the same path.
    CloseRecording();
    Recording() = std::make_unique<TOAviStream>(path);
}

void CloseRecording()
{
    Recording().reset();
}

bool StartAnimationRecording(TWindow* owner, bool trueColourPicture)
{
    if (trueColourPicture)
        MessageBox(owner ? owner->GetHandle() : nullptr, "This function works faster in 256-color mode", "Animation",
                   MB_OK | MB_ICONINFORMATION);
    TFileName chooser(owner, MovieFilter, 1);
    chooser.SetDefaultExt("avi");
    const STRING path = chooser.Execute();
    if (path.empty())
        return false;
    // True means that a file was chosen, not that it could be opened; after a failed opening the
    // recording exists but each write returns 0.
    StartRecording(path.c_str());
    return true;
}

int WriteRecordingFrame(const TDib& picture, int step)
{
    TOAviStream* recording = OpenRecording();
    if (!recording)
        return 0;
    if (picture.BitsPixel() > 8) {
        const std::unique_ptr<TODib> converted = ConvertToPaletteDib(picture, ElementPalette());
        return converted ? recording->WriteFrame(*converted, step) : 0;
    }
    // The renderer's picture is const and may still be on show, so the usage and colour table are
    // changed on a copy.
    TODib copy(picture);
    copy.SetUsage(DIB_RGB_COLORS);
    SetColourTable(copy, ElementPalette());
    return recording->WriteFrame(copy, step);
}

int WriteRedrawFrame(const TDib& picture)
{
    // Tested before the beep, so ordinary redraws without a recording stay silent.
    if (!OpenRecording())
        return 0;
    MessageBeep(MB_SIMPLEBEEP);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int written = WriteRecordingFrame(picture, 1);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return written;
}

void RecordSystemRotation(const std::function<int(int step)>& writeFrame,
                          const std::function<void(int command, double angle)>& rotate)
{
    TAnimationSettings settings;
    if (!ReadAnimationSettings(settings)) {
        MessageBox(nullptr, "File View_3D.ini is not found", "Animation", MB_OK | MB_ICONINFORMATION);
        // The caller has already opened the recording, so it is closed on this path too; otherwise
        // it would stay open for later redraws.
        CloseRecording();
        return;
    }
    const struct {
        int command;
        double angle;
    } turns[3] = {{CM_ROTATE_X, settings.RotStep_x}, {CM_ROTATE_Y, settings.RotStep_y}, {CM_ROTATE_Z, settings.RotStep_z}};
    for (int i = 0; i < settings.nRotStep; ++i) {
        // Writing comes before turning, so the first frame shows the starting position and the
        // turns after the last frame are not recorded.
        if (!writeFrame(settings.nFrameRepeat))
            break;
        // With 36 frames, those numbered 0 to 18 are followed by forward turns and 19 to 35 by
        // backward ones.
        const bool back = settings.IsGoBack && i > settings.nRotStep / 2;
        for (int k = 0; k < 3; ++k) {
            // Turns about different axes do not commute: x, y, z is undone only by z, y, x with
            // negated angles, which 2 - k provides.
            const auto& turn = turns[back ? 2 - k : k];
            if (turn.angle != 0)
                rotate(turn.command, back ? -turn.angle : turn.angle);
        }
    }
    CloseRecording();
}
