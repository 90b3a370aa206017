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
    // Puts `around` between the frame and every operation added so far: it gets the operation's
    // handler and the arguments (a library's one treatment of the failures of all its operations).
    using Around = std::function<Value(const OperationHandler&, const Arguments&)>;
    void wrapHandlers(const Around& around);

    // Registers a method of the implementation class; a new object of it serves each call.
    // The names are the parameters' element names, one per method parameter:
    //   i.add<&TPravik::ProcessarNota>("ProcessarNota", {"pUsuario", "pSenha", "pNroPedido", "pURL"});
    template <auto Method, std::size_t N>
    void add(std::string operationName, const char* const (&names)[N]) {
        static_assert(N == MethodTraits<decltype(Method)>::arity, "one parameter name per method parameter");
        addMethod<Method>(std::move(operationName), names, MethodTraits<decltype(Method)>{});
    }
    template <auto Method>
    void add(std::string operationName) {
        static_assert(MethodTraits<decltype(Method)>::arity == 0, "parameter names are missing");
        addMethod<Method>(std::move(operationName), nullptr, MethodTraits<decltype(Method)>{});
    }

private:
    template <class M>
    struct MethodTraits;
    template <class Impl, class R, class... A>
    struct MethodTraits<R (Impl::*)(A...)> {
        static constexpr std::size_t arity = sizeof...(A);
    };

    template <auto Method, class Impl, class R, class... A>
    void addMethod(std::string operationName, const char* const* names, MethodTraits<R (Impl::*)(A...)>) {
        Operation operation;
        operation.name = std::move(operationName);
        operation.result = xsTypeOf<R>;
        constexpr XsType types[] = {xsTypeOf<A>..., XsType::String};
        for (std::size_t i = 0; i < sizeof...(A); ++i) operation.parameters.push_back({names[i], types[i]});
        operation.handler = [](const Arguments& args) -> Value {
            Impl implementation;
            return call<Method, Impl, R, A...>(implementation, args, std::index_sequence_for<A...>{});
        };
        add(std::move(operation));
    }

    template <auto Method, class Impl, class R, class... A, std::size_t... I>
    static Value call(Impl& implementation, const Arguments& args, std::index_sequence<I...>) {
        return Value((implementation.*Method)(std::get<std::remove_cvref_t<A>>(args.at(I))...));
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
