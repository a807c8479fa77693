#pragma once
// Fills the editor's slots of the 3D viewer: the shared element palette's
// making and freeing, the edited system's 3D view and its closing.
void InstallViewer3D();
