/*
 * Turns the readable help source into the binary help file, and finds and decodes topics in such a
 * file. Writing goes through parse_help_source, where SourceParser checks the limits, and then
 * encode_help_file, which depends on those checks and makes none itself. Reading goes through
 * find_help_topic, which uses read_help_index and yields byte ranges, and then decode_help_page on
 * one range. The free functions share no state; a parse keeps its own in one SourceParser object.
 */
#include "ui/help_file.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace ui {

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr int kMaxBlankRun = 0x7F;

// Makes no bounds check: the caller must know that at + 1 is inside the file. The bytes 12 00
// (hex) give 18.
uint16_t le16(std::span<const uint8_t> file, size_t at) {
    return static_cast<uint16_t>(file[at] | (file[at + 1] << 8));
}

// Each byte is widened to unsigned before its shift; a top byte of 0x80 or more, shifted by 24 as
// a plain int, would run into the sign bit.
uint32_t le32(std::span<const uint8_t> file, size_t at) {
    return static_cast<uint32_t>(file[at]) | (static_cast<uint32_t>(file[at + 1]) << 8) |
           (static_cast<uint32_t>(file[at + 2]) << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string_view trim_right(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// A single blank stays a character, since a run byte would save nothing: "A   B" becomes 'A',
// 0x83, 'B'. A run longer than one byte can express is split, so 200 blanks become 0xFF (127) and
// 0xC9 (73). Characters must be plain ASCII, because the reader takes 0x80 and up as blanks and
// 0x04 as the end of the page.
void encode_line(std::vector<uint8_t>& out, std::string_view line) {
    line = trim_right(line);
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 0;
        while (i + run < line.size() && line[i + run] == ' ') ++run;
        if (run >= 2) {
            i += run;
            while (run > 0) {
                const size_t part = std::min<size_t>(run, kMaxBlankRun);
                out.push_back(static_cast<uint8_t>(kHelpBlankRun + part));
                run -= part;
            }
        } else {
            out.push_back(static_cast<uint8_t>(line[i]));
            ++i;
        }
    }
}

// ---- The source parser ----

class SourceParser {
public:
    // Stops at the first error. The result is moved out at the end, so one parser object serves
    // one parse.
    HelpSource parse(std::string_view text) {
        int number = 0;
        size_t at = 0;
        while (at < text.size() && !result_.error) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            at = end + 1;
            take_line(++number, line);
        }
        // No @topic line follows the last topic, so its final page is checked and stored here.
        if (!result_.error) close_topic();
        if (!result_.error && result_.topics.empty()) fail(0, "the source holds no topic");
        if (result_.error) result_.topics.clear();
        return std::move(result_);
    }

private:
    struct SourceLine {
        int number;
        std::string text;
    };

    void fail(int line, std::string message) {
        if (!result_.error) result_.error = HelpSourceError{line, std::move(message)};
    }

    void take_line(int number, std::string_view line) {
        for (char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\t') return fail(number, "tab character; use blanks");
            if (byte < 0x20 || byte >= 0x7F) return fail(number, "character that is not plain printable ASCII");
        }
        // Must come before the other directive tests, so that "@@page" becomes the text "@page"
        // and is not refused as an unknown directive.
        if (line.starts_with("@@")) return take_text(number, line.substr(1));
        if (line.starts_with("@#")) return;
        if (line.starts_with("@topic")) return start_topic(number, line.substr(6));
        // The whole line has to match, so "@page 2" falls through to the unknown directive error.
        if (trim_right(line) == "@page") return start_page(number);
        if (line.starts_with("@")) return unknown_directive(number, line);
        take_text(number, line);
    }

    void unknown_directive(int number, std::string_view line) {
        fail(number, "unknown directive \"" + std::string(line.substr(0, line.find(' '))) +
                         "\" (a text line that starts with @ is written @@)");
    }

    // The previous topic is closed first, so an error in its last page is reported ahead of
    // anything wrong with this line. Text glued to the directive, as in "@topics", is refused as
    // unknown.
    void start_topic(int number, std::string_view rest) {
        if (!rest.empty() && rest.front() != ' ') return unknown_directive(number, "@topic" + std::string(rest));
        close_topic();
        if (result_.error) return;
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::string_view digits = rest.substr(0, rest.find(' '));
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops quietly at the first non-digit, so the end pointer is compared too:
        // "12x" is refused, and 70000 parses but fails the range test.
        if (digits.empty() || ec != std::errc{} || ptr != digits.data() + digits.size() || value > 0xFFFF)
            return fail(number, "topic number must be a whole number from 0 to 65535");
        if (!topic_numbers_.insert(value).second)
            return fail(number, "topic " + std::to_string(value) + " is given twice");
        // Keeps the 16-bit H from overflowing: the limit is 8191 topics, and 2 + 8 x 8191 = 65530.
        if (result_.topics.size() >= kHelpMaxTopics) return fail(number, "too many topics for the index");
        result_.topics.push_back(HelpTopicText{static_cast<uint16_t>(value), {}});
        in_topic_ = true;
        page_start_ = number;
        page_.clear();
    }

    // Closes the page before it, so an @page directly after @topic, or after nothing but blank
    // lines, fails as an empty page.
    void start_page(int number) {
        if (!in_topic_) return fail(number, "@page before the first @topic");
        close_page();
        page_start_ = number;
    }

    // The width is measured after trailing blanks are trimmed, and for an "@@" line after one "@"
    // is gone. Blank lines ahead of the first topic are let through.
    void take_text(int number, std::string_view line) {
        const std::string_view text = trim_right(line);
        if (!in_topic_) {
            if (!text.empty()) fail(number, "text before the first @topic");
            return;
        }
        if (text.size() > static_cast<size_t>(kHelpLineWidth))
            return fail(number, "line of " + std::to_string(text.size()) + " characters; at most " +
                                    std::to_string(kHelpLineWidth) + " fit");
        page_.push_back(SourceLine{number, std::string(text)});
    }

    // Trailing blank lines go before the count, so 15 lines followed by blank ones still fit,
    // while leading blank lines count. Needs an open topic, which both callers check.
    void close_page() {
        while (!page_.empty() && page_.back().text.empty()) page_.pop_back();
        if (page_.empty()) return fail(page_start_, "empty page");
        if (page_.size() > static_cast<size_t>(kHelpPageLines))
            return fail(page_[kHelpPageLines].number,
                        "page of more than " + std::to_string(kHelpPageLines) + " lines; start a new one with @page");
        HelpTopicText& topic = result_.topics.back();
        // The index stores the page count in one byte, so 256 pages would be written as 0.
        if (topic.pages.size() >= kHelpMaxPages)
            return fail(page_start_, "topic " + std::to_string(topic.topic) + " has more than " +
                                         std::to_string(kHelpMaxPages) + " pages");
        std::vector<std::string> lines;
        for (SourceLine& line : page_) lines.push_back(std::move(line.text));
        topic.pages.push_back(std::move(lines));
        page_.clear();
    }

    void close_topic() {
        if (!in_topic_) return;
        close_page();
        in_topic_ = false;
    }

    HelpSource result_;
    std::set<unsigned> topic_numbers_;
    std::vector<SourceLine> page_;
    int page_start_ = 0;
    bool in_topic_ = false;
};

}  // namespace

// With H = 18 there are (18 - 2) / 8 = 2 entries, at offsets 2 and 10. H below 2 is refused before
// the subtraction, which is unsigned and would wrap. The unused byte at entry offset 3 is skipped.
std::vector<HelpIndexEntry> read_help_index(std::span<const uint8_t> file) {
    if (file.size() < 2) return {};
    const size_t text_area = le16(file, 0);
    if (text_area < 2 || (text_area - 2) % kHelpIndexEntrySize != 0 || text_area > file.size()) return {};
    std::vector<HelpIndexEntry> index;
    for (size_t at = 2; at + kHelpIndexEntrySize <= text_area; at += kHelpIndexEntrySize)
        index.push_back(HelpIndexEntry{le16(file, at), file[at + 2], le32(file, at + 4)});
    return index;
}

std::optional<std::vector<HelpPage>> find_help_topic(std::span<const uint8_t> file, uint16_t topic) {
    const std::vector<HelpIndexEntry> index = read_help_index(file);
    const auto entry =
        std::find_if(index.begin(), index.end(), [&](const HelpIndexEntry& e) { return e.topic == topic; });
    if (entry == index.end() || entry->pages == 0) return std::nullopt;

    // Added in 64 bits, because the file's offset can be close to the 32-bit maximum and a wrapped
    // sum would pass the size test.
    const uint64_t start = uint64_t{le16(file, 0)} + entry->offset;
    if (start > file.size()) return std::nullopt;
    std::vector<HelpPage> pages;
    size_t at = static_cast<size_t>(start);
    // A topic's pages lie one after another. From start 18 with end marks at 30 and 45, the pages
    // are [18, 30) and [31, 45).
    for (int page = 0; page < entry->pages; ++page) {
        const auto mark = std::find(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), kHelpPageEnd);
        if (mark == file.end()) return std::nullopt;
        const size_t end = static_cast<size_t>(mark - file.begin());
        pages.push_back(HelpPage{at, end});
        at = end + 1;
    }
    return pages;
}

// Begins with one line, so an empty page decodes to one empty line. No line grows past the
// maximum, which keeps the room left for a blank run from going below zero.
std::vector<std::string> decode_help_page(std::span<const uint8_t> page) {
    std::vector<std::string> lines(1);
    for (uint8_t byte : page) {
        std::string& line = lines.back();
        if (byte == kLineFeed)
            lines.emplace_back();
        else if (byte == kCarriageReturn)
            continue;
        else if (byte >= kHelpBlankRun)
            line.append(std::min<size_t>(byte - kHelpBlankRun, kHelpMaxDecodedLine - line.size()), ' ');
        else if (line.size() < kHelpMaxDecodedLine)
            line += static_cast<char>(byte);
    }
    // Drops one line at most: "A\n\n" keeps its blank second line. print_page counts on this when
    // it compares line feeds with lines.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// The pages are collected apart from the index, so the text size so far is each topic's offset
// relative to H. If the first of two topics is the single page "AB", it takes three bytes with its
// end mark and the second topic gets offset 3. Line feeds go between lines only; the end mark
// closes the last one.
std::vector<uint8_t> encode_help_file(const std::vector<HelpTopicText>& topics) {
    std::vector<uint8_t> text;
    std::vector<uint8_t> out;
    put16(out, static_cast<uint32_t>(2 + kHelpIndexEntrySize * topics.size()));
    for (const HelpTopicText& topic : topics) {
        put16(out, topic.topic);
        out.push_back(static_cast<uint8_t>(topic.pages.size()));
        out.push_back(0);
        put32(out, static_cast<uint32_t>(text.size()));
        for (const std::vector<std::string>& page : topic.pages) {
            for (size_t i = 0; i < page.size(); ++i) {
                if (i > 0) text.push_back(kLineFeed);
                encode_line(text, page[i]);
            }
            text.push_back(kHelpPageEnd);
        }
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

HelpSource parse_help_source(std::string_view text) { return SourceParser{}.parse(text); }

}  // namespace ui
