/*
 * Splits a request path at the first segment that names a library, trying segments from left to
 * right and, for each, the names in list order.
 */
#include "host/Routing.h"

#include "platform/core/Text.h"

namespace host {

namespace {

bool names(std::string_view segment, std::string_view library) {
    using platform::text::equalsIgnoreCase;
    if (equalsIgnoreCase(segment, library)) return true;
    // The length test comes first and keeps both substr calls in range: "quenzo.dll" has 6 + 4
    // characters, while "quenzo.dll2" fails here.
    return segment.size() == library.size() + 4 && equalsIgnoreCase(segment.substr(0, library.size()), library) &&
           equalsIgnoreCase(segment.substr(library.size()), ".dll");
}

}  // namespace

std::optional<Route> route(std::string_view path, const std::vector<std::string>& segments) {
    std::size_t start = 0;
    while (start < path.size()) {
        if (path[start] == '/') {
            ++start;
            continue;
        }
        // find gives npos for the last segment; min turns that into the path's length.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (names(segment, segments[i])) {
                // A path ending at the library, such as "/loja1/quenzo", still gets "/" as its
                // pathInfo.
                std::string pathInfo = end < path.size() ? std::string(path.substr(end)) : std::string(1, '/');
                return Route{i, std::string(path.substr(0, end)), std::move(pathInfo)};
            }
        }
        start = end;
    }
    return std::nullopt;
}

}  // namespace host
