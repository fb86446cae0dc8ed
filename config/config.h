// The configuration record: the screen colours, the archive paths and the
// serial port of the radio interface box (LNK), stored in KORVALIS.CFG.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace config {

// A path as the file stores it: a length byte and 65 character positions.
// The raw length byte and every position are kept so that a record read and
// written back is unchanged byte for byte; text() uses at most 65 characters.
struct ConfigPath {
    static constexpr size_t kPositions = 65;
    uint8_t length = 0;
    std::array<char, kPositions> chars{};

    std::string text() const;
    void set(std::string_view text);  // cut to 65 characters
};

struct Config {
    uint16_t reserved = 0;
    uint8_t status_colour = 0;     // status lines and screen title
    uint8_t outline_colour = 0;    // the screen frame
    uint8_t text_colour = 0;       // body text
    uint8_t title_colour = 0;      // program title, product and model line
    uint8_t message_colour = 0;    // message lines
    uint8_t highlight_colour = 0;  // highlighted text, text of pop-up boxes
    uint8_t box_colour = 0;        // frame of pop-up boxes
    uint8_t background = 0;        // background of all of the above
    ConfigPath spare_path;
    ConfigPath archive_path;
    ConfigPath backup_path;
    uint16_t com_port = 1;    // the LNK port
    uint16_t other_port = 2;  // always the port the LNK does not use
};

// The program's one configuration record.
extern Config config;
// Program-wide state here: config. Back to a record of zeros on COM 1.
void reset_config_state();

constexpr size_t kConfigFileSize = 212;
constexpr const char* kConfigFileName = "KORVALIS.CFG";

// which: 0 all, 1 colours by display type, 2 ports and paths,
// 3 monochrome colours, 4 colour-display colours.
void apply_config_defaults(int which);
// 0 loaded, 1 failed (the record is then unchanged).
int read_config();
// True when KORVALIS.CFG is missing: it cannot be opened (`exist`) and the
// host says there is no such file. One that is there but cannot be opened
// just now (no descriptor free, no permission) is not missing, so the
// first-start setup never writes over it.
bool config_file_missing();
// 0 stored, 1 failed. Stale temporaries of killed saves in the program
// directory are removed first.
int write_config();

// The 212-byte file image of a record, and back (false when too short).
std::array<uint8_t, kConfigFileSize> encode_config(const Config& record);
bool decode_config(const uint8_t* bytes, size_t size, Config& record);

}  // namespace config
