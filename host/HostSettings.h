#pragma once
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
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    unsigned connectionTimeoutSeconds = 60;  // idle or stalled connections are closed
    unsigned headerTimeoutSeconds = 20;      // a request's headers must be in by then, however they trickle
    unsigned maxConnections = 4000;          // open connections per worker; more are closed at once
    unsigned maxConnectionsPerClient = 200;  // the same per client address (devices behind one NAT share it)
    unsigned stopTimeoutSeconds = 30;        // how long a stop waits for calls in flight
    unsigned workers = 1;                    // worker processes; an embedded database allows only one
    std::filesystem::path accessLog;         // one line per call; empty: none
    std::vector<LibrarySetting> libraries;
};

// The settings file of a host: "erp-host.json" beside the executable.
std::filesystem::path defaultSettingsPath();

// Reads a settings file (JSON). Throws platform::Exception saying what is wrong.
HostSettings loadSettings(const std::filesystem::path& file);

}  // namespace host
