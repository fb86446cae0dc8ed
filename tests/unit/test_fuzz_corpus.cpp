// Every input of the fuzz targets' seed corpus, replayed through the same
// entry points the fuzzers run, so the checks hold in every build and the
// inputs of fixed faults stay fixed.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "screen_test_support.h"

namespace fs = std::filesystem;

namespace fuzz {
// Printed as its name: test output without memory addresses.
inline void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
}  // namespace fuzz

namespace {

// Thrown by throw_check when a FUZZ_CHECK does not hold, and caught by its own type in the replay
// loop. An exception of another type from a target is not caught there and ends the replay at that
// file.
struct CheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_check(const std::string& message) { throw CheckFailed(message); }

// Lists the regular files directly in the target's directory, not those in subdirectories. A
// missing directory gives an empty list, which the replay test turns into a failure.
std::vector<fs::path> corpus_files(const std::string& target) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(KORVALIS_FUZZ_CORPUS_DIR) / target;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // directory_iterator gives no fixed order, so sorting keeps the replay order the same from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file
    // that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::Target> {
protected:
    void SetUp() override { fuzz::set_check_handler(throw_check); }
    // Runs once per target, after its last file, so nothing here resets state between two files of
    // one corpus.
    void TearDown() override {
        fuzz::set_check_handler(nullptr);
        fuzz::clear_workspace();
        test::reset_program_state();
    }
};

TEST_P(FuzzCorpus, EveryInputHoldsTheTargetsChecks) {
    const fuzz::Target target = GetParam();
    const std::vector<fs::path> files = corpus_files(target.name);
    ASSERT_FALSE(files.empty()) << "no seed corpus for " << target.name;
    for (const fs::path& file : files) {
        const std::vector<uint8_t> input = bytes_of(file);
        try {
            target.run(input.data(), input.size());
        } catch (const CheckFailed& failed) {
            // A non-fatal failure, so the remaining files are still replayed and each failing one
            // is named.
            ADD_FAILURE() << file.filename().string() << ": " << failed.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz::kTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& param_info) {
                             // The target's name becomes part of the test name, so it must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

// The replay cannot fail by accident: a broken promise is reported.
TEST(FuzzChecks, ABrokenPromiseFailsTheCase) {
    // This test does not use the fixture, so it sets and clears the handler itself.
    fuzz::set_check_handler(throw_check);
    EXPECT_THROW(FUZZ_CHECK(1 + 1 == 3), CheckFailed);
    EXPECT_NO_THROW(FUZZ_CHECK(1 + 1 == 2));
    fuzz::set_check_handler(nullptr);
}

}  // namespace
