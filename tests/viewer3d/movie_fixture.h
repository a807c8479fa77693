// A temporary program directory, the boxes shown and the codec dialog
// answered with uncompressed frames, for the movie and stereo tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "graphics/dib.h"
#include "platform/media/avi.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/msgbox.h"
#include "viewer3d/movie.h"

// The constructor fills process-wide hooks with lambdas that hold this object's address, and the
// destructor empties them. So only one scene may live at a time, and it must not be copied.
class MovieScene {
public:
    MovieScene()
    {
        savedProgramDirectory = ProgramDirectory;
        ProgramDirectory = dir.Path();
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) {
            boxes.push_back(box);
            return IDOK;
        });
        plat::test::SetCodecAnswerer([this](AVICOMPRESSOPTIONS&) {
            // The answer is read when the question comes, so a test can change codecAnswer between
            // two frames.
            ++codecQuestions;
            return codecAnswer;
        });
    }
    ~MovieScene()
    {
        // An open recording is completed first, while its folder and the hooks are still there;
        // dir is destroyed only after this body has run.
        CloseRecording();
        plat::test::SetCodecAnswerer({});
        plat::test::SetMessageBoxAnswerer({});
        plat::test::FailAviCall(nullptr);
        plat::test::SetVideoForWindowsVersion(0);
        ProgramDirectory = savedProgramDirectory;
    }

    void WriteSettings(const std::string& text)
    {
        std::ofstream(dir / "View_3D.ini") << text;
    }

    // Texts and captions of the boxes shown, as "caption|text".
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const auto& box : boxes)
            shown.push_back(box.caption + "|" + box.text);
        return shown;
    }

    TempFolder dir;
    std::vector<plat::MessageBoxCall> boxes;
    int codecQuestions = 0;
    BOOL codecAnswer = TRUE;

private:
    STRING savedProgramDirectory;
};

// Needs no SetUp: the scene is made and undone with the test object itself.
class MovieTest : public ::testing::Test, protected MovieScene {};

// An 8-bit picture whose pixels depend on seed.
inline std::unique_ptr<TODib> IndexPicture(int width, int height, int seed)
{
    auto picture = std::make_unique<TODib>(width, height, 256);
    // The remainder by 233 keeps each index within the element palette's 233 entries. One step of
    // seed adds 7, so neighbouring seeds differ in every pixel: pixel (1, 2) holds 7 for seed 0
    // and 14 for seed 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y, WORD((x + 3 * y + 7 * seed) % 233));
    return picture;
}
