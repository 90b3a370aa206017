/*
 * Writes small INI files with chosen permission bits into a temporary folder and checks what
 * ServiceSettings makes of them. Most tests go through escrever, which hands back the path that is
 * then given to load. They cover how values are decoded, which file modes are refused, and that an
 * absent setting fails when it is read and not while loading. The remaining tests build the
 * settings from plain values and look up the folder of the running program.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/core/Exception.h"
#include "platform/settings/ServiceSettings.h"
#include "tests/support/TempDir.h"

using platform::settings::ServiceSettings;

namespace {

std::filesystem::path escrever(const testsupport::TempDir& dir, const std::string& bytes, mode_t modo) {
    const auto file = dir / "service.ini";
    // The stream is a temporary, closed at the end of this statement, so the bytes are written
    // before the mode changes. The mode is set explicitly because the umask affects a new file and
    // an existing one keeps its old bits.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(file.c_str(), modo);
    return file;
}

}  // namespace

TEST(ServiceSettings, ReadsTheSecretsAndTheRoot) {
    testsupport::TempDir dir("settings");
    const auto file = escrever(dir,
                               "[service]\r\n"
                               "scramblerkey = \"ab;c\xA7\" \r\n"  // Windows-1252 section sign, quoted
                               "DefaultDatabasePassword=senhapadr\r\n"
                               "InstallationRoot=erp\r\n"
                               "[Host]\r\nPort=8080\r\n",
                               0600);
    const ServiceSettings s = ServiceSettings::load(file);
    // The quotes protect the semicolon and are then removed, the space after them is dropped, and
    // the byte A7 arrives as the UTF-8 section sign.
    EXPECT_EQ(s.scramblerKey(), "ab;c§");
    EXPECT_EQ(s.defaultDatabasePassword(), "senhapadr");
    // A relative root is taken from the folder of the settings file; the absolute one further down
    // stays as written.
    EXPECT_EQ(s.installationRoot(), dir.path() / "erp");
    // Section and key are found whatever their case: the file says Host and Port.
    EXPECT_EQ(s.file().readInteger("host", "port", 0), 8080);

    escrever(dir, "[Service]\nInstallationRoot=/srv/erp\n", 0400);
    EXPECT_EQ(ServiceSettings::load(file).installationRoot(), "/srv/erp");
}

TEST(ServiceSettings, RefusesAFileOthersMayReadOrWrite) {
    testsupport::TempDir dir("settings");
    // Each mode gives group or others at least one right: 0640 and 0620 the group, 0604 and 0602
    // the others, 0644 both.
    for (mode_t modo : {0640, 0604, 0620, 0602, 0644}) {
        const auto file = escrever(dir, "[Service]\nScramblerKey=k\n", modo);
        EXPECT_THROW(ServiceSettings::load(file), platform::Exception) << std::oct << modo;
    }
    // Bits for the owner alone are accepted, execute included.
    EXPECT_NO_THROW(ServiceSettings::load(escrever(dir, "[Service]\nScramblerKey=k\n", 0700)));
    EXPECT_THROW(ServiceSettings::load(dir.path()), platform::Exception);  // a folder
}

TEST(ServiceSettings, MissingSettingsFailWhenAskedFor) {
    testsupport::TempDir dir("settings");
    // No file was written, yet load succeeds; the secrets throw once asked for, while the root is
    // merely empty.
    const ServiceSettings nada = ServiceSettings::load(dir / "service.ini");
    EXPECT_THROW(nada.scramblerKey(), platform::Exception);
    EXPECT_THROW(nada.defaultDatabasePassword(), platform::Exception);
    EXPECT_TRUE(nada.installationRoot().empty());
    const ServiceSettings vazio = ServiceSettings::load(escrever(dir, "[Service]\nScramblerKey=\n", 0600));
    EXPECT_THROW(vazio.scramblerKey(), platform::Exception);
}

TEST(ServiceSettings, TestsSupplyTheirOwn) {
    const ServiceSettings s("chave", "senha", "/raiz");
    EXPECT_EQ(s.scramblerKey(), "chave");
    EXPECT_EQ(s.defaultDatabasePassword(), "senha");
    EXPECT_EQ(s.installationRoot(), "/raiz");
}

TEST(ServiceSettings, ExecutableFolderIsTheRunningProgramsFolder) {
    const auto pasta = platform::settings::executableFolder();
    // Holds only while this test is built into a program of exactly this name.
    EXPECT_TRUE(std::filesystem::exists(pasta / "test_platform_settings"));
}
