#include "platform/db/Keeper.h"

#include <vector>

namespace platform::db {

namespace {

using Clock = std::chrono::steady_clock;

// One key per database and login: a changed password gets an attachment of its own.
std::string keyOf(const ConnectionParams& p) {
    return p.database + '\n' + p.user + '\n' + p.password + '\n' + p.role + '\n' + p.charset;
}

void closeQuietly(std::unique_ptr<Database>& database) noexcept {
    if (!database) return;
    try {
        database->close();
    } catch (...) {
        // A broken attachment is released by the destructor all the same.
    }
    database.reset();
}

}  // namespace

InstallationKeeper& InstallationKeeper::instance() {
    static InstallationKeeper keeper;
    return keeper;
}

InstallationKeeper::~InstallationKeeper() { stop(); }

void InstallationKeeper::enable() noexcept {
    std::lock_guard lock(mutex_);
    enabled_ = true;
}

void InstallationKeeper::served(const ConnectionParams& params, std::chrono::seconds idle) noexcept {
    try {
        std::lock_guard lock(mutex_);
        if (!enabled_ || stopping_ || idle.count() <= 0) return;
        Entry& entry = entries_[keyOf(params)];
        if (entry.params.database.empty()) {
            entry.params = params;
            entry.params.processName = kKeeperProcessName;
        }
        entry.idle = idle;
        entry.lastUse = Clock::now();
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        if (!entry.database) wake_.notify_one();
    } catch (...) {
        // Keeping is an optimisation: the call goes on without it.
    }
}

void InstallationKeeper::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        std::vector<std::unique_ptr<Database>> closing;
        std::vector<std::pair<std::string, ConnectionParams>> opening;
        std::vector<std::pair<std::string, std::unique_ptr<Database>>> checking;
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& e = it->second;
            if (now - e.lastUse >= e.idle) {
                closing.push_back(std::move(e.database));
                it = entries_.erase(it);
                continue;
            }
            if (!e.database && now >= e.retryAt) opening.emplace_back(it->first, e.params);
            if (e.database && now - e.checkedAt >= std::chrono::seconds(30)) {
                // A restarted server leaves a dead attachment behind: it is replaced, not kept.
                e.checkedAt = now;
                checking.emplace_back(it->first, std::move(e.database));
            }
            ++it;
        }
        lock.unlock();
        for (auto& database : closing) closeQuietly(database);
        std::vector<std::pair<std::string, std::unique_ptr<Database>>> opened;
        for (auto& [key, database] : checking) {
            try {
                database->ping();
            } catch (...) { closeQuietly(database); }
            opened.emplace_back(key, std::move(database));
        }
        for (auto& [key, params] : opening) {
            auto database = std::make_unique<Database>(params);
            try {
                database->open();
            } catch (...) { database.reset(); }
            opened.emplace_back(key, std::move(database));
        }
        lock.lock();
        for (auto& [key, database] : opened) {
            const auto it = entries_.find(key);
            if (it == entries_.end() || stopping_) {
                lock.unlock();
                closeQuietly(database);
                lock.lock();
                continue;
            }
            // A database that cannot be reached now is tried again a little later, not at every call.
            if (!database) it->second.retryAt = Clock::now() + std::chrono::seconds(5);
            else it->second.checkedAt = Clock::now();
            it->second.database = std::move(database);
        }
        wake_.wait_for(lock, std::chrono::seconds(1));
    }
}

void InstallationKeeper::stop() noexcept {
    std::thread thread;
    std::map<std::string, Entry> entries;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        thread.swap(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) thread.join();
    {
        std::lock_guard lock(mutex_);
        entries.swap(entries_);
    }
    for (auto& [key, entry] : entries) closeQuietly(entry.database);
}

std::size_t InstallationKeeper::kept() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.database ? 1 : 0;
    return n;
}

}  // namespace platform::db
