#pragma once
// Reads a received message with Python's standard e-mail parser, a reader our code did not write:
// headers decoded, the parts in order with their type, decoded text and attachment names.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace testsupport {

// {"subject","from","to","cc","notification","parts":[{"type","filename","text","size","sha256"}]}
// Every part has "type" and "filename" ("" for none, multiparts included), since callers read them
// through a const json, where a missing key is undefined behaviour; "text" only on text parts.
nlohmann::json lerMime(const std::string& raw);
// The same, and every attachment written into the folder under its own file name.
nlohmann::json lerMime(const std::string& raw, const std::filesystem::path& pastaAnexos);

}  // namespace testsupport
