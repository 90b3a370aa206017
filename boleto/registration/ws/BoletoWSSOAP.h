#pragma once
// Bases of the banks whose collection service speaks SOAP: the request XML between an optional
// root element, the bank's envelope, the send through the web-service settings' transport, the
// outcome and the log; the reader base prepares the reply for the XML reader.
#include <string>

#include "boleto/registration/driver/BoletoWS.h"

namespace boleto::registro {

enum class TSSLDgst : std::uint8_t { dgstMD5, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class TSSLHashOutput : std::uint8_t { outBinary, outHexa, outBase64 };

class TBoletoWSSOAP : public TBoletoWSClass {
public:
    explicit TBoletoWSSOAP(TBoletoWS& ABoletoWS);

    void Iniciar() override;
    std::string GerarRemessa() override;
    bool Enviar() override;

    std::string FPHeaderElement, FPSoapVersion, FPSoapEnvelopeAtributtes, FPEnvelopeSoap, FPURL, FPVersaoServico,
        FPServico, FPSoapAction, FPContentType, FPMimeType, FPRootElement, FPCloseRootElement, FPAuthorization;
    TSSLDgst FSSLDigest = TSSLDgst::dgstSHA256;
    TSSLHashOutput FSSLHashOutput = TSSLHashOutput::outBase64;

protected:
    virtual void DefinirEnvelopeSoap();
    virtual void DefinirURL();
    virtual void DefinirServicoEAction();
    virtual void DefinirContentType();
    virtual void DefinirMimeType();
    virtual void DefinirRootElement();
    virtual void DefinirAuthorization();
    virtual void GerarHeader();
    virtual void GerarDados();
    virtual std::string DefinirSoapEnvelopeAtributtes();
    virtual std::string CalcularHash(const std::string& AAut);
    // The envelope as the log shows it (a bank that carries a secret in it masks the secret).
    virtual std::string EnvelopeParaLog() const { return FPEnvelopeSoap; }
    void ExecutarHTTP();
    // The request XML without an XML declaration, as the envelopes take it.
    std::string DadosSemDeclaracao() const;
};

class TRetornoEnvioSOAP : public TRetornoEnvioClass {
public:
    explicit TRetornoEnvioSOAP(TVuziBoleto& ABoletoWS) : TRetornoEnvioClass(ABoletoWS) {}
    bool RetornoEnvio(int AIndex) override;

protected:
    // The whole reply proven well-formed XML before any field is read. A reply that is not is
    // nothing to read when the HTTP status already failed the exchange (false); after a status that
    // says success (or none) it raises, its complaint added to Msg: a cut reply is no registration.
    bool ProvarResposta();
    // The reply cut down to the content of its first element named `tag` (compared without regard
    // to case); "" when there is none.
    void CortarCorpo(std::string_view tag);
    // A bank's reading: the proof, the reply cut to its body element `corpo`, then the base's reading.
    bool RetornoDoCorpo(int AIndex, std::string_view corpo);
};

// The five XML entities, "&#39;", "&#45;" and the named accented-letter entities decoded.
std::string DecodificarEntidadesXML(const std::string& texto);
// Digest of a text's single-byte form.
std::string CalcularDigest(const std::string& texto, TSSLDgst digest, TSSLHashOutput saida);

}  // namespace boleto::registro
