#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The host's writer of a failure found after its call has answered: one error-log line.
using LateWriter = int (*)(void* context, const char* library, const char* installation, const char* operation,
                           const char* answer, const char* cause);
struct LateTarget {
    LateWriter write = nullptr;
    void* context = nullptr;
    std::string library, installation, operation;
};

// A failure found after the call answered (a mail sent in the background) goes to the host's error
// log as a line of the call that started the work. Taken on the call's thread, written from any
// thread until the library closes; empty (writing nothing) outside a call through the host.
class Later {
public:
    Later() = default;
    explicit operator bool() const { return target_.write != nullptr; }
    // A value of the work that must never reach the log, besides the call's own.
    void noteSecret(std::string_view secret);
    // One line, the texts redacted as the call's are.
    void write(std::string_view answer, std::string_view cause) const;

private:
    friend Later later();
    LateTarget target_;
    std::vector<std::string> secrets_;
};

// The late writer of the call on this thread.
Later later();

// The library is going away: every `closing` registered runs first (work in the background drops
// what waits, with its lines, and waits for what runs), then no late line is written any more.
void onClose(void (*closing)());
void closeLateWriting() noexcept;

class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // The failure noted so far, redacted; none when no answer was noted.
    std::optional<Failure> failure() const;
    // Where the call's late failures go.
    void setLateTarget(LateTarget target);
};

}  // namespace platform::callfailure
