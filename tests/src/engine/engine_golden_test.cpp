// Every case file of tests/golden/engine/ run through the engine, one test per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/src/engine/engine_golden.h"

namespace {

// A directory is listed in no guaranteed order, so the names are sorted to keep the tests in the
// same order everywhere. Subdirectories are not entered.
std::vector<std::string> caseFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(QUORVEL_SOURCE_DIR "/tests/golden/engine"))
        if (e.path().extension() == ".txt") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class EngineGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineGolden, Case) { engine_golden::runCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Files, EngineGolden, ::testing::ValuesIn(caseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // Drops the four characters of ".txt" and replaces what GoogleTest
                             // does not accept in a test name. Names must stay distinct
                             // afterwards: a-b.txt and a_b.txt would both become a_b.
                             std::string n = param.param.substr(0, param.param.size() - 4);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
