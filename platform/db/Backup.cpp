/*
 * Splits a database string into server and path, and runs a backup through the Firebird service
 * manager of that server. The backup attaches with user and password, starts the action with a
 * parameter block, then reads its output until it ends. A status check after the attach, the start
 * and each query turns a server error into an exception.
 */
#include "platform/db/Backup.h"

#include <array>
#include <memory>

#include "platform/db/detail/FbApi.h"

namespace platform::db {

using detail::Status;

namespace {

// The "host:" prefix ends at the first ':' unless that is a Windows drive's ("C:\...").
std::size_t prefixEnd(const std::string& database) {
    const std::size_t colon = database.find(':');
    // A colon at the very start names no host, and a path that begins with '/' is local even when
    // it holds a colon later.
    if (colon == std::string::npos || colon == 0 || database.rfind("/", 0) == 0) return std::string::npos;
    // "C:\data\x.fdb" has its colon at index 1 and a slash after it, so it is a local file;
    // "h:x.fdb" still means the host "h".
    if (colon == 1 && database.size() > 2 && (database[2] == '\\' || database[2] == '/')) return std::string::npos;
    return colon;
}

// A parameter block as the service manager reads it: a tag, a two-byte length, the bytes.
void add(std::string& spb, unsigned char tag, const std::string& value) {
    spb += static_cast<char>(tag);
    // The length goes low byte first: 300 is sent as 0x2C, 0x01.
    spb += static_cast<char>(value.size() & 0xff);
    spb += static_cast<char>((value.size() >> 8) & 0xff);
    spb += value;
}

}  // namespace

std::string serverOf(const std::string& database) {
    const std::size_t end = prefixEnd(database);
    return end == std::string::npos ? std::string() : database.substr(0, end);
}

std::string pathOnServer(const std::string& database) {
    const std::size_t end = prefixEnd(database);
    return end == std::string::npos ? database : database.substr(end + 1);
}

void backupOnServer(const ConnectionParams& params, const std::string& backupFile) {
    // The attach block: version, user, password (one-byte lengths).
    std::string attach;
    attach += static_cast<char>(isc_spb_version);
    attach += static_cast<char>(isc_spb_current_version);
    for (const auto& [tag, value] :
         {std::pair{isc_spb_user_name, params.user}, std::pair{isc_spb_password, params.password}}) {
        // An empty user or password is left out, not sent with length zero.
        if (value.empty()) continue;
        attach += static_cast<char>(tag);
        attach += static_cast<char>(value.size());
        attach += value;
    }
    const std::string server = serverOf(params.database);
    const std::string manager = (server.empty() ? std::string() : server + ":") + "service_mgr";
    Status st;
    std::unique_ptr<Firebird::IService, detail::ReleaseRef> service(
        detail::provider()->attachServiceManager(&st, manager.c_str(), static_cast<unsigned>(attach.size()),
                                                 reinterpret_cast<const unsigned char*>(attach.data())));
    st.check();

    std::string start(1, static_cast<char>(isc_action_svc_backup));
    add(start, isc_spb_dbname, pathOnServer(params.database));
    add(start, isc_spb_bkp_file, backupFile);
    service->start(&st, static_cast<unsigned>(start.size()), reinterpret_cast<const unsigned char*>(start.data()));
    st.check();

    // The service runs until its output ends; an error of the backup comes back through the status.
    const unsigned char item = isc_info_svc_line;
    std::array<unsigned char, 4096> buffer{};
    for (;;) {
        service->query(&st, 0, nullptr, 1, &item, static_cast<unsigned>(buffer.size()), buffer.data());
        st.check();
        if (buffer[0] != isc_info_svc_line) break;
        // The two bytes after the item tag hold the line's length; a length of zero means that no
        // more output will come.
        const auto length = isc_portable_integer(buffer.data() + 1, 2);
        if (length == 0) break;
    }
    service->detach(&st);
    // A successful detach has already released the service, so the pointer gives it up; after a
    // failed one the pointer still has to release it.
    if (st.failed()) st.clear();
    else (void)service.release();
}

}  // namespace platform::db
