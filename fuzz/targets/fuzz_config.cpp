// KORVALIS.CFG: any bytes as the configuration file.
//
// A file shorter than the record is refused and leaves the record as it
// was; a longer one is read for its first 212 bytes. A record read and
// saved again gives those bytes back unchanged, and its paths never give
// more than their 65 positions.
#include <algorithm>

#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "config/config.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/files.h"

namespace fuzz {

void fuzz_config(const uint8_t* data, size_t size) {
    reset_program_state();
    clear_workspace();
    DriveC drive;

    const bool whole = size >= config::kConfigFileSize;
    config::Config decoded;
    FUZZ_CHECK(config::decode_config(data, size, decoded) == whole);
    if (whole) {
        const auto encoded = config::encode_config(decoded);
        FUZZ_CHECK(std::equal(encoded.begin(), encoded.end(), data));
        for (const config::ConfigPath* path : {&decoded.spare_path, &decoded.archive_path, &decoded.backup_path})
            FUZZ_CHECK(path->text().size() <= config::ConfigPath::kPositions);
    }

    // Through the file, as the program reads and saves it.
    put_file(config::kConfigFileName, {data, size});
    config::config.com_port = 2;
    const config::Config before = config::config;
    const int read = config::read_config();
    FUZZ_CHECK(read == (whole ? 0 : 1));
    if (!whole) {
        FUZZ_CHECK(config::encode_config(config::config) == config::encode_config(before));
        return;
    }
    FUZZ_CHECK(config::encode_config(config::config) == config::encode_config(decoded));
    FUZZ_CHECK(config::write_config() == 0);
    const auto saved = file_text(config::kConfigFileName);
    FUZZ_CHECK(saved && saved->size() == config::kConfigFileSize);
    FUZZ_CHECK(
        std::equal(saved->begin(), saved->end(), data, [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    // Nothing but the file itself is left beside it.
    FUZZ_CHECK(workspace_entries() == std::vector<std::string>{config::kConfigFileName});

    // The paths as the archive takes them: on drive C: a path without ".."
    // stays inside the drive's directory, and reading an index through any
    // of them gives a table that fits.
    for (const config::ConfigPath* path : {&config::config.archive_path, &config::config.backup_path}) {
        const std::string text = path->text();
        const std::string full = archive::line_full_name(text, archive::kIndexFileName);
        const auto host = platform::host_path(full);
        const bool other_drive = full.size() >= 2 && full[1] == ':' && (full[0] & ~0x20) != 'C';
        // A NUL ends a host path early, so such a path names nothing.
        const bool has_nul = full.find('\0') != std::string::npos;
        if (has_nul) FUZZ_CHECK(!host.has_value());
        if (!other_drive && !has_nul && full.find("..") == std::string::npos) {
            FUZZ_CHECK(host.has_value());
            if (host) FUZZ_CHECK(host->rfind(workspace(), 0) == 0);
        }
        const int count = archive::read_archive_index(text);
        FUZZ_CHECK(count >= 0 && count <= archive::kArchiveSlots);
    }
}

}  // namespace fuzz
