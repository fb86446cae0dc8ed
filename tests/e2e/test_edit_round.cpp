// The editing round with the real program against the station simulator:
// READ, one value changed in CHANGE/VIEW, the exit question warning of the
// unsaved change, SAVE, the new value in the archive file's lines, and the
// exit question plain again. Once for mode 60's receive frequency on the
// 110-mode station (on its second mode page) and once for a tone function
// on a station with a TONE board.
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "station_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Edit { mode_60_receive_frequency, first_tone_function };

struct EditCase {
    const char* station;
    Edit edit;
};

// The case by its station in test names and messages.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.station; }

// The header lines before the mode block: the tone function of tone k is
// line 11 + k.
constexpr size_t kHeaderLines = 47;
constexpr size_t kFirstToneLine = 12;
constexpr int kModeRow = 11;  // screen rows of the mode screen's lines
constexpr int kNameRow = 12;
constexpr int kReceiveRow = 13;
constexpr int kFirstToneRow = 11;
constexpr int kShownTones = 15;

// The archive files (BXXXXXXX.XXX) in a directory.
std::set<std::string> archive_files(const fs::path& dir) {
    static const std::regex name("B[^.]{7}\\.[^.]{3}");
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name)) found.insert(entry.path().string());
    return found;
}

// A line file's values: each line without its ";" and CR LF.
std::vector<std::string> line_values(const std::string& text) {
    std::vector<std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.back() == ';') line.pop_back();
        values.push_back(line);
    }
    return values;
}

// The receive frequency line of mode `mode` in an archive file's lines,
// the modes walked from the first: a conventional mode ("C0") has 9
// lines, its receive frequency the fourth; a trunked one 4.
std::string receive_frequency_line(const std::vector<std::string>& values, int mode) {
    size_t at = kHeaderLines;
    for (int m = 1; at + 1 < values.size(); ++m) {
        const bool conventional = values[at + 1] == "C0";
        if (m == mode) return conventional && at + 3 < values.size() ? values[at + 3] : "";
        at += conventional ? 9 : 4;
    }
    return "";
}

// A screen row with one character for each cell: a frame character, sent
// in several bytes, as "?".
std::string cells(const std::string& row) {
    std::string out;
    for (unsigned char c : row) {
        if ((c & 0xC0) == 0x80) continue;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class EditRoundE2E : public e2e::StationFixture<EditCase> {
protected:
    void SetUp() override { start(GetParam().station); }

    // Row `n` (1-based), a character for each cell: column c of the frame
    // at [c].
    std::string row(int n) const { return cells(session_->row(n)); }

    // Sends one key and waits for the screen to show `effect`: keys typed
    // ahead are flushed by the program's key reads.
    void press(const std::string& key, const std::string& effect) {
        session_->send_keys(key);
        ASSERT_TRUE(session_->wait_for(effect)) << key << " -> " << effect << "\n" << session_->screen_text();
        settle();
    }

    // The screen is shown as the next key read begins, with a flush of
    // what was typed before; a moment more and that read is waiting.
    static void settle() { test::settle_ms(30); }

    // Waits until the field at screen row `row` (1-based), value column 50
    // of the frame, takes typing: the cursor shows there only once its
    // edit has begun.
    void wait_for_field(int row) {
        const std::string at = "50," + std::to_string(row - 1);
        ASSERT_TRUE(e2e::TmuxSession::poll_until(
            [&] { return session_->cursor_visible() && session_->cursor_position() == at; }, 5000))
            << "no field at row " << row << ": " << session_->cursor_position() << "\n"
            << session_->screen_text();
    }

    // Mode 60's receive frequency to 420.12500 MHz, paged to with F4 from
    // mode 1 across the page turn after mode 55. The text of the value the
    // screen showed before comes back.
    std::string edit_mode_60() {
        const std::string mode_line = "Mode                          :    ";
        press("F5", "CHANGE/VIEW:Mode");
        EXPECT_TRUE(session_->wait_for(mode_line + "1 ")) << session_->screen_text();
        for (int mode = 2; mode <= 60; ++mode) {
            wait_for_field(kNameRow);
            if (HasFatalFailure()) return {};
            session_->send_keys("F4");
            if (!session_->wait_for(mode_line + std::to_string(mode) + " ")) {
                ADD_FAILURE() << "F4 to mode " << mode << "\n" << session_->screen_text();
                return {};
            }
        }
        wait_for_field(kNameRow);
        const std::string before = trimmed(row(kReceiveRow).substr(50, 12));
        session_->send_keys("Tab");
        wait_for_field(kReceiveRow);
        session_->type("420.12500");
        EXPECT_TRUE(session_->wait_for("420.12500")) << session_->screen_text();
        session_->send_keys("Tab");
        // Accepted: the transmit frequency field is next.
        wait_for_field(kReceiveRow + 1);
        EXPECT_EQ(row(kModeRow).substr(50, 3), "60 ");
        EXPECT_EQ(row(kReceiveRow).substr(50, 9), "420.12500");
        session_->send_keys("F10");
        EXPECT_TRUE(session_->wait_for("CHANGE/VIEW Codeplug Data MENU")) << session_->screen_text();
        return before;
    }

    // The function of the first tone (2050 Hz) one step on with Down; its
    // name before, and the names of the 15 tones shown after.
    std::pair<std::string, std::vector<std::string>> edit_first_tone_function() {
        press("F7", "CHANGE/VIEW:Remote:TONE");
        press("F4", "TONE FUNCTIONS SELECT");
        EXPECT_NE(row(kFirstToneRow).find("2050Hz"), std::string::npos) << session_->screen_text();
        const std::string before = tone_function_shown(1);
        session_->send_keys("Down");
        EXPECT_TRUE(e2e::TmuxSession::poll_until([&] { return tone_function_shown(1) != before; }, 5000))
            << session_->screen_text();
        std::vector<std::string> after;
        for (int tone = 1; tone <= kShownTones; ++tone) after.push_back(tone_function_shown(tone));
        press("F10", "GENERAL PARAMETERS");
        press("F10", "CHANGE/VIEW Codeplug Data MENU");
        return {before, after};
    }

    // The function name the tone screen shows for tone 1..15: tones 1-8 in
    // the left column, 9-15 in the right.
    std::string tone_function_shown(int tone) const {
        const bool left = tone <= 8;
        return trimmed(row(kFirstToneRow + (left ? tone - 1 : tone - 9)).substr(left ? 22 : 62, 16));
    }

    // F10 at the main menu: the exit question, answered with F2.
    std::string exit_question() {
        session_->send_keys("F10");
        EXPECT_TRUE(session_->wait_for("CONTINUE")) << session_->screen_text();
        const std::string box = session_->screen_text();
        session_->send_keys("F2");
        EXPECT_TRUE(session_->wait_gone("CONTINUE")) << session_->screen_text();
        settle();
        return box;
    }

    void to_main_menu() {
        settle();
        press("F10", "MAIN MENU");
    }
};

TEST_P(EditRoundE2E, TheChangeIsSavedAndTheExitWarningGoes) {
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    press("F4", "CHANGE/VIEW Codeplug Data MENU");

    std::string old_value, new_value;
    std::vector<std::string> tone_functions;
    if (GetParam().edit == Edit::mode_60_receive_frequency) {
        old_value = edit_mode_60();
        new_value = "420.12500";
    } else {
        std::tie(old_value, tone_functions) = edit_first_tone_function();
        new_value = tone_functions.empty() ? "" : tone_functions.front();
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(old_value.empty());
    ASSERT_NE(old_value, new_value);

    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    const std::string warned = exit_question();
    EXPECT_NE(warned.find("CodePlug Modifications Have"), std::string::npos) << warned;
    EXPECT_NE(warned.find("NOT Been PROGRAMMED or SAVED"), std::string::npos) << warned;

    // SAVE from GET/SAVE/PROGRAM: a blank archive path is the program
    // directory.
    const std::set<std::string> before = archive_files(dir_.path());
    press("F3", "GET/SAVE/PROGRAM Codeplug Data Menu");
    press("F7", "SAVE CODEPLUG DATA TO ARCHIVE FILE");
    ASSERT_TRUE(session_->wait_for("Press F8 To Save File.")) << session_->screen_text();
    session_->send_keys("F8");
    ASSERT_NO_FATAL_FAILURE(answer("SUCCESSFULL"));
    ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();

    std::set<std::string> made = archive_files(dir_.path());
    for (const std::string& file : before) made.erase(file);
    ASSERT_EQ(made.size(), 1u);
    const std::vector<std::string> values = line_values(e2e::read_text(*made.begin()));
    ASSERT_GT(values.size(), kHeaderLines);
    if (GetParam().edit == Edit::mode_60_receive_frequency) {
        EXPECT_EQ(receive_frequency_line(values, 60), new_value);
        // Page 1's slot 5 is mode 5's own still: the pages were not mixed.
        EXPECT_EQ(receive_frequency_line(values, 5), "406.50000");
        EXPECT_EQ(receive_frequency_line(values, 61), "413.50000");
    } else {
        // Tone k's function on line 11 + k, by name, as the screen showed it.
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(kFirstToneLine - 1);
        EXPECT_EQ(std::vector<std::string>(first, first + kShownTones), tone_functions);
        EXPECT_EQ(values[kFirstToneLine - 1], new_value);
    }

    ASSERT_NO_FATAL_FAILURE(to_main_menu());
    const std::string plain = exit_question();
    EXPECT_NE(plain.find("Press F10 to Exit to DOS or"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Will Be Lost"), std::string::npos) << plain;
}

INSTANTIATE_TEST_SUITE_P(Stations, EditRoundE2E,
                         ::testing::Values(EditCase{"uhf1_110_digital_b.stn", Edit::mode_60_receive_frequency},
                                           EditCase{"vhf2_tone_b.stn", Edit::first_tone_function}),
                         [](const ::testing::TestParamInfo<EditCase>& p) {
                             const std::string name = p.param.station;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
