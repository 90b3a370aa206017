#pragma once
// The TLS identity of a certificate loaded by the OpenSSL back-end (internal to the core).
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "nfe/services/core/DFeSSL.h"

namespace nfe {

struct TCredencialTLS {
    X509* Certificado = nullptr;
    EVP_PKEY* Chave = nullptr;          // none for a public certificate
    STACK_OF(X509) * Cadeia = nullptr;  // the authorities the PFX carried
    TCredencialTLS() = default;
    TCredencialTLS(const TCredencialTLS&) = delete;
    TCredencialTLS& operator=(const TCredencialTLS&) = delete;
    ~TCredencialTLS() {
        if (Certificado) X509_free(Certificado);
        if (Chave) EVP_PKEY_free(Chave);
        if (Cadeia) sk_X509_pop_free(Cadeia, X509_free);
    }
};

}  // namespace nfe
