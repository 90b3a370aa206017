#pragma once
#include <filesystem>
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

}  // namespace platform
