// Loaded with LD_PRELOAD into a program of the embedded engine: the first process-shared mutex the
// program takes in a shared mapping of the lock folder's file named by TRAVA_PRESA_EM (for
// instance fb_user_mapping) ends the process on the spot, holding it, as a process killed at
// that moment leaves it: the reproducible form of a wedge otherwise seen once in some thousand
// kills.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int __pthread_mutex_lock(pthread_mutex_t* mutex);

namespace {

// True when `address` lies in a shared mapping of a file whose name is `name`. Reads the maps with
// plain calls and a fixed buffer: this runs inside the program's locking.
bool inMappingOf(const void* address, const char* name) {
    static char maps[1 << 20];
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t length = 0;
    for (ssize_t n; length < sizeof maps - 1 && (n = ::read(fd, maps + length, sizeof maps - 1 - length)) > 0;)
        length += static_cast<std::size_t>(n);
    ::close(fd);
    maps[length] = '\0';
    const auto at = reinterpret_cast<unsigned long>(address);
    const std::size_t nameLength = std::strlen(name);
    for (char* line = maps; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0';
        char* rest = nullptr;
        const unsigned long from = std::strtoul(line, &rest, 16);
        const unsigned long to = std::strtoul(rest + 1, &rest, 16);
        if (at >= from && at < to) {
            const std::size_t lineLength = std::strlen(line);
            return rest[1] != '\0' && rest[4] == 's' && lineLength > nameLength + 1 &&
                   line[lineLength - nameLength - 1] == '/' && std::strcmp(line + lineLength - nameLength, name) == 0;
        }
        if (!end) break;
        line = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    const int r = __pthread_mutex_lock(mutex);
    constexpr int kProcessShared = 128;  // the C library's mark of a mutex of shared memory
    const char* name = std::getenv("TRAVA_PRESA_EM");
    if (r == 0 && name && *name && (mutex->__data.__kind & kProcessShared) != 0 && inMappingOf(mutex, name))
        ::kill(::getpid(), SIGKILL);
    return r;
}
