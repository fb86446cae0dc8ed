// The help file KORVALIS.HLP: a small index of numbered topics followed by
// the topics' pages. Little-endian:
//
//   offset 0   2 bytes   H, where the text area begins (2 + 8 x topics)
//   offset 2   8 bytes   per topic: topic number (16-bit), number of pages
//                        (byte), one unused byte, offset of the topic's
//                        first page relative to H (32-bit)
//   offset H   ...       the pages, each ended by the byte 0x04
//
// Within a page a line ends with a line feed; carriage returns are
// ignored; a byte of 0x80 or more stands for (byte - 0x80) blanks; every
// other byte is a character. A page holds at most 15 lines (the body
// window's height) of at most 77 characters (shown from body column 2).
//
// The reader never trusts the file: an index that does not fit holds no
// topics, and a topic whose pages are not all in the file is not there.
// The help source compiler (a build step) shares this one home of the
// format, so what it writes is what the viewer reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr int kHelpPageLines = 15;
constexpr int kHelpLineWidth = 77;
constexpr uint8_t kHelpPageEnd = 0x04;
constexpr uint8_t kHelpBlankRun = 0x80;  // 0x80 + n: n blanks
constexpr size_t kHelpIndexEntrySize = 8;
constexpr size_t kHelpMaxPages = 255;
constexpr size_t kHelpMaxTopics = (0xFFFF - 2) / kHelpIndexEntrySize;

// ---- Reading ----

struct HelpIndexEntry {
    uint16_t topic = 0;
    uint8_t pages = 0;
    uint32_t offset = 0;  // of the first page, relative to the text area
};

// The index, in file order; empty when the file is too short for it or
// its H is not 2 + 8 x n.
std::vector<HelpIndexEntry> read_help_index(std::span<const uint8_t> file);

// One page: the file bytes [begin, end), its end mark not included.
struct HelpPage {
    size_t begin = 0;
    size_t end = 0;
};

// The pages of a topic (the first index entry for it), found by scanning
// for their end marks; nullopt when the topic is not in the index, has no
// pages, or not all its pages (end marks included) are in the file.
std::optional<std::vector<HelpPage>> find_help_topic(std::span<const uint8_t> file, uint16_t topic);

// The lines of a page, blank runs expanded and carriage returns dropped.
// A line feed that ends the page's last line starts no further line. A
// line of a damaged file keeps at most kHelpMaxDecodedLine characters, so
// runs of blank-run bytes cannot swell it without bound.
constexpr size_t kHelpMaxDecodedLine = 255;
std::vector<std::string> decode_help_page(std::span<const uint8_t> page);

// ---- Writing (the help compiler) ----

struct HelpTopicText {
    uint16_t topic = 0;
    std::vector<std::vector<std::string>> pages;  // lines of each page
};

// The file for the topics, index in the order given. Runs of two or more
// blanks inside a line are stored as blank-run bytes; trailing blanks are
// dropped. The topics must already satisfy the limits above (the source
// parser checks them).
std::vector<uint8_t> encode_help_file(const std::vector<HelpTopicText>& topics);

// The readable help source, line by line:
//   @topic N [words]   starts topic N (0..65535); the words are a note
//                      for the reader of the source
//   @page              starts the next page of the topic
//   @# ...             a comment
//   @@...              a text line that starts with "@" (one "@" dropped)
//   anything else      a text line of the current page
// Blank lines at the end of a page are dropped; trailing blanks too. Text
// is plain printable ASCII without tabs.
struct HelpSourceError {
    int line = 0;  // 1-based source line, 0 for the source as a whole
    std::string message;
};

struct HelpSource {
    std::vector<HelpTopicText> topics;
    std::optional<HelpSourceError> error;  // set: the source is refused
};

HelpSource parse_help_source(std::string_view text);

}  // namespace ui
