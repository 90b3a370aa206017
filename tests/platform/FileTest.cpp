#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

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
