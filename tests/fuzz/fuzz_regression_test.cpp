// Every fuzzing target in the normal tests: its seeds, then each regression
// input kept in tests/data/fuzz/<target>/ (inputs that once crashed, hung or
// broke a rule of the sanitizers). A target that fails takes the test
// executable down with it; the trace names the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "support/platform/test_data.h"

namespace {

class GxFuzzRegressionTest : public ::testing::TestWithParam<GxFuzzTarget> {};

void Feed(const GxFuzzTarget& target, const std::string& input) {
    target.m_Run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST_P(GxFuzzRegressionTest, SeedsAndKeptInputsRunClean) {
    const GxFuzzTarget& target = GetParam();
    const std::vector<std::string> seeds = target.m_Seeds();
    EXPECT_FALSE(seeds.empty()) << "a target without seeds starts fuzzing from nothing";
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(i));
        EXPECT_FALSE(seeds[i].empty());
        Feed(target, seeds[i]);
    }
    Feed(target, "");
    const std::filesystem::path folder = GxTestDataPath(std::string("fuzz/") + target.m_Name);
    if (!std::filesystem::is_directory(folder)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Feed(target, GxTestReadData(std::string("fuzz/") + target.m_Name + "/" + name));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, GxFuzzRegressionTest,
                         ::testing::ValuesIn(GxFuzzTargets().begin(), GxFuzzTargets().end()),
                         [](const ::testing::TestParamInfo<GxFuzzTarget>& info) {
                             return std::string(info.param.m_Name);
                         });

}  // namespace
