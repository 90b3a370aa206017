/*
 * Formats log entries as single lines of text and appends them to a file. The two write() methods
 * build the complete line before passing it to LogFile::append, which hands it to the system in
 * one write under a mutex. reopen() swaps the descriptor under that same mutex, so an append
 * running in another thread never meets a descriptor just closed. With an empty path no descriptor
 * is opened and both write() methods return before formatting.
 */
#include "host/AccessLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Exception.h"

namespace host {

LogFile::LogFile(std::filesystem::path file, std::string_view what) : file_(std::move(file)), what_(what) {
    if (!file_.empty()) reopen();
}

LogFile::~LogFile() {
    if (fd_ >= 0) close(fd_);
}

void LogFile::reopen() {
    if (file_.empty()) return;
    // O_APPEND puts each write at the file's current end, so processes sharing the file do not
    // overwrite each other's lines.
    const int fd = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        // The text is taken at once, because later calls may change errno.
        const std::string why = std::strerror(errno);
        if (fd_ < 0) throw platform::Exception("Não foi possível abrir o " + what_ + " " + file_.string() + ": " + why);
        return;
    }
    // The new file is already open here, so appends wait only for the swap.
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

void LogFile::append(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0 && ::write(fd_, line.data(), line.size()) < 0) {
        // A full disk must not stop the service; the call itself was answered.
    }
}

std::string LogFile::utc(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // The remainder is the part within the second: 5007 ms leaves 7, printed as "007".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char when[80];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as "2026-01".
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return when;
}

AccessLog::AccessLog(std::filesystem::path file) : file_(std::move(file), "registro de acessos") {}

std::string AccessLog::field(std::string_view text) {
    if (text.empty()) return "-";
    std::string out(text);
    for (char& c : out) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // would turn into "_" too.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
    }
    return out;
}

void AccessLog::write(const Entry& entry) {
    if (!file_.enabled()) return;
    char tail[64];
    // Status 200 and 12.34 ms give " 200 12.3"; status 0 gives "-" in its place.
    std::snprintf(tail, sizeof tail, " %s %.1f\n", entry.status ? std::to_string(entry.status).c_str() : "-",
                  entry.milliseconds);
    file_.append(LogFile::utc(entry.time) + " " + field(entry.client) + " " + field(entry.method) + " " +
                 field(entry.library) + " " + field(entry.installation) + " " + field(entry.operation) + tail);
}

ErrorLog::ErrorLog(std::filesystem::path file) : file_(std::move(file), "registro de erros") {}

std::string ErrorLog::quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // The backslash is escaped as well as the quote, so a text ending in a backslash cannot
        // hide the closing quote.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void ErrorLog::write(const Entry& entry) {
    if (!file_.enabled()) return;
    file_.append(LogFile::utc(entry.time) + " " + AccessLog::field(entry.library) + " " +
                 AccessLog::field(entry.installation) + " " + AccessLog::field(entry.operation) + " " +
                 (entry.status ? std::to_string(entry.status) : std::string("-")) + " " + quoted(entry.answer) + " " +
                 quoted(entry.cause) + "\n");
}

}  // namespace host
