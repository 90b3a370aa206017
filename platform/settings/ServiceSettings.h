#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ini/IniFile.h"

namespace platform::settings {

// Settings of the service itself, one file beside the host executable for both libraries. It holds
// secrets, so only the service user may read it:
//
//   [Service]
//   ScramblerKey=<the 62-character key of the stored scrambled values>
//   DefaultDatabasePassword=<password used when an installation's Config.ini gives none>
//   InstallationRoot=<root of the installations when the host does not run from <root>/bin>
//   OutsideCallTimeoutMilliseconds=60000  deadline of an outside call that sets none of its own
//   InstallationKeeperIdleSeconds=300  how long an idle attachment no call took is kept for the
//                                      next calls (0: none; see platform/db/Keeper.h)
//   InstallationKeeperMaxAgeSeconds=60 an attachment this old is closed at its next hand-back, so
//                                      definitions changed by another program reach the calls
//                                      within this time (0: no bound)
//   ConferenceCallsAtOnce=4            warehouse calls of a worker working on the database at once,
//                                      the others waiting (0: no limit; without it, on a database
//                                      server, half of it, 2 a worker; see conference/UFuncoesConf.h)
//   SmtpTimeoutMilliseconds=0          a whole SMTP exchange (0: OutsideCallTimeoutMilliseconds)
//   BackgroundMailsAtOnce=4            mails sent in the background at once per process
//   BackgroundMailQueue=100            background mails waiting for them; beyond, dropped with an
//                                      error-log line (see platform/mail/Mail.h)
inline constexpr std::string_view kSettingsFileName = "service.ini";
inline constexpr std::string_view kSection = "Service";
inline constexpr std::string_view kKeeperIdleKey = "InstallationKeeperIdleSeconds";
inline constexpr std::string_view kKeeperMaxAgeKey = "InstallationKeeperMaxAgeSeconds";
inline constexpr std::string_view kOutsideCallTimeoutKey = "OutsideCallTimeoutMilliseconds";
inline constexpr std::string_view kConferenceCallsKey = "ConferenceCallsAtOnce";
inline constexpr std::string_view kSmtpTimeoutKey = "SmtpTimeoutMilliseconds";
inline constexpr std::string_view kBackgroundMailsAtOnceKey = "BackgroundMailsAtOnce";
inline constexpr std::string_view kBackgroundMailQueueKey = "BackgroundMailQueue";

// Folder of the running executable (the host, also from inside a loaded library).
std::filesystem::path executableFolder();

class ServiceSettings {
public:
    // Nothing configured: asking for a secret fails.
    ServiceSettings() = default;
    // Given values, for tests and tools.
    ServiceSettings(std::string scramblerKey, std::string defaultDatabasePassword,
                    std::filesystem::path installationRoot = {});

    // Reads the settings file. A missing file gives empty settings; a file that group or others may
    // read or write is refused (platform::Exception), as is one that cannot be read.
    static ServiceSettings load(const std::filesystem::path& file);
    // The settings file beside the host: <executable folder>/service.ini.
    static ServiceSettings loadBesideExecutable();

    // Fail with platform::Exception when the setting is missing or empty; never part of a message.
    const std::string& scramblerKey() const;
    const std::string& defaultDatabasePassword() const;
    // Empty when not set; a relative setting is taken from the settings file's folder.
    const std::filesystem::path& installationRoot() const { return installationRoot_; }
    // A count (milliseconds, seconds) under [Service]: `defaultValue` when the key is absent or
    // empty; anything but a whole number from 0 up fails with a message naming the key.
    std::int64_t count(std::string_view key, std::int64_t defaultValue) const;
    std::chrono::seconds installationKeeperIdle() const { return std::chrono::seconds(count(kKeeperIdleKey, 300)); }
    std::chrono::seconds installationKeeperMaxAge() const { return std::chrono::seconds(count(kKeeperMaxAgeKey, 60)); }
    std::chrono::milliseconds outsideCallTimeout() const {
        return std::chrono::milliseconds(count(kOutsideCallTimeoutKey, 60000));
    }
    // Reads every count the services know (time-outs, waits), so that the host stops at start,
    // naming the key, rather than a call failing later.
    void checkCounts() const;
    // The file read (or looked for), for the messages: "service.ini" when none was given.
    std::string where() const;
    // The whole file, for other sections (the host's own).
    const ini::IniFile& file() const { return file_; }

private:
    std::string scramblerKey_;
    std::string defaultDatabasePassword_;
    std::filesystem::path installationRoot_;
    ini::IniFile file_;
    std::filesystem::path path_;  // the file read (or looked for), for the messages
};

}  // namespace platform::settings
