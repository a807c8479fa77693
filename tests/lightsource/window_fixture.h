#pragma once
// The light-source windows under test: the program's resources, a working
// folder, the shared image-synthesis state on the finite-object singlet,
// a stand-in folder with a recording gauge and an object page, and answers
// for file choosers and message boxes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/progress.h"
#include "lightsource/light_source.h"
#include "model/system.h"
#include "platform/commdlg/filedialog.h"
#include "platform/controls/dialog.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "support/pump.h"
#include "synthesis/imagefile.h"
#include "synthesis/state.h"
#include "ui/gauge.h"

extern const plat::res::Table lightsourceTestResources;

namespace lstest {

namespace fs = std::filesystem;

inline std::string SourceData(const std::string& name)
{
    return std::string(KALMO_TESTS_SOURCE) + "/" + name;
}

// The folder's gauge: every step recorded with the bar's look and the
// folder's bottom edge at that moment; Esc at step StopAt (1-based).
class RecordingGauge : public TOGauge {
public:
    RecordingGauge(TWindow* folder, int id) : TOGauge(folder, id, ""), folder_(folder) {}

    bool SetValueAndCheck(double value) override
    {
        ++Steps;
        RECT r;
        ::GetWindowRect(folder_->GetHandle(), &r);
        Bottoms.push_back(r.bottom);
        Colors.push_back(BarColor);
        Spacings.push_back(LedSpacing);
        if (Steps == StopAt)
            EndAbortCheck(true);
        return TOGauge::SetValueAndCheck(value);
    }
    void SetStageText(const char* text) override
    {
        Texts.push_back(text);
        TOGauge::SetStageText(text);
    }

    int Steps = 0;
    int StopAt = 0;
    std::vector<long> Bottoms;
    std::vector<COLORREF> Colors;
    std::vector<int> Spacings;
    std::vector<std::string> Texts;

private:
    TWindow* folder_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::test::ResetQueue();
        plat::RegisterResources(lightsourceTestResources);
        std::string pattern = (fs::temp_directory_path() / "kalmo-lightsource-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        saved_ = WorkingDirectory;
        WorkingDirectory = folder_.string();
        ASSERT_EQ(system.ReadFile(SourceData("synthesis/data/singlet-finite.os").c_str(), 0), 1);
        system.Info.Discrete = 0.01;
        TheTestImage = new TTestImage;
        TheTestImage->ImageSize = 16;
        TheTestImage->PixelSize = 0.5;
        TheTestImage->ObjectSpace = 1;
        host = new TDialog(nullptr, "LsTestFolder");
        gauge = new RecordingGauge(host, 11799);
        page = new TDialog(host, "LsTestPage");
        ASSERT_TRUE(host->Create());
        gauge->FitToControl();
        ImageGauge = gauge;
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            Boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        plat::test::SetMessageBoxAnswerer(nullptr);
        plat::test::SetFileDialogAnswerer(nullptr);
        ImageGauge = nullptr;
        delete host;
        delete TheTestImage;
        TheTestImage = nullptr;
        WorkFiles.DeleteWorkFiles();
        WorkingDirectory = saved_;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        plat::test::ResetQueue();
    }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    // The source written to name in the working folder; its path.
    std::string Put(const std::string& name, const TLightSource& source) const
    {
        const std::string path = File(name);
        EXPECT_TRUE(source.Write(path));
        return path;
    }
    // Every file dialog answered with path (cancelled when empty); the
    // requests are kept.
    void AnswerFiles(const std::string& path)
    {
        plat::test::SetFileDialogAnswerer(
            [this, path](const plat::FileDialogRequest& request, std::vector<std::string>& chosen) {
                Requests.push_back(request);
                if (path.empty())
                    return IDCANCEL;
                chosen.push_back(path);
                return IDOK;
            });
    }

    TOpticalSystem system;
    TDialog* host = nullptr;
    RecordingGauge* gauge = nullptr;
    TDialog* page = nullptr;
    std::vector<std::string> Boxes;
    std::vector<plat::FileDialogRequest> Requests;
    fs::path folder_;
    STRING saved_;
};

}  // namespace lstest
