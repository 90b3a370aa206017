/*
 * Walks htdocs for Config.ini files, naming each installation by its folder's path relative to
 * htdocs, and filters that sorted list down to those whose configured database is embedded.
 */
#include "host/Installations.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Text.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

namespace host {

std::vector<Installation> installations(const std::filesystem::path& htdocs) {
    std::vector<Installation> found;
    std::error_code error;
    namespace fs = std::filesystem;
    // A missing htdocs sets `error` at once and gives an empty list; a failing increment ends the
    // walk with what was found so far.
    for (fs::recursive_directory_iterator it(htdocs, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Folders at depth 5 are not entered, so a name has at most five segments, as in
        // a/b/c/d/e/Config.ini.
        if (it.depth() > 4) it.disable_recursion_pending();
        if (!it->is_regular_file(error) ||
            !platform::text::equalsIgnoreCase(it->path().filename().string(), "Config.ini"))
            continue;
        found.push_back({it->path().parent_path().lexically_relative(htdocs).generic_string(), it->path()});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return found;
}

std::vector<std::string> embeddedInstallations(const std::filesystem::path& htdocs) {
    std::vector<std::string> found;
    for (const Installation& installation : installations(htdocs)) {
        const auto database =
            platform::ini::IniFile::load(installation.configFile).readString("Config", "local banco dados");
        if (!database.empty() && platform::db::isEmbedded(database)) found.push_back(installation.name);
    }
    return found;
}

}  // namespace host
