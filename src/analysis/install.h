#pragma once
// Fills the editor's slots of the spot diagram and the aberrations window.
void InstallAnalysisWindows();
