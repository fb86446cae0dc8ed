// FIXME placeholder until the signal handling lands.
#include "platform/host.h"
namespace platform {
void install_signal_handlers() {}
int shutdown_wake_fd() { return -1; }
bool shutdown_pending() { return false; }
void check_shutdown() {}
void remember_tty_settings(int) {}
void forget_tty_settings(int) {}
}  // namespace platform
