#pragma once
#include <chrono>
#include <ostream>
#include <string>

namespace host {

// erp-host --let-go: the running host lets go of the installation (its folder below htdocs) for a
// change of its database's definitions: its calls are answered busy and its attachments closed, so
// that a desktop program's DROP or ALTER finds nothing in use. Waits, at most `wait`, until the
// database shows none of the host's attachments, and says so; the exit code (0: let go).
int letGo(const std::string& installation, std::chrono::seconds wait, std::ostream& out);
// erp-host --take-back: the host serves the installation again from its next call.
int takeBack(const std::string& installation, std::ostream& out);

}  // namespace host
