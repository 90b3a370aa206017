#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The installations under `htdocs` (each folder with a Config.ini, its path below htdocs) whose
// "local banco dados" names a file for the embedded engine rather than a database on a server:
// only one process can have such a database open.
std::vector<std::string> embeddedInstallations(const std::filesystem::path& htdocs);

}  // namespace host
