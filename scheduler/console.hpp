// Standard output and standard error of the scheduler, behind a narrow interface.
#pragma once

#include <string>
#include <string_view>

namespace sorvad {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;
    // Messages: what is buffered for standard output goes first, so the order is kept.
    virtual void err(std::string_view text) = 0;
    // Everything written so far reaches its destination.
    virtual void flush() = 0;
};

// The host console: both streams in DOS text mode (LF written as CR LF).
class HostConsole : public Console {
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
    void flush() override;
};

// Collects what would be written, for tests.
class RecordingConsole : public Console {
public:
    void out(std::string_view text) override { out_text += text; all_text += text; }
    void err(std::string_view text) override { err_text += text; all_text += text; }
    void flush() override { ++flushes; }
    std::string out_text;
    std::string err_text;
    std::string all_text;
    int flushes = 0;
};

}  // namespace sorvad
