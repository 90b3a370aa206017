#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct Installation {
    std::string name;                  // its folder's path below htdocs ("loja1", "rede/loja2")
    std::filesystem::path configFile;  // its Config.ini
};

// The installations under `htdocs`: each folder with a Config.ini, in the order of their names.
std::vector<Installation> installations(const std::filesystem::path& htdocs);

// The installations under `htdocs` whose
// "local banco dados" names a file for the embedded engine rather than a database on a server:
// only one process can have such a database open.
std::vector<std::string> embeddedInstallations(const std::filesystem::path& htdocs);

}  // namespace host
