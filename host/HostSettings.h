#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// Which library serves requests whose path has a segment naming it.
struct LibrarySetting {
    std::string segment;         // "quenzo": matches "quenzo" and "quenzo.dll", any letter case
    std::filesystem::path file;  // resolved against the settings file's folder
};

struct HostSettings {
    std::string address = "127.0.0.1";
    uint16_t port = 8080;  // 0 picks a free port
    unsigned requestThreads = 25;
    // Request threads calls to outside services (SEFAZ, banks, SMTP, the credit relay) may hold at
    // once; past it such a call is answered busy at once. 0: a quarter of requestThreads.
    unsigned outsideCallThreads = 0;
    unsigned admissionWaitMilliseconds = 50;  // a call waits this long for a request thread, then 503
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    unsigned connectionTimeoutSeconds = 60;  // idle or stalled connections are closed
    unsigned headerTimeoutSeconds = 20;      // a request's headers must be in by then, however they trickle
    unsigned bodyTimeoutSeconds = 20;        // and its body that long after its headers
    unsigned maxConnections = 4000;          // open connections per worker; past it the oldest unfinished one goes
    unsigned maxConnectionsPerClient = 200;  // per client address; devices behind one NAT address count as one

    unsigned stopTimeoutSeconds = 30;  // how long a stop waits for calls in flight
    unsigned workers = 1;              // worker processes; an embedded database allows only one
    // Before taking calls each worker makes ready the installations it serves (HttpServer::warmUp):
    // off, a restarted host attaches at its first calls. The packaged settings turn it on.
    bool warmUp = false;
    std::filesystem::path accessLog;  // one line per call; empty: none
    std::filesystem::path errorLog;   // one line per failed call; empty: none
    std::vector<LibrarySetting> libraries;

    // outsideCallThreads, or its default.
    unsigned outsideThreads() const {
        return outsideCallThreads ? outsideCallThreads : std::max(1u, requestThreads / 4);
    }
};

// The settings file of a host: "erp-host.json" beside the executable.
std::filesystem::path defaultSettingsPath();

// Reads a settings file (JSON). Throws platform::Exception saying what is wrong.
HostSettings loadSettings(const std::filesystem::path& file);

}  // namespace host
