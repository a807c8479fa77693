// The editor's reports write through TOAviStream and play in a TPavi.
#include "editor/animation/movie_writer.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "graphics/dib.h"
#include "viewer3d/movie.h"
#include "viewer3d/player.h"

namespace {

// Adapts TOAviStream to the editor's writer interface. It holds the stream by value, so destroying
// the writer closes the file and completes the movie.
class TOAviStreamWriter : public MovieWriter {
public:
    explicit TOAviStreamWriter(const std::string& fileName)
        : stream_(fileName.c_str())
    {
    }
    int WriteFrame(TODib& frame, int step) override { return stream_.WriteFrame(frame, step); }

private:
    TOAviStream stream_;
};

}  // namespace

void InstallMovieServices()
{
    auto& services = Services();
    services.CreateMovieWriter = [](const std::string& fileName) -> std::unique_ptr<MovieWriter> {
        // The caller owns the writer and has to release it before playing the file, since the
        // movie is complete only then.
        return std::make_unique<TOAviStreamWriter>(fileName);
    };
    services.PlayMovie = [](TOpticalEditor& editor, const std::string& fileName) {
        // The editor window becomes the parent of the player window.
        PlayMovieFile(&editor, fileName.c_str());
    };
}
