/*
 * Lets the user pick a light source file and computes its images as a test object. CmFile stores
 * the name and ReloadSource reads the source, derives its size, ray count and object size, and
 * resets State so that old results no longer count. The two image computations need both a file
 * name and a loaded source, and run inside WithProgressArea, which shows the gauge while they
 * work. Field values pass between the controls and the members through fields_, which exists until
 * the window is destroyed.
 */
#include "lightsource/choose_dialog.h"

#include <cmath>

#include "core/progress.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "lightsource/light_source.h"
#include "lightsource/source_image.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/state.h"
#include "synthesis/ui/object_page.h"
#include "synthesis/ui/progress_area.h"
#include "ui/bound_fields.h"
#include "ui/file_chooser.h"
#include "ui/gauge.h"

namespace {

enum {
    IDC_LIST = 101,
    IDC_FILE = 102,
    IDC_PATH = 103,
    IDC_SIZE = 104,
    IDC_RAYS = 105,
    IDC_COMMENT = 120
};

// Number of cells of the square image, 16384 for a size of 128, or 0 when there is no test image.
// It serves as the default ray count.
int GridCells()
{
    const int n = TheTestImage ? TheTestImage->ImageSize : 0;
    return n * n;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TLightSourceChooseDlg, TColorDlg)
    EV_COMMAND(IDC_FILE, CmFile),
    EV_COMMAND(IDC_LIST, CmList),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TLightSourceChooseDlg::TLightSourceChooseDlg(TWindow* parentPage, TOpticalSystem* system)
    : TColorDlg(parentPage, "TestLightSourceChooseDlg"), TTestObject(parentPage), parentPage_(parentPage),
      system_(system), fields_(std::make_unique<TMultiEdit>(this)), list_(new TComboBox(this, IDC_LIST))
{
    Name = "Light source";
    // The fields are bound to the addresses of these members, so transfers write straight into
    // SourceSize and RaysNumber.
    fields_->AddField(IDC_SIZE, &SourceSize, 'd', "%g");
    fields_->AddField(IDC_RAYS, &RaysNumber, 'i', "%d");
}

TLightSourceChooseDlg::~TLightSourceChooseDlg() = default;

void TLightSourceChooseDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    fields_->SetColors(RGB(0, 0, 192), 0);
    SetChildrenFont(GetHandle());
}

void TLightSourceChooseDlg::EvDestroy()
{
    // Once fields_ and source_ are gone the transfer methods skip the controls, Compute returns 0
    // and ComputeIdealImage false, so a late call does not touch destroyed windows.
    fields_.reset();
    source_.reset();
    TColorDlg::EvDestroy();
}

void TLightSourceChooseDlg::CmList()
{
    MessageBeep(UINT(-1));
}

void TLightSourceChooseDlg::CmFile()
{
    TFileName chooser(this, "Light source (*.srl)|*.srl|", 0);
    chooser.SetInitialDir(GetFileDirectory(system_->Name));
    SourceFileName = chooser.Execute();
    if (!SourceFileName.empty())
        ReloadSource();
}

// Requires an existing TheTestImage and a SourceFileName that is already set; it replaces the
// previous source and overwrites any size and ray count entered by hand.
void TLightSourceChooseDlg::ReloadSource()
{
    ::SetWindowText(::GetDlgItem(GetHandle(), IDC_PATH), SourceFileName.c_str());
    State = 0;
    source_ = std::make_unique<TLightSource>();
    source_->Read(SourceFileName);
    double xmin, xmax, ymin, ymax, zmin, zmax;
    source_->GetBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    ::SetWindowText(::GetDlgItem(GetHandle(), IDC_COMMENT), source_->Comment.c_str());
    // Diagonal of the source's bounding box in the y-z plane; its x extent does not count. Extents
    // of 3 and 4 give 5.
    SourceSize = std::sqrt((ymax - ymin) * (ymax - ymin) + (zmax - zmin) * (zmax - zmin));
    RaysNumber = GridCells();
    double s = SourceSize * 0.001;
    const double magnification = system_->Info.Magnification;
    // In this case the size is taken through the system's magnification. The absolute value is
    // needed because a magnification can be negative: a size of 5 at -2 gives 0.01. A
    // magnification of 0 would make the size vanish, so the unscaled one is kept.
    if (TheTestImage->ObjectSpace == 0 && !system_->HasRasterSurfaces() && magnification != 0)
        s = std::fabs(SourceSize * magnification * 0.001);
    double nearest = 0, above = 0;
    RoundToPreferredValue(s, &nearest, &above);
    TheTestImage->ObjectSize = above;
    // Comes after all members are set, so that the controls show the new values; the page is
    // updated next because ObjectSize has changed too.
    TransferToControls();
    if (auto* page = dynamic_cast<TTestObjectParent*>(parentPage_))
        page->UpdateFromSystem();
}

int TLightSourceChooseDlg::TransferFromControls()
{
    const int before = RaysNumber;
    if (fields_ && GetHandle())
        fields_->TransferFromControls();
    // Results computed with another ray count are out of date; clearing State makes the next
    // Compute run again. A changed SourceSize does not do this.
    if (RaysNumber != before)
        State = 0;
    return 1;
}

int TLightSourceChooseDlg::TransferToControls()
{
    // A ray count of 0 is replaced by the default before it is shown, so clearing the field
    // restores one ray per image cell.
    if (RaysNumber == 0)
        RaysNumber = GridCells();
    if (fields_ && GetHandle())
        fields_->TransferToControls();
    return 1;
}

template <class Loop>
auto TLightSourceChooseDlg::WithProgressArea(Loop loop)
{
    // The folder shortened to the top of its shade line uncovers the gauge,
    // green for the light source's loops.
    TWindow* folder = parentPage_ ? parentPage_->GetParentO() : nullptr;
    TProgressArea area(folder ? folder->GetHandle() : nullptr, dynamic_cast<TOGauge*>(ImageGauge), TColor(0, 255, 0),
                       TProgressArea::ShadeTop);
    // The area stays alive until the loop's result has been obtained and is then destroyed on
    // return, whichever way the loop ends.
    return loop();
}

bool TLightSourceChooseDlg::ComputeIdealImage()
{
    if (SourceFileName.empty() || !source_)
        return false;
    // The leading :: selects the free function; without it the name would refer to this method,
    // which takes no arguments.
    return WithProgressArea([&] { return ::ComputeIdealImage(*source_, *system_, *this); });
}

void TLightSourceChooseDlg::ShowColorMap()
{
    ComputeIdealImage();
    TTestObject::ShowColorMap();
}

void TLightSourceChooseDlg::Show3DPlot()
{
    if (!source_) {
        MessageBeep(UINT(-1));
        return;
    }
    source_->Show3D(TheTestImage ? TheTestImage->Owner : nullptr);
}

int TLightSourceChooseDlg::Compute()
{
    if (SourceFileName.empty() || !source_)
        return 0;
    // State drops to 0 on a new file or a changed ray count, so until then a repeated call costs
    // nothing. The count used is the one last transferred from the controls.
    if (State >= 1)
        return 1;
    return WithProgressArea([&] { return ComputeSystemImage(*source_, *system_, *this, RaysNumber); });
}
