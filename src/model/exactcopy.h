#pragma once
// An exact copy of a document in memory, for computing on it apart from the
// original (on a worker thread, say): the same surfaces, settings and
// configurations bit for bit, in the state the original's last preparation
// and trace left them (indices, curvatures, tilt matrices, light pipes,
// first-order data, the trace record), so that every computation gives the
// copy the original's results. Not copied: the editor's outlines, the
// surfaces' meshes, the PSF arrays and the undo ring's labels. Unlike
// TOpticalSystem::Copy, which gives what the system file keeps, nothing is
// rounded and nothing is prepared again.

class TSystemImage;

// target becomes the copy; SystemModified stays as it was. A target that
// holds as many surfaces, made by an earlier copy, keeps their objects and
// memory (a worker's copy refreshed for every task allocates little).
void CopyExact(TSystemImage& target, const TSystemImage& source);
