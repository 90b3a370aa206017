#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "platform/core/File.h"
#include "tests/support/TempDir.h"

using platform::FileContent;
using platform::readRegularFile;

TEST(File, ReadsARegularFileWithItsMode) {
    testsupport::TempDir dir("file");
    std::ofstream(dir / "a.ini", std::ios::binary) << std::string("x\0y", 3);
    ::chmod((dir / "a.ini").c_str(), 0640);
    const FileContent c = readRegularFile(dir / "a.ini");
    EXPECT_EQ(c.status, FileContent::Status::Read);
    EXPECT_EQ(c.bytes, std::string("x\0y", 3));
    EXPECT_EQ(c.mode, 0640u);
}

TEST(File, MissingFoldersAndFifosAreNoContent) {
    testsupport::TempDir dir("file");
    EXPECT_EQ(readRegularFile(dir / "none").status, FileContent::Status::Missing);
    EXPECT_EQ(readRegularFile(dir / "none" / "deeper").status, FileContent::Status::Missing);
    const FileContent folder = readRegularFile(dir.path());
    EXPECT_EQ(folder.status, FileContent::Status::Failed);
    EXPECT_EQ(folder.error, EISDIR);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(readRegularFile(dir / "fifo").status, FileContent::Status::Failed);  // and does not hang
}

// Read at the size the file tells: every size around the read's steps comes back whole, and so does
// a file that tells no size (the kernel's own files say 0).
TEST(File, ReadsEveryByteWhateverTheSizeTheFileTells) {
    testsupport::TempDir dir("file");
    for (const std::size_t tamanho : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                      std::size_t{65537}, std::size_t{300001}}) {
        std::string conteudo(tamanho, '\0');
        for (std::size_t i = 0; i < tamanho; ++i) conteudo[i] = static_cast<char>('a' + i * 7 % 26);
        const auto nome = dir / ("f" + std::to_string(tamanho));
        std::ofstream(nome, std::ios::binary) << conteudo;
        const FileContent c = readRegularFile(nome);
        EXPECT_EQ(c.status, FileContent::Status::Read) << tamanho;
        EXPECT_EQ(c.bytes.size(), tamanho);
        EXPECT_EQ(c.bytes, conteudo) << tamanho;
    }
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/cmdline", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    std::string esperado;
    {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen("/proc/self/cmdline", "rb"), &std::fclose);
        ASSERT_NE(f, nullptr);
        char bloco[256];
        for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, f.get())) > 0;) esperado.append(bloco, n);
    }
    ASSERT_FALSE(esperado.empty());
    const FileContent c = readRegularFile("/proc/self/cmdline");
    EXPECT_EQ(c.status, FileContent::Status::Read);
    EXPECT_EQ(c.bytes, esperado);
}

// A file changed at once after it was read, with the same size and within the same tick of the
// file system's clock, is read anew: its times may not show the change.
TEST(FileKept, AFileChangedRightAfterItsReadIsReadAnew) {
    testsupport::TempDir dir("file");
    const auto file = dir / "Config.ini";
    for (const char* content : {"[Config]\nx=1\n", "[Config]\nx=2\n", "[Config]\nx=3\n"}) {
        std::ofstream(file, std::ios::binary) << content;
        const auto read = platform::readRegularFileKept(file);
        EXPECT_EQ(read->status, FileContent::Status::Read);
        EXPECT_EQ(read->bytes, content);
    }
    EXPECT_EQ(platform::readRegularFileKept(dir / "none")->status, FileContent::Status::Missing);
    std::ofstream(dir / "none") << "now";
    EXPECT_EQ(platform::readRegularFileKept(dir / "none")->bytes, "now");
}

// A file that settled is kept: the next read is the same one, until its content, the file in its
// place or its permissions change.
TEST(FileKept, ASettledFileIsKeptUntilItChanges) {
    testsupport::TempDir dir("file");
    struct Case {
        const char* name;
        void (*change)(const std::filesystem::path&);
        std::string bytes;
        unsigned mode;
    };
    const Case cases[] = {
        {"rewritten", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << "other"; }, "other",
         0644},
        {"replaced",
         [](const std::filesystem::path& f) {
             std::ofstream(f.string() + ".new", std::ios::binary) << "newer";
             std::filesystem::rename(f.string() + ".new", f);
         },
         "newer", 0644},
        {"chmod", [](const std::filesystem::path& f) { ::chmod(f.c_str(), 0600); }, "first", 0600},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << "first";
        ::chmod((dir / c.name).c_str(), 0644);
    }
    // Until the files are older than the time a change needs to show in their times.
    struct stat info {};
    ASSERT_EQ(::stat((dir / cases[2].name).c_str(), &info), 0);
    std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(info.st_ctim.tv_sec) +
                                  std::chrono::seconds(5));
    for (const Case& c : cases) {
        const auto file = dir / c.name;
        const auto first = platform::readRegularFileKept(file);
        EXPECT_EQ(first->bytes, "first") << c.name;
        EXPECT_EQ(platform::readRegularFileKept(file).get(), first.get()) << c.name << ": kept";
        c.change(file);
        const auto changed = platform::readRegularFileKept(file);
        EXPECT_EQ(changed->bytes, c.bytes) << c.name;
        EXPECT_EQ(changed->mode, c.mode) << c.name;
    }
}
