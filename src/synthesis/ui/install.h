#pragma once
// Fills the editor's slots of the image-synthesis folder: its creation, its
// window and its refresh after a change of the system.
void InstallImageSynthesis();
