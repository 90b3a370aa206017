#pragma once
#include <string>

#include "platform/db/Database.h"

namespace platform::db {

// "host" of "host:path" or "host/port:path" (with the port as "host/port"); empty for a file the
// engine of this process opens.
std::string serverOf(const std::string& database);
// The database's path as the server sees it ("path" of "host:path"), or the file itself.
std::string pathOnServer(const std::string& database);

// A backup (the engine's own format, restorable with gbak -c) of the database into `backupFile`,
// a path on the database's server, made by the server's service manager with the connection's
// user and password. Throws Error with the server's message.
void backupOnServer(const ConnectionParams& params, const std::string& backupFile);

}  // namespace platform::db
