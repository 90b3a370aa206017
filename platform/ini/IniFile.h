#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ini {

// A Windows INI file as the platform's profile reader sees it: "[section]" lines, "key=value" lines,
// ";" comment lines. Sections and keys match without regard to case (accented letters included);
// names and values lose their surrounding blanks, and a value enclosed in a pair of matching quotes
// loses that pair. A section written twice is one section; of a key written twice, the first counts.
class IniFile {
public:
    IniFile() = default;

    // The bytes are UTF-8 (with or without BOM) or else Windows-1252.
    static IniFile parse(std::string_view bytes);
    // A file that is missing or cannot be read reads as empty, like the platform's reader.
    static IniFile load(const std::filesystem::path& file);
    // The in-memory INI of the run-time library, which INI texts handed between programs follow:
    // a section line begins with "[" and ends with "]"; values keep their quotes; a section written
    // twice is read from its first occurrence only (the keys of a later one are out of reach); lines
    // end in LF, CR LF or CR. The text is UTF-8 (or else Windows-1252).
    static IniFile parseText(std::string_view text);

    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // platform::tryToInt64 (platform/core/Integer.h); nothing for a text that is no integer.
    static std::optional<std::int64_t> parseInteger(std::string_view value);
    // Decimal, or hexadecimal after "$" or "0x"; anything else gives the default.
    std::int64_t readInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
    // An integer (not 0 is true) or the words true/false; anything else gives the default.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // Names as written in the file, in file order.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Sets the key (a new section goes last, a new key last in its section; an existing key keeps
    // its place and its spelling).
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Every section as "[name]" and its "key=value" lines, each line ending in `lineEnd`, with an
    // empty line after each section.
    std::string toText(std::string_view lineEnd = "\r\n") const;

private:
    struct Entry {
        std::string key;
        std::string folded;
        std::string value;
    };
    struct Section {
        std::string name;
        std::string folded;
        std::vector<Entry> entries;
    };

    enum class Dialect { Profile, Memory };
    static IniFile parseAs(std::string_view bytes, Dialect dialect);
    const Section* findSection(std::string_view section) const;
    const Entry* findEntry(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};

}  // namespace platform::ini
