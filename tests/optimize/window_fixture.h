/*
 * Lets the optimizer's panels and windows run in tests without the real folder window. FakeHost
 * answers a panel's questions from public fields that a test fills in beforehand, and counts or
 * records the panel's requests for the test to read afterwards. WindowTest points the global
 * WorkingDirectory at the test's folder in SetUp and puts the old value back in TearDown, so a
 * derived fixture that overrides either must call it. Its static helpers read controls by window
 * and id.
 */
#pragma once
// The optimizer's windows under the offscreen platform
// (support/window_test.h) with a working folder of the test's own, and a
// panel host over the table editor's folder template.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/folders.h"
#include "dialogs/optimization_link.h"
#include "model/document.h"
#include "platform/controls/dialog.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "samples.h"
#include "support/pump.h"
#include "support/window_test.h"

namespace opttest {

namespace fs = std::filesystem;

// The folder's window without its pages: the panel's controls and markers.
class FakeHost : public dialogs::PanelHost {
public:
    // The document is held by reference and must outlive the host; the file name is the host's own
    // copy.
    explicit FakeHost(TSystemImage& doc, std::string file) : doc_(doc), file_(std::move(file))
    {
        window_.Create();
    }
    ~FakeHost() override { window_.Destroy(); }
    void ApplyPages() override { ++applied; }
    void RefreshPages() override { ++refreshed; }
    // Shares its counter with ApplyPages, so applied tells how often either was called, not which.
    void CmApply() override { ++applied; }
    int ApplySurfacesTable() override { return 1; }
    double FocusedCellValue() override { return cellValue; }
    std::vector<int> MarkedSurfaceRows() override { return marked; }
    void SetDextColumn(int row, double dext) override { dexts.emplace_back(row, dext); }
    bool DextAutoSet() override { return false; }
    TWindow* GeneralInfoPupilBox() override { return pupilBox; }
    void UpdateCellParameterPanel() override {}
    void RedrawTable() override { ++redrawn; }
    TWindow& Window() override { return window_; }
    TSystemImage& Document() override { return doc_; }
    dialogs::OptimizationParameter& CurrentParameter() override { return parameter; }
    // Writes the bounds to the controls as a panel would find them. %g keeps six significant
    // digits: 0.123456789 becomes 0.123457 and -1e10 becomes -1e+10, so text read back may differ
    // from the stored value.
    void ShowCurrentParameter() override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", parameter.Left);
        SetDlgItemText(window_.GetHandle(), 10207, text);
        std::snprintf(text, sizeof text, "%g", parameter.Right);
        SetDlgItemText(window_.GetHandle(), 10208, text);
    }
    std::string ParametersFile() const override { return file_; }

    dialogs::OptimizationParameter parameter;
    double cellValue = 0;
    std::vector<int> marked;
    std::vector<std::pair<int, double>> dexts;
    TWindow* pupilBox = nullptr;
    int applied = 0, refreshed = 0, redrawn = 0;

private:
    TSystemImage& doc_;
    std::string file_;
    TDialog window_{nullptr, "PropertiesFolderDlg"};
};

// The undo steps of a run go to a working folder of the test's own.
class WindowTest : public testwindows::OffscreenWindowTest {
protected:
    WindowTest() : testwindows::OffscreenWindowTest("optimize") {}
    void SetUp() override
    {
        testwindows::OffscreenWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked for here.
        if (HasFatalFailure())
            return;
        // Done before WorkingDirectory is replaced; samples::Load then finds ProgramDirectory set
        // and does not initialise the folders again in mid-test.
        if (ProgramDirectory.empty())
            InitProgramFolders();
        keptWorking = WorkingDirectory;
        WorkingDirectory = folder.string();
    }
    void TearDown() override
    {
        WorkingDirectory = keptWorking;
        testwindows::OffscreenWindowTest::TearDown();
    }
    // Returns at most 255 characters; longer text is cut. The zeroed buffer gives an empty string
    // when nothing is written.
    static std::string Text(HWND window, int id)
    {
        char text[256] = {};
        GetDlgItemText(window, id, text, sizeof text);
        return text;
    }
    static bool Enabled(HWND window, int id) { return ::IsWindowEnabled(::GetDlgItem(window, id)); }

    STRING keptWorking;
};

}  // namespace opttest
