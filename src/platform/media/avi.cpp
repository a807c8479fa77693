/*
 * Implements the AVIFile calls over two tables: open files by handle, each owning its writer, and
 * stream handles that lead to their file. Opening creates the writer, and the stream calls pass
 * description, codec, format and frames on to it, whichever of the stream's handles they get. The
 * movie is finished once the file is released and its last stream handle is gone, in either order.
 * The tables and the test overrides are plain globals without a lock, so the calls must not run at
 * the same time on several threads.
 */
#include "platform/media/avi.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/media/avi_options.h"
#include "platform/media/avi_writer.h"

namespace {

using plat::avi::Writer;

// Handles are numbers that are never used twice, so a released handle is
// refused instead of reaching freed memory.
struct OpenFile {
    std::unique_ptr<Writer> writer;
    bool released = false;  // by the program; closes when its streams are too
    // Stays true after the stream's handles are released, so a file cannot get a second stream
    // later.
    bool hasStream = false;
    // Counts plain and compressed handles alike, and must equal the number of entries in streams
    // that lead to this file.
    int streamHandles = 0;
};

std::map<std::uintptr_t, OpenFile> files;
std::map<std::uintptr_t, std::uintptr_t> streams;  // stream handle -> file handle
// Shared by files and streams and raised before use, so the first handle is 1 and a null handle
// matches no entry.
std::uintptr_t lastHandle = 0;
std::function<BOOL(AVICOMPRESSOPTIONS&)> codecAnswerer;
std::string failingCall;  // the call a test makes fail, or empty
DWORD reportedVersion = 0;  // the version a test reports, or 0

bool Failing(const char* call)
{
    return failingCall == call;
}

// A released file counts as not found even while streams keep its entry alive, so releasing it
// twice or creating a stream on it is refused.
OpenFile* FindFile(PAVIFILE handle)
{
    const auto found = files.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == files.end() || found->second.released ? nullptr : &found->second;
}

// Unlike FindFile this also finds a released file, because its streams may go on writing. The at()
// cannot miss: a file's entry is erased only when no stream handle leads to it.
OpenFile* FindStreamFile(PAVISTREAM handle)
{
    const auto found = streams.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == streams.end() ? nullptr : &files.at(found->second);
}

// The file must be in the table. Raising its count here is what makes CloseIfDone wait for the new
// handle.
PAVISTREAM NewStream(PAVIFILE file)
{
    streams[++lastHandle] = reinterpret_cast<std::uintptr_t>(file);
    ++files.at(reinterpret_cast<std::uintptr_t>(file)).streamHandles;
    return reinterpret_cast<PAVISTREAM>(lastHandle);
}

// The movie is finished when the program let go of the file and all
// streams: false when that failed.
bool CloseIfDone(std::uintptr_t file)
{
    // Callers pass a file that is still in the table, so found is not compared with end().
    const auto found = files.find(file);
    if (!found->second.released || found->second.streamHandles > 0)
        return true;
    // Finish has to come before the erase, which destroys the writer. The entry goes even when
    // Finish failed, and an OpenFile pointer to it must not be used afterwards.
    const bool finished = found->second.writer->Finish();
    files.erase(found);
    return finished;
}

}  // namespace

DWORD VideoForWindowsVersion()
{
    return reportedVersion ? reportedVersion : 0x010A0000;
}

void AVIFileInit() {}

void AVIFileExit() {}

HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR name, UINT mode, const void*)
{
    if (!file || !name)
        return AVIERR_BADPARAM;
    *file = nullptr;
    // Both bits are required: OF_CREATE alone leaves 0x1000, not 0x1001, and is refused.
    if ((mode & (OF_CREATE | OF_WRITE)) != (OF_CREATE | OF_WRITE))
        return AVIERR_BADFLAGS;
    // Asked before the writer is created, so a forced failure leaves no file and no handle behind.
    if (Failing("AVIFileOpen"))
        return AVIERR_FILEWRITE;
    std::unique_ptr<Writer> writer;
    if (const HRESULT result = Writer::Create(name, writer); result != AVIERR_OK)
        return result;
    // The entry is made only after Create succeeded; after a failure the caller's handle stays
    // null.
    files[++lastHandle].writer = std::move(writer);
    *file = reinterpret_cast<PAVIFILE>(lastHandle);
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file)
{
    OpenFile* open = FindFile(file);
    if (!open)
        return 0;
    open->released = true;
    // Read before CloseIfDone, which may erase the entry that open points to.
    const auto left = static_cast<ULONG>(open->streamHandles);
    CloseIfDone(reinterpret_cast<std::uintptr_t>(file));
    return left;
}

HRESULT AVIFileClose(PAVIFILE file)
{
    OpenFile* open = FindFile(file);
    if (!open || open->streamHandles > 0)
        return AVIERR_BADHANDLE;
    // No stream handles are left at this point, so CloseIfDone does finish the movie and its
    // result tells how that went.
    open->released = true;
    return CloseIfDone(reinterpret_cast<std::uintptr_t>(file)) ? AVIERR_OK : AVIERR_FILEWRITE;
}

HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    OpenFile* open = FindFile(file);
    if (!open)
        return AVIERR_BADHANDLE;
    if (!info || info->fccType != streamtypeVIDEO)
        return AVIERR_BADPARAM;
    if (open->hasStream)
        return AVIERR_UNSUPPORTED;
    if (Failing("AVIFileCreateStream"))
        return AVIERR_FILEWRITE;
    open->hasStream = true;
    open->writer->SetStreamInfo(*info);
    *stream = NewStream(file);
    return AVIERR_OK;
}

BOOL AVISaveOptions(HWND owner, UINT, int count, PAVISTREAM* stream, AVICOMPRESSOPTIONS** options)
{
    // The order matters: stream and options are tested before they are dereferenced.
    if (count != 1 || !stream || !FindStreamFile(*stream) || !options || !options[0])
        return FALSE;
    options[0]->fccType = streamtypeVIDEO;
    return codecAnswerer ? codecAnswerer(*options[0]) : plat::avi::RunCodecDialog(owner, *options[0]);
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                const AVICOMPRESSOPTIONS* options, const void*)
{
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    OpenFile* open = FindStreamFile(source);
    if (!open)
        return AVIERR_BADHANDLE;
    if (!options)
        return AVIERR_BADPARAM;
    if (Failing("AVIMakeCompressedStream"))
        return AVIERR_FILEWRITE;
    // Both handles lead to one writer, so the codec set here also applies to frames written
    // through the source handle.
    if (const HRESULT result = open->writer->SetCodec(options->fccHandler, options->dwQuality);
        result != AVIERR_OK)
        return result;
    const std::uintptr_t file = streams.at(reinterpret_cast<std::uintptr_t>(source));
    *compressed = NewStream(reinterpret_cast<PAVIFILE>(file));
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size)
{
    OpenFile* open = FindStreamFile(stream);
    if (!open)
        return AVIERR_BADHANDLE;
    return Failing("AVIStreamSetFormat") ? AVIERR_FILEWRITE : open->writer->SetFormat(position, format, size);
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer,
                       LONG bufferSize, DWORD, LONG* samplesWritten, LONG* bytesWritten)
{
    OpenFile* open = FindStreamFile(stream);
    if (!open)
        return AVIERR_BADHANDLE;
    // One call carries one frame. Any other count is refused before the two result counts are
    // touched.
    if (samples != 1)
        return AVIERR_BADPARAM;
    const HRESULT result =
        Failing("AVIStreamWrite") ? AVIERR_FILEWRITE : open->writer->Write(start, buffer, bufferSize);
    // A failed write reports 0 samples and 0 bytes, so a caller that looks at the counts alone
    // sees the failure too.
    if (samplesWritten)
        *samplesWritten = result == AVIERR_OK ? 1 : 0;
    if (bytesWritten)
        *bytesWritten = result == AVIERR_OK ? bufferSize : 0;
    return result;
}

ULONG AVIStreamRelease(PAVISTREAM stream)
{
    const auto found = streams.find(reinterpret_cast<std::uintptr_t>(stream));
    if (found == streams.end())
        return 0;
    // Copied out because the erase makes found invalid. The count must drop before CloseIfDone
    // tests it.
    const std::uintptr_t file = found->second;
    streams.erase(found);
    --files.at(file).streamHandles;
    // The outcome is not passed on here. A caller that needs it releases the streams first and
    // ends with AVIFileClose.
    CloseIfDone(file);
    return 0;
}

namespace plat::test {

void SetCodecAnswerer(std::function<BOOL(AVICOMPRESSOPTIONS& options)> answerer)
{
    codecAnswerer = std::move(answerer);
}

void FailAviCall(const char* name)
{
    failingCall = name ? name : "";
}

void SetVideoForWindowsVersion(DWORD version)
{
    reportedVersion = version;
}

}  // namespace plat::test
