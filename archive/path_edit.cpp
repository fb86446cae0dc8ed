#include "archive/path_edit.h"

#include "platform/files.h"
#include "ui/catalogue.h"
#include "ui/edit_field.h"
#include "ui/help.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace archive {

namespace {

constexpr int kPathColumn = 15;
constexpr int kPathWidth = 64;

std::string_view without_trailing_blanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

bool path_exists(std::string_view typed) {
    std::string path(without_trailing_blanks(typed));
    if (path.empty() || path == "\\") return true;
    if (path.find('/') != std::string::npos || path.find("\\\\") != std::string::npos) return false;
    // Runs before the next line, whose ":" test then keeps the backslash of a root: "C:" becomes
    // "C:\", while "C:\DATA\" becomes "C:\DATA".
    if (path.size() == 2 && path[1] == ':') path += '\\';
    if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
    return platform::directory_exists(path);
}

std::string shown_path(const config::ConfigPath& path) { return std::string(without_trailing_blanks(path.text())); }

void draw_path(const config::ConfigPath& path, int row) {
    std::string text = shown_path(path);
    text.resize(kPathWidth, ' ');
    ui::goto_xy(kPathColumn, row);
    ui::write_str(text);
}

void edit_path(config::ConfigPath& path, int row, PathEditKeys keys) {
    ui::show_message(ui::msg::kEnterPathName);
    for (;;) {
        std::string text = shown_path(path);
        const uint8_t key = ui::edit_field(text, true, true, true, kPathWidth, kPathColumn, row);
        path.set(without_trailing_blanks(text).substr(0, kPathWidth));
        if (key == ui::KEY_F10) {
            ui::current_key = ui::KEY_EXIT;
            break;
        }
        if (path_exists(path.text())) {
            // A refusal shown for an earlier text no longer holds.
            ui::show_status_steady(0);
            break;
        }
        if (key == ui::KEY_ENTER) {
            ui::show_status_steady(ui::st::kPathDoesNotExist);
        } else if ((key == ui::KEY_F1 || key == ui::KEY_SHIFT_F1) && keys.help_topic != 0) {
            ui::help(keys.help_topic, keys.key_row);
        } else {
            ui::show_status_steady(ui::st::kKeyNotDefined);
        }
    }
    ui::show_message(0);
    draw_path(path, row);
}

}  // namespace archive
