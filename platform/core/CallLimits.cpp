/*
 * Tracks, per thread, the limits of the call being served and reports refusals through them.
 * ScopedCallLimits installs the record; refuseBusy and passEmbeddedElsewhere mark it before
 * throwing, so the outcome outlasts a caller that swallows the exception. With no record, outside
 * calls go unlimited.
 */
#include "platform/core/CallLimits.h"

namespace platform {

namespace {

thread_local CallLimits* current = nullptr;

}  // namespace

CallLimits* currentCall() { return current; }

ScopedCallLimits::ScopedCallLimits(CallLimits& limits) : previous_(current) { current = &limits; }

ScopedCallLimits::~ScopedCallLimits() { current = previous_; }

void refuseBusy(const std::string& message) {
    // The first refusal's text stays in the record; a later one still throws its own.
    if (current && !current->busy) {
        current->busy = true;
        current->busyMessage = message;
    }
    throw ServerBusy(message);
}

void passEmbeddedElsewhere(const std::string& database) {
    if (!current || !current->embeddedElsewhere) return;
    current->passed = true;
    throw ServedElsewhere("O banco de dados embarcado " + database +
                          " é aberto por outro processo de trabalho do servidor");
}

OutsideCallSlot::OutsideCallSlot() {
    CallLimits* call = current;
    if (!call || !call->enterOutsideCall) return;
    if (call->enterOutsideCall(call->context) != 0)
        refuseBusy(
            "Servidor ocupado: as chamadas a serviços externos ocupam toda a sua parte das threads de "
            "requisição; tente novamente");
    // Set only once the place is granted: a refusal throws from the constructor, so no destructor
    // runs to give back a place never taken.
    held_ = call;
}

OutsideCallSlot::~OutsideCallSlot() {
    if (held_ && held_->leaveOutsideCall) held_->leaveOutsideCall(held_->context);
}

}  // namespace platform
