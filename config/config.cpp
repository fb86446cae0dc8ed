#include "config/config.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace config {

Config config;

std::string ConfigPath::text() const { return std::string(chars.data(), std::min<size_t>(length, kPositions)); }

void ConfigPath::set(std::string_view text) {
    // Positions past the new length keep what they held, as they do in the file.
    const size_t n = std::min(text.size(), kPositions);
    std::copy_n(text.begin(), n, chars.begin());
    length = static_cast<uint8_t>(n);
}

namespace {

// The file's fields in file order. Reading and writing both walk this one
// list, so a record written and read back is the same byte for byte.
template <class Record, class Field>
void for_each_field(Record& r, Field&& field) {
    field(r.reserved);
    field(r.status_colour);
    field(r.outline_colour);
    field(r.text_colour);
    field(r.title_colour);
    field(r.message_colour);
    field(r.highlight_colour);
    field(r.box_colour);
    field(r.background);
    field(r.spare_path);
    field(r.archive_path);
    field(r.backup_path);
    field(r.com_port);
    field(r.other_port);
}

// Little-endian field codec over a byte cursor.
struct Encoder {
    uint8_t* at;
    void operator()(uint8_t v) { *at++ = v; }
    void operator()(uint16_t v) {
        *at++ = static_cast<uint8_t>(v & 0xFF);
        *at++ = static_cast<uint8_t>(v >> 8);
    }
    void operator()(const ConfigPath& p) {
        *at++ = p.length;
        at = std::copy(p.chars.begin(), p.chars.end(), at);
    }
};

struct Decoder {
    const uint8_t* at;
    void operator()(uint8_t& v) { v = *at++; }
    void operator()(uint16_t& v) {
        v = static_cast<uint16_t>(at[0] | at[1] << 8);
        at += 2;
    }
    void operator()(ConfigPath& p) {
        p.length = *at++;
        std::copy_n(at, ConfigPath::kPositions, p.chars.begin());
        at += ConfigPath::kPositions;
    }
};

struct ColourDefaults {
    uint8_t status, outline, text, title, message, highlight, box, background;
};

constexpr ColourDefaults kColourDisplay{15, 12, 14, 11, 15, 15, 15, 1};
constexpr ColourDefaults kMonochromeDisplay{7, 12, 7, 15, 15, 15, 15, 0};

void set_colours(const ColourDefaults& c) {
    config.status_colour = c.status;
    config.outline_colour = c.outline;
    config.text_colour = c.text;
    config.title_colour = c.title;
    config.message_colour = c.message;
    config.highlight_colour = c.highlight;
    config.box_colour = c.box;
    config.background = c.background;
}

void set_ports_and_paths() {
    config.com_port = 1;
    config.other_port = 2;
    const std::string blanks(64, ' ');
    config.spare_path.set(blanks);
    config.archive_path.set(blanks);
    config.backup_path.set(blanks);
}

}  // namespace

std::array<uint8_t, kConfigFileSize> encode_config(const Config& record) {
    std::array<uint8_t, kConfigFileSize> bytes{};
    Encoder encoder{bytes.data()};
    for_each_field(record, encoder);
    return bytes;
}

bool decode_config(const uint8_t* bytes, size_t size, Config& record) {
    if (size < kConfigFileSize) return false;
    Decoder decoder{bytes};
    for_each_field(record, decoder);
    return true;
}

void apply_config_defaults(int which) {
    const ColourDefaults& by_display = platform::terminal_monochrome() ? kMonochromeDisplay : kColourDisplay;
    switch (which) {
    case 0:
        set_colours(by_display);
        set_ports_and_paths();
        break;
    case 1: set_colours(by_display); break;
    case 2: set_ports_and_paths(); break;
    case 3: set_colours(kMonochromeDisplay); break;
    case 4: set_colours(kColourDisplay); break;
    default: break;
    }
}

int read_config() {
    const auto bytes = platform::read_file(kConfigFileName, kConfigFileSize);
    if (!bytes) return 1;
    // Decoded aside, so a short file leaves every field as it was.
    Config loaded;
    if (!decode_config(bytes->data(), bytes->size(), loaded)) return 1;
    config = loaded;
    return 0;
}

bool config_file_missing() {
    return !platform::file_exists(kConfigFileName) && platform::file_missing(kConfigFileName);
}

int write_config() {
    // The program directory, where a killed save may have left its temporary.
    platform::remove_stale_temporaries("");
    platform::ReplacementFile file(kConfigFileName);
    if (!file.opened()) {
        // DOS text-mode output turned each "\n" into CR LF.
        platform::tty_write("\r\nfopen(CONFIG_FILENAME) returned NULL\r\n");
        return 1;
    }
    const auto bytes = encode_config(config);
    return file.write(bytes) && file.commit() ? 0 : 1;
}

void reset_config_state() {
    config = Config{};
    config.com_port = 1;
}

}  // namespace config
