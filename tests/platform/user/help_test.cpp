// Help topics by context number, caught by the answerer as URLs, in a help
// tree made in a temporary folder that stands for the program directory.
#include "platform/user/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/env_tempdir.h"
#include "platform/user/msgbox.h"

namespace {

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::test::SetHelpProgramDirectory(program.Path());
        plat::test::SetHelpAnswerer([this](const std::string& url) { urls.push_back(url); });
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        plat::test::SetHelpProgramDirectory("");
        plat::test::SetHelpAnswerer({});
        plat::test::SetMessageBoxAnswerer({});
    }
    void Page(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(program / path).parent_path());
        std::ofstream(program / path) << "<html></html>\n";
    }
    std::string Url(const std::string& path) const { return "file://" + program / path; }

    TempFolder program;
    std::vector<std::string> urls;
    std::vector<std::string> boxes;
};

TEST_F(Help, OpensTheContextsPageOrElseTheContents)
{
    Page("help/kalmo/index.html");
    Page("help/kalmo/3050.html");
    Page("help/Examples/3060.HTML");
    Page("help/Examples/index.html");
    struct Case {
        const char* file;
        UINT command;
        ULONG_PTR data;
        const char* page;
    } cases[] = {
        {"kalmo.hlp", HELP_CONTEXT, 3050, "help/kalmo/3050.html"},
        {"kalmo.hlp", HELP_CONTEXT, 3051, "help/kalmo/index.html"},
        {"kalmo.hlp", HELP_CONTENTS, 3050, "help/kalmo/index.html"},
        // Only the base name counts, whatever folder the settings give.
        {"/opt/other place/kalmo.hlp", HELP_CONTEXT, 3050, "help/kalmo/3050.html"},
        {"C:\\Program Files\\KALMO\\KALMO.HLP", HELP_CONTEXT, 3050, "help/kalmo/3050.html"},
        // Folder and page are found without regard to case.
        {"/opt/kalmo/examples.hlp", HELP_CONTENTS, 0, "help/Examples/index.html"},
        {"/opt/kalmo/examples.hlp", HELP_CONTEXT, 3060, "help/Examples/3060.HTML"},
    };
    for (const Case& c : cases) {
        urls.clear();
        EXPECT_EQ(WinHelp(nullptr, c.file, c.command, c.data), TRUE) << c.file;
        EXPECT_EQ(urls, std::vector<std::string>{Url(c.page)}) << c.file << " " << c.data;
    }
    EXPECT_EQ(WinHelp(nullptr, "kalmo.hlp", HELP_QUIT, 0), TRUE);
    EXPECT_EQ(urls.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Help, AMissingFolderOrContentsIsNamedInABox)
{
    EXPECT_EQ(WinHelp(nullptr, "kalmo.hlp", HELP_CONTEXT, 3050), FALSE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(program / "help/kalmo"), std::string::npos) << boxes[0];

    // A folder without the contents page: a topic it lacks has nowhere to go.
    Page("help/kalmo/400.html");
    EXPECT_EQ(WinHelp(nullptr, "kalmo.hlp", HELP_CONTEXT, 3050), FALSE);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(program / "help/kalmo/index.html"), std::string::npos) << boxes[1];
    EXPECT_TRUE(urls.empty());

    EXPECT_EQ(WinHelp(nullptr, "kalmo.hlp", HELP_CONTEXT, 400), TRUE);
    EXPECT_EQ(urls, std::vector<std::string>{Url("help/kalmo/400.html")});
}

TEST_F(Help, NoHelpFileNameLeavesTheHelpFolder)
{
    // Pages a name climbing out of help/<base>/ would reach.
    Page("index.html");
    Page("400.html");
    Page("help/index.html");
    Page("help/400.html");
    Page("help/x/400.html");
    for (const char* file : {"...hlp", "..hlp", "..", "/opt/kalmo/...hlp", "kalmo\\..\\..hlp",
                             ".hlp", ""}) {
        urls.clear();
        boxes.clear();
        EXPECT_EQ(WinHelp(nullptr, file, HELP_CONTEXT, 400), FALSE) << file;
        EXPECT_TRUE(urls.empty()) << file << " opened " << (urls.empty() ? "" : urls[0]);
        EXPECT_EQ(boxes.size(), 1u) << file;
    }
    // Folders before the name are dropped, "../" among them.
    urls.clear();
    EXPECT_EQ(WinHelp(nullptr, "../../x.hlp", HELP_CONTEXT, 400), TRUE);
    EXPECT_EQ(urls, std::vector<std::string>{Url("help/x/400.html")});
}

}  // namespace

// The build lays data/help beside the program, which for this suite is the
// test binary's folder: every context the program asks for has its own page.
TEST(ProgramHelp, EveryContextHasItsPageBesideTheProgram)
{
    std::vector<std::string> urls;
    plat::test::SetHelpAnswerer([&](const std::string& url) { urls.push_back(url); });
    const ULONG_PTR contexts[] = {1300, 1400, 3050, 400, 600, 700, 3010, 24, 800, 29, 300,
                                  500, 2000, 2010, 89, 64, 61, 2020, 3030, 65};
    for (ULONG_PTR context : contexts)
        EXPECT_EQ(WinHelp(nullptr, "kalmo.hlp", HELP_CONTEXT, context), TRUE) << context;
    EXPECT_EQ(WinHelp(nullptr, "examples.hlp", HELP_CONTEXT, 3060), TRUE);
    plat::test::SetHelpAnswerer({});
    ASSERT_EQ(urls.size(), std::size(contexts) + 1);
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const std::string want = std::to_string(i < std::size(contexts) ? contexts[i] : 3060) + ".html";
        EXPECT_EQ(urls[i].substr(urls[i].size() - want.size()), want);
        EXPECT_TRUE(std::filesystem::is_regular_file(urls[i].substr(std::strlen("file://")))) << urls[i];
    }
}
