/*
 * Takes one SOAP request from text to reply. invoke decodes the envelope, settles the operation's
 * name, finds the interface, builds the typed arguments, runs the handler and encodes its result
 * with status 200. An exception on that path ends in fault(), which answers with status 500 and
 * lets a busy mark on the current call replace the failure's own text.
 */
#include "platform/soap/Invoker.h"

#include <exception>

#include "platform/core/CallFailure.h"
#include "platform/core/CallLimits.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/soap/Envelope.h"

namespace platform::soap {

namespace {

struct Action {
    std::string ns;         // before "#"
    std::string operation;  // after "#", or the whole action
};

// For the quoted header "urn:A-B#Op" the quotes go, ns is urn:A-B and operation is Op. Without "#"
// the whole text is the operation; an empty header leaves both fields empty, and invoke then uses
// the body's element name.
Action splitAction(std::string_view header) {
    std::string action = text::trim(header);
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"') {
        action = text::trim(std::string_view(action).substr(1, action.size() - 2));
    }
    const auto hash = action.rfind('#');
    if (hash == std::string::npos) return {"", action};
    return {action.substr(0, hash), action.substr(hash + 1)};
}

const Interface& findInterface(const Registry& registry, std::string_view interfaceName, const Action& action,
                               const DecodedCall& call, const std::string& operation) {
    if (!interfaceName.empty()) {
        if (const Interface* iface = registry.find(interfaceName)) return *iface;
        throw Exception("Interface " + std::string(interfaceName) + " não publicada");
    }
    if (const Interface* iface = registry.findByNamespace(action.ns)) return *iface;
    if (const Interface* iface = registry.findByNamespace(call.wrapperNamespace)) return *iface;
    for (const auto& iface : registry.interfaces()) {
        if (iface.find(operation)) return iface;
    }
    // With a sole interface the search ends there even without the operation, so invoke can name
    // the interface in its message.
    if (registry.interfaces().size() == 1) return registry.interfaces().front();
    throw Exception("Operação " + operation + " não encontrada");
}

// Follows the declared parameters, not the elements sent, so the handler finds each argument at
// its index and in its type. A missing or nil element gives the empty value, such as 0 for an Int.
Arguments decodeArguments(const Operation& operation, const DecodedCall& call) {
    Arguments args;
    args.reserve(operation.parameters.size());
    for (const auto& parameter : operation.parameters) {
        const auto* element = call.element(parameter.name);
        if (!element || !element->second) {
            args.push_back(emptyValue(parameter.type));
        } else {
            args.push_back(parseValue(parameter.type, *element->second, parameter.name));
        }
    }
    return args;
}

// Building the fault can itself fail; the reply is then 500 with an empty body, which keeps the
// noexcept promise.
SoapReply fault(std::string_view message) noexcept {
    try {
        // A place refused beneath makes the call busy, whatever failure the layers between made of
        // it: the device is told to send it again, not that the operation failed.
        if (const CallLimits* call = currentCall(); call && call->busy && message.rfind(call->busyMessage, 0) != 0) {
            callfailure::noteCause(message);
            message = call->busyMessage;
        }
        callfailure::noteAnswer(message);
        return {500, encodeFault(message)};
    } catch (...) { return {500, {}}; }
}

}  // namespace

SoapReply invoke(const Registry& registry, std::string_view interfaceName, std::string_view soapAction,
                 std::string_view body) noexcept {
    try {
        const DecodedCall call = decodeEnvelope(body);
        const Action action = splitAction(soapAction);
        const std::string& name = action.operation.empty() ? call.operation : action.operation;
        const Interface& iface = findInterface(registry, interfaceName, action, call, name);
        const Operation* operation = iface.find(name);
        if (!operation) throw Exception("Operação " + name + " não encontrada na interface " + iface.name());
        const Value result = operation->handler(decodeArguments(*operation, call));
        if (typeOf(result) != operation->result) {
            throw Exception("Operação " + operation->name + " devolveu um tipo diferente do publicado");
        }
        // The registered spelling is used, so a request for processarnota is answered with
        // ProcessarNotaResponse when that is the published name.
        return {200, encodeResponse(operation->name, iface.targetNamespace(), result)};
    } catch (const std::exception& e) { return fault(e.what()); } catch (...) {
        return fault("Erro desconhecido");
    }
}

}  // namespace platform::soap
