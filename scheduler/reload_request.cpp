// SIGHUP sets a flag and wakes the multitasker's wait (whether it is under way or about to begin).
#include "reload_request.hpp"

#include "multitasker.hpp"

#include <csignal>

namespace sorvad {

namespace {

volatile std::sig_atomic_t hangup_received = 0;

// The flag is set before the wait is woken, so that the woken wait sees the request.
extern "C" void on_hangup(int) {
    hangup_received = 1;
    HostMultitasker::wake_sleep();
}

}  // namespace

SignalReloadRequest::SignalReloadRequest() {
    struct sigaction action {};
    action.sa_handler = on_hangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the wait is woken through the multitasker, not by EINTR
    sigaction(SIGHUP, &action, nullptr);
}

bool SignalReloadRequest::pending() const { return hangup_received != 0; }

void SignalReloadRequest::take() { hangup_received = 0; }

}  // namespace sorvad
