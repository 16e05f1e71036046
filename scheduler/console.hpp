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

// True when the descriptor is the stream that JOURNAL_STREAM ("device:inode") names: systemd
// connected it to the journal.
bool is_journal_stream(int fd, const char* journal_stream);

// The host console: both streams in DOS text mode (LF written as CR LF), except a stream that
// goes to the systemd journal, which keeps one entry per line and would show a line with a CR
// in it as binary data: there the LF stays alone.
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
