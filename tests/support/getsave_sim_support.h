// The GET/SAVE/PROGRAM menu and its sequences against the station
// simulator on a real pseudo-terminal: a station (a sample, or a small
// edit of one), a script of keys and simulator commands, and what the
// boxes said on the way.
#pragma once
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bus/stx_com.h"
#include "codeplug_test_support.h"
#include "file_test_support.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "radio/codeplug_decode.h"
#include "radio/progress.h"
#include "radio/remote_board.h"
#include "sample_stations.h"
#include "sim_process.h"

namespace test {

// One line of a unit's section replaced: the first line starting with the
// same "ADDR:" after "unit <unit>".
struct StationEdit {
    std::string unit;
    std::string line;
};

inline std::string edited_station(const std::string& text, const std::vector<StationEdit>& edits) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const StationEdit& e : edits) {
        const std::string address = e.line.substr(0, 5);
        bool inside = false;
        bool done = false;
        for (std::string& line : lines) {
            if (line.rfind("unit ", 0) == 0) inside = line == "unit " + e.unit;
            if (inside && line.rfind(address, 0) == 0) {
                line = e.line;
                done = true;
                break;
            }
        }
        EXPECT_TRUE(done) << "no line " << address << " in unit " << e.unit;
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The first two lines of the warning box on the screen, trimmed, as
// "line 1|line 2".
inline std::string box_lines() {
    auto trim = [](std::string s) {
        s = rstrip(s);
        s.erase(0, s.find_first_not_of(' '));
        return s;
    };
    return trim(text_at(21, 13, 40)) + "|" + trim(text_at(21, 14, 40));
}

class GetSaveOnSim : public CodeplugTest {
protected:
    void SetUp() override {
        if (!SimProcess::available()) GTEST_SKIP() << "no simulator at " << SimProcess::binary();
        CodeplugTest::SetUp();
        load_shipped_model_table();
        bus::reset_bus_state();
        platform::use_clock(&clock_);
    }
    void TearDown() override {
        platform::use_clock(nullptr);
        platform::key_clear();
        bus::restore_ports();
        ::unsetenv("KORVALIS_COM1");
        sim.stop();
        CodeplugTest::TearDown();
    }

    // The sample station, edited when asked, started on the simulator
    // (with its own arguments: a trace file).
    void start(const std::string& file, const std::vector<StationEdit>& edits = {},
               const std::vector<std::string>& arguments = {}) {
        std::string path = station_file(file);
        if (!edits.empty()) {
            path = (drive_ / "edited.stn").string();
            spit(path, edited_station(slurp(station_file(file)), edits));
        }
        ASSERT_EQ(sim.start(path, arguments), "");
        ::setenv("KORVALIS_COM1", sim.slave().c_str(), 1);
        config::config.com_port = 1;
        bus::open_ports(bus::kRadioSlow.baud, bus::kRadioSlow.line_control);
    }

    // The station's units read as the read sequence reaches them, without
    // its prompts (and without trying a receiver the station lacks): the
    // codeplug in the record, as after F2 on the menu.
    void read_station() {
        using namespace editor;
        RadioConfig& r = radio_config;
        reset_codeplug(r);
        reset_remote_option(r);
        archive::delete_mode_pages();
        const bool board = sim.has("board");
        const bool receiver = sim.has("receiver");
        if (board) {
            sim.command("selector 3");
            bus::use_board_rate();
            bus::open_step1();
            ASSERT_TRUE(radio::read_remote_board());
            r.remote_installed = 1;
        } else {
            sim.command("selector 2");
        }
        if (receiver) {
            if (board) bus::select_receiver();
            ASSERT_TRUE(bus::open_connection());
            ASSERT_TRUE(radio::read_band());
            ASSERT_TRUE(radio::read_receiver());
            bus::close_connection();
            r.repeater = 1;
        }
        if (board) {
            bus::use_board_rate();
            bus::select_transmitter();
        } else {
            sim.command("selector 1");
        }
        ASSERT_TRUE(bus::open_connection());
        ASSERT_TRUE(radio::read_band());
        ASSERT_TRUE(radio::lookup_model());
        ASSERT_TRUE(receiver || (r.trunked & 1) ? radio::read_transmitter() : radio::read_transceiver());
        if (r.remote_board == "B") {
            ASSERT_TRUE(radio::read_board_b_option());
        }
        bus::close_connection();
        if (board) {
            bus::use_board_rate();
            bus::close_step();
        }
        ASSERT_EQ(bus::bus_error, 0);
        codeplug_from_radio = true;
    }

    // "F2", "F8", "F10": that key, once the box it answers is noted;
    // "sim:COMMAND": the command to the simulator at that moment.
    void script(const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            if (item.rfind("sim:", 0) == 0) {
                const std::string command = item.substr(4);
                platform::key_push_action([this, command] { EXPECT_EQ(sim.command(command), "") << command; });
                continue;
            }
            platform::key_push_action([this] { boxes.push_back(box_lines()); });
            platform::key_push(fkey(std::stoi(item.substr(1))));
        }
    }

    // Runs `body` on the script; false when the script ran dry first.
    template <class Body>
    bool run(const std::vector<std::string>& items, Body&& body) {
        boxes.clear();
        script(items);
        bool returned = true;
        try {
            body();
        } catch (const platform::KeyboardScriptEnded&) {
            returned = false;
        }
        platform::key_clear();
        return returned;
    }

    SimProcess sim;
    std::vector<std::string> boxes;
    platform::VirtualClock clock_;
};

}  // namespace test
