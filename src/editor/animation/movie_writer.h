#pragma once
// The movie the reports write: one frame at a time, 10 frames per second.

#include <functional>
#include <memory>

#include "core/str.h"

class TODib;

class MovieWriter {
public:
    virtual ~MovieWriter() = default;
    // Writes the frame at position frames-written x step: 1 on success, 0
    // on failure (reported by the writer).
    virtual int WriteFrame(TODib& frame, int step) = 0;
};

// A writer on the layer's AVI calls; the movie is complete on disk when the
// writer is destroyed, which reports a movie that could not be completed.
// The first frame asks for the compression.
std::unique_ptr<MovieWriter> CreateAviMovieWriter(const STRING& fileName);

