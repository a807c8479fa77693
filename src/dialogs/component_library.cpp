#include "dialogs/component_library.h"

#include "core/winutil.h"
#include "core/folders.h"
#include "dialogs/component_file.h"
#include "dialogs/element_geometry.h"
#include "model/document.h"
#include "model/surface.h"

namespace library {

std::string TransferFile() { return WorkingDirectory + "/tmp.os"; }

int ExtractSelected(const TSystemImage& document, const STRING& title, TSystemImage& component)
{
    if (!document.SelectionActive)
        return 0;
    component.Assign(document, 1);
    component.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    component.Info.Spectrum.data[0] = TSpectralInfo{document.Info.LambdaW, 1.0};
    component.Info.LambdaW = document.Info.LambdaW;
    component.Prepare();
    component.BuildElements(0);
    component.Name = title;
    for (int i = component.SurfaceCount() - 1; i >= 0; --i) {
        const TSurface* own = i < document.SurfaceCount() ? document.Surfaces.data[i] : nullptr;
        if (!own || !own->EditData || !own->EditData->Selected)
            component.DeleteSurface(i);
    }
    if (component.SurfaceCount() == 0)
        return 0;
    component.Prepare();
    component.BuildElements(0);
    const DPOINT3 origin = component.GetSurfacePosition(0, 0, 1);
    for (int i = 0; i < component.SurfaceCount(); ++i) {
        const DPOINT3 v = component.GetSurfacePosition(i, i, 1);
        component.SetSurfacePosition(i, i, DPOINT3{v.x - origin.x, v.y - origin.y, v.z - origin.z}, 1);
    }
    component.BuildElements(0);
    return 1;
}

int LoadComponent(const TItemHandler& record, TSystemImage& component)
{
    const std::string transfer = TransferFile();
    if (!record.GetItem("File", ItemFile, const_cast<char*>(transfer.c_str()), 0))
        return 0;
    component.ReadFile(transfer.c_str(), 0);
    DeleteFileIfExists(transfer);
    if (component.SurfaceCount() == 0)
        return 0;
    component.Prepare();
    component.BuildElements(0);
    return 1;
}

double PageScale(double beamDiameter, double customDext)
{
    return beamDiameter == 0 ? 1.0 : customDext / beamDiameter;
}

double ComponentFactor(const TOpticalSystem& component, double customDext)
{
    const double half = component.SurfaceCount() ? component.Surfaces.data[0]->General.HalfDextY : 0;
    return half == 0 ? 1.0 : customDext / (2 * half);
}

void ScaleInPlace(TOpticalSystem& component, double k) { elementgeo::ScaleComponent(component, component, k); }

}  // namespace library
