#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// An erp-host process on 127.0.0.1 and a free port, with a settings file of its own
// in a temporary folder. Stopped with SIGTERM when the object goes away.
class HostProcess {
public:
    struct Options {
        std::vector<std::pair<std::string, std::filesystem::path>> libraries;  // segment, file
        std::size_t maxBodyBytes = 1024 * 1024;
        unsigned requestThreads = 25;
        unsigned stopTimeoutSeconds = 10;
        // Long, so that calls at once on a loaded machine wait rather than being refused busy;
        // the tests and benchmarks of shedding set the host's own.
        unsigned admissionWaitMilliseconds = 10000;
        std::vector<std::pair<std::string, std::string>> environment;  // extra variables for the host
        std::string extraSettings = "{}";                              // a JSON object of further erp-host.json keys
        bool errorsInOutput = false;                                   // its standard error goes to output() too
    };

    HostProcess(const std::filesystem::path& executable, const Options& options);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path) const;
    bool running();
    // Sends SIGTERM and waits; gives the exit status (the code, or 128 + signal).
    int stop();
    // What the host wrote to its standard output (and error, with errorsInOutput) so far.
    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }

private:
    void readUntilListening();
    void drain();

    TempDir dir_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    uint16_t port_ = 0;
    std::string output_;
    int exitStatus_ = -1;
};

// The processes `parent` started that are running now (a host's workers, of its supervisor).
std::vector<pid_t> childProcesses(pid_t parent);

}  // namespace testsupport
