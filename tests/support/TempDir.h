#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the build's test area, removed when the object goes away.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Root of the temporary test area (ERP_TEST_TMP, else the system temp folder).
std::filesystem::path testTmpRoot();

// The whole file as bytes; a file that is missing or unreadable reads as "" (a log not yet written).
std::string lerArquivo(const std::filesystem::path& arquivo);

}  // namespace testsupport
