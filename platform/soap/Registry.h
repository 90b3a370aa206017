#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/soap/Types.h"

namespace platform::soap {

struct Parameter {
    std::string name;
    XsType type;
};

// Decoded arguments in the operation's parameter order, each of its declared type.
using Arguments = std::vector<Value>;
using OperationHandler = std::function<Value(const Arguments&)>;

struct Operation {
    std::string name;
    std::vector<Parameter> parameters;
    XsType result = XsType::String;
    OperationHandler handler;
};

// A published interface: its operations in contract order (the order of the WSDL).
class Interface {
public:
    // The namespace is "urn:<unit>-<name>", the SOAP action of an operation that
    // namespace, "#" and the operation's name.
    Interface(std::string unit, std::string name);

    const std::string& name() const { return name_; }
    const std::string& targetNamespace() const { return namespace_; }
    std::string soapAction(const Operation& operation) const;
    const std::vector<Operation>& operations() const { return operations_; }
    // Exact name first, then without regard to case.
    const Operation* find(std::string_view operationName) const;

    void add(Operation operation);

    // Registers a method of the implementation class `Impl`; a new `Impl` serves each call.
    // The names are the parameters' element names, one per method parameter.
    template <class Impl, class R, class... A, std::size_t N>
    void add(std::string operationName, R (Impl::*method)(A...), const char* const (&names)[N]) {
        static_assert(N == sizeof...(A), "one parameter name per method parameter");
        addMethod<Impl, R, A...>(std::move(operationName), method, names);
    }
    template <class Impl, class R>
    void add(std::string operationName, R (Impl::*method)()) {
        addMethod<Impl, R>(std::move(operationName), method, nullptr);
    }

private:
    template <class Impl, class R, class... A>
    void addMethod(std::string operationName, R (Impl::*method)(A...), const char* const* names) {
        Operation operation;
        operation.name = std::move(operationName);
        operation.result = xsTypeOf<R>;
        constexpr XsType types[] = {xsTypeOf<A>..., XsType::String};
        for (std::size_t i = 0; i < sizeof...(A); ++i) operation.parameters.push_back({names[i], types[i]});
        operation.handler = [method](const Arguments& args) -> Value {
            Impl implementation;
            return call(implementation, method, args, std::index_sequence_for<A...>{});
        };
        add(std::move(operation));
    }

    template <class Impl, class R, class... A, std::size_t... I>
    static Value call(Impl& implementation, R (Impl::*method)(A...), const Arguments& args,
                      std::index_sequence<I...>) {
        return Value((implementation.*method)(std::get<std::remove_cvref_t<A>>(args.at(I))...));
    }

    std::string name_;
    std::string namespace_;
    std::vector<Operation> operations_;
};

// The interfaces one library publishes, in registration order.
class Registry {
public:
    Interface& add(std::string unit, std::string name);
    const Interface* find(std::string_view interfaceName) const;
    // The interface whose namespace is the given one, or nullptr.
    const Interface* findByNamespace(std::string_view ns) const;
    const std::deque<Interface>& interfaces() const { return interfaces_; }

private:
    std::deque<Interface> interfaces_;  // stable addresses
};

// What an operation that is published but not built yet answers:
// "Operação <name> ainda não disponível".
[[noreturn]] void OperacaoNaoDisponivel(std::string_view operationName);

}  // namespace platform::soap
