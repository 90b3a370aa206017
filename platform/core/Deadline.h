#pragma once
#include <chrono>

namespace platform {

// The deadline of an outside call (SEFAZ, a bank, SMTP, an HTTP service): its own time-out when it
// sets one, else the process's fallback, so that no request thread waits forever on a peer that
// never answers. The fallback is 60 s until the service settings set it
// (OutsideCallTimeoutMilliseconds in service.ini).
std::chrono::milliseconds outsideCallDeadline(std::chrono::milliseconds own);
void setOutsideCallFallback(std::chrono::milliseconds fallback);

}  // namespace platform
