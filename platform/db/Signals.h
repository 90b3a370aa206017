#pragma once
#include <mutex>

namespace platform::db {

// A command-line program on the database ends cleanly on SIGINT or SIGTERM at any moment. The
// client library's own handlers would shut the engine down from their thread while the exit
// handlers do it again, which can deadlock with the embedded engine's shared lock held and every
// other process on that lock waiting. So the signals are blocked in every thread and taken by one
// of ours: it lets the engine call under way end (a shutdown beside it can crash the process),
// shuts the engine down once (its attachments are cut, its files and locks released) and ends the
// process at once with 128 + the signal; one that hangs is ended after a few seconds all the same. A signal after main
// is done changes nothing: the program is ending already. Construct first thing in main, before any thread starts; one
// per process.
class EndOnSignals {
public:
    EndOnSignals();
    ~EndOnSignals();
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;
};

}  // namespace platform::db
