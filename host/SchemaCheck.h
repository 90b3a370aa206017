#pragma once
#include <string>
#include <vector>

namespace host {

// The installations under <root>/htdocs (host/Installations.h)
// whose database is older than the schema of this build, each as a line naming erp-db-upgrade
// with the installation, or that the upgrade would refuse or cannot reach, with the reason.
// Installations up to date give nothing. Opens each database once and closes it.
std::vector<std::string> checkInstallations();

}  // namespace host
