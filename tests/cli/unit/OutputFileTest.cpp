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
    const std::string why = WriteOutputs({{At("a.csv"), "new a"}, {At("missing/b.json"), "new b"}});
    EXPECT_NE(why.find("no output file was written"), std::string::npos) << why;
    EXPECT_EQ(Read(At("a.csv")), "old a");
    // No temporary file stays behind.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);

    EXPECT_EQ(WriteOutputs({{At("a.csv"), "new a"}, {At("b.json"), "new b"}}), "");
    EXPECT_EQ(Read(At("a.csv")), "new a");
    EXPECT_EQ(Read(At("b.json")), "new b");
}

}  // namespace
}  // namespace bench_tool
