#include "platform/core/File.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileContent readRegularFile(const std::filesystem::path& file) {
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
    struct stat info {};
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

}  // namespace platform
