#include "platform/db/Keeper.h"

#include <algorithm>

namespace platform::db {

namespace {

using Clock = std::chrono::steady_clock;

// One key per database and login: a changed password gets attachments of its own.
std::string keyOf(const ConnectionParams& p) {
    return p.database + '\n' + p.user + '\n' + p.password + '\n' + p.role + '\n' + p.charset + '\n' +
           std::to_string(p.dialect);
}

void closeQuietly(Database& database) noexcept {
    try {
        database.close();
    } catch (...) {
        // A broken attachment is released by the destructor all the same.
    }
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

std::unique_ptr<Database> InstallationKeeper::takeIdle(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.attachments.empty()) return nullptr;
    auto database = std::move(it->second.attachments.back().database);
    it->second.attachments.pop_back();
    return database;
}

void InstallationKeeper::open(Database& database, std::chrono::seconds idle) {
    if (database.connected()) return;
    const std::string key = keyOf(database.params());
    bool keeping = false;
    {
        std::lock_guard lock(mutex_);
        keeping = enabled_ && !stopping_ && idle.count() > 0;
        if (keeping) {
            Entry& entry = entries_[key];
            entry.idleTime = idle;
            entry.lastUse = Clock::now();
        }
    }
    if (!keeping) return database.open();
    // A server restarted since leaves dead attachments behind: they are dropped, not handed out.
    while (auto kept = takeIdle(key)) {
        try {
            kept->ping();
        } catch (...) {
            closeQuietly(*kept);
            continue;
        }
        database.adopt(*kept);
        return;
    }
    ConnectionParams params = database.params();
    params.processName = kKeeperProcessName;
    database.setParams(std::move(params));
    database.open();
}

void InstallationKeeper::giveBack(Database& database) noexcept {
    if (!database.connected()) return;
    try {
        std::unique_lock lock(mutex_);
        const auto it = entries_.find(keyOf(database.params()));
        if (enabled_ && !stopping_ && it != entries_.end() && !database.inTransaction()) {
            auto kept = std::make_unique<Database>(database.params());
            kept->adopt(database);
            it->second.attachments.push_back({std::move(kept), Clock::now()});
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            return;
        }
    } catch (...) {
        // Keeping is an optimisation: the attachment is closed instead.
    }
    closeQuietly(database);
}

void InstallationKeeper::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        std::vector<std::unique_ptr<Database>> closing;
        for (auto it = entries_.begin(); it != entries_.end();) {
            Entry& e = it->second;
            auto& idle = e.attachments;
            // Every attachment no call took for the idle time goes; the last given back stays while
            // calls still name the database.
            const bool served = now - e.lastUse < e.idleTime;
            const auto keepFrom =
                std::find_if(idle.begin(), idle.end(), [&](const Idle& i) { return now - i.since < e.idleTime; });
            auto stale = served && keepFrom == idle.end() && !idle.empty() ? idle.end() - 1 : keepFrom;
            for (auto i = idle.begin(); i != stale; ++i) closing.push_back(std::move(i->database));
            idle.erase(idle.begin(), stale);
            if (!served && idle.empty()) it = entries_.erase(it);
            else ++it;
        }
        lock.unlock();
        for (auto& database : closing) closeQuietly(*database);
        closing.clear();
        lock.lock();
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
    for (auto& [key, entry] : entries)
        for (auto& idle : entry.attachments) closeQuietly(*idle.database);
}

std::size_t InstallationKeeper::kept() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.attachments.size();
    return n;
}

}  // namespace platform::db
