#pragma once
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace host {

// A log file the worker processes share: each line goes out in one append. Nothing is written
// when the file is empty.
class LogFile {
public:
    explicit LogFile(std::filesystem::path file, std::string_view what);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file anew (after a rotation moved it: SIGHUP); throws platform::Exception when the
    // first open fails, keeps the old file when a later one does.
    void reopen();
    void append(const std::string& line);
    bool enabled() const { return !file_.empty(); }

    // "2026-01-31T12:00:00.000Z"
    static std::string utc(std::chrono::system_clock::time_point time);

private:
    std::filesystem::path file_;
    std::string what_;
    std::mutex mutex_;
    int fd_ = -1;
};

// One line per call, appended to the file of the "accessLog" setting (nothing when it is empty):
//   <UTC time> <client> <method> <library> <installation> <operation> <status> <milliseconds>
// Fields are the request's routing facts only: never a query string, a header value other than
// the operation of SOAPAction, or a body, so no credential reaches the file.
class AccessLog {
public:
    explicit AccessLog(std::filesystem::path file);

    void reopen() { file_.reopen(); }

    struct Entry {
        std::chrono::system_clock::time_point time;
        std::string_view client, method, library, installation, operation;
        int status = 0;  // 0: no answer was sent
        double milliseconds = 0;
    };
    void write(const Entry& entry);

    // "-" for an empty field; blanks and control characters become "_", so a field stays one word.
    static std::string field(std::string_view text);

private:
    LogFile file_;
};

// One line per failed call, appended to the file of the "errorLog" setting (nothing when empty):
//   <UTC time> <library> <installation> <operation> <status> "<answer's text>" "<cause>"
// The texts come from the library, which leaves out the call's secrets (platform/core/CallFailure.h);
// line breaks become blanks and quotes are escaped, so one failure stays one line.
class ErrorLog {
public:
    explicit ErrorLog(std::filesystem::path file);

    void reopen() { file_.reopen(); }

    struct Entry {
        std::chrono::system_clock::time_point time;
        std::string_view library, installation, operation;
        int status = 0;
        std::string_view answer, cause;
    };
    void write(const Entry& entry);

    static std::string quoted(std::string_view text);

private:
    LogFile file_;
};

}  // namespace host
