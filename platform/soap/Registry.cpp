/*
 * Keeps the interfaces and operations that requests are looked up in. Registration comes first:
 * the add methods fill the lists, then wrapHandlers can put a wrapper around the handlers. Lookups
 * return pointers into the lists, or nullptr when nothing matches, while a mistake in registration
 * throws std::logic_error.
 */
#include "platform/soap/Registry.h"

#include <stdexcept>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace platform::soap {

// namespace_ reads name_, not the moved-from name, so name_ must stay declared before it.
Interface::Interface(std::string unit, std::string name)
    : name_(std::move(name)), namespace_("urn:" + unit + "-" + name_) {}

std::string Interface::soapAction(const Operation& operation) const { return namespace_ + "#" + operation.name; }

const Operation* Interface::find(std::string_view operationName) const {
    for (const auto& operation : operations_) {
        if (operation.name == operationName) return &operation;
    }
    for (const auto& operation : operations_) {
        if (text::equalsIgnoreCase(operation.name, operationName)) return &operation;
    }
    return nullptr;
}

void Interface::add(Operation operation) {
    // find also matches without regard to case, so names that differ only in case are duplicates
    // too.
    if (find(operation.name)) throw std::logic_error("operation registered twice: " + operation.name);
    if (!operation.handler) throw std::logic_error("operation without handler: " + operation.name);
    operations_.push_back(std::move(operation));
}

// Operations added later stay unwrapped; after a second call the new wrapper runs outside the
// first.
void Interface::wrapHandlers(const Around& around) {
    for (Operation& operation : operations_)
        operation.handler = [inner = std::move(operation.handler), around](const Arguments& args) {
            return around(inner, args);
        };
}

Interface& Registry::add(std::string unit, std::string name) {
    if (find(name)) throw std::logic_error("interface registered twice: " + name);
    // The deque keeps this reference valid while more interfaces are added.
    return interfaces_.emplace_back(std::move(unit), std::move(name));
}

const Interface* Registry::find(std::string_view interfaceName) const {
    for (const auto& iface : interfaces_) {
        if (text::equalsIgnoreCase(iface.name(), interfaceName)) return &iface;
    }
    return nullptr;
}

const Interface* Registry::findByNamespace(std::string_view ns) const {
    for (const auto& iface : interfaces_) {
        if (iface.targetNamespace() == ns) return &iface;
    }
    return nullptr;
}

void OperacaoNaoDisponivel(std::string_view operationName) {
    throw Exception("Operação " + std::string(operationName) + " ainda não disponível");
}

}  // namespace platform::soap
