// The log file on the host: append one record, optionally under a lock of byte 0; remote test.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sorvad {

enum class LogWrite { ok, lock_failed, open_failed };

// How long a locked append waits for another writer's lock, trying again in short steps.
inline constexpr std::chrono::milliseconds LOCK_WAIT{2000};
inline constexpr std::chrono::milliseconds LOCK_RETRY_STEP{10};

// Appends the bytes in one write. Locked: the existing file is opened (never created) and an
// open-file-description write lock of byte 0, length 1 is taken, waiting up to LOCK_WAIT for
// another holder to let go, held for the write and released. Unlocked: the file is created
// when missing.
LogWrite append_log_record(const std::string& path, std::string_view bytes, bool locked);

// True when the open descriptor lies on a network file system (NFS, SMB/CIFS and the like).
bool is_remote_file(int fd);

}  // namespace sorvad
