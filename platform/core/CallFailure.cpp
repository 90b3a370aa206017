#include "platform/core/CallFailure.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace platform::callfailure {

namespace {

struct Notes {
    bool failed = false;
    Failure failure;
    std::vector<std::string> secrets;
};

thread_local std::optional<Notes> current;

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

std::string redacted(std::string_view text) {
    std::string out(text);
    if (current) {
        for (const std::string& secret : current->secrets) {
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

Scope::Scope() { current.emplace(); }

Scope::~Scope() { current.reset(); }

std::optional<Failure> Scope::failure() const {
    if (!current || !current->failed) return std::nullopt;
    return Failure{redacted(current->failure.answer), redacted(current->failure.cause)};
}

}  // namespace platform::callfailure
