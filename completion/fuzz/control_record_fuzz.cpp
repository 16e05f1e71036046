// libFuzzer harness: any bytes as a request on a control connection. A malformed or short request
// changes no setting and removes nothing; a well-formed one does what the handler says.
#include "control_record.hpp"
#include "control_slots.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The first four bytes choose whether removal is allowed and the starting settings. The rest, at
// most 64 bytes, is the request sent over a socket pair. The outcome must match decoding and
// handling those same bytes directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At least two request bytes remain after the four setup bytes; shorter inputs are skipped.
    if (size < 6) return 0;
    const bool removal_allowed = (data[0] & 1) != 0;
    zento::Settings settings;
    settings.sleeping = data[1] & 1;
    settings.beep = (data[1] >> 1) & 1;
    settings.hot_key.mask = data[2];
    // Keeps the scan code within 1..MAX_HOTKEY_SCAN; a byte of 0 gives 1.
    settings.hot_key.scan_code = static_cast<std::uint16_t>(1 + data[3] % zento::MAX_HOTKEY_SCAN);
    const std::uint8_t* request = data + 4;
    const std::size_t length = std::min<std::size_t>(size - 4, 64);

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    // The whole request is written before it is answered, so the handler sees every byte. A short
    // write would make the comparison meaningless, so it aborts instead.
    if (::write(pair[1], request, length) != static_cast<ssize_t>(length)) std::abort();
    ::shutdown(pair[1], SHUT_WR);

    const zento::Settings before = settings;
    // Set only by the removal callback; it is checked against the handler's action below.
    bool removed = false;
    const auto action =
        zento::answer_connection(pair[0], settings, ::getuid(), removal_allowed, [&] { removed = true; }, 50);
    ::close(pair[0]);
    ::close(pair[1]);

    // Only a request holding a whole record can decode; a shorter one counts as malformed.
    std::optional<zento::ControlRecord> record;
    if (length >= zento::CONTROL_RECORD_SIZE)
        record = zento::decode_control_record(std::span<const std::uint8_t>(request, zento::CONTROL_RECORD_SIZE));
    if (!record) {
        if (action || removed || settings != before) std::abort();  // malformed: nothing changes
        return 0;
    }
    // The handler runs on a copy of the starting settings. The socket path must end with the same
    // action and the same settings. Its callback must have run exactly when that action is
    // REMOVED.
    zento::Settings expected = before;
    const zento::ControlAnswer answer = zento::handle_control(*record, expected, removal_allowed);
    if (!action || *action != answer.action || settings != expected) std::abort();
    if (removed != (answer.action == zento::ControlAction::REMOVED)) std::abort();
    return 0;
}
