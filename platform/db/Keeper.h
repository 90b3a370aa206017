#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/db/Database.h"

namespace platform::db {

// The remote process name of the keeper's attachments, so monitoring tells them from the calls'.
inline constexpr const char* kKeeperProcessName = "erp-host keeper";

// Firebird closes a database at its last detach and opens it again at the next attach, which
// stalls calls that arrive meanwhile. The keeper holds one idle attachment to each database the
// service has served (no transaction, no statement), opened in the background beside the call's
// own and closed once no call has named the database for the idle time. Each call still opens
// and closes its own connection and transaction. Off until `enable` (the host process does it).
class InstallationKeeper {
public:
    // One per loaded library.
    static InstallationKeeper& instance();

    InstallationKeeper() = default;
    ~InstallationKeeper();
    InstallationKeeper(const InstallationKeeper&) = delete;
    InstallationKeeper& operator=(const InstallationKeeper&) = delete;

    void enable() noexcept;
    // A call attached to the database of `params`: keep one idle attachment to it until `idle`
    // after the last such call (zero: keep none). Never throws, never waits on the database.
    void served(const ConnectionParams& params, std::chrono::seconds idle) noexcept;
    // Closes every kept attachment and ends the background thread (the library's unload).
    void stop() noexcept;
    // Attachments held right now.
    std::size_t kept() const;

private:
    struct Entry {
        ConnectionParams params;
        std::chrono::seconds idle{0};
        std::chrono::steady_clock::time_point lastUse;
        std::chrono::steady_clock::time_point retryAt;
        std::chrono::steady_clock::time_point checkedAt;
        std::unique_ptr<Database> database;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Entry> entries_;
    std::thread thread_;
    bool enabled_ = false;
    bool stopping_ = false;
};

}  // namespace platform::db
