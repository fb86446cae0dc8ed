// The technician's round with the real program in an 80 x 25 terminal,
// against the station simulator: F3, READ, SAVE, GET, then PROGRAM, for
// every sample station, and afterwards the station's memory compared byte
// for byte with its after-image (stations/<name>.after beside the station
// file: the image before, with exactly the bytes programming rewrites,
// each difference explained there). The round with one mode changed in the
// archive file before the GET is the unit test AfterImageOnSim.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "station_fixture.h"

namespace {

// unit -> address -> byte, as a station file gives them.
using Image = std::map<std::string, std::map<unsigned, unsigned>>;

Image station_image(const std::string& text) {
    Image image;
    std::istringstream in(text);
    std::string unit;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("unit ", 0) == 0) {
            unit = line.substr(5);
            continue;
        }
        if (line.empty() || line[0] == '#' || line.size() < 5 || line[4] != ':') continue;
        unsigned address = static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16));
        std::string data = line.substr(5);
        const size_t quote = data.find('"');
        const size_t hash = data.find('#');
        if (quote != std::string::npos && quote < hash) {
            const size_t end = data.find('"', quote + 1);
            for (size_t i = quote + 1; i < end; ++i)
                image[unit][address++] = static_cast<unsigned char>(data[i]);
            continue;
        }
        std::istringstream bytes(data.substr(0, hash));
        for (std::string b; bytes >> b;) image[unit][address++] = static_cast<unsigned>(std::stoul(b, nullptr, 16));
    }
    return image;
}

// "transmitter B6A5: 0C -> 0D" for each byte that differs.
std::vector<std::string> differences(const Image& want, const Image& got) {
    std::vector<std::string> out;
    char text[96];
    for (const auto& [unit, bytes] : want) {
        const auto g = got.find(unit);
        for (const auto& [address, value] : bytes) {
            const unsigned other = g == got.end() || !g->second.count(address) ? 0x100 : g->second.at(address);
            if (other != value) {
                std::snprintf(text, sizeof text, "%s %04X: %02X -> %02X", unit.c_str(), address, value, other);
                out.push_back(text);
            }
        }
    }
    for (const auto& [unit, bytes] : got)
        for (const auto& [address, value] : bytes)
            if (!want.count(unit) || !want.at(unit).count(address)) {
                std::snprintf(text, sizeof text, "%s %04X: none -> %02X", unit.c_str(), address, value);
                out.push_back(text);
            }
    return out;
}

class ReadProgramE2E : public e2e::StationFixture<const char*> {
protected:
    void SetUp() override { start(GetParam()); }

    // SAVE into the archive (the program directory), then GET it back: the
    // codeplug programmed is the one the archive file holds.
    void save_and_get() {
        session_->send_keys("F7");
        ASSERT_TRUE(session_->wait_for("Press F8 To Save File.")) << session_->screen_text();
        session_->send_keys("F8");
        answer("SAVE ARCHIVE FILE WAS");
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
        session_->send_keys("F3");
        ASSERT_TRUE(session_->wait_for("GET/SAVE:READ FILE")) << session_->screen_text();
        session_->send_keys("F8");
        answer("GET ARCHIVE FILE WAS");
        ASSERT_TRUE(session_->wait_for("GET/SAVE/PROGRAM Codeplug Data Menu")) << session_->screen_text();
    }

    void program() {
        session_->send_keys("F8");
        answer(board_ ? "POSITION NO. 3" : "POSITION NO. 1");
        // The accessory block of the plain station differs from the
        // defaults: F8 writes them.
        if (std::string(GetParam()) == "low2_plain.stn") answer("Accessory connector data differs from", "F8");
        if (flat_digital_board()) answer("RECEIVER AUDIO PATH with DIGITAL remote", "F2", 300'000);
        ASSERT_TRUE(session_->wait_for("SUCCESSFULL", 300'000)) << session_->screen_text();
        session_->send_keys("F2");
        ASSERT_TRUE(session_->wait_gone("SUCCESSFULL"));
    }

    void expect_after_image(const std::string& golden) {
        const std::string saved = dir_.file("after.stn");
        ASSERT_EQ(sim_.command("save " + saved), "saved " + saved + "\n");
        const std::string got = e2e::read_text(saved);
        // For a new or changed station: the image as it came out, into the
        // directory named, to be checked and explained before it is kept.
        if (const char* out = std::getenv("KORVALIS_WRITE_AFTER_IMAGES")) {
            std::ofstream(std::string(out) + "/" + std::filesystem::path(golden).filename().string()) << got;
        }
        const std::string want = e2e::read_text(golden);
        ASSERT_FALSE(want.empty()) << "no after-image " << golden;
        EXPECT_EQ(differences(station_image(want), station_image(got)), std::vector<std::string>{});
    }
};

TEST_P(ReadProgramE2E, TheStationHoldsItsAfterImage) {
    ASSERT_NO_FATAL_FAILURE(read());
    ASSERT_NO_FATAL_FAILURE(save_and_get());
    ASSERT_NO_FATAL_FAILURE(program());
    std::string golden = station_;
    golden.replace(golden.size() - 4, 4, ".after");
    ASSERT_NO_FATAL_FAILURE(expect_after_image(golden));
    // The safety copy is where GET can reach it.
    EXPECT_FALSE(e2e::read_text(dir_.file("SAFETY/KORVALIS.ARC")).empty());
    session_->send_keys("F10");
}

INSTANTIATE_TEST_SUITE_P(Stations, ReadProgramE2E,
                         ::testing::Values("vhf2_tone_b.stn", "uhf_repeater_dc_a.stn", "t800_trunked.stn",
                                           "uhf1_110_digital_b.stn", "low2_plain.stn", "t801_trunked_tone_b.stn"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             const std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
