#pragma once

namespace platform {

// The process's heap policy, set once at start before any thread: blocks up to 32 MB come from
// the heap instead of a mapping of their own, and up to 256 MB freed at its top stay with it.
// With glibc's own policy the threshold moves with what was freed last, so the same work costs
// more or less with the heap's history (page faults of fresh mappings for every large buffer).
// Measured on the return read and the NF-e writer; the host and their benches set it alike.
void setHeapPolicy() noexcept;

}  // namespace platform
