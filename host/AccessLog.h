#pragma once
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace host {

// One line per call, appended to the file of the "accessLog" setting (nothing when it is empty):
//   <UTC time> <client> <method> <library> <installation> <operation> <status> <milliseconds>
// Fields are the request's routing facts only: never a query string, a header value other than
// the operation of SOAPAction, or a body, so no credential reaches the file. Each line goes out
// in one append, so the worker processes can share the file.
class AccessLog {
public:
    explicit AccessLog(std::filesystem::path file);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Opens the file anew (after a rotation moved it: SIGHUP); throws platform::Exception when the
    // first open fails, keeps the old file when a later one does.
    void reopen();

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
    std::filesystem::path file_;
    std::mutex mutex_;
    int fd_ = -1;
};

}  // namespace host
