#pragma once
// The view, alignment and configuration commands' shared state: the open
// general-information and narcissus dialogs, and the zoom tool.

class TPropertiesGeneralInfoDlg;
class TNarcissDlg;
class TOpticalEditor;

// Null while the window is closed; the window's own close clears it.
extern TPropertiesGeneralInfoDlg* GeneralInfoDialog;
extern TNarcissDlg* NarcissusDialog;

// Whether the zoom tool is active (the Zoom palette's zoom button down).
bool ZoomToolActive(const TOpticalEditor& editor);
// Leaves the zoom tool when it is active.
void ZoomOff(TOpticalEditor& editor);
// The Tools palette's button id, when the palette exists: pressed or
// released, enabled or greyed.
void SetToolsButton(TOpticalEditor& editor, int id, bool down);
void EnableToolsButton(TOpticalEditor& editor, int id, bool enable);
