// Copies of documents and the internal element clipboard.

#include "core/dpoint.h"
#include "model/document.h"

// Null before the first RenewElementClipboard, which owns the replacement of the object.
TSystemImage* ElementClipboard = nullptr;

// Deletes the former clipboard, so references from an earlier call end here.
TSystemImage& RenewElementClipboard()
{
    if (ElementClipboard) {
        ElementClipboard->Reset();
        delete ElementClipboard;
    }
    ElementClipboard = new TSystemImage();
    return *ElementClipboard;
}

int TSystemImage::Assign(const TSystemImage& source, int allConfigurations)
{
    // The result is tested after the rebuild, so the elements are brought in line with the
    // surfaces even when the copy failed.
    const int copied = Copy(*this, source);
    TOpticalSystem::Prepare(0, 1, 1);
    Prepare();
    BuildElements(0);
    if (!copied)
        return 0;
    const int c = source.CurrentConfiguration;
    if (allConfigurations) {
        Configurations = source.Configurations;
        if (!SelectConfiguration(c))
            CurrentConfiguration = 0;
        return 1;
    }
    // The surfaces already show the source's current configuration; as the
    // only one it becomes the base, with absolute positions.
    Configurations = Mem<TConfigurationParameters>(1, 1);
    if (c >= 0 && c < source.ConfigurationCount())
        Configurations.data[0] = source.Configurations.data[c];
    CurrentConfiguration = 0;
    // Overwrites the copied row's offsets, since row 0 stores positions as they are.
    StoreConfiguration(0);
    return 1;
}

void TSystemImage::CopySelected(TSystemImage& clip)
{
    if (!SelectionActive)
        return;
    clip.Assign(*this, 1);
    // The clip becomes monochrome: one line of weight 1 at the working wavelength.
    clip.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    clip.Info.Spectrum.data[0].Lambda = Info.LambdaW;
    clip.Info.Spectrum.data[0].Weight = 1;
    clip.Info.LambdaW = Info.LambdaW;
    clip.Prepare();
    clip.BuildElements(0);
    // Runs downwards so that a deletion does not shift the indices still to be tested against this
    // document's surfaces.
    for (int i = clip.SurfaceCount() - 1; i >= 0; --i)
        if (i >= SurfaceCount() || !IsSurfaceSelected(Surfaces.data[i]))
            clip.DeleteSurface(i);
    if (clip.SurfaceCount() > 0) {
        // Taken before the loop, which moves surface 0 itself. Positions 10 and 15 along an axis
        // become 0 and 5.
        const DPOINT3 p0 = clip.GetSurfacePosition(0, 0, 1);
        for (int i = 0; i < clip.SurfaceCount(); ++i)
            clip.SetSurfacePosition(i, 0, clip.GetSurfacePosition(i, 0, 1) - p0, 1);
        const DPOINT3 a = clip.GetSurfaceAngles(0, 0, 1);
        if (a.x != 0 || a.y != 0 || a.z != 0)
            for (int i = 0; i < clip.SurfaceCount(); ++i)
                clip.RotateSurfaceAbout(i, 0, -a);
    }
    clip.Prepare();
    clip.BuildElements(0);
}

void TSystemImage::CopySelected(TSystemImage& clip, DocumentView* view)
{
    if (view)
        view->SetDocument(this);
    CopySelected(clip);
}

void TSystemImage::CutSelected(TSystemImage& clip, DocumentView* view)
{
    if (!SelectionActive)
        return;
    // The copy must come first, as the deletion removes the surfaces it reads.
    CopySelected(clip);
    DeleteSelected(view);
}
