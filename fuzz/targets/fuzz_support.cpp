/*
 * Sends failed checks to a replaceable handler, hands out an input piece by piece, and keeps one
 * temporary directory for the files of a case. The file helpers and DriveC all go through
 * workspace(), so what put_file writes is what a path on drive C: finds while a DriveC lives. The
 * handler and the directory are process-wide, so cases share them.
 */
#include "fuzz/targets/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files.h"
#include "screen_test_support.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

void abort_on_failure(const std::string& message) {
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

CheckHandler check_handler = abort_on_failure;

}  // namespace

// Null brings back the aborting default, so check_failed can call the pointer without testing it.
void set_check_handler(CheckHandler handler) { check_handler = handler ? handler : abort_on_failure; }

void check_failed(const char* what, const char* file, int line) {
    check_handler(std::string(file) + ":" + std::to_string(line) + ": " + what);
    // A handler that returns would let the case run on past a broken promise.
    std::abort();
}

uint8_t Input::byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

std::span<const uint8_t> Input::bytes(size_t n) {
    // Clamping to left() keeps at_ from passing the end, where left() would wrap: with 3 bytes
    // remaining, bytes(5) gives 3 and left() becomes 0.
    const size_t take = std::min(n, left());
    const auto part = bytes_.subspan(at_, take);
    at_ += take;
    return part;
}

namespace {

// The workspace, made on first use and removed at exit; a directory that
// cannot be made ends the run.
const test::TempDir& workspace_dir() {
    static const test::TempDir dir("fuzz");
    return dir;
}

}  // namespace

const std::string& workspace() {
    static const std::string path = workspace_dir().path().string();
    return path;
}

void clear_workspace() { workspace_dir().clear(); }

DriveC::DriveC() : drive_("KORVALIS_DRIVE_C", workspace()) {}

void put_file(std::string_view name, std::span<const uint8_t> bytes) {
    std::ofstream out(fs::path(workspace()) / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> file_text(std::string_view name) {
    std::ifstream in(fs::path(workspace()) / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> workspace_entries() {
    std::vector<std::string> names;
    // With an error code given, a directory that cannot be opened yields an empty list instead of
    // an exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(workspace(), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void reset_program_state() {
    test::reset_program_state();
    // A count of 0 disarms any injected error still waiting.
    platform::inject_file_error(0, 0);
}

}  // namespace fuzz
