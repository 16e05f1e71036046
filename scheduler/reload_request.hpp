// Requests to re-read the crontab while the scheduler runs (SIGHUP on the host).
#pragma once

namespace sorvad {

class ReloadRequest {
public:
    virtual ~ReloadRequest() = default;
    // True once a reload has been asked for and not yet taken.
    virtual bool pending() const = 0;
    // Takes the request: a reload is under way.
    virtual void take() = 0;
};

// SIGHUP asks for a reload. The handler wakes the host multitasker's wait, the one under way or
// the next one, so that the scheduler sees the request at once and never sleeps past it.
class SignalReloadRequest : public ReloadRequest {
public:
    SignalReloadRequest();
    bool pending() const override;
    void take() override;
};

}  // namespace sorvad
