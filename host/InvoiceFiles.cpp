/*
 * Answers GET and HEAD requests for PDF and image files kept in an installation's invoice folder.
 * The leading URL segments pick the installation, its Config.ini gives the folder, and the
 * remaining segments lead to the file below it. An empty result means the URL names no
 * installation with such a folder, which leaves the request to the caller; once one is found,
 * every outcome is an answer, be it the file or a refusal.
 */
#include "host/InvoiceFiles.h"

#include <algorithm>
#include <system_error>

#include "foundation/UConfigIni.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"
#include "platform/ini/IniFile.h"
#include "platform/settings/ServiceSettings.h"

namespace host {

namespace fs = std::filesystem;

namespace {

FileAnswer refused(int status, std::string text) {
    FileAnswer a;
    a.status = status;
    a.contentType = "text/plain; charset=utf-8";
    a.body = std::move(text);
    return a;
}

// One segment percent-decoded; nullopt for a broken escape.
std::optional<std::string> decoded(std::string_view segment) {
    // Decodes once only: "%2e%2e" gives "..", while "%252F" gives the text "%2F". "%4" and "%zz"
    // are broken escapes.
    std::string r;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            r += segment[i];
            continue;
        }
        if (i + 2 >= segment.size()) return std::nullopt;
        const int high = platform::crypto::hexDigitValue(segment[i + 1]);
        const int low = platform::crypto::hexDigitValue(segment[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        r += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return r;
}

// Must see the decoded segment, since "%2F" becomes a slash only after the path was split.
bool unsafe(const std::string& segment) {
    if (segment == "." || segment == "..") return true;
    return std::any_of(segment.begin(), segment.end(), [](char c) {
        // Where char is signed, UTF-8 bytes would be negative and count as control characters
        // without this cast, refusing accented names.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

// A file of a kind the services name to a device, and what it is.
std::string contentTypeOf(const fs::path& file) {
    // The extension decides alone, in any case; an empty result makes the caller answer 404.
    const std::string extension = platform::text::lower(file.extension().string());
    if (extension == ".pdf") return "application/pdf";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".png") return "image/png";
    return {};
}

// The invoice folder of the installation at `name` below htdocs; nullopt when it is no installation.
std::optional<fs::path> invoiceFolder(const fs::path& htdocs, const std::string& name) {
    std::error_code error;
    if (!fs::is_regular_file(htdocs / name / "Config.ini", error)) return std::nullopt;
    try {
        // The services' own reading of the file (the address they are called with names the same one).
        const std::string config =
            quenzo::CaminhoConfigIni("http://h/" + name + "/", htdocs.parent_path().string() + "/");
        std::string folder = platform::ini::IniFile::load(config).readString("Config", "local nfes");
        if (folder.empty()) return std::nullopt;
        // The setting may be written with backslashes, which are no separators to a POSIX path.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return fs::path(folder);
    } catch (const std::exception&) { return std::nullopt; }
}

// Compares whole components, so /nfe2/a.pdf is not within /nfe, and the folder itself is not
// within itself. Both paths must already be canonical, as links and ".." are not resolved here.
bool within(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;
        if (f == file.end() || *f != *d) return false;
    }
    return f != file.end();
}

}  // namespace

std::optional<FileAnswer> invoiceFile(const std::string& method, const std::string& rawUri) {
    // Checked before the settings are loaded, so other methods cost no file read.
    if (method != "GET" && method != "HEAD") return std::nullopt;
    try {
        const auto settings = platform::settings::ServiceSettings::loadBesideExecutable();
        return invoiceFile(
            method, rawUri,
            fs::path(quenzo::RaizInstalacoes(platform::settings::executableFolder(), settings)) / "htdocs");
    } catch (const std::exception&) { return std::nullopt; }
}

std::optional<FileAnswer> invoiceFile(const std::string& method, const std::string& rawUri, const fs::path& htdocs) {
    if (method != "GET" && method != "HEAD") return std::nullopt;
    std::string_view path = rawUri;
    // An absent mark gives npos, the largest value, so the earlier of the two cuts the path, or
    // neither does.
    path = path.substr(0, std::min(path.find('?'), path.find('#')));
    std::vector<std::string_view> raw;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Empty segments are dropped: "//loja1///a.pdf" reads like "/loja1/a.pdf".
        if (end > start) raw.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // The installation: the longest leading run of plain segments naming one.
    std::string name;
    std::optional<fs::path> folder;
    std::size_t first = 0;
    // At least one segment is left over for the file. For /loja1/2024/nota.pdf it tries
    // "loja1/2024", then "loja1", which sets `first` to 1; a single segment never enters the loop.
    for (std::size_t n = raw.size(); n-- > 1 && !folder;) {
        std::string candidate;
        bool plain = true;
        for (std::size_t i = 0; i < n && plain; ++i) {
            const auto segment = decoded(raw[i]);
            plain = segment && !unsafe(*segment);
            // Installation names are matched in lower case, while the file's own segments below
            // keep theirs.
            if (plain) candidate += (i ? "/" : "") + platform::text::lower(*segment);
        }
        if (!plain) continue;
        if ((folder = invoiceFolder(htdocs, candidate))) {
            name = candidate;
            first = n;
        }
    }
    if (!folder) return std::nullopt;

    fs::path file = *folder;
    for (std::size_t i = first; i < raw.size(); ++i) {
        const auto segment = decoded(raw[i]);
        if (!segment) return refused(400, "Caminho com escape inválido");
        if (unsafe(*segment)) return refused(403, "Caminho recusado");
        file /= *segment;
    }
    const std::string type = contentTypeOf(file);
    if (type.empty()) return refused(404, "Arquivo não encontrado");
    std::error_code error;
    const fs::path base = fs::canonical(*folder, error);
    if (error) return refused(404, "Arquivo não encontrado");
    // Resolving links on both sides before comparing means a link inside the folder that points
    // out of it gets 403. A file that does not exist fails here, hence the 404.
    const fs::path real = fs::canonical(file, error);
    if (error) return refused(404, "Arquivo não encontrado");
    if (!within(real, base)) return refused(403, "Caminho recusado");
    platform::FileContent content = platform::readRegularFile(real);
    if (content.status != platform::FileContent::Status::Read) return refused(404, "Arquivo não encontrado");

    FileAnswer a;
    a.contentType = type;
    // Keeps browsers to the declared type instead of guessing one from the bytes.
    a.headers = {{"X-Content-Type-Options", "nosniff"}};
    // HEAD gets the whole body here too, just like GET.
    a.body = std::move(content.bytes);
    a.installation = name;
    return a;
}

}  // namespace host
