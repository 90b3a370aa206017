#pragma once
// The TLS identity of a certificate loaded by the OpenSSL back-end (internal to the core).
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <mutex>
#include <string>

#include "nfe/services/core/DFeSSL.h"

namespace nfe {

struct TCredencialTLS {
    X509* Certificado = nullptr;
    EVP_PKEY* Chave = nullptr;          // none for a public certificate
    STACK_OF(X509) * Cadeia = nullptr;  // the authorities the PFX carried
    // What tells this identity from another on a kept connection, made once when first asked (after
    // the fields above are set); defined by the HTTP back-end.
    const std::string& Identidade() const;
    TCredencialTLS() = default;
    TCredencialTLS(const TCredencialTLS&) = delete;
    TCredencialTLS& operator=(const TCredencialTLS&) = delete;
    ~TCredencialTLS() {
        if (Certificado) X509_free(Certificado);
        if (Chave) EVP_PKEY_free(Chave);
        if (Cadeia) sk_X509_pop_free(Cadeia, X509_free);
    }

private:
    mutable std::once_flag FIdentidadeFeita;
    mutable std::string FIdentidade;
};

}  // namespace nfe
