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
    IDC_COMMENT = 120,
    IDC_SHADE = 15001
};

// The folder's progress area while an image loop runs: the folder window
// shortened to the top of its shade control, which uncovers the gauge; the
// bar green and solid from 0. The folder's rectangle comes back at the end.
class ProgressArea {
public:
    explicit ProgressArea(TWindow* folder) : folder_(folder ? folder->GetHandle() : nullptr)
    {
        if (auto* gauge = dynamic_cast<TOGauge*>(ImageGauge)) {
            gauge->SetColor(TColor(0, 255, 0));
            gauge->SetLed(0, 90);
            gauge->SetValue(0);
        }
        HWND shade = folder_ ? ::GetDlgItem(folder_, IDC_SHADE) : nullptr;
        if (!shade)
            return;
        ::GetWindowRect(folder_, &saved_);
        RECT r;
        ::GetWindowRect(shade, &r);
        resized_ = true;
        ::SetWindowPos(folder_, nullptr, 0, 0, saved_.right - saved_.left, r.top - saved_.top,
                       SWP_NOMOVE | SWP_NOZORDER);
    }
    ~ProgressArea()
    {
        if (resized_)
            ::SetWindowPos(folder_, nullptr, 0, 0, saved_.right - saved_.left, saved_.bottom - saved_.top,
                           SWP_NOMOVE | SWP_NOZORDER);
    }
    ProgressArea(const ProgressArea&) = delete;
    ProgressArea& operator=(const ProgressArea&) = delete;

private:
    HWND folder_;
    RECT saved_{0, 0, 0, 0};
    bool resized_ = false;
};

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

void TLightSourceChooseDlg::ReloadSource()
{
    ::SetWindowText(::GetDlgItem(GetHandle(), IDC_PATH), SourceFileName.c_str());
    State = 0;
    source_ = std::make_unique<TLightSource>();
    source_->Read(SourceFileName);
    double xmin, xmax, ymin, ymax, zmin, zmax;
    source_->GetBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    ::SetWindowText(::GetDlgItem(GetHandle(), IDC_COMMENT), source_->Comment.c_str());
    SourceSize = std::sqrt((ymax - ymin) * (ymax - ymin) + (zmax - zmin) * (zmax - zmin));
    RaysNumber = GridCells();
    double s = SourceSize * 0.001;
    const double magnification = system_->Info.Magnification;
    if (TheTestImage->ObjectSpace == 0 && !system_->HasRasterSurfaces() && magnification != 0)
        s = std::fabs(SourceSize * magnification * 0.001);
    double nearest = 0, above = 0;
    RoundToPreferredValue(s, &nearest, &above);
    TheTestImage->ObjectSize = above;
    TransferToControls();
    if (auto* page = dynamic_cast<TTestObjectParent*>(parentPage_))
        page->UpdateFromSystem();
}

int TLightSourceChooseDlg::TransferFromControls()
{
    const int before = RaysNumber;
    if (fields_ && GetHandle())
        fields_->TransferFromControls();
    if (RaysNumber != before)
        State = 0;
    return 1;
}

int TLightSourceChooseDlg::TransferToControls()
{
    if (RaysNumber == 0)
        RaysNumber = GridCells();
    if (fields_ && GetHandle())
        fields_->TransferToControls();
    return 1;
}

template <class Loop>
auto TLightSourceChooseDlg::WithProgressArea(Loop loop)
{
    ProgressArea area(parentPage_ ? parentPage_->GetParentO() : nullptr);
    return loop();
}

bool TLightSourceChooseDlg::ComputeIdealImage()
{
    if (SourceFileName.empty() || !source_)
        return false;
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
    if (State >= 1)
        return 1;
    return WithProgressArea([&] { return ComputeSystemImage(*source_, *system_, *this, RaysNumber); });
}
