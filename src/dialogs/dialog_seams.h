#pragma once
// The windows of the table editor that other dialogs provide, reached
// through slots: the glass selection folder and the general-information
// dialog. Their subsystems fill the slots; an empty slot means the window
// is absent: opening gives nothing, a call on it does nothing.

#include <functional>

class TBookMarkFolder;
class TPropertiesSurfacesDlg;
class TSystemImage;
class TSystemPropertiesFolder;
class TWindow;

namespace dialogs {

struct DialogSeams {
    // The glass folder for surface `surface`, modeless, its window made;
    // it stores its tab in *lastTab when it closes and clears the table
    // editor's pointer to it.
    std::function<TBookMarkFolder*(TPropertiesSurfacesDlg& page, TSystemImage& doc, int surface, int* lastTab)>
        OpenGlassFolder;
    // Its glass page shows the selected glass again.
    std::function<void(TBookMarkFolder*)> ShowSelected;
    // Its current page entered again, for a new current surface.
    std::function<void(TBookMarkFolder*)> ReenterCurrentPage;
    // Its " Glass " page selected and its catalogs listed anew, after the
    // spectrum changed.
    std::function<void(TBookMarkFolder*)> RefreshCatalogs;
    // The general-information dialog shown and focused, or opened beside
    // the table editor; its window while it is open.
    std::function<void(TSystemPropertiesFolder&)> OpenGeneralInfoDialog;
    std::function<TWindow*()> GeneralInfoWindow;
};

DialogSeams& Seams();
void ResetSeams();

}  // namespace dialogs
