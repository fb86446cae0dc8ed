// The files the program replaces, each in two versions, saved through the
// program's own operations on drive C:. Shared by the writer helper, which
// saves them again and again until it is killed, and the tests, which
// check what a kill or a failed save leaves.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "archive/archive_file.h"
#include "archive/archive_index.h"
#include "archive/line_file.h"
#include "archive/mode_page.h"
#include "config/config.h"
#include "editor/radio_config.h"
#include "platform/files.h"

namespace test::saves {

enum class Kind { config, line_file, archive_index, archive_file, mode_page };

struct KindInfo {
    const char* name;  // on the writer's command line
    Kind kind;
    const char* file;  // the file the save replaces
};
// Printed as its name: test output without memory addresses.
inline void PrintTo(const KindInfo& c, std::ostream* os) { *os << c.name; }

inline constexpr KindInfo kKinds[] = {
    {"config", Kind::config, "KORVALIS.CFG"},
    {"line_file", Kind::line_file, "LINES.TXT"},
    {"archive_index", Kind::archive_index, "KORVALIS.ARC"},
    {"archive_file", Kind::archive_file, "B1234567.890"},
    // Saved under a tag of no process of this host, so that the writer
    // killed and the test that looks at the file agree on its name and no
    // sweep takes it for the page of a program that has gone.
    {"mode_page", Kind::mode_page, "korvals1-0-saves.tmp"},
};

// Version 0 or 1 of a codeplug: they differ in their modes and texts.
inline editor::RadioConfig codeplug(int version) {
    editor::RadioConfig r;
    editor::reset_codeplug(r);
    editor::reset_remote_option(r);
    r.model_number = version == 0 ? "KV450-470-C5" : "KV146-174-C1";
    r.description = version == 0 ? "FIRST STATION" : "SECOND STATION, MORE MODES";
    r.mode_count = static_cast<int16_t>(version == 0 ? 12 : editor::kModeSlots);
    for (int i = 1; i <= r.mode_count; ++i) {
        r.mode_number[i] = static_cast<int16_t>(i);
        r.mode_enable[i] = true;
        r.receiver.frequency[i] = 450000.0 + 12.5 * i + 1000.0 * version;
        r.transmitter.frequency[i] = 455000.0 + 6.25 * i;
        r.receiver.squelch_type[i] = editor::SQUELCH_DCQ;
        r.transmitter.squelch_type[i] = editor::SQUELCH_CARRIER;
    }
    return r;
}

// Saves version 0 or 1 of the kind's file; true when the save completed.
// The program-wide state a save reads is set here; the codeplug in memory
// (radio_config) is the record the archive saves are made from. A failed
// save of a kind that hands its error text back puts it in `*error_text`.
inline bool save(Kind kind, int version, std::string* error_text = nullptr) {
    switch (kind) {
    case Kind::config:
        config::apply_config_defaults(0);
        config::config.text_colour = static_cast<uint8_t>(version == 0 ? 14 : 7);
        config::config.archive_path.set(version == 0 ? "C:\\ARCHIVE" : "A:\\FIELD\\BACKUP");
        config::config.com_port = static_cast<uint16_t>(version == 0 ? 1 : 2);
        config::config.other_port = static_cast<uint16_t>(version == 0 ? 2 : 1);
        return config::write_config() == 0;
    case Kind::line_file: {
        if (archive::line_open_write("", "LINES.TXT", error_text) != archive::kLineOpened) return false;
        const int lines = version == 0 ? 150 : 400;
        for (int i = 0; i < lines; ++i)
            archive::line_write((version == 0 ? "first version, line " : "second, ") + std::to_string(i));
        return archive::line_close_write();
    }
    case Kind::archive_index: {
        archive::reset_archive_index();
        archive::archive_index.count = version == 0 ? 3 : archive::kArchiveSlots;
        for (int slot = 1; slot <= archive::archive_index.count; ++slot) {
            archive::ArchiveEntry& e = archive::archive_index.entry[slot];
            e = archive::describe_codeplug(codeplug(version));
            e.serial = std::to_string(1000000 * (version + 1) + slot);
            e.file_name = archive::make_archive_name(e.serial);
            e.customer = version == 0 ? "CITY WATER" : "COUNTY FIRE";
            e.date = "07-Mar-2024";
        }
        return archive::write_archive_index("", error_text);
    }
    case Kind::archive_file:
        config::config.archive_path.set("");
        editor::radio_config = codeplug(version);
        return archive::write_archive_file("", "B1234567.890", editor::radio_config);
    case Kind::mode_page:
        config::config.archive_path.set("");  // the page files' directory
        editor::radio_config = codeplug(version);
        platform::use_process_tag("0-saves");
        {
            const bool stored = archive::store_mode_page(1, editor::radio_config, error_text);
            platform::use_process_tag("");
            return stored;
        }
    }
    return false;
}

inline const KindInfo* find_kind(std::string_view name) {
    for (const KindInfo& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace test::saves
