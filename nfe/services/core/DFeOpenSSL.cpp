// Crypto back-end over OpenSSL: the company's PFX (PKCS#12), its facts, digests and signatures.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "nfe/services/core/DFeException.h"
#include "nfe/services/core/detail/DFeOpenSSLInterno.h"
#include "nfe/services/core/detail/DFeSSLBackends.h"
#include "platform/crypto/Base64.h"

namespace nfe::backends {

namespace {

// Two upper-case digits for each byte, high half first: the bytes 0A F3 give "0AF3". Serial number
// and thumbprint are written this way, and ValidarHash compares an unsigned hash with the same
// form.
std::string Hexa(const unsigned char* p, std::size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string r;
    for (std::size_t i = 0; i < n; ++i) {
        r += d[p[i] >> 4];
        r += d[p[i] & 15];
    }
    return r;
}

// The RFC 2253 form puts the most specific attribute first, with two changes: bytes above 127 stay
// unescaped, so accented names come out as plain UTF-8, and attributes are parted by ", ".
// SetSubjectName and SetIssuerName search this text for "CN=", ":" and ",", so other flags here
// would change what they extract.
std::string Nome(const X509_NAME* nome) {
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, nome, 0,
                       (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    // The characters belong to the BIO, so they are copied before BIO_free releases them.
    std::string r(dados, static_cast<std::size_t>(n));
    BIO_free(bio);
    return r;
}

// A missing or unreadable date gives a default Timestamp instead of an error. The tm structure
// counts years from 1900 and months from 0, so a tm_year of 125 with a tm_mon of 0 is January
// 2025.
platform::Timestamp Data(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
    return platform::makeTimestamp(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                   static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_hour),
                                   static_cast<unsigned>(tm.tm_min), static_cast<unsigned>(tm.tm_sec));
}

// Certificates of the Brazilian authorities are often sealed with the old PKCS#12 algorithms,
// which OpenSSL 3 keeps in its legacy provider. Loaded once and unloaded at exit: built after
// OpenSSL registered its own clean-up, this object is destroyed before it runs.
class TProvedoresOpenSSL {
public:
    // The default provider is loaded explicitly beside the legacy one, so the current algorithms
    // stay available next to the old ones. Either pointer is null when its provider can't be
    // loaded, which is why the destructor tests both.
    TProvedoresOpenSSL()
        : FLegado(OSSL_PROVIDER_try_load(nullptr, "legacy", 1)),
          FPadrao(OSSL_PROVIDER_try_load(nullptr, "default", 1)) {}
    ~TProvedoresOpenSSL() {
        if (FPadrao) OSSL_PROVIDER_unload(FPadrao);
        if (FLegado) OSSL_PROVIDER_unload(FLegado);
    }
    TProvedoresOpenSSL(const TProvedoresOpenSSL&) = delete;
    TProvedoresOpenSSL& operator=(const TProvedoresOpenSSL&) = delete;

private:
    OSSL_PROVIDER* FLegado;
    OSSL_PROVIDER* FPadrao;
};

// The first call builds the static, even when several threads arrive together; later calls find it
// built and do nothing.
void CarregarProvedorLegado() { static const TProvedoresOpenSSL provedores; }

// Kinds without an entry give null, and both users test for it: CalcHash raises and ValidarHash
// answers false. Unsigned digests don't pass through here but through CalcularDigest, which has
// its own, longer table.
const EVP_MD* Algoritmo(TSSLDgst d) {
    switch (d) {
        case TSSLDgst::dgstMD5: return EVP_md5();
        case TSSLDgst::dgstSHA256: return EVP_sha256();
        case TSSLDgst::dgstSHA512: return EVP_sha512();
        case TSSLDgst::dgstSHA:
        case TSSLDgst::dgstSHA1: return EVP_sha1();
        default: return nullptr;
    }
}

// The certificates read from PFX files, by a digest of the file's bytes and the password: opening a
// PFX (its key derivations) costs more than a note's signature, and every call of a company opens
// the same one. Only the same bytes with the same password find an entry; the identities are used
// read-only by any number of calls at once.
class TCredenciaisLidas {
public:
    // The shared pointer is copied under the lock, so a credential in use outlives a clearing of
    // the map by another thread. Null means not read yet.
    std::shared_ptr<const TCredencialTLS> Obter(const std::string& impressao) {
        std::lock_guard<std::mutex> trava(FTrava);
        const auto it = FLidas.find(impressao);
        return it == FLidas.end() ? nullptr : it->second;
    }
    void Guardar(const std::string& impressao, std::shared_ptr<const TCredencialTLS> credencial) {
        std::lock_guard<std::mutex> trava(FTrava);
        // The whole map goes when it is full: with 64 entries held, the next call empties it and
        // then stores its own. Credentials still referenced elsewhere live on; the others are read
        // again from their PFX when needed.
        if (FLidas.size() >= kMaximo) FLidas.clear();  // a host serves a few companies; a renewal adds one
        FLidas[impressao] = std::move(credencial);
    }

private:
    static constexpr std::size_t kMaximo = 64;
    std::mutex FTrava;
    std::map<std::string, std::shared_ptr<const TCredencialTLS>> FLidas;
};

TCredenciaisLidas& CredenciaisLidas() {
    static TCredenciaisLidas lidas;
    return lidas;
}

// Holds the certificate, key and chain of one TDFeSSL as a shared, read-only credential. The base
// class decides when to load; the overrides here turn PFX bytes or a bare public certificate into
// FCredencial and work from it.
class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    using TDFeSSLCryptClass::TDFeSSLCryptClass;
    std::string NomeClasse() const override { return "TDFeOpenSSL"; }
    std::string Versao() override { return OpenSSL_version(OPENSSL_VERSION); }

    void CarregarCertificadoDeDadosPFX() override {
        const std::string dados = CertPFXData();
        if (dados.empty()) throw EVuziDFeException("Certificado não informado");
        std::string senha = FpDFeSSL.Senha();
        std::string chave = dados + '\0' + senha;
        const std::string impressao = CalcularDigest(chave, TSSLDgst::dgstSHA256);
        // This buffer holds the PFX and its password in clear, so it is wiped as soon as the
        // digest that serves as the map's key is taken.
        OPENSSL_cleanse(chave.data(), chave.size());
        // An entry exists only for a PFX that opened and had its private key, so a hit needs no
        // further test and skips the key derivation.
        if (auto lida = CredenciaisLidas().Obter(impressao)) {
            OPENSSL_cleanse(senha.data(), senha.size());
            FCredencial = std::move(lida);
            return;
        }
        auto credencial = std::make_shared<TCredencialTLS>();
        bool ok = false;
        // The first try uses the providers already loaded; the second comes after the legacy
        // provider is in, for PFX files sealed with old algorithms. A wrong password can't be told
        // from a missing algorithm here, so it costs both tries.
        for (int tentativa = 0; tentativa < 2 && !ok; ++tentativa) {
            if (tentativa == 1) CarregarProvedorLegado();
            // d2i_PKCS12 advances the pointer it is given, so each try starts again from the first
            // byte. Bytes that aren't a PKCS#12 structure end the loop at once, since another
            // provider wouldn't change that.
            const auto* p = reinterpret_cast<const unsigned char*>(dados.data());
            PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(dados.size()));
            if (!p12) break;
            ok = PKCS12_parse(p12, senha.c_str(), &credencial->Chave, &credencial->Certificado, &credencial->Cadeia) ==
                 1;
            PKCS12_free(p12);
        }
        OPENSSL_cleanse(senha.data(), senha.size());
        // A failed first try leaves entries in the thread's OpenSSL error queue even when the
        // second succeeds; a later call on this thread could take them for its own failure.
        ERR_clear_error();
        if (!ok || !credencial->Certificado)
            throw EVuziDFeException("Erro ao Carregar Certificado: arquivo PFX inválido ou senha incorreta");
        if (!credencial->Chave) throw EVuziDFeExceptionNoPrivateKey("Certificado sem chave privada");
        // Stored only after the certificate and key checks, so a failed load is tried in full the
        // next time.
        CredenciaisLidas().Guardar(impressao, credencial);
        FCredencial = std::move(credencial);
    }

    // Needs FCredencial to be set first and does nothing without it. The old details are cleared
    // before the new ones are filled in.
    void LerInfoDoCertificado() override {
        if (!FCredencial || !FCredencial->Certificado) return;
        X509* c = FCredencial->Certificado;
        FpDadosCertificado.Clear();
        const ASN1_INTEGER* serie = X509_get0_serialNumber(c);
        FpDadosCertificado.NumeroSerie = Hexa(serie->data, static_cast<std::size_t>(serie->length));
        FpDadosCertificado.SetSubjectName(Nome(X509_get_subject_name(c)));
        FpDadosCertificado.SetIssuerName(Nome(X509_get_issuer_name(c)));
        FpDadosCertificado.DataVenc = Data(X509_get0_notAfter(c));
        FpDadosCertificado.DataInicioValidade = Data(X509_get0_notBefore(c));
        // The certificates handled here come from bytes in memory, so the type is a constant
        // rather than something read from the certificate.
        FpDadosCertificado.Tipo = TSSLTipoCertificado::tpcA1;
        unsigned char* der = nullptr;
        const int n = i2d_X509(c, &der);
        if (n > 0) {
            const std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
            FpDadosCertificado.DERBase64 = platform::crypto::encodeBase64(bytes);
            // The thumbprint is the SHA-1 of the DER encoding, 20 bytes written as 40 hexadecimal
            // digits.
            const std::string sha1 = CalcularDigest(bytes, TSSLDgst::dgstSHA1);
            FpDadosCertificado.ThumbPrint = Hexa(reinterpret_cast<const unsigned char*>(sha1.data()), sha1.size());
        }
        // i2d_X509 allocated this buffer, so it is released with OpenSSL's own function; a null
        // pointer after a failed encoding is accepted.
        OPENSSL_free(der);
    }

    void DescarregarCertificado() override {
        TDFeSSLCryptClass::DescarregarCertificado();
        // Only this object's reference is dropped: the map of read credentials, or a request still
        // under way, may hold the same one.
        FCredencial.reset();
    }

    // Without assina this is a plain digest and no certificate is touched. With it, the
    // certificate is loaded on demand and the digest is signed with its private key; one loaded
    // through CarregarCertificadoPublico has no key and raises.
    std::string CalcHash(const std::string& dados, TSSLDgst digest, bool assina) override {
        if (!assina) return CalcularDigest(dados, digest);
        CarregarCertificadoSeNecessario();
        if (!FCredencial || !FCredencial->Chave) throw EVuziDFeExceptionNoPrivateKey("Certificado sem chave privada");
        const EVP_MD* md = Algoritmo(digest);
        if (!md) throw EVuziDFeException("Digest não suportado para assinatura");
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::size_t n = 0;
        std::string r;
        // The first EVP_DigestSign, given no buffer, only reports the largest size, 256 bytes for
        // a 2048-bit RSA key. The second signs and sets the real length, to which the result is
        // cut; a failure leaves it empty and raises below.
        if (EVP_DigestSignInit(ctx, nullptr, md, nullptr, FCredencial->Chave) == 1 &&
            EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1) {
            r.resize(n);
            if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(r.data()), &n,
                               reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
                n = 0;
            r.resize(n);
        }
        EVP_MD_CTX_free(ctx);
        ERR_clear_error();
        if (r.empty()) throw EVuziDFeException("Falha ao assinar com a chave do certificado");
        return r;
    }

    // An unsigned hash may come as raw bytes, upper-case hexadecimal or Base64: a SHA-1 as 20
    // bytes, 40 digits or 28 characters. A signature is used decoded when it reads as Base64 and
    // as raw bytes otherwise.
    bool ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hash, bool assinado) override {
        if (!assinado) {
            const std::string d = CalcularDigest(dados, digest);
            std::string bin;
            return hash == d || hash == Hexa(reinterpret_cast<const unsigned char*>(d.data()), d.size()) ||
                   (platform::crypto::tryDecodeBase64(hash, bin) && bin == d);
        }
        CarregarCertificadoSeNecessario();
        if (!FCredencial) return false;
        std::string assinatura = hash;
        std::string bin;
        if (platform::crypto::tryDecodeBase64(hash, bin)) assinatura = bin;
        const EVP_MD* md = Algoritmo(digest);
        // This key is borrowed from the certificate, so it isn't freed here; the context is.
        EVP_PKEY* publica = X509_get0_pubkey(FCredencial->Certificado);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok =
            md && publica && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, publica) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                             reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1;
        EVP_MD_CTX_free(ctx);
        ERR_clear_error();
        return ok;
    }

    bool CarregarCertificadoPublico(const std::string& DadosX509Base64) override {
        std::string der;
        if (!platform::crypto::tryDecodeBase64(DadosX509Base64, der, platform::crypto::Base64Form::wrapped))
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        X509* c = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
        if (!c) return false;
        auto credencial = std::make_shared<TCredencialTLS>();
        // The credential takes over the certificate, and it must be in FCredencial before
        // LerInfoDoCertificado reads from it.
        credencial->Certificado = c;
        FCredencial = std::move(credencial);
        LerInfoDoCertificado();
        // Marks the public certificate as loaded, so that CarregarCertificadoSeNecessario doesn't
        // replace it with the configured PFX when a signature is checked.
        FpCertificadoLido = true;
        return true;
    }

    // The caller gets a shared reference, so a request that holds it keeps the key and certificate
    // alive across an unload or a change of certificate.
    std::shared_ptr<const TCredencialTLS> CredencialTLS() override { return FCredencial; }

private:
    std::shared_ptr<const TCredencialTLS> FCredencial;
};

}  // namespace

std::unique_ptr<TDFeSSLCryptClass> NovoCryptOpenSSL(TDFeSSL& ssl) { return std::make_unique<TDFeOpenSSL>(ssl); }

}  // namespace nfe::backends
