/*
 * Starts real child programs through WinExec and plat::StartProgram and checks the arguments that
 * reached them. WriteArgvEcho places a shell script in a temporary folder; once started, the
 * script writes its arguments to a record file, which RecordedArguments waits for and reads back.
 * Test and child are linked only by the path of that record, so a record left from an earlier
 * start would be taken for the new one. Failed starts are judged by the return value alone.
 */
#include "platform/process.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/env_tempdir.h"

namespace {

// A child that records its arguments, one a line, in the file record.
void WriteArgvEcho(const std::string& program, const std::string& record)
{
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // can be started. The script writes to a .part file and then moves it, so a waiting reader
    // finds either no record or a whole one.
    std::ofstream(program) << "#!/bin/sh\n"
                           << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record
                           << ".part'\n"
                           << "mv '" << record << ".part' '" << record << "'\n";
    // ASSERT_EQ leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
}

// The arguments the child recorded; waits for it to finish.
std::vector<std::string> RecordedArguments(const std::string& record)
{
    // At most 1000 waits of 10 ms, about ten seconds. If no record appears, the stream below fails
    // to open and the result is empty, so the test fails instead of hanging.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(record);
    // An empty argument comes back as an empty line and is kept, but an argument holding a line
    // feed would come back as two.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Spaces, a semicolon, a variable, backquotes and both kinds of quote: a shell that parsed this
// text would split or change it.
const std::string kAwkward = "My Lenses/a b;c $HOME `id` \"q\" 'x'.os";

TEST(WinExec, PassesTheArgumentWholeAndFindsTheProgramWithoutExe)
{
    TempFolder dir;
    const std::string folder = dir / "program folder";
    std::filesystem::create_directory(folder);
    // The script has no extension while the call asks for Stereon.exe, so the start succeeds only
    // if the name is also tried without it.
    WriteArgvEcho(folder + "/Stereon", dir / "args");

    // The caller writes the program's folder with a backslash before the name.
    EXPECT_GT(WinExec((folder + "\\Stereon.exe").c_str(), kAwkward.c_str(), 0), 31u);
    EXPECT_EQ(RecordedArguments(dir / "args"), std::vector<std::string>{kAwkward});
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
    WriteArgvEcho(dir / "viewer", dir / "args");
    plat::SetTextViewer(dir / "viewer");
    const std::string file = dir / "lens data.txt";
    // The name has no folder and is in capitals, yet it is the viewer script that must run, with
    // the file's path as one argument in spite of its space.
    EXPECT_GT(WinExec("NOTEPAD.EXE", file.c_str(), 1), 31u);
    plat::SetTextViewer("");
    EXPECT_EQ(RecordedArguments(dir / "args"), std::vector<std::string>{file});
}

TEST(StartProgram, GivesEachArgumentAsItIsAndReportsFailure)
{
    TempFolder dir;
    WriteArgvEcho(dir / "echo", dir / "args");
    // The leading empty string would shift the whole list if it were dropped.
    const std::vector<std::string> arguments = {"", "two words", kAwkward, "-x"};
    EXPECT_TRUE(plat::StartProgram(dir / "echo", arguments, 0));
    EXPECT_EQ(RecordedArguments(dir / "args"), arguments);

    EXPECT_FALSE(plat::StartProgram(dir / "missing", {}, 0));
    EXPECT_FALSE(plat::StartProgram("kalmo-no-such-program-on-path", {}, 0));
}

}  // namespace
