#pragma once
#include <string>
#include <utility>
#include <vector>

namespace host {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The header that carries the device's address to the process a call is passed to.
inline constexpr const char* kClientHeader = "X-Erp-Client";

struct ForwardedAnswer {
    int status = 0;  // 0: no answer came (the other process ended meanwhile)
    Headers headers;
    std::string body;
    std::string failure;  // why no answer came
};

// Runs a request, as the device sent it, in the process of this host listening on the abstract
// local socket `socketName`; waits for its answer however long the call takes there.
ForwardedAnswer forwardRequest(const std::string& socketName, const std::string& method, const std::string& target,
                               const Headers& headers, const std::string& body, const std::string& client);

}  // namespace host
