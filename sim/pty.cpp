/*
 * Creates a pseudo-terminal pair with both ends non-blocking and the slave in raw mode, and
 * manages a symbolic link that gives the slave a chosen name. open() stores each descriptor as it
 * gets it, so the destructor closes whatever was reached, even after a failure halfway.
 */
#include "sim/pty.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Reads errno, so it has to run before another call can change it.
std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

Pty::~Pty()
{
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

std::string Pty::open()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return system_error("posix_openpt");
    // grantpt and unlockpt have to succeed before the slave can be opened.
    if (grantpt(master_) != 0) return system_error("grantpt");
    if (unlockpt(master_) != 0) return system_error("unlockpt");
    char name[PATH_MAX];
    if (ptsname_r(master_, name, sizeof name) != 0) return system_error("ptsname");
    slave_path_ = name;
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return system_error("fcntl");

    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) return system_error("open the slave");
    // Start raw: a slave that echoes or translates would fight the box's
    // own echo. The program sets what it needs on top of this.
    struct termios t {};
    if (tcgetattr(slave_, &t) != 0) return system_error("tcgetattr");
    cfmakeraw(&t);
    // CLOCAL ignores the modem lines and CREAD lets input in; with VMIN and VTIME at 0 a read
    // returns at once with whatever is there.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(slave_, TCSANOW, &t) != 0) return system_error("tcsetattr");
    return {};
}

std::string make_link(const std::string& link, const std::string& target)
{
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone is still found and replaced.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) return link + " exists and is not a symbolic link; not replaced";
        if (unlink(link.c_str()) != 0) return system_error(("remove the old link " + link).c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) return system_error(("link " + link).c_str());
    return {};
}

void remove_link(const std::string& link, const std::string& target)
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, hence the byte kept back.
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return;
    buffer[n] = '\0';
    // Another simulator may have taken the name over since.
    if (target == buffer) unlink(link.c_str());
}

}  // namespace sim
