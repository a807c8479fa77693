#pragma once
// TSystemImage: the document of the optical editor. An optical system with
// its surfaces grouped into elements, the editor's record of each surface,
// the selection, the display options, several configurations, the undo ring
// and the drawing extent. Nothing here draws: the canvas sits above the model
// and reaches the document through DocumentView.

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "model/config.h"
#include "model/element.h"
#include "model/rays.h"
#include "model/system.h"

// Display options and the undo-ring state of a document.
class TOptionsImage {
public:
    int EnableSave = 1;
    int EnablePosition = 1;
    int EnableName = 1;
    int GridAxes = 1;
    int FillComponent = 1;
    int ShowCourseBeam = 0;
    int ShowCardinalPlanes = 0;
    int ViewPropertiesOfSelectedElements = 0;
    int BeamAnimationRunning = 0;
    int LensAnimationRunning = 0;
    int NStepUndoMax = 10;  // depth of the undo ring
    int UndoCounter = 0;    // the step the document is at, from 1
    int UndoTop = 0;        // one past the newest step saved
    Mem<STRING> UndoLabels;  // the name of the step in each ring slot
    int AutoScaleSteps = 1;
    double XScaleStep = 0.0;
    double YScaleStep = 0.0;
};

class TSystemImage : public TOpticalSystem {
public:
    Mem<TConfigurationParameters> Configurations;  // row 0: the base
    int CurrentConfiguration = 0;
    TOptionsImage Options;
    int LayoutChanged = 0;  // surfaces were added, inserted or deleted
    int Moved = 0;          // a drag on the canvas displaced something
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;  // drawing extent, mm
    int GraphWidth = 550;
    int GraphHeight = 380;
    int WindowPosition[4] = {0, 0, 0, 0};
    TBeamsPar BeamSet{1};
    int SelectionActive = 0;
    int CurrentElement = -1;
    int CurrentSurface = -1;  // within CurrentElement; -1: the whole element
    int DragStartX = 0;
    int DragStartY = 0;
    Mem<TOpticalElement> Elements;

    TSystemImage();
    ~TSystemImage();

    // Deletes the elements, the editor records and the surfaces and clears
    // the selection; the configurations, options and undo counters stay.
    void Reset();
    int GetModified() const { return LayoutChanged; }
    int ConfigurationCount() const { return Configurations.rows; }
    int ElementCount() const { return Elements.rows; }
    // Position of s in the surface list, -1 when absent.
    int IndexOfSurface(const void* s) const;

    using TOpticalSystem::Prepare;
    // Full preparation without messages, then an editor record for every
    // surface that has none.
    int Prepare();
    // The system's operations, marking the element layout stale.
    TSurface* AddSurface(TSurface* s);
    int InsertSurface(TSurface* s, int index);
    void DeleteSurface(int index);

    // Appends a copy of e and those of its surfaces not yet in the list.
    void AddElement(const TOpticalElement& e);
    // An element ends after every surface followed by air (|index| exactly
    // 1); withBounds also computes the extent.
    void BuildElements(int withBounds);
    void CalcBounds();
    // Deletes the selected surfaces; the configuration rows follow the
    // elements that remain.
    void DeleteSelected(DocumentView* view = nullptr);
    // Indices only, then the first-order data for that field point.
    int Recompute(double beamY, double beamZ);
    // Bit 0: surface i is decentred, bit 1: tilted (coordMode 1 absolute,
    // else against the surface before).
    int GetDisplacementFlags(int i, int coordMode) const;

    // Configurations.
    void StoreConfiguration(int k);
    int SelectConfiguration(int k);
    void InsertConfiguration(int after);
    void DeleteConfiguration(int k);
    void SelectBaseConfiguration();
    void SelectNextConfiguration();
    void SelectPreviousConfiguration();
    // The .os file with its "[Config_n]" sections. Read: 0 and nothing
    // changed when the file cannot be opened; nameMode as for the system.
    // A file whose surfaces were read (*read 1) gets its elements and
    // configurations even when its preparation failed (a missing glass), so
    // it can be mended; the result is then 0 all the same.
    int WriteFile(const char* path);
    int ReadFile(const char* path, int nameMode, int unused = 0, int* read = nullptr);

    // The undo ring. SaveUndoStep: 1 written; 0 with the counters and labels
    // as they were. UndoStep(-1) goes back; slot >= 0 loads that slot.
    int SaveUndoStep(const STRING& label);
    void UndoStep(int slot);
    STRING UndoMenuText() const;
    STRING RedoMenuText() const;
    // Deletes the ring's files and "~~system.tmp" and empties the ring.
    void ResetUndoRing();

    // Copies of documents and of the selection.
    int Assign(const TSystemImage& source, int allConfigurations);
    void CopySelected(TSystemImage& clip);
    void CopySelected(TSystemImage& clip, DocumentView* view);
    void CutSelected(TSystemImage& clip, DocumentView* view = nullptr);

    // Edits of the whole surface list.
    void InsertComponent(TOpticalSystem* component, int after, DPOINT3 offset, int followBeam);
    void FlipSelected(DocumentView* view = nullptr);
    // Turns every configuration; returns 1.
    int TurnSystem();
    // A new document (the caller's) folded back at surface k.
    TSystemImage* CopyUpToSurface(int k);
    // The focal-length summary of the selected elements; replaces the
    // clipboard by them.
    STRING ElementInfoText();

    // The diffraction sampling advisor: 1 when the present settings can stay.
    static int CalcRecommendedDiscrete(TOpticalSystem& system, double* discrete, int* difrac, int force);
    int CalcRecommendedDiscrete(double* discrete, int* difrac, int force)
    {
        return CalcRecommendedDiscrete(*this, discrete, difrac, force);
    }

    // The depth of the undo ring; a setting below 1 counts as 1.
    int UndoDepth() const { return Options.NStepUndoMax > 0 ? Options.NStepUndoMax : 1; }

private:
    void MoveElementsTo(int k);
    // What reading back the document's own file gives: the surfaces and
    // settings of base (the name stays), configuration 0 from them and the
    // others from rows.
    void RestoreFrom(const TOpticalSystem& base, const Mem<TConfigurationParameters>& rows);
};

// The internal element clipboard, none at start.
extern TSystemImage* ElementClipboard;
// Replaces the clipboard by a new empty document and returns it.
TSystemImage& RenewElementClipboard();

// The file of undo-ring slot s in the working directory.
STRING UndoFileName(int slot);

// The nearest of 1, 1.5, 2, 2.5, 4, 5, 8 times a power of ten to v, and the
// next larger one; both 0 when v is not a positive finite number.
void RoundToPreferredValue(double v, double* lower, double* upper);
