#pragma once
// The batch, receipt and protocol services of the invoice component and the generic sender.
//   TNFeRecepcao      enviNFe: the notes as one batch; a receipt (103) or, synchronous, the protocol
//   TNFeRetRecepcao   consReciNFe with waiting and polling; attaches each note's protocol
//   TNFeRecibo        consReciNFe once; the protocols stay in its reply
//   TNFeConsulta      consSitNFe of one key; brings a loaded note with that key up to date
//   TNFeEnvioWebService  a body prepared by the caller to an address and action given by it
#include <memory>
#include <string>
#include <vector>

#include "nfe/services/nfe/NFeWebService.h"

namespace nfe {

class TNotasFiscais;
class NotaFiscal;

class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais);
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeRecepcao"; }

    std::string Recibo() const;
    const std::string& versao() const { return Fversao; }
    TpcnTipoAmbiente TpAmb() const { return FTpAmb; }
    const std::string& verAplic() const { return FverAplic; }
    int cStat() const { return FcStat; }
    int cUF() const { return FcUF; }
    const std::string& xMotivo() const { return FxMotivo; }
    platform::Timestamp dhRecbto() const { return FdhRecbto; }
    int TMed() const { return FTMed; }
    const std::string& Protocolo() const { return FProtocolo; }
    std::string Lote() const;
    void SetLote(const std::string& v) { FLote = v; }
    bool Sincrono = false;
    bool Zipado = false;

protected:
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string PrefixoArquivo() override;

private:
    bool EhSincrono() const;
    TNotasFiscais& FNotasFiscais;
    std::string FLote, FRecibo, Fversao, FverAplic, FxMotivo, FProtocolo;
    TpcnTipoAmbiente FTpAmb = TpcnTipoAmbiente::taHomologacao;
    int FcStat = 0, FcUF = 0, FTMed = 0;
    platform::Timestamp FdhRecbto{};
    TpcnVersaoDF FVersaoDF = TpcnVersaoDF::ve400;
    std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
    std::unique_ptr<TretEnvNFe> FNFeRetorno;
};

// What the two receipt queries share.
class TNFeConsultaRecibo : public TNFeWebService {
public:
    TNFeConsultaRecibo(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais);
    std::string Recibo() const;
    void SetRecibo(const std::string& v) { FRecibo = v; }
    const std::string& versao() const { return Fversao; }
    TpcnTipoAmbiente TpAmb() const { return FTpAmb; }
    const std::string& verAplic() const { return FverAplic; }
    int cStat() const { return FcStat; }
    int cUF() const { return FcUF; }
    const std::string& xMotivo() const { return FxMotivo; }
    int cMsg() const { return FcMsg; }
    const std::string& xMsg() const { return FxMsg; }
    const TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }

protected:
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    // Reads the reply into the fields; the caller decides the result.
    void LerResposta();
    // The clear both queries share: their status, layout, file tags and reply fields.
    void LimparResposta(TStatusVUZiNFe status);

    TNotasFiscais& FNotasFiscais;
    std::string FRecibo, Fversao, FverAplic, FxMotivo, FxMsg;
    TpcnTipoAmbiente FTpAmb = TpcnTipoAmbiente::taHomologacao;
    int FcStat = 0, FcUF = 0, FcMsg = 0;
    TpcnVersaoDF FVersaoDF = TpcnVersaoDF::ve400;
    std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

class TNFeRetRecepcao : public TNFeConsultaRecibo {
public:
    TNFeRetRecepcao(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais);
    void Clear() override;
    // Waits, polls while the batch is in process, attaches the protocols; true when at least one
    // note is confirmed.
    bool Executar() override;
    std::string NomeClasse() const override { return "TNFeRetRecepcao"; }
    const std::string& Protocolo() const { return FProtocolo; }
    void SetProtocolo(const std::string& v) { FProtocolo = v; }
    const std::string& ChaveNFe() const { return FChaveNFe; }
    void SetChaveNFe(const std::string& v) { FChaveNFe = v; }

protected:
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string PrefixoArquivo() override;
    // The status stays on the receipt query for the whole wait-and-poll.
    void EncerrarServico() override;

private:
    bool ProcessarProtocolos();
    std::string FProtocolo, FChaveNFe;
};

class TNFeRecibo : public TNFeConsultaRecibo {
public:
    TNFeRecibo(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais);
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeRecibo"; }

protected:
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
};

class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TVuziNFe& AOwner, TNotasFiscais& ANotasFiscais);
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeConsulta"; }

    const std::string& NFeChave() const { return FNFeChave; }
    // The digits of a valid access key; VADUvIDaDuziduzov "Chave "..." inválida." otherwise.
    void SetNFeChave(const std::string& v);
    bool ExtrairEventos = false;
    const std::string& Protocolo() const { return FProtocolo; }
    platform::Timestamp DhRecbto() const { return FDhRecbto; }
    const std::string& XMotivo() const { return FXMotivo; }
    const std::string& versao() const { return Fversao; }
    TpcnTipoAmbiente TpAmb() const { return FTpAmb; }
    const std::string& verAplic() const { return FverAplic; }
    int cStat() const { return FcStat; }
    int cUF() const { return FcUF; }
    const std::string& RetNFeDFe() const { return FRetNFeDFe; }
    const TProcNFe& protNFe() const { return *FprotNFe; }
    const TRetCancNFe& retCancNFe() const { return FretCancNFe; }
    const std::vector<TRetEventoNFe>& procEventoNFe() const { return FprocEventoNFe; }
    // The processed cancellation event the reply carries, as a document of its own (the event
    // signed as sent and the authority's answer); empty when the reply has none.
    std::string ProcEventoCancelamento() const;

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarUFSoap() override;
    std::string PrefixoArquivo() override;

private:
    void SalvarEventos(const std::string& eventos);
    std::string Avulso(const std::string& elemento) const;
    TNotasFiscais& FNotasFiscais;
    std::string FNFeChave, FProtocolo, FXMotivo, Fversao, FverAplic, FRetNFeDFe;
    platform::Timestamp FDhRecbto{};
    TpcnTipoAmbiente FTpAmb = TpcnTipoAmbiente::taHomologacao;
    int FcStat = 0, FcUF = 0;
    std::unique_ptr<TProcNFe> FprotNFe = std::make_unique<TProcNFe>();
    TRetCancNFe FretCancNFe;
    std::vector<TRetEventoNFe> FprocEventoNFe;
};

class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TVuziNFe& AOwner) : TNFeWebService(AOwner) { TNFeEnvioWebService::Clear(); }
    void Clear() override;
    std::string NomeClasse() const override { return "TNFeEnvioWebService"; }
    const std::string& Versao() const { return FVersao; }
    std::string XMLEnvio;
    std::string URLEnvio;
    std::string SoapActionEnvio;

protected:
    void DefinirURL() override { FPURL = URLEnvio; }
    void DefinirServicoEAction() override {
        FPSoapAction = SoapActionEnvio;
        FPServico = SoapActionEnvio;
    }
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgErro(const std::exception& E) override;
    std::string GerarVersaoDadosSoap() override { return "<versaoDados>" + FVersao + "</versaoDados>"; }

private:
    std::string FVersao;
};

}  // namespace nfe
