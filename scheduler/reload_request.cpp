// SIGHUP sets a flag; its handler is installed without SA_RESTART, so it ends a wait.
#include "reload_request.hpp"

#include <csignal>

namespace sorvad {

namespace {

volatile std::sig_atomic_t hangup_received = 0;

extern "C" void on_hangup(int) { hangup_received = 1; }

}  // namespace

SignalReloadRequest::SignalReloadRequest() {
    struct sigaction action {};
    action.sa_handler = on_hangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
}

bool SignalReloadRequest::pending() const { return hangup_received != 0; }

void SignalReloadRequest::take() { hangup_received = 0; }

}  // namespace sorvad
