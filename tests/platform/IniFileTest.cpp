/*
 * Checks how IniFile reads, looks up and writes settings. There are two readers with different
 * rules: parse, for the bytes of a file, strips paired quotes and merges repeated sections, while
 * parseText, for text in memory, keeps quotes and reaches only the first of them. Lookups ignore
 * case, accented letters included, and fall back to the caller's default. The last test writes
 * sections, turns them into text and reads that back through parseText.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ini/IniFile.h"
#include "tests/support/TempDir.h"

using platform::ini::IniFile;

namespace {

// Config.ini as the installations write it, in the two encodings they come in.
const char kConfigCp1252[] =
    "[Config]\r\n"
    "local banco dados=servidor:/dados/LOJA.FDB\r\n"
    "local relat\xF3rios = /relatorios/ \r\n"
    "LOCAL RELAT\xD3RIOS ALT=/alt\r\n";
// Begins with the UTF-8 byte order mark, which must not become part of the first section line, and
// ends lines with LF where the other sample uses CRLF.
const char kConfigUtf8[] =
    "\xEF\xBB\xBF[Config]\n"
    "local banco dados=servidor:/dados/LOJA.FDB\n"
    "local relatórios = /relatorios/ \n"
    "LOCAL RELATÓRIOS ALT=/alt\n";

}  // namespace

// parse is told no encoding. The samples differ in their bytes: F3 followed by "r", as in the
// first, is not valid UTF-8.
TEST(IniFile, ReadsWindows1252AndUtf8AlikeWithoutRegardToCase) {
    for (const char* bytes : {kConfigCp1252, kConfigUtf8}) {
        const IniFile ini = IniFile::parse(bytes);
        EXPECT_EQ(ini.readString("Config", "local banco dados"), "servidor:/dados/LOJA.FDB");
        EXPECT_EQ(ini.readString("CONFIG", "Local Relatórios"), "/relatorios/");
        EXPECT_EQ(ini.readString("config", "LOCAL RELATÓRIOS"), "/relatorios/");
        EXPECT_EQ(ini.readString("Config", "local relatórios alt"), "/alt");
        // Names come back as UTF-8 in file order, trimmed but with the file's own case.
        EXPECT_EQ(ini.keys("Config").at(1), "local relatórios");
    }
}

TEST(IniFile, LinesAsTheProfileReaderSeesThem) {
    const IniFile ini = IniFile::parse(
        "orphan=before any section\n"
        "; comment=not a key\n"
        "  [ Geral ]  trailing text\n"
        "   ;indented comment=no\n"
        "a = b = c \n"
        "inline=valor ; not a comment\n"
        "quoted=\" spaced \"\n"
        "single='x'\n"
        "lonely=\"\n"
        "mixed=\"x'\n"
        "empty=\n"
        "no equals sign\n"
        "=no key\n"
        "dup=first\n"
        "DUP=second\n"
        "[Relatórios]\n"
        "pasta=/r\n"
        "[geral]\n"
        "later=merged\n"
        "dup=third\n");
    // Blanks inside the brackets and text after them are dropped. The later [geral] joins the
    // first, whose spelling stays, so it is not listed again.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Geral", "Relatórios"}));
    EXPECT_FALSE(ini.hasKey("Geral", "orphan"));
    EXPECT_FALSE(ini.hasKey("Geral", "; comment"));
    EXPECT_FALSE(ini.hasKey("Geral", ";indented comment"));
    // Only the first equals sign splits the line.
    EXPECT_EQ(ini.readString("Geral", "a"), "b = c");
    EXPECT_EQ(ini.readString("Geral", "inline"), "valor ; not a comment");
    // Quotes go only as a matching pair, and the blanks within them stay. A lone quote or a pair
    // of different ones is left as it stands.
    EXPECT_EQ(ini.readString("Geral", "quoted"), " spaced ");
    EXPECT_EQ(ini.readString("Geral", "single"), "x");
    EXPECT_EQ(ini.readString("Geral", "lonely"), "\"");
    EXPECT_EQ(ini.readString("Geral", "mixed"), "\"x'");
    EXPECT_TRUE(ini.hasKey("Geral", "empty"));
    // A key with nothing after the equals sign exists, so its empty value wins over the default.
    EXPECT_EQ(ini.readString("Geral", "empty", "default"), "");
    EXPECT_FALSE(ini.hasKey("Geral", "no equals sign"));
    // The first value holds against both the DUP in the same section and the dup in the merged
    // one.
    EXPECT_EQ(ini.readString("Geral", "dup"), "first");
    EXPECT_EQ(ini.readString("Geral", "later"), "merged");
    EXPECT_EQ(ini.readString("RELATÓRIOS", "pasta"), "/r");
    EXPECT_EQ(ini.readString("relatórios", "pasta"), "/r");
    EXPECT_EQ(ini.readString("Nada", "pasta", "padrão"), "padrão");
    EXPECT_EQ(ini.readString("Geral", "missing", "padrão"), "padrão");
    EXPECT_TRUE(ini.keys("Nada").empty());
}

TEST(IniFile, NumbersAndFlags) {
    const IniFile ini = IniFile::parse(
        "[n]\nport=8080\nneg= -3 \nhex=$1F\nhex2=0x10\nword=abc\nblank=\nbig=99999999999999999999\n"
        "partial=12ab\nmin=-9223372036854775808\n"
        "[b]\none=1\nzero=0\nyes=TRUE\nno=false\nother=sim\n");
    EXPECT_EQ(ini.readInteger("n", "port", 0), 8080);
    EXPECT_EQ(ini.readInteger("n", "neg", 0), -3);
    EXPECT_EQ(ini.readInteger("n", "hex", 0), 31);
    EXPECT_EQ(ini.readInteger("n", "hex2", 0), 16);
    // The magnitude of this minimum is one more than the int64 maximum, so a reader that parses
    // the digits as a positive int64 and then negates would refuse it.
    EXPECT_EQ(ini.readInteger("n", "min", 0), std::numeric_limits<std::int64_t>::min());
    // The whole value must be a number that fits: 12ab is not read as 12, and twenty nines
    // overflow. A blank value takes the default here, unlike in readString.
    for (const char* bad : {"word", "blank", "big", "partial", "missing"})
        EXPECT_EQ(ini.readInteger("n", bad, 7), 7) << bad;
    // These four reads pass the opposite of the expected flag as default, so falling back to it
    // would show.
    EXPECT_TRUE(ini.readBool("b", "one", false));
    EXPECT_FALSE(ini.readBool("b", "zero", true));
    EXPECT_TRUE(ini.readBool("b", "yes", false));
    EXPECT_FALSE(ini.readBool("b", "no", true));
    EXPECT_TRUE(ini.readBool("b", "other", true));
    EXPECT_FALSE(ini.readBool("b", "missing", false));
}

TEST(IniFile, LoadsFilesAndReadsAMissingOneAsEmpty) {
    testsupport::TempDir dir("ini");
    { std::ofstream(dir / "Config.ini", std::ios::binary) << kConfigCp1252; }
    EXPECT_EQ(IniFile::load(dir / "Config.ini").readString("config", "local relatórios"), "/relatorios/");
    // A missing file raises nothing; its lookups simply give the caller's defaults.
    const IniFile missing = IniFile::load(dir / "none.ini");
    EXPECT_TRUE(missing.sections().empty());
    EXPECT_EQ(missing.readString("Config", "local nfes", "x"), "x");
    EXPECT_TRUE(IniFile::load(dir.path()).sections().empty());  // a folder is no file
}

// A lone CR ends a line here too. "[Geral] trailing" opens no section because of the text after
// the bracket, so "inside" still lands in the first one. The repeated [GERAL] hides its keys: "a"
// stays "b = c" and "later" is not found.
TEST(IniFile, InMemoryTextKeepsQuotesAndTheFirstOfARepeatedSection) {
    const IniFile ini = IniFile::parseText(
        "orphan=x\r"
        "[ Geral ]\r\n"
        "quoted=\"x\"\r\n"
        "  a  =  b = c  \n"
        "; c=comment\n"
        "empty=\n"
        "[Geral] trailing\n"
        "inside=the section above goes on\n"
        "[GERAL]\n"
        "later=out of reach\n"
        "a=second\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Geral"}));
    EXPECT_EQ(ini.readString("geral", "quoted"), "\"x\"");
    EXPECT_EQ(ini.readString("geral", "A"), "b = c");
    EXPECT_TRUE(ini.hasKey("Geral", "empty"));
    EXPECT_FALSE(ini.hasKey("Geral", "c"));
    EXPECT_EQ(ini.readString("Geral", "inside"), "the section above goes on");
    EXPECT_FALSE(ini.hasKey("Geral", "later"));
    EXPECT_FALSE(ini.hasKey("Geral", "orphan"));
}

TEST(IniFile, WrittenInOrderOfFirstWriting) {
    IniFile ini;
    ini.writeString("B", "x", "1");
    ini.writeString("A", "y", "");
    // Matches the existing section and key without regard to case, so it replaces the value in
    // place and keeps the first spelling: the text says x=2 under [B].
    ini.writeString("b", "X", "2");
    ini.writeString("B", "z", "3");
    EXPECT_EQ(ini.toText(), "[B]\r\nx=2\r\nz=3\r\n\r\n[A]\r\ny=\r\n\r\n");
    const IniFile back = IniFile::parseText(ini.toText());
    EXPECT_EQ(back.readString("b", "x"), "2");
    EXPECT_TRUE(back.hasKey("a", "Y"));
}
