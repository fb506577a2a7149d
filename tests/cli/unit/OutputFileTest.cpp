// Output files are written all or none, and a set of paths is checked for
// names given twice before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/output_file.h"

namespace bench_tool {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("dizevizi_out_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(OutputFileTest, APathNamedTwiceUnderAnySpellingIsRefused) {
    const std::vector<std::string> problems =
        CheckOutputPaths({At("a.csv"), At("sub/../a.csv"), At("b.json"), "/dev/full"});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("sub/../a.csv is given as more than one output"), std::string::npos);
    EXPECT_NE(problems[1].find("/dev/full: not a regular file"), std::string::npos);
    EXPECT_FALSE(fs::exists(At("a.csv")));
}

TEST_F(OutputFileTest, AFailingFileLeavesEveryFileAsItWas) {
    std::ofstream(At("a.csv")) << "old a";
    // The second file's folder is missing: its temporary file cannot be made.
    std::ostringstream out;
    const std::string why =
        WriteOutputs({{At("a.csv"), "new a"}, {At("missing/b.json"), "new b"}}, out);
    EXPECT_NE(why.find("no output file was written"), std::string::npos) << why;
    EXPECT_EQ(Read(At("a.csv")), "old a");
    // No temporary file stays behind.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);

    EXPECT_EQ(WriteOutputs({{At("a.csv"), "new a"}, {At("b.json"), "new b"}}, out), "");
    EXPECT_EQ(Read(At("a.csv")), "new a");
    EXPECT_EQ(Read(At("b.json")), "new b");
    EXPECT_EQ(out.str(), "");
}

TEST_F(OutputFileTest, ALinkIsWrittenWhereItPointsAndDashIsStandardOutput) {
    fs::create_directories(At("real"));
    std::ofstream(At("real/record.json")) << "old";
    fs::create_symlink(At("real/record.json"), At("link.json"));
    fs::create_symlink("link.json", At("chain.json"));  // a relative link to a link
    ASSERT_TRUE(CheckOutputPaths({At("chain.json"), "-"}).empty());
    std::ostringstream out;
    EXPECT_EQ(WriteOutputs({{At("chain.json"), "new"}, {"-", "to stdout"}}, out), "");
    EXPECT_TRUE(fs::is_symlink(At("link.json")));
    EXPECT_TRUE(fs::is_symlink(At("chain.json")));
    EXPECT_EQ(Read(At("real/record.json")), "new");
    EXPECT_EQ(out.str(), "to stdout");
    // No temporary file beside the link or the target.
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) entries += entry.exists();
    EXPECT_EQ(entries, 4u);  // real/, real/record.json and the two links

    // A link and its target, or "-" twice, are one output named twice; a
    // descriptor link is refused with the way to standard output.
    const std::vector<std::string> problems = CheckOutputPaths(
        {At("link.json"), At("real/record.json"), "-", "-", "/dev/stdout", "/proc/self/fd/1"});
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("more than one output"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("- is given as more than one output"), std::string::npos);
    for (size_t i : {2u, 3u})
        EXPECT_NE(problems[i].find("names an open descriptor; give \"-\""), std::string::npos)
            << problems[i];
}

}  // namespace
}  // namespace bench_tool
