// A test of the real program against the station simulator: the program
// directory with its KORVALIS.CFG, the simulator on a sample station, and
// the program in tmux on the simulator's line, at the GET/SAVE/PROGRAM
// menu; the READ of the station as a technician does it.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "program_files.h"
#include "sim_process.h"
#include "tmux_session.h"

namespace e2e {

template <class Param>
class StationFixture : public ::testing::TestWithParam<Param> {
protected:
    // Starts the simulator on the sample station `station` (or the station
    // file at that absolute path) and the program on its line, and opens
    // GET/SAVE/PROGRAM from the main menu.
    // `env`: more of the program's environment ("NAME=value").
    void start(const std::string& station, const std::vector<std::string>& env = {}) {
        if (!test::SimProcess::available()) GTEST_SKIP() << "no simulator";
        write_bytes(dir_.file("KORVALIS.CFG"), default_config_bytes());
        station_ = station.front() == '/' ? station : test::SimProcess::stations_dir() + "/" + station;
        ASSERT_EQ(sim_.start(station_), "");
        board_ = sim_.has("board");
        receiver_ = sim_.has("receiver");
        std::vector<std::string> with_port{"KORVALIS_COM1=" + sim_.slave()};
        with_port.insert(with_port.end(), env.begin(), env.end());
        session_ = std::make_unique<TmuxSession>("./KORVALIS", dir_.path(), with_port);
        ASSERT_TRUE(session_->wait_for("Press any key to continue")) << session_->screen_text();
        session_->send_keys("Enter");
        ASSERT_TRUE(session_->wait_for("Select Function Key F1 - F10.")) << session_->screen_text();
        session_->send_keys("F3");
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
    }

    // Answers the box that says `text` with `key` once it is shown.
    void answer(const std::string& text, const char* key = "F2", int timeout_ms = 60'000) {
        ASSERT_TRUE(session_->wait_for(text, timeout_ms)) << text << "\n" << session_->screen_text();
        session_->send_keys(key);
        ASSERT_TRUE(session_->wait_gone(text, timeout_ms)) << text << "\n" << session_->screen_text();
    }

    bool flat_digital_board() {
        return board_ && sim_.dump("board", 0xB600, 1).at(0) == 2 && sim_.dump("board", 0xB644, 1).at(0) == 0;
    }

    // F2 at the GET/SAVE/PROGRAM menu, the selector turned as the prompts
    // ask, until the menu is back.
    void read() {
        session_->send_keys("F2");
        if (board_) {
            sim_.command("selector 3");
            answer("POSITION NO. 3");
            if (flat_digital_board()) answer("RECEIVER AUDIO PATH with DIGITAL remote");
        } else {
            // No unit at positions 3 and 2: the box unplugged there, so the
            // empty positions fail at once rather than after their time-outs.
            sim_.command("unplug");
            answer("POSITION NO. 3");
            answer("POSITION NO. 2");
            // Plugged in again only once position 2 is done with.
            ASSERT_TRUE(session_->wait_for("POSITION NO. 1", 60'000)) << session_->screen_text();
            sim_.command("plug");
            sim_.command("selector 1");
            answer("POSITION NO. 1");
        }
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu", 120'000)) << session_->screen_text();
        ASSERT_TRUE(session_->wait_gone("Reading in Progress", 120'000));
    }

    // SAVE of the codeplug in memory under the customer ID offered, back at
    // the GET/SAVE/PROGRAM menu.
    void save() {
        session_->send_keys("F7");
        ASSERT_TRUE(session_->wait_for("Press F8 To Save File.")) << session_->screen_text();
        session_->send_keys("F8");
        answer("SAVE ARCHIVE FILE WAS");
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
    }

    ProgramDir dir_;
    test::SimProcess sim_;
    std::string station_;
    bool board_ = false;
    bool receiver_ = false;
    std::unique_ptr<TmuxSession> session_;
};

}  // namespace e2e
