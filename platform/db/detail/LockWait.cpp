#include "platform/db/detail/LockWait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace platform::db::detail {

namespace fs = std::filesystem;

namespace {

// The folder as the kernel names the files in it, without a trailing separator.
std::string folderText(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) p = folder;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool inFolder(const std::string& file, const std::string& folder) {
    return file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 && file[folder.size()] == '/';
}

// The futex wait of a thread of this process, if it waits in one.
struct FutexWait {
    std::uintptr_t word = 0;
    long operation = -1;
    long expected = -1;
};

std::optional<FutexWait> futexWait(const fs::path& task) {
    std::ifstream in(task / "syscall");
    long number = -1;
    std::string args[3];
    if (!(in >> number >> args[0] >> args[1] >> args[2]) || number != SYS_futex) return std::nullopt;
    unsigned long long v[3];
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        v[i] = std::strtoull(args[i].c_str(), &end, 16);
        if (end == args[i].c_str() || *end != '\0') return std::nullopt;
    }
    return FutexWait{static_cast<std::uintptr_t>(v[0]), static_cast<long>(v[1]), static_cast<long>(v[2])};
}

// The file of a shared mapping of this process that holds `address`, or "".
std::string sharedFileAt(std::uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream f(line);
        std::string range, perms, offset, device, inode, file;
        if (!(f >> range >> perms >> offset >> device >> inode)) continue;
        const auto dash = range.find('-');
        if (dash == std::string::npos) continue;
        const auto from = std::strtoull(range.substr(0, dash).c_str(), nullptr, 16);
        const auto to = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16);
        if (address < from || address >= to) continue;
        if (perms.size() < 4 || perms[3] != 's') return "";
        std::getline(f >> std::ws, file);
        constexpr std::string_view deleted = " (deleted)";
        if (file.ends_with(deleted)) file.resize(file.size() - deleted.size());
        return file;
    }
    return "";
}

// The holder of a process-shared mutex of the C library that `wait` waits on, or 0 when the wait
// is not such a mutex's. Such a wait is FUTEX_WAIT, not private, for the word's contended value 2;
// the mutex records its holder's thread beside the word (word, count, holder, users, kind) and
// its kind carries the process-shared bit.
pid_t holderOf(const FutexWait& wait) {
    constexpr long kFutexWait = 0;
    constexpr int kContended = 2;
    constexpr int kProcessShared = 128;
    if (wait.operation != kFutexWait || wait.expected != kContended) return 0;
    int fields[5] = {0, 0, 0, 0, 0};
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0) return 0;
    const ssize_t n = ::pread(mem, fields, sizeof fields, static_cast<off_t>(wait.word));
    ::close(mem);
    if (n != static_cast<ssize_t>(sizeof fields) || fields[0] != kContended || fields[2] <= 0 ||
        (fields[4] & kProcessShared) == 0)
        return 0;
    return fields[2];
}

}  // namespace

fs::path engineLockFolder() {
    const char* env = std::getenv("FIREBIRD_LOCK");
    return env && *env ? fs::path(env) : fs::path("/tmp/firebird");
}

std::optional<LockFolderWait> waitOnLockFolder(const fs::path& folder, pid_t thread) {
    const auto wait = futexWait(fs::path("/proc/self/task") / std::to_string(thread));
    if (!wait) return std::nullopt;
    LockFolderWait w;
    w.file = sharedFileAt(wait->word);
    if (!inFolder(w.file, folderText(folder))) return std::nullopt;
    w.word = wait->word;
    w.holder = holderOf(*wait);
    w.holderGone = w.holder > 0 && ::kill(w.holder, 0) != 0 && errno == ESRCH;
    return w;
}

std::string processesHoldingFilesIn(const fs::path& folder) {
    const std::string dir = folderText(folder);
    const pid_t self = ::getpid();
    std::set<std::pair<pid_t, std::string>> holders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
        if (pid == self) continue;
        std::error_code fdError;
        for (const auto& fd : fs::directory_iterator(entry.path() / "fd", fdError)) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(fd.path(), linkError);
            if (linkError || !inFolder(target.string(), dir)) continue;
            std::string comm;
            std::getline(std::ifstream(entry.path() / "comm"), comm);
            holders.emplace(pid, comm);
            break;
        }
    }
    std::string r;
    for (const auto& [pid, comm] : holders) r += (r.empty() ? "" : ", ") + std::to_string(pid) + " (" + comm + ")";
    return r;
}

}  // namespace platform::db::detail
