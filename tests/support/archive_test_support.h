// Archive tests: an archive directory on a fresh temporary drive C:, the
// hand-written fixture files, sample codeplugs and a field-by-field compare.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "file_test_support.h"
#include "platform/files.h"
#include "radio/frequency_code.h"
#include "screen_test_support.h"
#include "temp_dir.h"

namespace test {

namespace fs = std::filesystem;

inline fs::path archive_fixture(const std::string& name) {
    return fs::path(KORVALIS_TEST_FIXTURES_DIR) / "archive" / name;
}

// Drive C: on a temporary directory with the archive directory C:\ARC.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        arc_ = drive_ / "ARC";
        fs::create_directories(arc_);
        reset_program_state();
        archive::reset_archive_index();
        config::config.archive_path.set("C:\\ARC");
    }
    void TearDown() override {
        platform::inject_file_error(0, 0);
        archive::reset_line_files();
    }
    void copy_fixture(const std::string& name) const {
        fs::copy_file(archive_fixture(name), arc_ / name, fs::copy_options::overwrite_existing);
    }
    // Names in the archive directory, sorted: no temporary file may stay.
    std::vector<std::string> arc_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(arc_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir drive_{"archive", TempDir::drive_c};
    fs::path arc_;
};

// A record as the start-up resets leave it.
inline editor::RadioConfig reset_record() {
    editor::RadioConfig r;
    editor::reset_codeplug(r);
    editor::reset_remote_option(r);
    return r;
}

// One conventional mode of slot i, different in every field from its
// neighbours; `mode` is its number in the whole codeplug.
inline void fill_conventional_mode(editor::RadioConfig& r, int i, int mode) {
    static const char* const kCodes[] = {"", "023", "754", " 67.0", "000"};
    r.mode_number[i] = static_cast<int16_t>(mode % 100);
    r.mode_type[i] = 0;
    r.mode_enable[i] = mode % 3 != 0;
    const int rx_type = 1 + mode % 4;
    const int tx_type = 1 + (mode + 1) % 4;
    r.receiver.squelch_type[i] = static_cast<uint8_t>(rx_type);
    r.transmitter.squelch_type[i] = static_cast<uint8_t>(tx_type);
    r.receiver.squelch_code[i] = kCodes[rx_type];
    r.transmitter.squelch_code[i] = kCodes[tx_type];
    r.receiver.frequency[i] = 450'000.0 + 6.25 * mode;
    r.transmitter.frequency[i] = mode % 5 == 0 ? 0.0 : 455'000.0 + 5.0 * mode;
}

// A conventional UHF station with a tone remote and `modes` modes; for more
// than 55, `second_page` gets the slots of modes 56 and up.
inline editor::RadioConfig conventional_station(int modes, editor::RadioConfig* second_page = nullptr) {
    editor::RadioConfig r = reset_record();
    r.remote_installed = 1;
    r.band = editor::UHF_4;
    r.timeout_timer = 120;
    r.mode_count = static_cast<int16_t>(modes);
    r.extended_model = 1;
    r.model_number = "KV450-470-C5";
    r.radio_model = "Q44XKR7PB5_T";
    r.model_text = "KORVALIS";
    r.description = "Harbour master, west pier";
    r.mode_layout_flag = true;
    r.transmitter.unit_id = "TX 4711";
    r.receiver.unit_id = "RX 4712";
    r.remote_type = editor::REMOTE_TONE;
    r.remote_version = "R02.31";
    r.remote_board = "B";
    r.rx_audio_path = "1";
    r.dc_delay = 235;
    for (int k = 1; k <= editor::kFunctionTones; ++k) r.tone_function[k] = static_cast<uint8_t>(7 * k % 111);
    for (int k = 1; k <= editor::kLineCurrents; ++k) r.dc_function[k] = static_cast<uint8_t>(100 + k);
    for (int k = 1; k <= editor::kToneDurations; ++k) r.tone_durations[k].value = static_cast<int16_t>(10 + k);
    r.rx_level = 201;
    r.tx_level = 3;
    editor::RadioConfig second = r;
    // Above 110 modes the files hold none: no slot is filled.
    const int filled = modes <= editor::kMaxModes ? modes : 0;
    for (int mode = 1; mode <= filled; ++mode) {
        if (mode <= editor::kModeSlots)
            fill_conventional_mode(r, mode, mode);
        else
            fill_conventional_mode(second, mode - editor::kModeSlots, mode);
    }
    if (second_page != nullptr) *second_page = second;
    return r;
}

// A trunked 800 MHz station: trunked modes of both types and conventional
// modes between them.
inline editor::RadioConfig trunked_station() {
    editor::RadioConfig r = reset_record();
    r.trunked = 1;
    r.band = editor::T800;
    r.mode_count = 6;
    r.model_number = "KV806-870-T";
    r.radio_model = "Q35XKR7PB5AT";
    r.model_text = "KORVALIS";
    r.remote_version = "R01.07";  // the reset's " DEFAULT " loses its blank in any line file
    for (int i = 1; i <= 6; ++i) {
        r.mode_name[i] = "TAC " + std::to_string(i);
        if (i % 3 == 0) {
            fill_conventional_mode(r, i, i);
            r.mode_number[i] = 0;  // M1 holds the name, which is no number
            r.receiver.frequency[i] = 851'000.0 + 12.5 * i;
            r.transmitter.frequency[i] = 806'000.0 + 12.5 * i;
        } else {
            r.mode_type[i] = static_cast<int16_t>(1 + i % 2);
            r.system_id[i] = "A1F" + std::to_string(i);
            r.subfleet[i] = std::to_string(i) + "C";
        }
    }
    return r;
}

// What an archive file cannot carry takes the reset values after a read.
inline editor::RadioConfig as_archived(editor::RadioConfig r) {
    const editor::RadioConfig fresh = reset_record();
    r.serial_number = fresh.serial_number;
    // Not archived: the steps follow the band, as a radio read sets them.
    const radio::ChannelSteps steps = radio::channel_steps_of(r.band);
    r.channel_step_1 = steps.step_1;
    r.channel_step_2 = steps.step_2;
    r.model_variant = fresh.model_variant;
    r.tx_option_flag = fresh.tx_option_flag;
    r.transmitter.unit_band = fresh.transmitter.unit_band;
    r.receiver.unit_band = fresh.receiver.unit_band;
    return r;
}

// Field by field, so a failure names the field and the slot.
inline void expect_same_codeplug(const editor::RadioConfig& want, const editor::RadioConfig& got) {
    EXPECT_EQ(got.repeater, want.repeater);
    EXPECT_EQ(got.remote_installed, want.remote_installed);
    EXPECT_EQ(got.band, want.band);
    EXPECT_EQ(got.trunked, want.trunked);
    EXPECT_EQ(got.timeout_timer, want.timeout_timer);
    EXPECT_EQ(got.mode_count, want.mode_count);
    EXPECT_EQ(got.extended_model, want.extended_model);
    EXPECT_EQ(got.model_number, want.model_number);
    EXPECT_EQ(got.radio_model, want.radio_model);
    EXPECT_EQ(got.model_text, want.model_text);
    EXPECT_EQ(got.serial_number, want.serial_number);
    EXPECT_EQ(got.description, want.description);
    EXPECT_EQ(got.mode_layout_flag, want.mode_layout_flag);
    EXPECT_EQ(got.remote_type, want.remote_type);
    EXPECT_EQ(got.remote_version, want.remote_version);
    EXPECT_EQ(got.remote_board, want.remote_board);
    EXPECT_EQ(got.rx_audio_path, want.rx_audio_path);
    EXPECT_EQ(got.dc_delay, want.dc_delay);
    EXPECT_EQ(got.tone_function, want.tone_function);
    EXPECT_EQ(got.dc_function, want.dc_function);
    EXPECT_EQ(got.rx_level, want.rx_level);
    EXPECT_EQ(got.tx_level, want.tx_level);
    for (int k = 1; k <= editor::kToneDurations; ++k)
        EXPECT_EQ(got.tone_durations[k].value, want.tone_durations[k].value) << "duration " << k;
    for (auto [g, w] : {std::pair{&got.transmitter, &want.transmitter}, {&got.receiver, &want.receiver}}) {
        EXPECT_EQ(g->unit_id, w->unit_id);
        EXPECT_EQ(g->unit_band, w->unit_band);
    }
    for (int i = 1; i <= editor::kModeSlots; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(got.mode_number[i], want.mode_number[i]);
        EXPECT_EQ(got.mode_name[i], want.mode_name[i]);
        EXPECT_EQ(got.mode_type[i], want.mode_type[i]);
        EXPECT_EQ(got.system_id[i], want.system_id[i]);
        EXPECT_EQ(got.subfleet[i], want.subfleet[i]);
        EXPECT_EQ(got.mode_enable[i], want.mode_enable[i]);
        for (auto [g, w] : {std::pair{&got.transmitter, &want.transmitter}, {&got.receiver, &want.receiver}}) {
            EXPECT_EQ(g->squelch_type[i], w->squelch_type[i]);
            EXPECT_EQ(g->frequency[i], w->frequency[i]);
            EXPECT_EQ(g->squelch_code[i], w->squelch_code[i]);
        }
    }
    // Anything the list above misses.
    EXPECT_TRUE(got == want);
}

}  // namespace test
