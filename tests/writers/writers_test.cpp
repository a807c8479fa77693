// Every writer of user data under failure: a file-size limit at every byte
// offset of the new file, a read-only folder (for root too) and a missing
// folder. Each time the writer reports the failure, the old file stays byte
// for byte and nothing else is left in its folder. The writers are listed,
// with how each keeps that promise, in README.md beside this file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/aberr_report.h"
#include "analysis/aberr_settings.h"
#include "analysis/psfwin_compute.h"
#include "core/folders.h"
#include "dialogs/len_export.h"
#include "editor/animation/animation_info.h"
#include "editor/animation/movie_writer.h"
#include "editor/editor_settings.h"
#include "graphics/dib.h"
#include "lightsource/light_source.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"
#include "platform/commdlg/editfile.h"
#include "platform/gdi/gdi.h"
#include "platform/media/avi.h"
#include "platform/print/printer.h"
#include "platform/system/process.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "synthesis/imagefile.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The message boxes shown, answered with OK.
std::vector<std::string> boxes;

// Two versions of each document: 0 for the old file, 1 for the new one.
struct Documents {
    TSystemImage plain[2];  // no configurations
    TSystemImage two[2];    // two configurations
    TSystemImage three[2];  // three configurations

    Documents()
    {
        if (ProgramDirectory.empty())
            InitProgramFolders();
        static TGlassCatalog catalogs(ProgramDirectory + "/cglass");
        GlassCatalogs = &catalogs;
        const fs::path data = KALMO_WRITERS_DATA;
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(plain[v].ReadFile((data / "doublet.os").c_str(), 0), 1);
            EXPECT_EQ(two[v].ReadFile((data / "singlet-2conf.os").c_str(), 0), 1);
            EXPECT_EQ(three[v].ReadFile((data / "singlet-2conf.os").c_str(), 0), 1);
            three[v].InsertConfiguration(1);
            plain[v].Info.Dentr = two[v].Info.Dentr = three[v].Info.Dentr = 10 + v;
            // The lens data show the object's height, the animation
            // template takes its beam from the field.
            plain[v].Surfaces.data[0]->General.HalfDextY += v;
            Mem<double>& field = plain[v].Info.AlfaM;
            field.data[field.rows * field.cols - 1] += v;
        }
        EXPECT_EQ(two[0].ConfigurationCount(), 2);
        EXPECT_EQ(three[0].ConfigurationCount(), 3);
    }
};

Documents& Docs()
{
    static Documents documents;
    return documents;
}

// The text editor whose Save is tried, on a window of its own; made for the
// first try, gone with the suite.
struct EditorWindow {
    TApplication app{"Kalmo test"};
    TWindow owner{nullptr, "owner"};
    TEditFile* editor = nullptr;  // owned by its parent

    EditorWindow()
    {
        owner.Attr.Style = WS_OVERLAPPEDWINDOW;
        EXPECT_TRUE(owner.Create());
        editor = new TEditFile(&owner, 101, "", 5, 5, 300, 200, nullptr);
        EXPECT_TRUE(editor->Create());
    }
};
std::unique_ptr<EditorWindow> editorWindow;

TEditFile& Editor()
{
    if (!editorWindow)
        editorWindow = std::make_unique<EditorWindow>();
    return *editorWindow->editor;
}

// A writer: writes version 0 or 1 of its content to path and gives true
// when it reported success (by its result, and no message box).
struct Writer {
    const char* file;  // the name the file has in its folder
    std::function<bool(const std::string& path, int version)> write;
};

// The writer by its file name in test listings (instead of its bytes).
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.file; }

struct HeldSettings {
    TOptionsImage options;
    TSpotDiagramPar spot;
    STRING help = "kalmo.hlp";
    Mem<STRING> recent;
    STRING name = "lens.os";
    int frame[4] = {10, 20, 810, 620};
    int width = 550, height = 380;
    int background[3] = {0, 0, 64};
};

bool WriteSettings(const std::string& path, int version)
{
    HeldSettings held;
    held.width += version;
    return WriteEditorSettings(path, EditorSettings{held.options, held.spot, held.help, held.recent, held.name,
                                                    held.frame, held.width, held.height, held.background});
}

bool WriteAberrationWindowSettings(const std::string& path, int version)
{
    AberrationSettings settings;
    settings.Scale = version;
    return WriteAberrationSettings(path, settings);
}

bool WriteLightSource(const std::string& path, int version)
{
    TLightSource source;
    source.Comment = "version " + std::to_string(version);
    source.WaveLengths = Mem<TSpectralInfo>(2, 1);
    source.WaveLengths.data[1].Lambda = 0.5f + 0.1f * float(version);
    return source.Write(path);
}

bool WriteImagePlane(const std::string& path, int version)
{
    TFileData plane;
    plane.FileName = path;
    Mem<float> values(4, 3);
    for (int i = 0; i < 12; ++i)
        values.data[i] = float(i + 100 * version);
    return plane.WriteMatrix(values) == 1;
}

bool WriteLensData(const std::string& path, int version)
{
    TSystemImage& doc = Docs().plain[version];
    doc.Name = path.substr(0, path.size() - 4) + ".os";
    return dialogs::ExportLensData(doc);
}

bool WriteParameters(const std::string& path, int version)
{
    TOptimizationParameters parameters;
    parameters.AttachSystem(&Docs().plain[version]);
    TParameterDescription d;
    d.Type = "R";
    d.Surf = 1;
    d.Left = -0.05 * (1 + version);
    d.Right = 0.05;
    parameters.SetParameter(d);
    return parameters.Write(path) == 1;
}

bool WriteFunctions(const std::string& path, int version)
{
    TOptimizationFunctions functions;
    functions.AttachSystem(&Docs().plain[version]);
    functions.Element(0, 0).Focus.data[0] = {100.0 + version, 1.0};
    return functions.Write(path) == 1;
}

bool WriteBitmap(const std::string& path, int version)
{
    TODib picture(5, 3);
    std::memset(picture.GetBits(), 40 + version, picture.BitsSize());
    return picture.WriteFile(path.c_str());
}

bool WriteMovie(const std::string& path, int version)
{
    boxes.clear();
    {
        std::unique_ptr<MovieWriter> movie = CreateAviMovieWriter(path);
        TODib frame(6, 4);
        for (int i = 0; i < 2; ++i) {
            std::memset(frame.GetBits(), 10 * i + version, frame.BitsSize());
            movie->WriteFrame(frame, 1);
        }
    }
    return boxes.empty();
}

bool WritePdf(const std::string& path, int version)
{
    HDC dc = plat::CreateRecordingDC(plat::PdfPrinterCaps());
    Rectangle(dc, 100, 100, 2000, 1000 + 100 * version);
    const plat::Recording page = plat::TakeRecording(dc);
    DeleteDC(dc);
    return plat::WritePdf({&page}, path);
}

bool WriteEditorText(const std::string& path, int version)
{
    boxes.clear();
    TEditFile& editor = Editor();
    editor.SetText(("the text, version " + std::to_string(version) + "\n").c_str());
    return editor.Write(path.c_str()) && boxes.empty();
}

bool WriteSections(const std::string& path, int version)
{
    Mem<float> result(4, 4);
    for (int i = 0; i < 16; ++i)
        result.data[i] = float(i + version) / 16;
    TSectionsInput in;
    in.SystemName = "doublet.os";
    in.N = 4;
    in.Pixel = 0.01;
    in.Result = &result;
    return WriteSectionsReportFile(path, in);
}

bool WriteAberrations(const std::string& path, int version)
{
    AberrationCurves curves;
    curves.Reset(1, 2);
    curves.Meridional[0] = -1.23e-05 * (1 + version);
    curves.Sagittal[0] = 0.0125;
    AberrationReportInput in;
    in.BeamEntries = {"All beams", "0"};
    in.BeamSelection = 1;
    in.LambdaEntries = {"All", "0.55"};
    in.LambdaSelection = 1;
    in.Name = "doublet.os";
    in.Curves = &curves;
    return WriteAberrationReportFile(path, in);
}

const Writer kWriters[] = {
    {"plain.os", [](const std::string& p, int v) { return Docs().plain[v].WriteFile(p.c_str()) == 1; }},
    // A configuration more: its section is added to the file; one fewer:
    // the stale section is removed.
    {"more.os", [](const std::string& p, int v) { return (v ? Docs().three : Docs().two)[v].WriteFile(p.c_str()) == 1; }},
    {"fewer.os", [](const std::string& p, int v) { return (v ? Docs().two : Docs().three)[v].WriteFile(p.c_str()) == 1; }},
    {"RerAve2D.ini", WriteSettings},
    {"aberrations.ini", WriteAberrationWindowSettings},
    {"source.srl", WriteLightSource},
    {"plane.img", WriteImagePlane},
    {"doublet.len", WriteLensData},
    {"doublet.anm", [](const std::string& p, int v) { return WriteAnimationTemplate(p, Docs().plain[v]); }},
    {"doublet.par", WriteParameters},
    {"doublet.fun", WriteFunctions},
    {"picture.bmp", WriteBitmap},
    {"report.avi", WriteMovie},
    {"pages.pdf", WritePdf},
    {"notes.txt", WriteEditorText},
    {"section.txt", WriteSections},
    {"aberrat.txt", WriteAberrations},
};

// Files of the process may not grow past limit bytes while it lives; a
// write beyond fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit now = old_;
        now.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &now), 0);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

// Root is not stopped by a folder's mode bits: it acts as nobody meanwhile
// (the effective user only, so it can come back).
class AsUnprivileged {
public:
    AsUnprivileged()
    {
        if (geteuid() == 0) {
            EXPECT_EQ(seteuid(65534), 0);
        }
    }
    ~AsUnprivileged()
    {
        if (getuid() == 0) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
};

// The offsets at which the new file's length is cut: all of them.
std::vector<rlim_t> Limits(std::size_t length)
{
    std::vector<rlim_t> limits;
    for (std::size_t k = 0; k < length; ++k)
        limits.push_back(k);
    return limits;
}

class WriterFailure : public ::testing::TestWithParam<Writer> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return int(IDOK);
        });
        plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
            options.fccHandler = comptypeDIB;
            return TRUE;
        });
        // The lens-data export starts the text viewer on its file.
        plat::SetTextViewer("/bin/true");
    }
    static void TearDownTestSuite()
    {
        editorWindow.reset();
        plat::test::SetMessageBoxAnswerer({});
        plat::test::SetCodecAnswerer(nullptr);
        plat::SetTextViewer("");
    }

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "writers_test.XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        // Others may enter, as nobody does in the read-only folder.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        target_ = folder_ / GetParam().file;
        ASSERT_TRUE(GetParam().write(target_, 0)) << "the old file";
        old_ = Bytes(target_);
        ASSERT_FALSE(old_.empty());
        ASSERT_EQ(Listing(folder_), std::vector<std::string>{GetParam().file});
    }
    void TearDown() override
    {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    // The failure was reported and changed nothing in the folder.
    void ExpectFailureKeptTheOldFile(const std::string& when)
    {
        EXPECT_FALSE(GetParam().write(target_, 1)) << when;
        EXPECT_EQ(Bytes(target_), old_) << when;
        EXPECT_EQ(Listing(folder_), std::vector<std::string>{GetParam().file}) << when;
    }

    fs::path folder_, target_;
    std::string old_;
};

TEST_P(WriterFailure, AFileSizeLimitAtEveryOffsetOfTheNewFile)
{
    // The new file's length, from a write that succeeds; then the old file
    // again (as written anew: a PDF holds the time it was made).
    ASSERT_TRUE(GetParam().write(target_, 1));
    const std::string written = Bytes(target_);
    ASSERT_NE(written, old_);
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{GetParam().file});
    ASSERT_TRUE(GetParam().write(target_, 0));
    old_ = Bytes(target_);

    for (rlim_t limit : Limits(written.size())) {
        bool reported, kept, alone;
        {
            FileSizeLimit cut(limit);
            reported = !GetParam().write(target_, 1);
        }
        kept = Bytes(target_) == old_;
        alone = Listing(folder_) == std::vector<std::string>{GetParam().file};
        if (!reported || !kept || !alone) {
            ADD_FAILURE() << "at a limit of " << limit << " of " << written.size() << " bytes: "
                          << (reported ? "" : "success reported; ") << (kept ? "" : "old file changed; ")
                          << (alone ? "" : "other files left");
            return;
        }
    }
}

TEST_P(WriterFailure, AReadOnlyFolder)
{
    // The old file itself may be written: only the folder refuses.
    fs::permissions(target_, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    old_ = Bytes(target_);
    {
        AsUnprivileged nobody;
        ExpectFailureKeptTheOldFile("in a read-only folder");
    }
}

TEST_P(WriterFailure, AMissingFolder)
{
    target_ = folder_ / "missing" / GetParam().file;
    old_.clear();
    ExpectFailureKeptTheOldFile("in a missing folder");
}

INSTANTIATE_TEST_SUITE_P(UserData, WriterFailure, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
