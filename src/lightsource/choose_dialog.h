#pragma once
// TLightSourceChooseDlg: the "Light source" entry of the image-synthesis
// object page. It loads a .srl file and, as a test object, writes the
// source's ideal image (the colour map) and its image through the optical
// system (the computation) as one plane per spectral line.

#include <memory>

#include "core/str.h"
#include "synthesis/testobject.h"
#include "ui/color_dialog.h"

class TComboBox;
class TLightSource;
class TMultiEdit;
class TOpticalSystem;

class TLightSourceChooseDlg : public TColorDlg, public TTestObject {
public:
    // parentPage: the object page (a child of the image-synthesis folder).
    TLightSourceChooseDlg(TWindow* parentPage, TOpticalSystem* system);
    ~TLightSourceChooseDlg() override;

    void SetupWindow() override;
    void CmFile();
    // Reads SourceFileName again (after the setup folder wrote it): a new
    // source, not computed, its size and rays shown.
    void ReloadSource();

    int TransferFromControls() override;
    int TransferToControls() override;
    double Brightness(int, double, double) override { return 0.0; }
    // The ideal image; false without a file, when the source cannot be
    // sampled, after Esc.
    bool ComputeIdealImage();
    void ShowColorMap() override;
    void Show3DPlot() override;
    // The image through the system: 0 without a file; 1 at once when already
    // computed; else 1 when a plane was written.
    int Compute() override;

    TLightSource* Source() const { return source_.get(); }

    STRING SourceFileName;
    double SourceSize = 0;
    int RaysNumber = 0;

private:
    void EvDestroy();
    void CmList();
    // Runs one image loop with the folder's progress area uncovered.
    template <class Loop>
    auto WithProgressArea(Loop loop);

    TWindow* parentPage_;
    TOpticalSystem* system_;
    std::unique_ptr<TMultiEdit> fields_;
    TComboBox* list_;
    std::unique_ptr<TLightSource> source_;

    DECLARE_RESPONSE_TABLE(TLightSourceChooseDlg);
};
