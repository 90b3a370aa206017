/*
 * Gives tests uniquely named folders that vanish with their TempDir object, and reads whole files.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace testsupport {

std::string lerArquivo(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

std::filesystem::path testTmpRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ERP_TEST_TMP"); env && *env) {
        std::filesystem::create_directories(env);
        return env;
    }
    return std::filesystem::temp_directory_path();
}

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    for (;;) {
        auto candidate = testTmpRoot() / (prefix + "-" + std::to_string(gen() % 100000000));
        // create_directory returns false when the folder exists, so a name already taken leads to
        // another number; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
