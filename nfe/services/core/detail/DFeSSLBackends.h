#pragma once
// The concrete back-ends behind TDFeSSL (internal to the core).
#include <memory>
#include <string>

#include "nfe/services/core/DFeSSL.h"

namespace nfe::backends {

std::unique_ptr<TDFeSSLCryptClass> NovoCryptOpenSSL(TDFeSSL& ssl);
std::unique_ptr<TDFeSSLHttpClass> NovoHttpCurl(TDFeSSL& ssl);
std::unique_ptr<TDFeSSLXmlSignClass> NovoXmlSignLibXml2(TDFeSSL& ssl);

// Kinds without a back-end on this platform: every operation fails with
// "Biblioteca <nome> não disponível nesta plataforma".
std::unique_ptr<TDFeSSLCryptClass> NovoCryptIndisponivel(TDFeSSL& ssl, const std::string& nome);
std::unique_ptr<TDFeSSLHttpClass> NovoHttpIndisponivel(TDFeSSL& ssl, const std::string& nome);
std::unique_ptr<TDFeSSLXmlSignClass> NovoXmlSignIndisponivel(TDFeSSL& ssl, const std::string& nome);

}  // namespace nfe::backends
