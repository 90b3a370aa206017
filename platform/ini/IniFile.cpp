/*
 * Parses INI text into sections and entries kept in order, answers typed lookups on them and
 * writes them back as text. parse and parseText share parseAs, which decodes the bytes, splits the
 * lines and applies one of two dialects. Each section and key holds an upper-cased copy of its
 * name beside the original: lookups compare the copies, so letter case does not matter, while
 * listings and toText show the original spelling. Reads that find nothing give the caller's
 * default.
 */
#include "platform/ini/IniFile.h"

#include <charconv>
#include <limits>
#include <optional>

#include "platform/core/File.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"

namespace platform::ini {

namespace {

std::string fold(std::string_view name) { return text::upper(name); }

// Removes one matching pair only: '"x"' becomes "x" with its double quotes, and a lone quote is
// too short to be a pair and stays.
std::string unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::optional<std::int64_t> IniFile::parseInteger(std::string_view v) {
    std::int64_t n = 0;
    if (!tryToInt64(v, n)) return std::nullopt;
    return n;
}

IniFile IniFile::parse(std::string_view bytes) { return parseAs(bytes, Dialect::Profile); }

IniFile IniFile::parseText(std::string_view text) { return parseAs(text, Dialect::Memory); }

// Memory ends a line at CR, LF or CRLF, wants a header line to end in "]", ignores a repeated
// section and keeps quotes. Profile splits at LF alone, accepts a header without "]", merges a
// repeated section into the first and strips quotes.
IniFile IniFile::parseAs(std::string_view bytes, Dialect dialect) {
    const bool memory = dialect == Dialect::Memory;
    // Must stay a named variable: rest is a view into it for the whole loop.
    const std::string content = text::decodeUtf8OrCp1252(bytes);
    IniFile ini;
    Section* current = nullptr;
    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = memory ? rest.find_first_of("\r\n") : rest.find('\n');
        const std::string line = text::trim(rest.substr(0, end));
        if (end == std::string_view::npos) rest = {};
        else if (memory && rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n')
            rest = rest.substr(end + 2);
        else rest = rest.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && (!memory || line.back() == ']')) {
            // For "[a]b]" Profile stops at the first bracket and names the section "a"; Memory
            // takes the last one and gets "a]b". A Profile header with no bracket uses the rest of
            // the line.
            const std::size_t close = memory ? line.size() - 1 : line.find(']');
            const std::string name =
                text::trim(std::string_view(line).substr(1, close == std::string::npos ? close : close - 1));
            std::string folded = fold(name);
            Section* existing = nullptr;
            for (auto& s : ini.sections_)
                if (s.folded == folded) existing = &s;
            // With current null, the lines under a repeated Memory section are dropped until a new
            // name appears. Adding a section may move the others, but current is set again in the
            // same step.
            if (existing) current = memory ? nullptr : existing;
            else current = &ini.sections_.emplace_back(Section{name, std::move(folded), {}});
            continue;
        }
        const std::size_t eq = line.find('=');
        // Drops lines that come before the first header and lines without "=".
        if (!current || eq == std::string::npos) continue;
        std::string key = text::trim(std::string_view(line).substr(0, eq));
        if (key.empty()) continue;
        std::string folded = fold(key);
        bool repeated = false;
        // The first key wins: "a=1" followed by "A=2" leaves 1.
        for (const auto& e : current->entries) repeated = repeated || e.folded == folded;
        if (repeated) continue;
        // Splits at the first "=" only, so "k=a=b" gives the value "a=b".
        std::string value = text::trim(std::string_view(line).substr(eq + 1));
        current->entries.push_back(
            Entry{std::move(key), std::move(folded), memory ? std::move(value) : unquote(std::move(value))});
    }
    return ini;
}

IniFile IniFile::load(const std::filesystem::path& file) {
    const FileContent content = readRegularFile(file);
    // A file that could not be read gives an empty IniFile, so every lookup yields its default and
    // the caller cannot tell it from an empty file.
    return content.status == FileContent::Status::Read ? parse(content.bytes) : IniFile{};
}

// The pointer leads into sections_, so do not keep it across a writeString, which may add a
// section.
const IniFile::Section* IniFile::findSection(std::string_view section) const {
    const std::string folded = fold(text::trim(section));
    for (const auto& s : sections_)
        if (s.folded == folded) return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::findEntry(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const std::string folded = fold(text::trim(key));
    for (const auto& e : s->entries)
        if (e.folded == folded) return &e;
    return nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : std::string(defaultValue);
}

std::int64_t IniFile::readInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const {
    const Entry* e = findEntry(section, key);
    // A value that is there but is no integer gives the default as well.
    return e ? parseInteger(e->value).value_or(defaultValue) : defaultValue;
}

// "TRUE" and "2" are true, "0" is false, and a word such as "yes" gives the default.
bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const Entry* e = findEntry(section, key);
    if (!e) return defaultValue;
    if (text::equalsIgnoreCase(e->value, "true")) return true;
    if (text::equalsIgnoreCase(e->value, "false")) return false;
    const auto n = parseInteger(e->value);
    return n ? *n != 0 : defaultValue;
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const auto& e : s->entries) names.push_back(e.key);
    return names;
}

// A missing section or key is added at the end; an existing key keeps its place and spelling and
// takes the new value, which is stored without trimming or unquoting.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = text::trim(section);
    std::string folded = fold(sectionName);
    Section* s = nullptr;
    for (auto& candidate : sections_)
        if (candidate.folded == folded) s = &candidate;
    if (!s) s = &sections_.emplace_back(Section{sectionName, std::move(folded), {}});
    const std::string keyName = text::trim(key);
    std::string foldedKey = fold(keyName);
    for (auto& e : s->entries)
        if (e.folded == foldedKey) {
            e.value = std::string(value);
            return;
        }
    s->entries.push_back(Entry{keyName, std::move(foldedKey), std::string(value)});
}

// Ends each section with an empty line. Comments, dropped lines and stripped quotes are not kept
// by parsing, so they do not come back here.
std::string IniFile::toText(std::string_view lineEnd) const {
    std::string out;
    for (const auto& s : sections_) {
        out.append("[").append(s.name).append("]").append(lineEnd);
        for (const auto& e : s.entries) out.append(e.key).append("=").append(e.value).append(lineEnd);
        out.append(lineEnd);
    }
    return out;
}

}  // namespace platform::ini
