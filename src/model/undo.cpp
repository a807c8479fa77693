// The undo ring: every step is a complete system file in the working
// directory, slot = step mod depth.

#include <cstdio>

#include "core/folders.h"
#include "core/winutil.h"
#include "model/document.h"
#include "platform/user/msgbox.h"

STRING UndoFileName(int slot)
{
    return WorkingDirectory + "/Undo" + std::to_string(slot) + ".os";
}

// The step is written with configuration 0 selected, after the current one has been stored.
// Counter, top and label change only after a successful write. With a depth of 5 and a counter of
// 6 the new step is 7 and goes to slot 2.
int TSystemImage::SaveUndoStep(const STRING& label)
{
    StoreConfiguration(-1);
    const int k = CurrentConfiguration;
    SelectConfiguration(0);
    const int D = UndoDepth();
    const int c = Options.UndoCounter + 1;
    const int slot = c % D;
    const int keptCoord = Info.Coord;
    Info.Coord = 1;
    const int written = WriteFile(UndoFileName(slot).c_str());
    Info.Coord = keptCoord;
    if (written) {
        if (Options.UndoLabels.rows != D)
            Options.UndoLabels.Resize(D, 1);
        Options.UndoLabels.data[slot] = label;
        Options.UndoCounter = c;
        // UndoTop is one past the newest step, so saving after an undo drops the steps that could
        // have been redone.
        Options.UndoTop = c + 1;
    }
    SelectConfiguration(k);
    return written;
}

// A negative slot means one step back; a slot given by the caller is loaded without moving the
// counter here.
void TSystemImage::UndoStep(int slot)
{
    const int k = CurrentConfiguration;
    SelectConfiguration(0);
    const int D = UndoDepth();
    const int kept = Options.UndoCounter;
    int& c = Options.UndoCounter;
    if (slot < 0) {
        --c;
        slot = ((c % D) + D) % D;
    }
    bool loaded = false;
    // The ring holds the last D steps below UndoTop, and steps count from 1: with UndoTop 8 and a
    // depth of 5 these are 3 to 7.
    if (c >= 1 && c >= Options.UndoTop - D) {
        const int keptCoord = Info.Coord;
        // A step whose glass is missing still replaced the surfaces.
        int read = 0;
        ReadFile(UndoFileName(slot).c_str(), 2, 0, &read);
        loaded = read != 0;
        Info.Coord = keptCoord;
    }
    if (!loaded) {
        c = kept;
        MessageBeep(MB_SIMPLEBEEP);
    }
    SelectConfiguration(k);
}

STRING TSystemImage::UndoMenuText() const
{
    const int D = UndoDepth(), c = Options.UndoCounter, t = Options.UndoTop;
    // The step to go back to, c - 1, must be at least 1 and still in the ring; the label shown is
    // that of step c, the change being undone.
    if (c >= 2 && t - D < c) {
        const int slot = c % D;
        const STRING label = slot < Options.UndoLabels.rows ? Options.UndoLabels.data[slot] : STRING();
        return "Undo " + label + " (ctrl-Z)";
    }
    return "Can't Undo";
}

STRING TSystemImage::RedoMenuText() const
{
    const int D = UndoDepth(), c = Options.UndoCounter, t = Options.UndoTop;
    if (c + 1 < t) {
        const int slot = (c + 1) % D;
        const STRING label = slot < Options.UndoLabels.rows ? Options.UndoLabels.data[slot] : STRING();
        return "Redo " + label + " (ctrl-Y)";
    }
    return "Can't Redo";
}

void TSystemImage::ResetUndoRing()
{
    // The slots of the depth in use and of the one the labels were made for.
    const int D = UndoDepth();
    // After the depth went from 10 to 5, slots 5 to 9 would otherwise stay on disk.
    const int used = Options.UndoLabels.rows > D ? Options.UndoLabels.rows : D;
    for (int s = 0; s < used; ++s)
        DeleteFileIfExists(UndoFileName(s));
    DeleteFileIfExists(WorkingDirectory + "/~~system.tmp");
    Options.UndoCounter = Options.UndoTop = 0;
    Options.UndoLabels = Mem<STRING>(D, 1);
}
