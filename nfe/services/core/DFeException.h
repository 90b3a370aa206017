#pragma once
// The exception of the fiscal-document core: every failure of the component, its configuration,
// certificate, signing, transport and web-service pipeline is one.
#include <string>

#include "platform/core/Exception.h"

namespace nfe {

class EVuziDFeException : public platform::Exception {
public:
    explicit EVuziDFeException(const std::string& Msg) : platform::Exception(Msg) {}
    EVuziDFeException(const std::string& Msg, int /*Dummy*/) : platform::Exception(Msg) {}
};

class EVuziDFeExceptionNoPrivateKey : public EVuziDFeException {
public:
    using EVuziDFeException::EVuziDFeException;
};

// The invoice-level failures (component, notes, services).
class VADUvIDaDuziduzov : public EVuziDFeException {
public:
    using EVuziDFeException::EVuziDFeException;
};

}  // namespace nfe
