#include "platform/system/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/env_tempdir.h"

namespace {

// Places a copy of the recording child (tests/platform_child/argv_echo) at
// program: when started it writes its arguments into program + ".args".
void PlaceArgvEcho(const std::string& program)
{
    std::filesystem::copy_file(KALMO_ARGV_ECHO, program);
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
}

// The arguments the child at program recorded; waits for it to finish.
std::vector<std::string> RecordedArguments(const std::string& program)
{
    const std::string record = program + ".args";
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record, std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');)
        arguments.push_back(argument);
    return arguments;
}

const std::string kAwkward = "My Lenses/a b;c $HOME `id` \"q\" 'x'.os";

TEST(WinExec, PassesTheArgumentWholeAndFindsTheProgramWithoutExe)
{
    TempFolder dir;
    const std::string folder = dir / "program folder";
    std::filesystem::create_directory(folder);
    PlaceArgvEcho(folder + "/Stereon");

    // The caller writes the program's folder with a backslash before the name.
    EXPECT_GT(WinExec((folder + "\\Stereon.exe").c_str(), kAwkward.c_str(), 0), 31u);
    EXPECT_EQ(RecordedArguments(folder + "/Stereon"), std::vector<std::string>{kAwkward});
}

TEST(WinExec, ReportsAMissingProgram)
{
    TempFolder dir;
    EXPECT_EQ(WinExec((dir / "Stereon.exe").c_str(), "CheckDrv", 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec((dir / "none/Stereon.exe").c_str(), "On", 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("NoSuchProgram.exe", "", 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec(nullptr, "", 0), ERROR_FILE_NOT_FOUND);

    // A file that is there but cannot run is not a started program.
    std::ofstream(dir / "Plain.exe") << "not a program";
    EXPECT_EQ(WinExec((dir / "Plain.exe").c_str(), "", 0), ERROR_FILE_NOT_FOUND);
}

TEST(WinExec, NotepadOpensTheTextViewerOnTheFile)
{
    TempFolder dir;
    PlaceArgvEcho(dir / "text viewer");
    plat::SetTextViewer(dir / "text viewer");
    const std::string file = dir / "print $1; \"report\".txt";
    EXPECT_GT(WinExec("NotePad.exe", file.c_str(), 1), 31u);
    plat::SetTextViewer("");
    EXPECT_EQ(RecordedArguments(dir / "text viewer"), std::vector<std::string>{file});
}

TEST(StartProgram, GivesEachArgumentAsItIsAndReportsFailure)
{
    TempFolder dir;
    PlaceArgvEcho(dir / "echo");
    const std::vector<std::string> arguments = {"", "two words", kAwkward, "-x", "a\nb"};
    EXPECT_TRUE(plat::StartProgram(dir / "echo", arguments, 0));
    EXPECT_EQ(RecordedArguments(dir / "echo"), arguments);

    EXPECT_FALSE(plat::StartProgram(dir / "missing", {}, 0));
    EXPECT_FALSE(plat::StartProgram("kalmo-no-such-program-on-path", {}, 0));
}

}  // namespace
