#include "host/AccessLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Exception.h"

namespace host {

AccessLog::AccessLog(std::filesystem::path file) : file_(std::move(file)) {
    if (!file_.empty()) reopen();
}

AccessLog::~AccessLog() {
    if (fd_ >= 0) close(fd_);
}

void AccessLog::reopen() {
    if (file_.empty()) return;
    const int fd = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        if (fd_ < 0)
            throw platform::Exception("Não foi possível abrir o registro de acessos " + file_.string() + ": " + why);
        return;
    }
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

std::string AccessLog::field(std::string_view text) {
    if (text.empty()) return "-";
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
    }
    return out;
}

void AccessLog::write(const Entry& entry) {
    if (file_.empty()) return;
    const auto since = entry.time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char when[80];
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    char tail[64];
    std::snprintf(tail, sizeof tail, " %s %.1f\n", entry.status ? std::to_string(entry.status).c_str() : "-",
                  entry.milliseconds);
    const std::string line = std::string(when) + " " + field(entry.client) + " " + field(entry.method) + " " +
                             field(entry.library) + " " + field(entry.installation) + " " + field(entry.operation) +
                             tail;
    std::lock_guard lock(mutex_);
    if (fd_ >= 0 && ::write(fd_, line.data(), line.size()) < 0) {
        // A full disk must not stop the service; the call itself was answered.
    }
}

}  // namespace host
