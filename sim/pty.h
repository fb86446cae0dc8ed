// The pseudo-terminal the program talks to, and the symbolic link that can
// name its slave side.
#pragma once

#include <string>

namespace sim {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Empty on success, else why not.
    std::string open();

    int master() const { return master_; }
    const std::string& slave_path() const { return slave_path_; }

private:
    int master_ = -1;
    // Held open by us so the master never sees a hang-up while no program
    // has the slave open, and so the settings live on between programs.
    int slave_ = -1;
    std::string slave_path_;
};

// A symbolic link at `link` to `target`. An old symbolic link there is
// replaced; anything else is left alone and refused. Empty on success.
std::string make_link(const std::string& link, const std::string& target);
// Removes the link if it still points at `target`.
void remove_link(const std::string& link, const std::string& target);

}  // namespace sim
