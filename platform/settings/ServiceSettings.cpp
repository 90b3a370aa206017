#include "platform/settings/ServiceSettings.h"

#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/core/File.h"

namespace platform::settings {

std::filesystem::path executableFolder() {
    // Asked by every call, found once: the running executable's folder does not change (a copy
    // renamed over the file only makes the link name the old one "(deleted)").
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) throw Exception("Não foi possível localizar a pasta do executável: " + ec.message());
        return exe.parent_path();
    }();
    return folder;
}

ServiceSettings::ServiceSettings(std::string scramblerKey, std::string defaultDatabasePassword,
                                 std::filesystem::path installationRoot)
    : scramblerKey_(std::move(scramblerKey)),
      defaultDatabasePassword_(std::move(defaultDatabasePassword)),
      installationRoot_(std::move(installationRoot)) {}

ServiceSettings ServiceSettings::load(const std::filesystem::path& file) {
    const FileContent content = readRegularFile(file);
    if (content.status == FileContent::Status::Missing) {
        ServiceSettings none;
        none.path_ = file;
        return none;
    }
    if (content.status == FileContent::Status::Failed)
        throw Exception("Não foi possível ler a configuração do serviço " + file.string() + ": " +
                        std::strerror(content.error));
    if ((content.mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        throw Exception("A configuração do serviço " + file.string() +
                        " guarda segredos e pode ser lida ou alterada por outros usuários: "
                        "deixe-a só para o usuário do serviço (chmod 600)");
    ServiceSettings s;
    s.path_ = file;
    s.file_ = ini::IniFile::parse(content.bytes);
    s.scramblerKey_ = s.file_.readString(kSection, "ScramblerKey");
    s.defaultDatabasePassword_ = s.file_.readString(kSection, "DefaultDatabasePassword");
    if (const std::string root = s.file_.readString(kSection, "InstallationRoot"); !root.empty())
        s.installationRoot_ = file.parent_path() / root;  // an absolute setting stays as it is
    return s;
}

ServiceSettings ServiceSettings::loadBesideExecutable() { return load(executableFolder() / kSettingsFileName); }

std::int64_t ServiceSettings::count(std::string_view key, std::int64_t defaultValue) const {
    const std::string text = file_.readString(kSection, key);
    if (text.empty()) return defaultValue;
    const auto value = ini::IniFile::parseInteger(text);
    if (!value || *value < 0)
        throw Exception("Configuração " + std::string(key) + " inválida em " + std::string(kSettingsFileName) + ": \"" +
                        text + "\" (um número inteiro a partir de 0)");
    return *value;
}

void ServiceSettings::checkCounts() const {
    const std::string_view keys[] = {"BusySlotWaitMilliseconds",
                                     "CreditRelayConnectTimeoutMilliseconds",
                                     "CreditRelayTimeoutMilliseconds",
                                     "SefazTimeoutMilliseconds",
                                     kKeeperIdleKey,
                                     kKeeperMaxAgeKey,
                                     kOutsideCallTimeoutKey,
                                     kConferenceCallsKey,
                                     kSmtpTimeoutKey,
                                     kBackgroundMailsAtOnceKey,
                                     kBackgroundMailQueueKey};
    for (std::string_view key : keys) { count(key, 0); }
}

std::string ServiceSettings::where() const { return path_.empty() ? std::string(kSettingsFileName) : path_.string(); }

const std::string& ServiceSettings::scramblerKey() const {
    if (scramblerKey_.empty())
        throw Exception("Chave de criptografia não configurada (ScramblerKey em " + where() + ")");
    return scramblerKey_;
}

const std::string& ServiceSettings::defaultDatabasePassword() const {
    if (defaultDatabasePassword_.empty())
        throw Exception("Senha padrão do banco de dados não configurada (DefaultDatabasePassword em " + where() + ")");
    return defaultDatabasePassword_;
}

}  // namespace platform::settings
