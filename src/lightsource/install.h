#pragma once
// Fills the image-synthesis folder's two light-source slots: the object
// page's "Light source" entry and the settings page's "Generation" button.
// Called from the program's main.

void InstallLightSourceWindows();
