#include "platform/core/File.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The read and the identity of the file it read (from its descriptor, so that a file renamed
// into the place meanwhile is not taken for the one checked).
FileContent readRegularFile(const std::filesystem::path& file, struct stat& info) {
    FileContent result;
    // Non-blocking so that a FIFO in the file's place cannot hang the open; reads of a regular file
    // do not care.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) {
        result.error = errno;
        result.status = result.error == ENOENT || result.error == ENOTDIR ? FileContent::Status::Missing
                                                                          : FileContent::Status::Failed;
        return result;
    }
    info = {};
    if (::fstat(d.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        result.status = FileContent::Status::Failed;
        return result;
    }
    result.mode = info.st_mode & 07777;
    // Straight into a buffer of the file's size and one byte more, where the read that finds the end
    // lands (grown until the end for a file that grew, or that tells no size), instead of copying the
    // file again each time a string of it outgrows its room.
    std::string& bytes = result.bytes;
    std::size_t lidos = 0;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
        if (lidos == bytes.size()) bytes.resize(bytes.size() + std::max<std::size_t>(65536, bytes.size() / 2));
        const ssize_t n = ::read(d.fd, bytes.data() + lidos, bytes.size() - lidos);
        if (n > 0) {
            lidos += static_cast<std::size_t>(n);
            // A read that stopped short of the room with the told size in hand found the end: no
            // further read to learn it (a file that tells no size is read until a read gives 0).
            if (info.st_size > 0 && lidos < bytes.size() && lidos >= static_cast<std::size_t>(info.st_size)) break;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.error = errno;
            result.status = FileContent::Status::Failed;
            bytes.clear();
            return result;
        }
    }
    bytes.resize(lidos);
    result.status = FileContent::Status::Read;
    return result;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::chrono::system_clock::time_point timeOf(const timespec& t) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

struct KeptRead {
    struct stat info {};
    std::shared_ptr<const FileContent> content;
};

// Past this a change shows in the times: above the coarsest tick of the file systems met (two
// seconds) and the lag of the kernel's coarse clock behind the real one.
constexpr std::chrono::seconds kSettled{3};
constexpr std::size_t kLargestKept = 64 * 1024;
constexpr std::size_t kFilesKept = 256;

}  // namespace

FileContent readRegularFile(const std::filesystem::path& file) {
    struct stat info {};
    return readRegularFile(file, info);
}

std::shared_ptr<const FileContent> readRegularFileKept(const std::filesystem::path& file) {
    static std::mutex mutex;
    // By file, not by path: many spellings of a path name one file.
    static std::map<std::pair<dev_t, ino_t>, KeptRead> kept;

    struct stat now {};
    if (::stat(file.c_str(), &now) == 0 && S_ISREG(now.st_mode)) {
        std::lock_guard lock(mutex);
        const auto it = kept.find({now.st_dev, now.st_ino});
        if (it != kept.end()) {
            const struct stat& then = it->second.info;
            if (then.st_size == now.st_size && then.st_mode == now.st_mode && sameTime(then.st_mtim, now.st_mtim) &&
                sameTime(then.st_ctim, now.st_ctim))
                return it->second.content;
            kept.erase(it);
        }
    }
    const auto before = std::chrono::system_clock::now();
    struct stat info {};
    auto content = std::make_shared<FileContent>(readRegularFile(file, info));
    if (content->status == FileContent::Status::Read && content->bytes.size() <= kLargestKept &&
        std::max(timeOf(info.st_ctim), timeOf(info.st_mtim)) + kSettled < before) {
        std::lock_guard lock(mutex);
        if (kept.size() >= kFilesKept) kept.clear();
        kept[{info.st_dev, info.st_ino}] = {info, content};
    }
    return content;
}

}  // namespace platform
