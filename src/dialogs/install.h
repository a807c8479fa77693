#pragma once
// The dialogs' service slots of the editor, filled once at start-up.

namespace dialogs {

// The table editor's slots: made, restored, closed, refreshed, and its
// optimization panel stopped or cleared.
void InstallDialogWindows();

}  // namespace dialogs
