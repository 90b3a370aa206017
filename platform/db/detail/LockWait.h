#pragma once
// Internal to platform/db: what an embedded open that does not return waits on.
//
// The embedded engine keeps its locks in files of its lock folder, mapped by every process that
// uses them; the first process to map a file sets it up afresh. A process killed while it holds
// one of those locks leaves it held for as long as another process keeps the file mapped, and a
// thread that then needs it waits in the kernel on the lock's word for ever.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::db::detail {

// The folder the embedded engine of this process keeps its shared files in: FIREBIRD_LOCK, else
// the engine's own default.
std::filesystem::path engineLockFolder();

// A thread of this process waiting on a lock that lies in a file of the lock folder.
struct LockFolderWait {
    std::string file;         // the file the lock lies in
    std::uintptr_t word = 0;  // the lock's address in this process
    pid_t holder = 0;         // the thread that holds it, when the wait is a process-shared mutex's
    bool holderGone = false;  // that thread lives no more: nothing will release the lock
};

// What `thread` of this process waits on, when it waits on a lock in a file of `folder`.
std::optional<LockFolderWait> waitOnLockFolder(const std::filesystem::path& folder, pid_t thread);

// The processes other than this one that hold files of `folder` open, as "pid (name)" joined by
// ", "; empty when there is none this process may see.
std::string processesHoldingFilesIn(const std::filesystem::path& folder);

}  // namespace platform::db::detail
