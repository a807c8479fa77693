#pragma once
// Movie writing for the 3D viewer and the editor's reports: TOAviStream, one
// compressed video stream at 10 frames per second on the layer's AVIFile
// calls; the program-wide recording of the viewers; the 8-bit copy of a
// true-colour frame; and the system rotation driven by "View_3D.ini".

#include <functional>
#include <memory>

#include "platform/gdi/dib.h"
#include "platform/media/avi.h"
#include "viewer3d/frame_settings.h"

class TODib;
class TPalette;
class TWindow;

// The file choosers' filter of the viewer's movies.
constexpr const char* MovieFilter = "Movie (*.avi)|*.avi|";

class TOAviStream {
public:
    // Opens the movie for writing; a failure is shown ("Version To Old",
    // "AVIFileOpen") and leaves the object without file, so that every
    // write fails quietly.
    explicit TOAviStream(const char* fileName);
    // Releases the streams and the file: the movie is then complete on
    // disk. A movie with frames that could not be completed is reported.
    ~TOAviStream();
    TOAviStream(const TOAviStream&) = delete;
    TOAviStream& operator=(const TOAviStream&) = delete;

    // Appends the picture as a key frame at position step x frames written;
    // the first frame makes the stream from the picture's header and asks
    // for the codec. 1 when written, 0 when not.
    int WriteFrame(TDib& picture, int step);
    // 1 when the stream is ready; header is followed by its colour table.
    int CreateVideoStream(const BITMAPINFOHEADER& header);

    int FrameCount() const { return frameCount; }

private:
    // Shows the failed call's name (empty caption) and keeps its result.
    int Failed(const char* call, HRESULT code);
    void ReleaseStreams();

    int frameCount = 0;
    PAVIFILE file = nullptr;
    HRESULT result = AVIERR_OK;
    AVISTREAMINFO streamInfo{};
    PAVISTREAM rawStream = nullptr;
    PAVISTREAM compressedStream = nullptr;
    bool writeFailed = false;  // a frame was lost: the movie cannot complete
};

// An 8-bit copy of a 24- or 32-bit picture in the palette's colours: the
// colour table holds the palette's entries in order, each pixel the index
// of the nearest entry. Null for a picture of another depth.
std::unique_ptr<TODib> ConvertToPaletteDib(const TDib& picture, const TPalette& palette);

// The one open recording of all viewers, or null.
TOAviStream* OpenRecording();
// Closes an open recording (its movie completes), then opens one on path.
void StartRecording(const char* path);
// Closes the open recording, if any, and forgets it.
void CloseRecording();
// Choosing an animation kind, up to its recording: the advice for a
// true-colour picture, the save chooser over owner, then the open
// recording closed and a new one opened on the chosen file. False, with
// the open recording kept, when no file was chosen.
bool StartAnimationRecording(TWindow* owner, bool trueColourPicture);
// Writes a renderer's picture into the open recording as an 8-bit frame in
// the colours of the element palette: a palette picture takes the
// palette's colour table, a true-colour one is converted. 0 when not
// written (no recording, or the writer said why).
int WriteRecordingFrame(const TDib& picture, int step);

// The frame a viewer's redraw adds to an open lens or beam recording: a
// beep, then the picture written with step 1 under the wait cursor.
int WriteRedrawFrame(const TDib& picture);

// The rotate commands a system rotation gives, with the rotation step each
// one turns by (radians).
constexpr int CM_ROTATE_X = 803, CM_ROTATE_Y = 805, CM_ROTATE_Z = 807;

// Records a system rotation into the open recording: without
// "View_3D.ini" it says so and records nothing; otherwise each of nRotStep
// frames is written by writeFrame (with the step nFrameRepeat) and
// followed by its turns through rotate (command, angle), forward, or
// backward in reverse order in the second half with IsGoBack. A failed
// write ends it. The recording is closed at the end.
void RecordSystemRotation(const std::function<int(int step)>& writeFrame,
                          const std::function<void(int command, double angle)>& rotate);

// Fills the editor's movie slots: its reports write through TOAviStream
// and play in a TPavi over the main window.
void InstallMovieServices();
