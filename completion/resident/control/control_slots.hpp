// The control slots "60" to "67": Unix sockets through which a running copy finds and talks to
// the resident copy of its terminal.
#pragma once

#include "control_record.hpp"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zento {

inline constexpr int SLOT_COUNT = 8;
inline constexpr int FIRST_SLOT_NUMBER = 0x60;

// The slot's name in its directory: "60" .. "67".
std::string slot_name(int slot);

// The five characters a resident copy answers with.
inline constexpr std::string_view SIGNATURE = "ZENTO";

// The user's private directory of control slots, and the user's own directory it lies in.
struct ControlDirectory {
    std::string root;  // $XDG_RUNTIME_DIR, or the home directory
    std::string path;  // "<root>/zento", or "<home>/.zento/<host name>"; empty when there is none
};

// $XDG_RUNTIME_DIR/zento when that is set to an absolute path short enough for the slots'
// socket addresses; else .zento/<host name> in the home directory ($HOME when absolute, else
// the user's entry in the password database), the host's name because a home directory may be
// shared between machines. Never a name in a directory that other users can write to.
ControlDirectory control_directory(uid_t uid);

// The sub-directory for one controlling terminal ("tty-<major>-<minor>"); empty without a
// control directory.
std::string terminal_directory(const std::string& control_dir, dev_t terminal);

// The device number of this process's controlling terminal, or 0 when it has none.
dev_t controlling_terminal();

// Creates `path` (mode 0700) if it is missing and checks that it is a directory (not a link),
// owned by `uid` and closed to everybody else. False with `error` set otherwise.
bool ensure_private_directory(const std::string& path, uid_t uid, std::string& error);

// Creates every missing directory of `path` below `root` (mode 0700) and checks each as
// ensure_private_directory does. False with `error` set otherwise.
bool ensure_private_directories(const std::string& root, const std::string& path, uid_t uid,
                                std::string& error);

// True when every directory of `path` below `root` already exists and is private to `uid`;
// creates nothing.
bool private_directories_exist(const std::string& root, const std::string& path, uid_t uid);

// Only a peer of the same user may talk to a copy, in either direction.
bool peer_allowed(uid_t peer, uid_t own);

// The user id on the other end of a connected Unix socket.
std::optional<uid_t> peer_user(int socket_fd);

// Takes an advisory lock on the terminal directory, so that two copies starting at once do not
// take the same slot, nor one the slot of a directory that another is removing. Returns the
// lock's descriptor; close it to release. -1 when it cannot be had, or when the directory was
// removed while this copy waited for it (make it again and retry).
int lock_terminal_directory(const std::string& terminal_dir);

struct SlotSearch {
    int resident_slot = -1;  // the slot a resident copy answered on
    int connection = -1;     // connected to it, the signature read; the caller closes it
    int free_slot = -1;      // the lowest slot with no listener
};

// Looks through the slots in order, stopping at the first that answers "ZENTO" from a peer of
// `own` user. A slot whose socket is missing or has no listener is free; anything else (another
// program, another user, no answer within `answer_ms`) is in use and skipped.
SlotSearch search_slots(const std::string& terminal_dir, uid_t own, int answer_ms);

// Listens on the slot (replacing a stale socket). Returns the listening descriptor,
// non-blocking and close-on-exec, or -1.
int listen_on_slot(const std::string& terminal_dir, int slot);

// Gives the slot up: closes the listener and removes its socket. When no other slot's socket is
// left (a stale one counts: a new copy replaces it), the terminal directory is removed with its
// lock file.
void give_up_slot(const std::string& terminal_dir, int slot, int listener);

// The running copy's side: sends the record and reads the result word and the record back.
bool exchange_record(int connection, ControlRecord& record, std::uint16_t& result, int answer_ms);

// The resident copy's side, one connection at a time.
bool send_signature(int connection);
// Reads one request; nothing when it is malformed, short or late.
std::optional<ControlRecord> read_request(int connection, int answer_ms);
bool send_answer(int connection, std::uint16_t result, const ControlRecord& record);

// The control handler on one accepted connection: a peer of `own` user gets the signature, then
// its request is handled on `settings`; `remove` runs before the answer to a removal is sent.
// A malformed, short or late request, and any other peer, change nothing.
std::optional<ControlAction> answer_connection(int connection, Settings& settings, uid_t own,
                                               bool removal_allowed,
                                               const std::function<void()>& remove,
                                               int answer_ms);

}  // namespace zento
