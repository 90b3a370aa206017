#pragma once
// Reads a received message with Python's standard e-mail parser, a reader our code did not write:
// headers decoded, the parts in order with their type, decoded text and attachment names.
#include <nlohmann/json.hpp>

#include <string>

namespace testsupport {

// {"subject","from","to","cc","notification","parts":[{"type","filename","text","size","sha256"}]}
nlohmann::json lerMime(const std::string& raw);

}  // namespace testsupport
