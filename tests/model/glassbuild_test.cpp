// The catalog builder of the build, run on tables of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "model/glass.h"
#include "model/glasscatalog.h"
#include "model/glassfixture.h"

// posix_spawn takes the environment as an argument, and POSIX leaves the declaration of this
// variable to the program.
extern char** environ;

using namespace glasstest;

namespace {

// The order of the columns is fixed: Row below must supply its 28 fields in just this sequence.
const char* const Header =
    "catalog,name,kind,lambda_min,lambda_max,pole,A0,A1,A2,A3,A4,A5,A6,A7,A8,A9,density,alpha20,alpha_slope,"
    "beta0,beta_lambda,beta_t,nd,vd,nd_published,vd_published,source,fit_rms\n";

// The range argument fills two columns at once, so it must contain its own comma. The remaining
// fields are constant, so a row made with the defaults is valid and each test spoils one field.
std::string Row(const std::string& name, const std::string& kind = "2", const std::string& range = "0.3,2.5")
{
    return "t," + name + "," + kind + "," + range +
           ",0,1.03961212,0.00600069867,0.231792344,0.0200179144,1.01046945,103.560653,0,0,0,0,2.51,71,0,30,-26,0.13,"
           "1.5168,64.17,1.5168,64.17,formula 2,0\n";
}

class GlassBuilder : public ::testing::Test {
protected:
    // Runs the builder on one table; its exit status, stderr in Errors.
    int Build(const std::string& table)
    {
        WriteBytes(dir.File("t.csv"), table);
        // The builder is located from the catalog folder: two levels up, then into tools.
        const std::string builder = (fs::path(BuiltCatalogFolder()).parent_path().parent_path() / "tools" / "glasscat").string();
        const std::string out = dir.File("out"), input = dir.File("t.csv"), err = dir.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child opens this file as its descriptor 2, so the messages go to disk and no pipe
        // has to be drained while it runs.
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {const_cast<char*>(builder.c_str()), const_cast<char*>(out.c_str()),
                        const_cast<char*>(input.c_str()), nullptr};
        pid_t pid;
        // posix_spawn returns its error number directly and does not set errno for it. The file
        // actions are released before the result is looked at, so both ways out free them.
        const int spawned = posix_spawn(&pid, builder.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // The error file is read after the wait, when the builder has finished writing it.
        Errors = ReadBytes(err);
        // A builder ended by a signal gives -1, so a crash cannot pass for the exit status 1 that
        // bad rows are expected to cause.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir;
    std::string Errors;
};

TEST_F(GlassBuilder, WritesACatalogTheReaderOpens)
{
    ASSERT_EQ(Build(std::string(Header) + Row("n-bk7") + Row("F2", "1", "0.32,2.5")), 0) << Errors;
    TGlassCatalog set(dir.File("out"), "t");
    ASSERT_TRUE(set.IsOpen());
    EXPECT_EQ(set.GetGlassCount(), 2);
    EXPECT_NEAR(set.GetGlass("N-BK7")->GetIndex(0.5875618), 1.5168, 1e-6);
    EXPECT_EQ(set.GetGlass("f2")->GetLambdaMin(), 0.32);

    // The hash 3h + c taken modulo 2 is the parity of the byte sum. X is 88 and Y is 89, so these
    // names land in different buckets, and their common first 8 characters do no harm.
    ASSERT_EQ(Build(std::string(Header) + Row("ABCDEFGHX") + Row("ABCDEFGHY", "2", "0.4,2")), 0) << Errors;
    TGlassCatalog pair(dir.File("out"), "t");
    EXPECT_EQ(pair.GetGlass("ABCDEFGHX")->GetLambdaMin(), 0.3);
    EXPECT_EQ(pair.GetGlass("ABCDEFGHY")->GetLambdaMin(), 0.4);
}

TEST_F(GlassBuilder, BadRowsFailNamingTheRow)
{
    // With two rows the bucket is the parity of the byte sum: names ending
    // in X and Z share one, X and Y do not.
    ASSERT_EQ(FixtureHash("ABCDEFGHX", 2), FixtureHash("ABCDEFGHZ", 2));
    const struct {
        std::string rows;
        const char* message;
    } cases[] = {
        {Row("ABCDEFGHIJKLMN"), ":2: name 'ABCDEFGHIJKLMN' is empty or longer than 13 bytes"},
        {Row("K\xC0"), ":2: name 'K\xC0' is not ASCII"},
        {Row("N-BK7") + Row("n-bk7"), ":3: N-BK7: folds like the name of line 2"},
        {Row("N-BK7", "3"), ":2: N-BK7: formula kind 3 is not 0, 1 or 2"},
        {Row("N-BK7", "2", "2.5,2.5"), ":2: N-BK7: lambda_min is not below lambda_max"},
        {Row("N-BK7", "x"), ":2: not a number: 'x'"},
        {Row("ABCDEFGHX") + Row("ABCDEFGHZ"), ":3: ABCDEFGHZ: shares its bucket and first 8 characters with ABCDEFGHX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(std::string(Header) + c.rows), 1) << c.message;
        EXPECT_NE(Errors.find(dir.File("t.csv") + c.message), std::string::npos) << Errors;
        // A bad second row must also leave no catalog behind, although the row before it was good.
        EXPECT_FALSE(fs::exists(dir.File("out/t.dgc"))) << c.message;
    }
}

}  // namespace
