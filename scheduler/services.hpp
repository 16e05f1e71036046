// The host services the scheduler runs on, handed in so that tests can replace them.
#pragma once

#include "clock.hpp"
#include "console.hpp"
#include "multitasker.hpp"
#include "reload_request.hpp"

namespace sorvad {

struct Services {
    Console& console;
    const Clock& clock;
    Multitasker& multitasker;
    ReloadRequest* reload = nullptr;  // none: the crontab is never read again
};

}  // namespace sorvad
