#pragma once
// The files the services name to a device (slips as PDF and JPG, report PDFs), served read-only
// from each installation's invoice folder: GET /<installation>/<path under its "local nfes">.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct FileAnswer {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string installation;  // for the logs: its folder below htdocs
};

// A GET or HEAD whose raw URI (as the client sent it, percent-encoded) begins with an installation's
// path: the installation is the longest leading run of segments, lower-cased, naming a folder of
// `htdocs` with a Config.ini, and the rest, each segment percent-decoded, names a file of that
// installation's invoice folder. Answers the file's bytes; 403 for a segment "." or "..", one that
// decodes to a separator or a control character, or a file that resolves (links followed) outside
// the folder; 400 for a broken escape; 404 for what is no file there or no kind a device is named
// (PDF, JPG, PNG). nullopt when the method is another or no installation's path begins the URI:
// the request is none of these.
std::optional<FileAnswer> invoiceFile(const std::string& method, const std::string& rawUri,
                                      const std::filesystem::path& htdocs);

// The same under the running host's htdocs (the installations' root of service.ini); nullopt when
// that cannot be worked out.
std::optional<FileAnswer> invoiceFile(const std::string& method, const std::string& rawUri);

}  // namespace host
