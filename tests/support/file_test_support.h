// File helpers for tests that work on real files in temporary directories.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace test
