#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Database.h"

namespace platform::db {

// The remote process name of the attachments the keeper hands to calls and holds between them.
inline constexpr const char* kKeeperProcessName = "erp-host keeper";
// While a file of this name stands beside an installation's Config.ini, the host has let go of the
// installation (erp-host --let-go): its calls are answered busy and it holds no attachment of it.
inline constexpr const char* kLetGoFileName = "erp-host.let-go";

// How the calls of one installation keep their attachments.
struct Keeping {
    // An idle attachment no call took for this long is closed (0: nothing is kept).
    std::chrono::seconds idle{0};
    // An attachment this old is closed at its next hand-back and never handed out again, so that
    // definitions another program changed reach the calls within this time (0: no bound).
    std::chrono::seconds maxAge{0};
    // The installation's let-go file (kLetGoFileName beside its Config.ini); empty: none.
    std::filesystem::path letGoFile{};
};

// Attaching is the dearest part of a short call, and the engine attaches and detaches one
// connection at a time: the host's calls would queue there. So a call takes an idle attachment the
// keeper holds for the same database and login (attaching anew only when none is idle) and gives
// it back when it is done, holding no transaction; the call's transaction is still its own. An idle
// attachment that no call took for the idle time is closed, the last one of a database once no
// call named the database for that time (the engine closes a database at its last detach, which
// would stall the next calls). The engine keeps an attachment's compiled triggers and procedures
// for its life, so an attachment past its age goes too (a fresh one takes its place when it was the
// database's last). Off until `enable` (the host process does it): a call then attaches and
// detaches as it would without a keeper, as it does when the idle time is zero.
class InstallationKeeper {
public:
    // One per loaded library.
    static InstallationKeeper& instance();

    InstallationKeeper() = default;
    ~InstallationKeeper();
    InstallationKeeper(const InstallationKeeper&) = delete;
    InstallationKeeper& operator=(const InstallationKeeper&) = delete;

    void enable() noexcept;
    // Attaches `database` (not connected, its params set) to an idle attachment of the same
    // database and login that still answers and is young enough, or to a new one. Throws Error as
    // Database::open does; ServerBusy (the call's busy answer) while the installation is let go.
    void open(Database& database, const Keeping& keeping);
    void open(Database& database, std::chrono::seconds idle) { open(database, Keeping{.idle = idle}); }
    // As above, ending with the call's first step on the attachment (mostly: starting its
    // transaction) instead of the ping, which costs a server a round trip of its own: when the step
    // fails on a kept attachment, that one is closed and the step runs again on a new one, whose
    // failure is the call's.
    void open(Database& database, const Keeping& keeping, const std::function<void(Database&)>& firstStep);
    // The call is done with `database`: its attachment is kept for the next call when keeping is
    // on, it holds no transaction, is young enough and its installation is not let go; else it is
    // closed. `database` is left detached. Never throws.
    void giveBack(Database& database) noexcept;
    // Closes every kept attachment and ends the background thread (the library's unload).
    void stop() noexcept;
    // Idle attachments held right now.
    std::size_t kept() const;

private:
    struct Idle {
        std::unique_ptr<Database> database;
        std::chrono::steady_clock::time_point since;
    };
    struct Entry {
        std::chrono::seconds idleTime{0};
        std::chrono::seconds maxAge{0};
        std::filesystem::path letGoFile;
        bool letGo = false;
        std::chrono::steady_clock::time_point lastUse;
        std::vector<Idle> attachments;  // the last given back at the end
    };
    // An idle attachment young enough; those past their age it meets go to `old`, to be closed.
    std::unique_ptr<Database> takeIdle(const std::string& key, std::chrono::seconds maxAge,
                                       std::vector<std::unique_ptr<Database>>& old);
    // Marks the installation let go and gives its idle attachments to close.
    std::vector<std::unique_ptr<Database>> letGo(const std::string& key);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Entry> entries_;
    std::thread thread_;
    bool enabled_ = false;
    bool stopping_ = false;
};

}  // namespace platform::db
