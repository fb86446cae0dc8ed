#include "platform/serial_facts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The device node a name leads to (by-id names are links to it).
std::string resolved(const std::string& device) {
    std::error_code ec;
    const fs::path real = fs::canonical(device, ec);
    return ec ? device : real.string();
}

std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool has_uart(const std::string& name) {
    // Built-in ports always have a node; a UART type of 0 means none behind it.
    const std::string type = first_line(fs::path("/sys/class/tty") / name / "type");
    return !type.empty() && type != "0";
}

std::string command_name(int pid) { return first_line(fs::path("/proc") / std::to_string(pid) / "comm"); }

// The process holding a lock on the device, from /proc/locks, whose lines
// read "1: FLOCK  ADVISORY  WRITE 812 00:1e:3 0 EOF" (device numbers in
// hex, the inode in decimal); waiters ("1: -> FLOCK ...") hold nothing.
std::optional<DeviceHolder> lock_holder(const std::string& device) {
    struct stat st {};
    if (stat(device.c_str(), &st) != 0) return std::nullopt;
    char want[64];
    std::snprintf(want, sizeof want, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string id, kind, mode, access, pid, where;
        if (!(words >> id >> kind >> mode >> access >> pid >> where) || kind == "->") continue;
        if (where != want) continue;
        const int number = std::atoi(pid.c_str());
        if (number > 0 && number != getpid()) return DeviceHolder{number, command_name(number)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<DeviceHolder> device_holder(const std::string& device) {
    // The lock says who keeps others out; other processes may only have
    // the device open (a simulator watching its own line, say).
    if (std::optional<DeviceHolder> holder = lock_holder(device)) return holder;
    const std::string target = resolved(device);
    const int self = static_cast<int>(getpid());
    std::error_code ec;
    for (const fs::directory_entry& proc : fs::directory_iterator("/proc", ec)) {
        const std::string pid_text = proc.path().filename().string();
        if (pid_text.empty() || !std::all_of(pid_text.begin(), pid_text.end(), ::isdigit)) continue;
        const int pid = std::stoi(pid_text);
        if (pid == self) continue;
        std::error_code fd_ec;
        for (const fs::directory_entry& fd : fs::directory_iterator(proc.path() / "fd", fd_ec)) {
            std::error_code link_ec;
            const fs::path link = fs::read_symlink(fd.path(), link_ec);
            if (link_ec || link.string() != target) continue;
            return DeviceHolder{pid, command_name(pid)};
        }
    }
    return std::nullopt;
}

std::vector<SerialDevice> serial_devices() {
    std::vector<SerialDevice> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        const bool builtin = name.rfind("ttyS", 0) == 0 && has_uart(name);
        if (usb || builtin) found.push_back({entry.path().string(), {}});
    }
    std::sort(found.begin(), found.end(), [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    for (const fs::directory_entry& link : fs::directory_iterator("/dev/serial/by-id", ec)) {
        const std::string target = resolved(link.path().string());
        for (SerialDevice& d : found)
            if (d.path == target) d.by_id = link.path().filename().string();
    }
    return found;
}

DeviceAccess device_access(const std::string& device) {
    DeviceAccess access;
    struct stat st {};
    if (stat(device.c_str(), &st) != 0) return access;
    const gid_t gid = st.st_gid;
    const struct group* g = getgrgid(gid);
    access.group = g != nullptr ? g->gr_name : std::to_string(gid);

    const struct passwd* pw = getpwuid(geteuid());
    access.user = pw != nullptr ? pw->pw_name : std::to_string(geteuid());

    // The group database, as the next login will see it.
    if (pw != nullptr) {
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(static_cast<size_t>(count));
            getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
        }
        groups.resize(static_cast<size_t>(std::max(count, 0)));
        access.listed = std::find(groups.begin(), groups.end(), gid) != groups.end();
    }
    // The groups this login has.
    const int n = getgroups(0, nullptr);
    std::vector<gid_t> mine(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) getgroups(n, mine.data());
    access.active = getegid() == gid || std::find(mine.begin(), mine.end(), gid) != mine.end();
    return access;
}

}  // namespace platform
