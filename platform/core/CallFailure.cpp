/*
 * Collects, per thread, why the running call failed, and hands it out with secrets blanked. A
 * Scope opens the notes, the note functions fill them and failure() reads them before the Scope
 * ends. Work that outlives the call takes a Later, which carries its own copy of the target and
 * secrets and can therefore be used from other threads until closeLateWriting.
 */
#include "platform/core/CallFailure.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::callfailure {

namespace {

struct Notes {
    // Set by noteAnswer alone: a cause without an answer is not reported as a failure.
    bool failed = false;
    Failure failure;
    std::vector<std::string> secrets;
    LateTarget late;
};

// Empty while no Scope is open on this thread; notes are then dropped.
thread_local std::optional<Notes> current;

// Late lines are written under this lock, so that none is written once the library has closed.
struct Closing {
    std::mutex mutex;
    bool closed = false;
    std::vector<void (*)()> closers;
};
Closing& closing() {
    static Closing c;
    return c;
}

// The cast keeps bytes above 127 from reaching isxdigit as negative values, which is undefined.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void noteAnswer(std::string_view answer) {
    if (!current) return;
    current->failed = true;
    current->failure.answer = answer;
}

void noteCause(std::string_view cause) {
    if (current) current->failure.cause = cause;
}

void noteSecret(std::string_view secret) {
    // Shorter ones would blank out ordinary letters of every text.
    if (current && secret.size() >= 4) current->secrets.emplace_back(secret);
}

namespace {

std::string redactedWith(std::string_view text, const std::vector<std::string>* secrets) {
    std::string out(text);
    if (secrets) {
        for (const std::string& secret : *secrets) {
            // The search resumes after the three asterisks. An empty secret would match forever;
            // the minimum length in both noteSecret functions keeps it out.
            for (auto at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
                out.replace(at, secret.size(), "***");
        }
    }
    std::string clean;
    clean.reserve(out.size());
    for (std::size_t i = 0; i < out.size();) {
        std::size_t end = i;
        while (end < out.size() && isHex(out[end])) ++end;
        const bool letter =
            std::any_of(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end),
                        [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
        // "0123456789abcdef" becomes "***", while a 44-digit number has no letter and stays
        // readable, as does the 8-character "deadbeef".
        if (end - i >= 16 && letter) {
            clean += "***";
            i = end;
        } else if (end > i) {
            clean.append(out, i, end - i);
            i = end;
        } else {
            clean += out[i++];
        }
    }
    return clean;
}

}  // namespace

std::string redacted(std::string_view text) { return redactedWith(text, current ? &current->secrets : nullptr); }

void Later::noteSecret(std::string_view secret) {
    if (secret.size() >= 4) secrets_.emplace_back(secret);
}

void Later::write(std::string_view answer, std::string_view cause) const {
    if (!target_.write) return;
    const std::string a = redactedWith(answer, &secrets_), c = redactedWith(cause, &secrets_);
    // The lock is held during the host's write, so closing waits for a line in progress; the
    // writer must not call back into this lock.
    std::lock_guard lock(closing().mutex);
    if (closing().closed) return;
    target_.write(target_.context, target_.library.c_str(), target_.installation.c_str(), target_.operation.c_str(),
                  a.c_str(), c.c_str());
}

Later later() {
    Later l;
    if (!current) return l;
    // A copy: secrets noted on the call afterwards do not reach this Later.
    l.target_ = current->late;
    l.secrets_ = current->secrets;
    return l;
}

void onClose(void (*closer)()) {
    std::lock_guard lock(closing().mutex);
    if (std::find(closing().closers.begin(), closing().closers.end(), closer) == closing().closers.end())
        closing().closers.push_back(closer);
}

void closeLateWriting() noexcept {
    std::vector<void (*)()> closers;
    {
        std::lock_guard lock(closing().mutex);
        closers = closing().closers;
    }
    // Run without the lock, because closers may write last lines or wait for threads that do;
    // closed is set only afterwards so those lines still go out.
    for (auto* closer : closers) closer();
    std::lock_guard lock(closing().mutex);
    closing().closed = true;
}

void Scope::setLateTarget(LateTarget target) {
    if (current) current->late = std::move(target);
}

// Scopes must not nest on a thread: an inner one discards the outer's notes and leaves none when
// it ends.
Scope::Scope() { current.emplace(); }

Scope::~Scope() { current.reset(); }

std::optional<Failure> Scope::failure() const {
    if (!current || !current->failed) return std::nullopt;
    // Redacting on reading also covers secrets noted after the answer.
    return Failure{redacted(current->failure.answer), redacted(current->failure.cause)};
}

}  // namespace platform::callfailure
