#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace platform {

// The whole of a regular file, read through one descriptor so that what was checked is what was read.
struct FileContent {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;
    mode_t mode = 0;  // permission bits of the file read
    int error = 0;    // errno of a failure (EISDIR for a folder, EINVAL for another kind of file)
};

FileContent readRegularFile(const std::filesystem::path& file);

// The same for a small file that calls read again and again and most often find unchanged (an
// installation's Config.ini): the read is kept for the next call while the file's device, inode,
// size, permissions and modification and change times stay those of the read, so that a call
// costs one stat. A file changed within the last seconds before it was read is read anew by
// every call, as a later change within the same tick of the file system's clock would not show
// in its times. A missing, unreadable or large file is never kept. Not for files that hold a
// secret in the clear: their content would stay in memory between calls.
std::shared_ptr<const FileContent> readRegularFileKept(const std::filesystem::path& file);

}  // namespace platform
