#pragma once
#include <optional>
#include <string>
#include <string_view>

// Why the running call failed, for the host's error log: the answer a device gets may hide the
// cause (the warehouse answers every database problem with one code). Notes are kept per thread
// while a `Scope` is open there (the library's entry point opens one per call) and dropped
// elsewhere.
namespace platform::callfailure {

// The call failed with this answer text (a fault's text, a coded answer's "<cod>-<msg>").
void noteAnswer(std::string_view answer);
// What lies under it: the engine's message, the file that could not be read.
void noteCause(std::string_view cause);
// A value of this call that must never reach a log (a decoded password); of 4 characters or more.
void noteSecret(std::string_view secret);

struct Failure {
    std::string answer;
    std::string cause;  // empty: none was noted
};

// Text fit for a log: the noted secrets and any hexadecimal run long enough to be a digest or a
// scrambled value (16 digits or more, at least one a letter) become "***".
std::string redacted(std::string_view text);

class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // The failure noted so far, redacted; none when no answer was noted.
    std::optional<Failure> failure() const;
};

}  // namespace platform::callfailure
