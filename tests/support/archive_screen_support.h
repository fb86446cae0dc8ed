// Screen tests of the archive screens: an archive directory C:\ARC and a
// backup C:\BAK on a temporary drive, archive files made from sample
// codeplugs, scripted keys, and the body of the screen read back.
#pragma once
#include <string>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/mode_page.h"
#include "archive_test_support.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace test {

class ArchiveScreenTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        bak_ = drive_ / "BAK";
        fs::create_directories(bak_);
        config::config.backup_path.set("C:\\BAK");
        platform::use_clock(&clock_);
        ui::select_window(ui::kBodyWindow);
    }
    void TearDown() override {
        platform::key_clear();
        platform::use_clock(nullptr);
        ArchiveTest::TearDown();
    }

    // Runs `screen` against the keys; false when the keys ran out first
    // (the screen, or a box on it, is still open and can be read).
    template <class Screen>
    bool run(const std::string& keys, Screen&& screen) {
        // A run before may have ended inside a screen or a box.
        ui::screen_title.clear();
        ui::reset_popups();
        ui::select_window(ui::kBodyWindow);
        return run_screen(keys, screen);
    }

    // Body text: `length` characters from body column `col` of body row `row`.
    static std::string body_at(int col, int row, size_t length) { return text_at(col + 1, row + 6, length); }
    static std::string body_row(int row) { return rstrip(body_at(1, row, 78)); }
    // Anywhere on the screen, as text.
    static bool screen_shows(const std::string& text) { return rows_show(text); }

    // An index entry as SAVE makes it for `serial`.
    static archive::ArchiveEntry entry_of(const std::string& serial, const std::string& customer = "") {
        archive::ArchiveEntry e;
        e.file_name = archive::make_archive_name(serial);
        e.model = "KV450-470-C5";
        e.serial = serial;
        e.customer = customer;
        e.date = "07-Mar-2024";
        e.station_text = "KORVALIS";
        e.band_text = "UHF 449-470 MHz";
        e.remote_text = "TONE";
        return e;
    }

    // Writes the index of `dir` (a DOS path) holding entries for `serials`.
    static void write_index(const std::string& dir, const std::vector<std::string>& serials) {
        archive::reset_archive_index();
        for (const std::string& s : serials) archive::archive_index.entry[++archive::archive_index.count] = entry_of(s);
        ASSERT_TRUE(archive::write_archive_index(dir));
        archive::reset_archive_index();
    }

    // Writes an archive file of a codeplug with `modes` modes, its model
    // number telling it apart.
    static void write_codeplug(const std::string& dir, const std::string& serial, int modes,
                               const std::string& model = "KV450-470-C5") {
        editor::RadioConfig second;
        editor::RadioConfig r = conventional_station(modes, &second);
        r.model_number = model;
        second.model_number = model;
        if (modes > editor::kModeSlots) {
            ASSERT_TRUE(archive::store_mode_pages(r, second));
        }
        ASSERT_TRUE(archive::write_archive_file(dir, archive::make_archive_name(serial), r));
    }

    static std::string key(int n) { return fkey(n); }
    static std::string typed_path(const std::string& path) { return path + std::string(30, ' ') + kEnter; }

    fs::path bak_;
    platform::VirtualClock clock_;
};

inline const std::string kDown = ext(0x50);
inline const std::string kUp = ext(0x48);
inline const std::string kPgUp = ext(0x49);
inline const std::string kPgDn = ext(0x51);

}  // namespace test
