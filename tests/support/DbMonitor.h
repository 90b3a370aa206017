#pragma once
#include "platform/db/Database.h"

namespace testsupport {

// What other attachments hold on the database, seen from `observer` through the monitoring tables
// (a fresh snapshot per call). System attachments (garbage collector, cache writer) do not count.
struct LeftOpen {
    int attachments = 0;
    int transactions = 0;
    bool operator==(const LeftOpen&) const = default;
};
LeftOpen leftOpenByOthers(platform::db::Database& observer);

}  // namespace testsupport
