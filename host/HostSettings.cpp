/*
 * Reads the host's JSON settings file into a HostSettings, refusing the whole file at the first
 * thing wrong. loadSettings parses the text, rejects unknown top-level keys, then takes each
 * setting through a helper that checks type and range and keeps the struct's default when the key
 * is absent. Relative paths are resolved against the settings file's folder, not the working
 * directory. At least one library must be configured, or the load fails.
 */
#include "host/HostSettings.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Exception.h"
#include "platform/settings/ServiceSettings.h"

namespace host {

std::filesystem::path defaultSettingsPath() { return platform::settings::executableFolder() / "erp-host.json"; }

namespace {

// Returns current when the key is absent. The value is compared as 64 bits before it is narrowed:
// for a uint16_t, 70000 exceeds 65535 and throws, where a plain cast would give 4464. Negative
// numbers, fractions and quoted numbers are not unsigned JSON integers and throw as well.
template <class T>
T unsignedSetting(const nlohmann::json& json, const char* key, T current, T minimum) {
    if (!json.contains(key)) return current;
    const auto& value = json.at(key);
    if (!value.is_number_unsigned() || value.get<uint64_t>() < minimum ||
        value.get<uint64_t>() > std::numeric_limits<T>::max()) {
        throw platform::Exception(std::string("Configuração \"") + key + "\" inválida: " + value.dump());
    }
    return static_cast<T>(value.get<uint64_t>());
}

// A log file's path, relative to the settings file's folder; empty when not set.
std::filesystem::path logSetting(const nlohmann::json& json, const char* key, const std::filesystem::path& file) {
    if (!json.contains(key)) return {};
    const auto& value = json.at(key);
    if (!value.is_string())
        throw platform::Exception(std::string("Configuração \"") + key + "\" inválida: " + value.dump());
    std::filesystem::path path = value.get<std::string>();
    // With the settings in /etc/erp, "log/access.log" becomes /etc/erp/log/access.log. An empty
    // path must stay empty, because that is what turns the log off; joined to the folder it would
    // name the folder itself.
    if (!path.empty() && path.is_relative()) path = file.parent_path() / path;
    return path;
}

}  // namespace

HostSettings loadSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::Exception("Arquivo de configuração não encontrado: " + file.string());
    std::stringstream content;
    content << in.rdbuf();
    // The last argument turns off the parser's exceptions: bad text, an empty file included, comes
    // back as a discarded value and is reported below with the file's name.
    const auto json = nlohmann::json::parse(content.str(), nullptr, false);
    // An array or a bare number is valid JSON too, but has no keys to read.
    if (json.is_discarded() || !json.is_object()) {
        throw platform::Exception("Arquivo de configuração inválido (JSON): " + file.string());
    }
    // A misspelt key would otherwise leave its default in force without a word.
    static const char* const known[] = {"address",
                                        "port",
                                        "requestThreads",
                                        "outsideCallThreads",
                                        "admissionWaitMilliseconds",
                                        "bodyTimeoutSeconds",
                                        "maxBodyBytes",
                                        "connectionTimeoutSeconds",
                                        "headerTimeoutSeconds",
                                        "maxConnections",
                                        "maxConnectionsPerClient",
                                        "stopTimeoutSeconds",
                                        "workers",
                                        "warmUp",
                                        "accessLog",
                                        "errorLog",
                                        "libraries"};
    // Only top-level keys are compared; those inside "libraries" are path segments chosen by the
    // installation. A new setting must be added to the list above, or files that use it are
    // refused.
    for (const auto& [key, value] : json.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            throw platform::Exception("Configuração desconhecida \"" + key + "\" em " + file.string());
    }
    HostSettings settings;
    if (json.contains("address")) {
        if (!json["address"].is_string()) throw platform::Exception("Configuração \"address\" inválida");
        settings.address = json["address"].get<std::string>();
    }
    settings.port = unsignedSetting<uint16_t>(json, "port", settings.port, 0);
    settings.requestThreads = unsignedSetting<unsigned>(json, "requestThreads", settings.requestThreads, 1);
    // A written value must be at least 1. The 0 that stands for the default share arises only when
    // the key is left out.
    settings.outsideCallThreads = unsignedSetting<unsigned>(json, "outsideCallThreads", settings.outsideCallThreads, 1);
    // Needs both values read first. With the default 25 request threads, 30 is refused; a missing
    // key leaves 0, which passes, and outsideThreads() then answers 25 / 4 = 6.
    if (settings.outsideCallThreads > settings.requestThreads) {
        throw platform::Exception(
            "Configuração \"outsideCallThreads\" inválida: " + std::to_string(settings.outsideCallThreads) +
            " passa das " + std::to_string(settings.requestThreads) + " threads de requisição");
    }
    // 0 is allowed and means no waiting: HttpServer::submit then takes a call only while a request
    // thread is free for it.
    settings.admissionWaitMilliseconds =
        unsignedSetting<unsigned>(json, "admissionWaitMilliseconds", settings.admissionWaitMilliseconds, 0);
    settings.maxBodyBytes = unsignedSetting<std::size_t>(json, "maxBodyBytes", settings.maxBodyBytes, 1);
    // At least 1, since libmicrohttpd takes a time-out of 0 as none at all.
    settings.connectionTimeoutSeconds =
        unsignedSetting<unsigned>(json, "connectionTimeoutSeconds", settings.connectionTimeoutSeconds, 1);
    settings.headerTimeoutSeconds =
        unsignedSetting<unsigned>(json, "headerTimeoutSeconds", settings.headerTimeoutSeconds, 1);
    settings.bodyTimeoutSeconds = unsignedSetting<unsigned>(json, "bodyTimeoutSeconds", settings.bodyTimeoutSeconds, 1);
    // At least 1: HttpServer::admit compares the open count with ">=", so a cap of 0 would be
    // reached before the first connection.
    settings.maxConnections = unsignedSetting<unsigned>(json, "maxConnections", settings.maxConnections, 1);
    settings.maxConnectionsPerClient =
        unsignedSetting<unsigned>(json, "maxConnectionsPerClient", settings.maxConnectionsPerClient, 1);
    // 0 is allowed here: a stop then does not wait for calls in flight.
    settings.stopTimeoutSeconds = unsignedSetting<unsigned>(json, "stopTimeoutSeconds", settings.stopTimeoutSeconds, 0);
    settings.workers = unsignedSetting<unsigned>(json, "workers", settings.workers, 1);
    if (json.contains("warmUp")) {
        if (!json["warmUp"].is_boolean()) throw platform::Exception("Configuração \"warmUp\" inválida");
        settings.warmUp = json["warmUp"].get<bool>();
    }
    settings.accessLog = logSetting(json, "accessLog", file);
    settings.errorLog = logSetting(json, "errorLog", file);

    // A missing key counts as an empty object and so ends in the "no library" error below, while a
    // value of another type is refused here.
    const auto libraries = json.value("libraries", nlohmann::json::object());
    if (!libraries.is_object()) throw platform::Exception("Configuração \"libraries\" inválida");
    // The parser keeps object keys sorted, so the libraries come in order of segment, not as
    // written. HttpServer pairs this list with the loaded libraries by index, so both must keep
    // the same order.
    for (const auto& [segment, path] : libraries.items()) {
        // A segment is what stands between two slashes of a request's path, so an empty name or
        // one containing "/" is refused.
        if (segment.empty() || segment.find('/') != std::string::npos || !path.is_string()) {
            throw platform::Exception("Configuração \"libraries\" inválida em \"" + segment + "\"");
        }
        std::filesystem::path libraryFile = path.get<std::string>();
        if (libraryFile.is_relative()) libraryFile = file.parent_path() / libraryFile;
        settings.libraries.push_back({segment, libraryFile});
    }
    // Without a library no service could answer a call, so the host reports it at load.
    if (settings.libraries.empty()) throw platform::Exception("Nenhuma biblioteca configurada em " + file.string());
    return settings;
}

}  // namespace host
