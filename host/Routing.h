#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Route {
    std::size_t library = 0;  // index into the segment list
    std::string scriptName;   // path up to and including the library's segment
    std::string pathInfo;     // the rest, starting with "/"
};

// Finds the first path segment that names a library ("quenzo" or "quenzo.dll", any
// letter case): "/loja1/Quenzo.dll/soap/IPravik" -> "/loja1/Quenzo.dll" + "/soap/IPravik".
std::optional<Route> route(std::string_view path, const std::vector<std::string>& segments);

}  // namespace host
