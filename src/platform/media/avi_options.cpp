/*
 * Shows the modal codec dialog and carries the choice between its controls and the caller's
 * options. SetupWindow fills the controls from the options, notifications from the list and the
 * bar refresh the quality display, and CmOk writes the choice back. A test driver, kept in a
 * global, is called through a message that the dialog posts to itself.
 */
#include "platform/media/avi_options.h"

#include <string>

#include "platform/controls/combobox.h"
#include "platform/controls/dialog.h"
#include "platform/controls/scrollbarctl.h"
#include "platform/controls/static.h"
#include "platform/user/app.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/layerres.h"

namespace plat::avi {
namespace {

constexpr int kCodecList = 100;
constexpr int kQualityBar = 101;
constexpr int kQualityText = 102;
constexpr UINT kUncompressedText = 32650;
constexpr UINT kMotionJpegText = 32651;
constexpr int kDefaultQuality = 75;  // percent
constexpr DWORD kMotionJpeg = mmioFOURCC('M', 'J', 'P', 'G');
constexpr UINT kDriveMessage = WM_USER + 0x600;  // private: call the test driver

std::function<void(HWND)> driver;

// The choice in the dialog's own terms: list entry 0 uncompressed, 1
// Motion-JPEG; quality in percent (the options count in hundredths).
class TCodecDialog : public TDialog {
public:
    TCodecDialog(TWindow* parent, AVICOMPRESSOPTIONS& options)
        : TDialog(parent, "LAYER_CODEC", &LayerModuleObject()), options_(options),
          codecs_(new TComboBox(this, kCodecList, 0, &LayerModuleObject())),
          quality_(new TScrollBar(this, kQualityBar, &LayerModuleObject())),
          qualityText_(new TStatic(this, kQualityText, &LayerModuleObject()))
    {
    }

    void SetupWindow() override
    {
        TDialog::SetupWindow();
        codecs_->AddString(LoadStringText(LayerModule(), kUncompressedText).c_str());
        codecs_->AddString(LoadStringText(LayerModule(), kMotionJpegText).c_str());
        const bool given = (options_.dwFlags & AVICOMPRESSF_VALID) != 0;
        // Any handler other than Motion-JPEG, 0 included, shows as uncompressed.
        codecs_->SetSelIndex(given && options_.fccHandler == kMotionJpeg ? 1 : 0);
        quality_->SetRange(0, 100);
        // Hundredths are cut to whole percent: 8250 shows as 82, and OK then writes back 8200.
        // Values above 10000 ask for the codec's default and show as 75.
        quality_->SetPosition(given && options_.dwQuality <= 10000 ? int(options_.dwQuality / 100)
                                                                   : kDefaultQuality);
        ShowQuality();
        // Posted rather than called directly, so that the driver runs from the message loop with
        // the controls already filled.
        if (driver)
            ::PostMessage(Handle, kDriveMessage, 0, 0);
    }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg != kDriveMessage)
            return TDialog::WindowProc(msg, wp, lp);
        // Tested again because the driver may have been removed between posting and delivery.
        if (driver)
            driver(Handle);
        return 0;
    }

    void CmOk() override
    {
        const bool jpeg = codecs_->GetSelIndex() == 1;
        options_.fccType = streamtypeVIDEO;
        options_.fccHandler = jpeg ? kMotionJpeg : comptypeDIB;
        // A bar at 75 gives 7500. The quality is stored for uncompressed frames too, although it
        // has no effect there.
        options_.dwQuality = DWORD(quality_->GetPosition()) * 100;
        // Sets one bit and keeps the others; with it the next dialog on these options starts from
        // this choice.
        options_.dwFlags |= AVICOMPRESSF_VALID;
        TDialog::CmOk();
    }

private:
    // The quality counts only for Motion-JPEG.
    void ShowQuality()
    {
        const bool jpeg = codecs_->GetSelIndex() == 1;
        quality_->EnableWindow(jpeg);
        qualityText_->EnableWindow(jpeg);
        qualityText_->SetText(std::to_string(quality_->GetPosition()).c_str());
    }
    void CodecChanged() { ShowQuality(); }
    void QualityScrolled(UINT) { ShowQuality(); }

    // Refers to the caller's own structure, which must outlive the dialog. RunCodecDialog meets
    // this by running the dialog to its end before it returns.
    AVICOMPRESSOPTIONS& options_;
    TComboBox* codecs_;
    TScrollBar* quality_;
    TStatic* qualityText_;

    DECLARE_RESPONSE_TABLE(TCodecDialog);
};

// Both handlers lead to ShowQuality: the list reports a changed selection, the bar each of its
// notification codes, so the number follows while the bar is moved.
DEFINE_RESPONSE_TABLE1(TCodecDialog, TDialog)
    EV_CHILD_NOTIFY(kCodecList, CBN_SELCHANGE, CodecChanged),
    EV_CHILD_NOTIFY_ALL_CODES(kQualityBar, QualityScrolled),
END_RESPONSE_TABLE;

}  // namespace

BOOL RunCodecDialog(HWND owner, AVICOMPRESSOPTIONS& options)
{
    // A layer dialog runs without Qt, so a driver can always work it.
    if (!driver && !commdlg::CanRun(false))
        commdlg::NoOneToAnswer("Codec dialog", "LAYER_CODEC");
    TCodecDialog dialog(owner ? TWindow::FromHandle(owner) : nullptr, options);
    // Any result but IDOK counts as cancelled.
    return dialog.Execute() == IDOK ? TRUE : FALSE;
}

}  // namespace plat::avi

void plat::test::SetCodecDialogDriver(std::function<void(HWND dialog)> fn)
{
    // Has to be set before the dialog opens, since SetupWindow posts the message only when a
    // driver is there at that moment.
    plat::avi::driver = std::move(fn);
}
