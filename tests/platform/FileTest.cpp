#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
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
