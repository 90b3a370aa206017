#include "platform/db/Keeper.h"

#include <algorithm>
#include <system_error>

#include "platform/core/CallLimits.h"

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

bool letGone(const std::filesystem::path& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::exists(file, ec);
}

bool tooOld(const Database& database, std::chrono::seconds maxAge, Clock::time_point now) {
    return maxAge.count() > 0 && now - database.attachedAt() >= maxAge;
}

[[noreturn]] void refuseLetGo() {
    platform::refuseBusy(
        "Servidor ocupado: a instalação foi liberada para manutenção do banco de dados; tente novamente mais tarde");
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

std::unique_ptr<Database> InstallationKeeper::takeIdle(const std::string& key, std::chrono::seconds maxAge,
                                                       std::vector<std::unique_ptr<Database>>& old) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    auto& idle = it->second.attachments;
    const auto now = Clock::now();
    while (!idle.empty()) {
        auto taken = std::move(idle.back().database);
        idle.pop_back();
        if (!tooOld(*taken, maxAge, now)) return taken;
        old.push_back(std::move(taken));
    }
    return nullptr;
}

std::vector<std::unique_ptr<Database>> InstallationKeeper::letGo(const std::string& key) {
    std::vector<std::unique_ptr<Database>> closing;
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return closing;
    it->second.letGo = true;
    for (auto& idle : it->second.attachments) closing.push_back(std::move(idle.database));
    it->second.attachments.clear();
    return closing;
}

void InstallationKeeper::open(Database& database, const Keeping& keeping) { open(database, keeping, {}); }

void InstallationKeeper::open(Database& database, const Keeping& keeping,
                              const std::function<void(Database&)>& firstStep) {
    if (database.connected()) return;
    const std::string key = keyOf(database.params());
    // Asked before attaching, so that a let-go database (a desktop program may hold it alone now)
    // is not touched, and again once attached: a call that found no file was attached before the
    // file came, where an administrator waiting for the host to let go sees it.
    const bool letGoBefore = letGone(keeping.letGoFile);
    bool enabled = false;
    bool keep = false;
    std::vector<std::unique_ptr<Database>> closing;
    {
        std::lock_guard lock(mutex_);
        enabled = enabled_ && !stopping_;
        keep = enabled && keeping.idle.count() > 0;
        if (keep) {
            Entry& entry = entries_[key];
            entry.idleTime = keeping.idle;
            entry.maxAge = keeping.maxAge;
            entry.letGoFile = keeping.letGoFile;
            entry.lastUse = Clock::now();
            entry.letGo = letGoBefore;
            if (letGoBefore) {
                for (auto& idle : entry.attachments) closing.push_back(std::move(idle.database));
                entry.attachments.clear();
            }
        }
    }
    if (!enabled) {
        database.open();
        if (firstStep) firstStep(database);
        return;
    }
    if (letGoBefore) {
        for (auto& idle : closing) closeQuietly(*idle);
        refuseLetGo();
    }
    bool attached = false;
    // A server restarted since leaves dead attachments behind: they are dropped, not handed out.
    // Those past their age go once this call is attached, so the database never loses its last.
    while (auto kept = keep ? takeIdle(key, keeping.maxAge, closing) : std::unique_ptr<Database>()) {
        try {
            if (!firstStep) kept->ping();  // else the step tells
        } catch (...) {
            closeQuietly(*kept);
            continue;
        }
        database.adopt(*kept);
        attached = true;
        break;
    }
    const auto attach = [&] {
        ConnectionParams params = database.params();
        params.processName = kKeeperProcessName;
        database.setParams(std::move(params));
        database.open();
    };
    try {
        if (!attached) attach();
    } catch (...) {
        for (auto& old : closing) closeQuietly(*old);
        throw;
    }
    for (auto& old : closing) closeQuietly(*old);
    if (letGone(keeping.letGoFile)) {
        for (auto& idle : letGo(key)) closeQuietly(*idle);
        closeQuietly(database);
        refuseLetGo();
    }
    if (!firstStep) return;
    try {
        firstStep(database);
    } catch (...) {
        if (!attached || database.inTransaction()) throw;
        // A kept attachment that no longer answers (a server restarted since): a new one.
        Database dead(database.params());
        dead.adopt(database);
        closeQuietly(dead);
        attach();
        firstStep(database);
    }
}

void InstallationKeeper::giveBack(Database& database) noexcept {
    if (!database.connected()) return;
    std::unique_ptr<Database> fresh;
    try {
        std::unique_lock lock(mutex_);
        const auto it = entries_.find(keyOf(database.params()));
        if (enabled_ && !stopping_ && it != entries_.end() && !database.inTransaction() && !it->second.letGo) {
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            if (!tooOld(database, it->second.maxAge, Clock::now())) {
                auto kept = std::make_unique<Database>(database.params());
                kept->adopt(database);
                it->second.attachments.push_back({std::move(kept), Clock::now()});
                return;
            }
            // The database's last attachment is replaced before it goes: the engine would close
            // the database and the next call wait for it to open again.
            if (it->second.attachments.empty()) {
                lock.unlock();
                fresh = std::make_unique<Database>(database.params());
                fresh->open();
                lock.lock();
                const auto again = entries_.find(keyOf(database.params()));
                if (!stopping_ && again != entries_.end() && !again->second.letGo) {
                    again->second.attachments.push_back({std::move(fresh), Clock::now()});
                }
            }
        }
    } catch (...) {
        // Keeping is an optimisation: the attachment is closed instead.
    }
    if (fresh) closeQuietly(*fresh);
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
            // A let-go installation is noticed here too when no call comes to find its file.
            if (!e.letGoFile.empty()) e.letGo = letGone(e.letGoFile);
            // Every attachment no call took for the idle time goes; the last given back stays while
            // calls still name the database. One past its age goes when it is not the last.
            const bool served = now - e.lastUse < e.idleTime;
            const auto keepFrom = e.letGo ? idle.end() : std::find_if(idle.begin(), idle.end(), [&](const Idle& i) {
                return now - i.since < e.idleTime;
            });
            auto stale = served && !e.letGo && keepFrom == idle.end() && !idle.empty() ? idle.end() - 1 : keepFrom;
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
