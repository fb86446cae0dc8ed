// Codeplug tests: a unit's memory as a plain image that can refuse a
// request, and a temporary drive C: whose archive directory takes the mode
// page files.
#pragma once
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bus/stx_com.h"
#include "radio/codeplug_image.h"
#include "screen_test_support.h"
#include "temp_dir.h"

namespace test {

// 64 KiB of unit memory, FF where nothing was put. It counts requests as
// the bus makes them (reads in pieces of up to 8 bytes, one write per
// byte) and can fail one of them, leaving code 8 in the bus error word as
// a refused request would (or another code: 2 for a unit that never
// answered).
class ImageMemory : public radio::CodeplugMemory {
public:
    ImageMemory() { bytes_.fill(0xFF); }

    void put(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes_[static_cast<uint16_t>(address + i)] = bytes[i];
    }
    void put_text(uint16_t address, const std::string& text) { put(address, {text.begin(), text.end()}); }
    uint8_t at(uint16_t address) const { return bytes_[address]; }
    std::vector<uint8_t> span(uint16_t address, size_t count) const {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < count; ++i) out.push_back(bytes_[static_cast<uint16_t>(address + i)]);
        return out;
    }

    // Request number n (counting from 1 from now) fails; 0: none does.
    void fail_request(uint64_t n, uint16_t code = bus::kNegativeAcknowledge) {
        fail_at_ = n == 0 ? 0 : requests_ + n;
        fail_code_ = code;
    }
    uint64_t requests() const { return requests_; }
    const std::vector<std::pair<uint16_t, uint8_t>>& writes() const { return writes_; }

    bool read(uint16_t address, std::span<uint8_t> bytes) override {
        for (size_t done = 0; done < bytes.size(); done += 8) {
            if (!request()) return false;
            for (size_t i = done; i < bytes.size() && i < done + 8; ++i)
                bytes[i] = bytes_[static_cast<uint16_t>(address + i)];
        }
        return true;
    }
    bool write(uint16_t address, uint8_t value) override {
        if (!request()) return false;
        bytes_[address] = value;
        writes_.emplace_back(address, value);
        return true;
    }

private:
    bool request() {
        ++requests_;
        bus::bus_error = requests_ == fail_at_ ? fail_code_ : uint16_t{bus::kBusOk};
        return bus::bus_error == bus::kBusOk;
    }

    std::array<uint8_t, 0x10000> bytes_{};
    uint64_t requests_ = 0;
    uint64_t fail_at_ = 0;
    uint16_t fail_code_ = bus::kNegativeAcknowledge;
    std::vector<std::pair<uint16_t, uint8_t>> writes_;
};

// One unit's memory as a sample station file gives it ("unit transmitter",
// "receiver" or "board"): lines of "ADDR: bytes" in hex or "ADDR: "text"".
inline ImageMemory station_unit(const std::string& file, const std::string& unit) {
    ImageMemory memory;
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("unit ", 0) == 0) {
            inside = line.substr(5) == unit;
            continue;
        }
        if (!inside || line.size() < 5 || line[4] != ':') continue;
        auto address = static_cast<uint16_t>(std::stoul(line.substr(0, 4), nullptr, 16));
        const size_t quote = line.find('"');
        if (quote != std::string::npos && quote < line.find('#')) {
            memory.put_text(address, line.substr(quote + 1, line.find('"', quote + 1) - quote - 1));
            continue;
        }
        std::vector<uint8_t> bytes;
        const std::string data =
            line.substr(5, line.find('#') == std::string::npos ? std::string::npos : line.find('#') - 5);
        for (size_t at = 0; (at = data.find_first_not_of(' ', at)) != std::string::npos; at += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoul(data.substr(at, 2), nullptr, 16)));
        memory.put(address, bytes);
    }
    return memory;
}

// The start-up state of the program, and drive C: on a temporary directory
// with the archive directory C:\ARC, where codeplugs of more than 55 modes
// keep their page files.
class CodeplugTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(drive_ / "ARC");
        reset_program_state();
        config::config.archive_path.set("C:\\ARC");
        bus::bus_error = 0;
    }
    void TearDown() override { archive::reset_line_files(); }

    TempDir drive_{"codeplug", TempDir::drive_c};
};

}  // namespace test
